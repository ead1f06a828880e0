"""The exact division (bignum/exact.cpp), step by step as its essay proves it:
the inverse (the table modulo 100, the doubling in 32 bits, the step of order
four), each column's digit and carry and the bounds that keep them in their
words, the scaling of a divisor with a factor of 2 or 5, the words written
from the digits, what the check modulo W - 1 catches, the record's top word;
the plain reference's rows; and every path of DivideExactly on records."""

from z3 import And, If, Implies, Not, Or

from proofs.lemma import compare, words

ESSAY = "bignum/exact.cpp"

INEXACT = "202 at 0002:0024"
BY_ZERO = "202 at 0002:0021"


def factors(x, base):
    k = 0
    while x and x % base == 0:
        x //= base
        k += 1
    return k


def checks(c):
    W = c.constant("WordBase")
    digits = c.constant("WordDigits")
    R = c.constant("LimbBase")
    wide = c.constant("WideWords")
    record_words = c.constant("RecordWideWords")
    top_word = c.constant("TopWord")
    max_limbs = c.constant("MaxLimbs")
    product_bits = c.constant("ProductBits")
    max_digit = c.constant("MaxDigit")
    max_carry = c.constant("MaxCarry")
    max_scale = c.constant("MaxScale")
    F = c.constant("FiveInverse")
    five = c.constant("FivePower")
    two = c.constant("TwoPower")
    X64 = 2**64

    def essay_quotient(p, q):
        """What the essay says DivideExactly gives: a list of values, or the
        refusal's text."""
        if p < X64:
            if q >= X64:
                return [0] if p == 0 else INEXACT
            if q == 0:
                return [1] if p == 0 else BY_ZERO
            return [p // q] if p % q == 0 else INEXACT
        if q < R:
            if q == 0:
                return BY_ZERO
            return [p // q] if p % q == 0 else INEXACT
        n, l = words(q, W), words(p, W)
        q0 = q % W
        a, b = (digits, digits) if q0 == 0 else (factors(q0, 2), factors(q0, 5))
        if a >= digits or b >= digits:
            return [p // q] if p % q == 0 else INEXACT
        m = l - n + (1 if p // W ** (l - 1) >= q // W ** (n - 1) else 0)
        if m <= 0:
            return INEXACT
        d = 2**a * 5**b
        if (p % W) * (W // d) % W != 0:
            return INEXACT
        residue = (p // d) * pow(q // d, -1, W**m) % W**m
        return [residue] if (residue * q - p) % (W - 1) == 0 else INEXACT

    def run_exactly(p, q, plain=True):
        want = essay_quotient(p, q)
        reply = c.probe("divide_exactly", p, q)
        if isinstance(want, str):
            if reply.refused != want:
                return f"p = {p}, q = {q}: the code {reply}, the essay refuses with {want}"
        else:
            failure = compare(reply, want)
            if failure:
                return f"DivideExactly: {failure}"
        if plain and not isinstance(want, str) and q > 0 and p % q == 0:
            failure = compare(c.probe("divide_exactly_plain", p, q), want)
            if failure:
                return f"DivideExactlyPlain: {failure}"
        return None

    # ---- the inverse modulo W ----

    c.exhaustive("the table's entries are the inverses modulo 100, 0 for the rest",
                 "inverses_mod_100_every")
    c.exhaustive("the fast inverse of every h < 10^6 coprime to 10 (every residue modulo 10^4) "
                 "is h's inverse, the plain one's", "inverse_fast_every", 10**6, 0)
    c.exhaustive("the fast inverse of the 10^5 h below W coprime to 10 is h's inverse",
                 "inverse_fast_every", 10**5, W - 10**5)

    m = c.model("the doubling to 10^4 in 32 bits")
    h4 = m.input("h4", 0, R)  # h mod 10^4
    x2 = m.input("x2", 0, 100)
    a = m.input("a", 0, R)
    t1 = h4 * x2
    m.fact(t1 == 1 + a * 100)  # x2 from the table: h*x2 ≡ 1 (mod 100)
    c1, r1 = m.divmod(t1, R)
    t2 = x2 * (R + 2 - r1)
    k2, x4 = m.divmod(t2, R, None, "x4")
    m.lemma("h4*x2 < 10^4*100 and x2*(10002 - (h4*x2 mod 10^4)) <= 99*10002 < 2^32: no "
            "product wraps in 32 bits", And(t1 < R * 100, R + 2 - r1 > 0, t2 < 2**32))
    m.step("h4*x4 - 1 = -(h4*x2 - 1)^2 + 10^4*(h4*x2*(1 + c) - h4*k)",
           h4 * (t2 - k2 * R) - 1 == -(t1 - 1) * (t1 - 1) + R * (t1 * (1 + c1) - h4 * k2))
    m.step("(h4*x2 - 1)^2 = a^2*10^4", (t1 - 1) * (t1 - 1) == a * a * R)
    m.lemma("so h4*x4 - 1 = 10^4*(h4*x2*(1 + c) - h4*k - a^2): h*x4 ≡ 1 (mod 10^4)",
            h4 * (t2 - k2 * R) - 1 == R * (t1 * (1 + c1) - h4 * k2 - a * a))

    m = c.model("the step of order four")
    h = m.input("h", 1, W)
    x4 = m.input("x4", 1, R)
    a = m.input("a", 0, W)
    P = h * x4
    m.fact(P == 1 + a * R)  # h*x4 ≡ 1 (mod 10^4)
    c1, hx = m.divmod(P, W, None, "hx")  # MulModWord(h, x4)
    e = W + 1 - (P - c1 * W)
    c2, s1 = m.divmod(x4 * (e + 1), W, None, "s1")
    c3, ee = m.divmod(e * e, W)
    s2 = ee + 1
    c4, r = m.divmod(s1 * s2, W, None, "r")
    E = 1 - P
    t = 1 + c1
    m.lemma("h*x4 < 2^ProductBits, a product MulModWord takes", P < 2**product_bits)
    _, hx4 = m.divmod(hx, R)
    m.step("h*x4 mod W ≡ 1 (mod 10^4), as 10^4 divides W", hx4 == 1)
    m.lemma("e = W + 1 - (h*x4 mod W) lies in 1 .. W", And(e >= 1, e <= W))
    m.step("e lies in 1 .. W", And(e >= 1, e <= W))
    m.lemma("x4*(e + 1), e*e and s1*(e*e mod W + 1) are at most (W + 1)^2 < 2^107",
            And(x4 * (e + 1) <= (W + 1) ** 2, e * e <= (W + 1) ** 2, s1 * s2 <= (W + 1) ** 2,
                (W + 1) ** 2 < 2**product_bits))
    m.step("h*r - 1 = -(1 - h*x4)^4 + W*(...): q*x*(1 + e)*(1 + e^2) = 1 - e^4 with e ≡ 1 - h*x4",
           h * (s1 * s2 - c4 * W) - 1 == -E * E * E * E + W * (
               (1 - E) * t * (1 + e + E + e * e + e * E + E * E) - P * (e + 1) * c3
               - h * c2 * s2 - h * c4))
    m.step("(1 - h*x4)^4 = a^4*10^16 = a^4*W", E * E * E * E == a * a * a * a * W)
    m.lemma("so h*r - 1 = W*(...) - a^4*W: h*r ≡ 1 (mod W), the step of order four reaches "
            "16 digits", h * (s1 * s2 - c4 * W) - 1 == W * (
                (1 - E) * t * (1 + e + E + e * e + e * E + E * E) - P * (e + 1) * c3
                - h * c2 * s2 - h * c4 - a * a * a * a))

    def fast_inverse(v):
        h = v["h"]
        reply = c.probe("inverse_fast", h)
        if reply.crashed or reply.refused or not reply.values:
            return f"the code {reply}"
        x = reply.values[0]
        return None if x < W and h * x % W == 1 else f"the code gives {x}, not h's inverse"

    m = c.model("InverseModWordFast", fast_inverse)
    h = m.input("h", 0, W)
    _, h2 = m.divmod(h, 2)
    _, h5 = m.divmod(h, 5)
    m.fact(h2 == 1, h5 != 0)
    m.branch("h above 10^15", h > W // 10)
    m.branch("h = W - 1, whose inverse is itself", h == W - 1)

    m = c.model("F, the inverse of 5^16 modulo 2^64")
    m.lemma("W = 2^16 * 5^16", two * five == W and two == 2**digits)
    m.lemma("F*5^16 ≡ 1 (mod 2^64), F from the code", F * five % X64 == 1 and F < X64)

    # ---- one column: the digit ----

    def loose(v):
        x, k = v["x"], v["K"]
        kr = k * X64 // W
        return compare(c.probe("mul_mod_word_loose", x, k), [x * k - (x * kr >> 64) * W])

    m = c.model("MulModWordLoose", loose)
    x = m.input("x", 0, X64)
    K = m.input("K", 0, W)
    Kr, f = m.divmod(K * X64, W, "Kr", "f")  # K' = floor(K*2^64 / W)
    hq, g = m.divmod(x * Kr, X64, "h")
    value = x * K - hq * W
    m.step("value*2^64 = x*f + g*W", value * X64 == x * f + g * W)
    m.step("x*f < 2^64*W and g*W < 2^64*W", And(x * f < X64 * W, g * W < X64 * W))
    m.step("so x*K - h*W lies in 0 .. 2W - 1", And(value >= 0, value < 2 * W))
    m.lemma("K' < 2^64, and 2W < 2^64: the low 64 bits of x*K less those of h*W are it",
            And(Kr < X64, 2 * W < X64))
    m.branch("x*K - h*W below W", value < W)
    m.branch("x*K - h*W at least W", value >= W)

    def constants_of(v):
        v0 = v["v0"]
        inverse = pow(v0, -1, W)
        high = inverse * X64 % W
        return compare(c.probe("column_constants", v0),
                       [inverse, inverse * X64 // W, high, high * X64 // W])

    m = c.model("the column constants I, I', A, A'", constants_of)
    v0 = m.input("v0", 0, W)
    _, v2 = m.divmod(v0, 2)
    _, v5 = m.divmod(v0, 5)
    m.fact(v2 == 1, v5 != 0)
    m.branch("I' = I*2^64 div W and A = I*2^64 mod W from one division", v0 > W // 3)

    m = c.model("a column's digit")
    zl = m.input("zl", 0, X64)
    zh = m.input("zh", 0, X64)
    I = m.input("I", 0, W)
    A = m.input("A", 0, W)
    kA = m.input("kA", 0, X64)
    m.fact(A == X64 * I - kA * W)  # A = 2^64*I mod W
    sl = m.input("sl", 0, 2 * W)  # MulModWordLoose(zl, I)
    sh = m.input("sh", 0, 2 * W)  # MulModWordLoose(zh, A)
    u1 = m.input("u1", 0, X64)
    u2 = m.input("u2", 0, X64)
    m.fact(sl == zl * I - u1 * W, sh == zh * A - u2 * W)
    digit = m.let("digit", (max_digit - sh) - sl)
    m.lemma("MaxDigit = 4W", max_digit == 4 * W)
    m.lemma("4W - sh and then less sl never go below 0: D_j lies in 2 .. 4W",
            And(max_digit - sh > 0, digit >= 2, digit <= 4 * W))
    m.lemma("D_j + Z_j*I = W*(4 + u1 + u2 + zh*kA): D_j ≡ -Z_j*I (mod W), Z_j = zh*2^64 + zl",
            digit + (zh * X64 + zl) * I == W * (4 + u1 + u2 + zh * kA))

    m = c.model("the carry added in halves")
    z = m.input("z", 0, 2**128)
    carry = m.input("carry", 0, X64)
    m.fact(z + carry <= W * max_carry)  # the bound below
    zhi, zlo = m.divmod(z, X64)
    zl = m.wrap(zlo + carry, 64, "zl")
    zh = zhi + If(zl < carry, 1, 0)
    m.lemma("zh*2^64 + zl = z + C_j, zh < 2^64: no wrap in the high half",
            And(zh * X64 + zl == z + carry, zh < X64))
    m.branch("the low half wraps", zl < carry)

    m = c.model("the carry as an exact quotient by W")
    C = m.input("C", 0, max_carry + 1)
    Y = C * W  # Z_j + D_j*q_0, a multiple of W by the choice of D_j
    t, low = m.divmod(Y, 2**digits, "t")
    lo = m.wrap(t, 64, "lo")
    res = m.wrap(lo * F, 64, "carry")
    m.lemma("Y / 2^16 leaves nothing: it is 5^16*C", And(low == 0, t == five * C))
    m.lemma("its low 64 bits times F, modulo 2^64, are C, as C <= Cmax < 2^64",
            And(res == C, max_carry < X64))

    # ---- the bounds of the columns ----

    times = c.rule("0 <= x <= y and 0 <= z give x*z <= y*z", 3,
                   lambda x, y, z: Implies(And(x >= 0, x <= y, z >= 0), x * z <= y * z))

    m = c.model("a column's sum")
    n = m.input("n", 1, record_words + 1)
    E = m.input("E", 1, max_scale + 1)  # 1, or the scale c <= W/2
    Cj = m.input("Cj", 0, 2**128)
    m.fact(Cj <= 4 * n * W + E)  # the induction's hypothesis
    S = m.input("S", 0, 2**128)  # n - 1 products D_k*q_(j-k), each at most 4W*(W - 1)
    m.fact(S <= (n - 1) * 4 * W * (W - 1))
    x = m.input("x", 0, W)  # the word of p that P_j is made of
    D = m.input("D", 2, 4 * W + 1)
    q0 = m.input("q0", 1, W)
    m.fact(times(D, 4 * W, q0), times(q0, W - 1, 4 * W))
    Dq = D * q0
    m.step("D_j*q_0 <= 4W*(W - 1)", Dq <= 4 * W * (W - 1))
    O_P = E * (W - 1 - x)
    Z = S + Cj + O_P
    Y = Z + Dq
    m.lemma("O - P_j = E*(W - 1 - x) lies in 0 .. O: no sum is negative",
            And(O_P >= 0, O_P <= E * (W - 1)))
    m.lemma("Y <= n*4W*(W - 1) + Cmax + E*(W - 1) = W*Cmax", Y <= W * (4 * n * W + E))
    Cn, rest = m.divmod(Y, W)
    m.lemma("so C_(j+1) = Y/W <= Cmax again", Cn <= 4 * n * W + E)
    m.lemma("Cmax for WideWords words and E = W/2 is the code's MaxCarry, below 2^64",
            And(4 * wide * W + max_scale == max_carry, max_carry < X64,
                4 * n * W + E <= max_carry))
    m.lemma("every partial sum, Z_j <= Y <= W*Cmax, is below 2^128",
            And(Z <= Y, Y <= W * max_carry, W * max_carry < 2**128))

    m = c.model("the columns' invariant")
    X = m.input("X", 1, W**66)  # W^j
    Cj = m.input("Cj", 0, X64)
    Cn = m.input("Cn", 0, X64)
    E = m.input("E", 1, max_scale + 1)
    S = m.input("S", 0, 2**128)
    Pj = m.input("Pj", 0, W * W)
    # D_j*q_0 as the column makes it: W*C_(j+1) = Z_j + D_j*q_0.
    Dq = W * Cn - (S + Cj + E * (W - 1) - Pj)
    T_before = X * (Cj - E)
    T_after = T_before + X * (S + Dq - Pj)
    m.lemma("T_(j-1) = W^j*(C_j - E) gives T_j = W^(j+1)*(C_(j+1) - E)",
            T_after == X * W * (Cn - E))

    m = c.model("the quotient's length")
    Xn = m.input("Xn", 1, W**64)  # W^(n-1)
    Xm = m.input("Xm", 1, W**64)  # W^(l-n)
    qt = m.input("qt", 1, W)
    qr = m.input("qr", 0, W**64)
    pt = m.input("pt", 0, W)
    pr = m.input("pr", 0, W**128)
    Q = m.input("Q", 0, W**128)
    m.fact(qr < Xn, pr < Xn * Xm)
    q = qt * Xn + qr
    p = pt * Xn * Xm + pr
    m.fact(Q * q == p)
    m.step("p < (p_top + 1)*W^(l-1)", p < (pt + 1) * Xn * Xm)
    m.fact(times(pt + 1, W, Xn * Xm), times(qt * Xn, q, Xm), times(Xm, Q, q))
    m.lemma("Q < W^(l-n+1): p < W*W^(l-1) <= W*q*W^(l-n)", Q < W * Xm)
    m.fact(times(pt + 1, qt, Xn * Xm))
    m.lemma("Q < W^(l-n) when p_top < q_top: p < q_top*W^(l-1) <= q*W^(l-n)",
            Implies(pt < qt, Q < Xm))

    # ---- the words from the digits ----

    m = c.model("a word from a digit")
    D = m.input("D", 0, max_digit + 1)
    e = m.input("e", 0, 5)
    tt = D + e
    pend, word = m.divmod(tt, W, "pending", "word")
    m.lemma("D_j + e_j <= 4W + 4 < 5W: e_(j+1) <= 4, the word below W, and word + W*e_(j+1) "
            "= D_j + e_j", And(tt < 5 * W, pend <= 4, word < W, word + W * pend == D + e))

    def written(v):
        ds = [v[f"d{j}"] for j in range(v["count"])] if "d0" in v else None
        if ds is None:
            ds = [0] * (record_words - 2) + [v["d62"], v["d63"]]
        value = sum(d * W**j for j, d in enumerate(ds)) % W ** len(ds)
        sum_words = sum((value // W**j) % W for j in range(len(ds)))
        return compare(c.probe("write_digits", *ds), [value, sum_words])

    m = c.model("WriteDigits", written)
    m.input("count", 3, 4)
    d0 = m.input("d0", 0, max_digit + 1)
    d1 = m.input("d1", 0, max_digit + 1)
    d2 = m.input("d2", 0, max_digit + 1)
    e1, _ = m.divmod(d0, W)
    e2, _ = m.divmod(d1 + e1, W)
    e3, w2 = m.divmod(d2 + e2, W)
    m.branch("a carry of 4 into the next word", e1 == 4)
    m.branch("a carry of 4 from a word that had one of 4", And(e2 == 4, e1 == 4))
    m.branch("a carry past the top word dropped", And(e3 > 0, w2 > 0))

    m = c.model("WriteDigits into the record's top word", written)
    d62 = m.input("d62", 0, max_digit + 1)
    d63 = m.input("d63", 0, R**3)
    e63, _ = m.divmod(d62, W)
    m.branch("word 63, three limbs, with a carry into it", And(e63 > 0, d63 > 0, d63 < R**3 - 4))

    # ---- the scaling ----

    def scales():
        for twos in range(digits):
            for fives in range(digits):
                if twos == fives == 0:
                    continue
                reply = c.probe("scale", twos, fives)
                want = 2 ** (digits - twos) * 5 ** (digits - fives)
                if reply.values != [want]:
                    return f"scale {twos} {fives}: the code gives {reply}, want {want}"
                if want > max_scale or 2**twos * 5**fives * want != W:
                    return f"scale {twos} {fives} = {want}: not W/(2^a*5^b) <= W/2"
        return None if max_scale == W // 2 else f"MaxScale is {max_scale}, not W/2"

    c.exhaustive_py("every scale is W/(2^a*5^b) <= W/2 (a, b < 16, not both 0)", scales,
                    digits * digits - 1)

    def factor_counts():
        count = 0
        for a in range(digits + 4):
            for b in range(digits + 4):
                for u in (1, 3, 7, 9, 11, 13, 17, 19, 21, 23, 3**10, 7**9):
                    q0 = 2**a * 5**b * u
                    if q0 >= W:
                        continue
                    count += 1
                    want = [min(a, digits), min(b, digits), 1 if max(a, b) >= digits else 0]
                    reply = c.probe("factors", q0)
                    if reply.values != want:
                        return f"factors {q0}: the code gives {reply}, want {want}"
        reply = c.probe("factors", 0)
        if reply.values[2:] != [1]:
            return f"factors 0: the code gives {reply}, not the long division"
        return None

    c.exhaustive_py("the factors 2^a*5^b read off q_0 (16 for 16 or more), each a, b < 20",
                    factor_counts, 1)

    m = c.model("a scaled word of the divisor")
    d = m.input("d", 2, W + 1)
    cs = m.input("c", 1, W // 2 + 1)
    m.fact(d * cs == W)
    x = m.input("x", 0, W)  # q_i
    u = m.input("u", 0, W)
    rx = m.input("rx", 0, W)
    m.fact(x == u * d + rx, rx < d)  # x div d, x mod d
    hi, lo = m.divmod(x * cs, W, "h", "l")
    m.lemma("q_i*c <= (W - 1)*W/2 < W^2 <= 2^ProductBits, one SplitProduct takes",
            And(x * cs <= (W - 1) * (W // 2), W * W <= 2**product_bits))
    m.step("q_i*c = (q_i div d)*W + (q_i mod d)*c, and (q_i mod d)*c <= (d - 1)*c < W",
           And(x * cs == u * W + rx * cs, rx * cs <= W - cs))
    m.lemma("so h_i = q_i div d and l_i = (q_i mod d)*c", And(hi == u, lo == rx * cs))
    lnext = m.input("lnext", 0, W)
    rn = m.input("rn", 0, W)
    m.fact(lnext == rn * cs, rn < d)
    m.fact(times(u, cs - 1, d))
    m.lemma("word i of q' = l_(i+1) + h_i <= (d - 1)*c + (W - 1)/d < W: no carry",
            lnext + u < W)

    def scaled_divisor(v):
        q, cs = v["q"], v["c"]
        want = q * cs // W
        return compare(c.probe("scale_reversed", q, cs), [want, words(want, W)])

    for a, b in ((1, 0), (0, 1), (15, 15), (3, 7)):
        cs_value = 2 ** (digits - a) * 5 ** (digits - b)
        m = c.model(f"ScaleReversed by 2^{digits - a}*5^{digits - b}", scaled_divisor)
        q = m.input("q", W, W**3)
        m.input("c", cs_value, cs_value + 1)
        qhigh, q0 = m.divmod(q, W)
        _, low = m.divmod(q0 * cs_value, W)
        m.fact(low == 0)
        m.branch("the scaled divisor keeps its words", q >= W * W * (W // cs_value))
        m.branch("the scaled divisor one word shorter", And(q < W * (W // cs_value), q >= W))

    m = c.model("a scaled word of the dividend")
    cs = m.input("c", 2, W // 2 + 1)
    x = m.input("x", 0, W)
    p0 = m.input("p0", 0, W)
    g, low = m.divmod(p0 * cs, W, "G")
    m.lemma("P_j = x*c <= (W - 1)*c = O, and O - P_j = c*(W - 1 - x)",
            And(x * cs <= (W - 1) * cs, (W - 1) * cs - x * cs == cs * (W - 1 - x)))
    m.lemma("G = p_0*c/W < c = E, so C_0 = E - G >= 1", And(g < cs, cs - g >= 1))

    # ---- the check modulo W - 1 ----

    m = c.model("the sum of the words")
    top = m.input("top", 0, W**65)
    x0 = m.input("x0", 0, W)
    _, lhs = m.divmod(top * W + x0, W - 1)
    _, rhs = m.divmod(top + x0, W - 1)
    m.lemma("W ≡ 1 (mod W - 1): x1*W + x0 ≡ x1 + x0, so a number is the sum of its words",
            lhs == rhs)
    m.lemma("the sum of a record's words fits 64 bits, and so does each sum of limbs in "
            "32 bits and their sum",
            record_words * (W - 1) < X64 and top_word * (R - 1) < 2**32
            and top_word * (R - 1) * (1 + R + R * R + R**3) < X64)

    def agrees(v):
        p, q, quot = v["ps"], v["qs"], v["quots"]
        want = 1 if (p - q * quot) % (W - 1) == 0 else 0
        return compare(c.probe("product_agrees", p, q, quot), [want])

    m = c.model("ProductAgrees", agrees)
    ps = m.input("ps", 0, record_words * W)
    qs = m.input("qs", 0, record_words * W)
    quots = m.input("quots", 0, record_words * W)
    _, a = m.divmod(quots, W - 1)
    _, b = m.divmod(qs, W - 1)
    hi, lo = m.divmod(a * b, W, "high", "low")
    _, got = m.divmod(hi + lo, W - 1)
    _, want = m.divmod(a * b, W - 1)
    _, pw = m.divmod(ps, W - 1)
    m.lemma("the product of two residues is below W^2 <= 2^ProductBits, and high + low < 2^64",
            And(a * b < W * W, W * W <= 2**product_bits, hi + lo < X64))
    m.lemma("(high + low) mod (W - 1) = a*b mod (W - 1)", got == want)
    m.branch("agreeing, the product's words summing past W - 1",
             And(got == pw, hi + lo >= W - 1))
    m.branch("disagreeing by one", pw == got + 1)

    def sums(v):
        p, frm = v["p"], v["from"]
        want = sum((p // W**j) % W for j in range(words(p, W)))
        return compare(c.probe("sum_of_words", p, frm), [want])

    m = c.model("the sum of p's words from its limbs", sums)
    p = m.input("p", W**top_word, 10 ** (4 * max_limbs))
    frm = m.input("from", 0, record_words + 1)
    m.branch("the top word, three limbs, among the limbs' sums", frm < top_word)
    m.branch("the top word read, the limbs' sums from past it", frm == record_words)

    def checked(v):
        Q, q, delta = v["Q"], v["q"], v["delta"]
        return run_exactly(Q * q + delta * W * W, q, plain=False)

    # p = Q*q + delta*W^2: three words over two, p's top word at least q's
    # (m = 2), so the columns give Q, and the check sees only delta.
    m = c.model("what the check catches", checked)
    Q = m.input("Q", 1, W)
    q = m.input("q", W, W * W)
    delta = m.input("delta", 1, W)
    qt, q0 = m.divmod(q, W)
    _, q2 = m.divmod(q0, 2)
    _, q5 = m.divmod(q0, 5)
    p = Q * q + delta * W * W
    pt, _ = m.divmod(p, W * W)
    m.fact(q2 == 1, q5 != 0, p < W**3, pt >= qt)
    _, off = m.divmod(delta, W - 1)
    m.branch("a difference delta*W^2, delta not a multiple of W - 1, is refused", off != 0)
    m.branch("a difference W^2*(W - 1) passes unseen: the check is blind to it", off == 0)
    m.lemma("the check is blind exactly to multiples of W^m*(W - 1): W - 1 and W are coprime",
            (W - 1) % 2 == 1 and (W - 1) % 5 != 0)

    # ---- the record's top word ----

    m = c.model("the top word")
    Rq = m.input("R", 0, W**record_words)  # the residue of 64 words
    q = m.input("q", R, W)  # n = 1, more than one limb
    p = m.input("p", 0, 10 ** (4 * max_limbs))
    k = m.input("k", -(W**2), W**2)
    m.fact(Rq * q - p == k * W**record_words * (W - 1))  # the check passed
    m.fact(times(Rq, W**record_words - 1, q), times(q, W - 1, W**record_words))
    m.lemma("R*q - p lies above -W^64 and below W^64*q <= W^64*(W - 1): the multiple is 0",
            k == 0)
    Qv = m.input("Q", 0, 10 ** (4 * max_limbs))
    m.fact(Qv * q == p, times(R, q, Qv))
    m.lemma("Q = p/q < 10^(4*255)/10^4 = 10^1016: word 63 is below 10^8, its fourth limb 0",
            And(Qv < W**top_word * 10**8, 10**8 <= R**3))

    # ---- the plain reference: rows ----

    m = c.model("a word of the rows' subtraction")
    word = m.input("word", 0, W)
    high = m.input("high", 0, W)
    low = m.input("low", 0, W)
    borrow = m.input("borrow", 0, W)  # at most W - 1
    m.fact(high * W + low <= (W - 1) * (W - 1))  # a product of two words
    s = m.let("s", word + 2 * W - low - borrow)
    kept = If(s >= 2 * W, 2, If(s >= W, 1, 0))
    out_word = s - kept * W
    out = high + 2 - kept
    m.lemma("s = r + 2W - l - b lies in 2 .. 3W - 1 < 2^64",
            And(s >= 2, s <= 3 * W - 1, 3 * W < X64))
    m.lemma("two subtractions of W make it a word", And(out_word >= 0, out_word < W))
    m.lemma("the word less the product and the borrow is the new word less the borrow out",
            word - (high * W + low) - borrow == out_word - out * W)
    m.lemma("the borrow out is at most W - 1 again", out <= W - 1)

    def rows(v):
        p, q = v["p"], v["q"]
        mm = words(p, W) - words(q, W) + 1
        want = p * pow(q, -1, W**mm) % W**mm
        return compare(c.probe("hensel_plain", p, q), [want])

    # q of two words, p of three: the first row's digit is D, the second
    # word of that row is the one modelled above.
    m = c.model("HenselDividePlain", rows)
    D = m.input("D", 0, W)
    q = m.input("q", W, W**2)
    p1 = m.input("p1", 0, W)
    p2 = m.input("p2", 1, W)
    q1, q0 = m.divmod(q, W, "q1", "q0")
    _, q2 = m.divmod(q0, 2)
    _, q5 = m.divmod(q0, 5)
    m.fact(q2 == 1, q5 != 0)
    b0, p0 = m.divmod(D * q0, W, "b0", "p0")
    m.let("p", p2 * W * W + p1 * W + p0)
    h1, l1 = m.divmod(D * q1, W)
    s = p1 + 2 * W - l1 - b0
    for n_out in range(3):
        m.branch(f"{n_out} W's taken out of a word of the row",
                 If(s >= 2 * W, 2, If(s >= W, 1, 0)) == n_out)

    m = c.model("HenselDividePlain by one word", rows)
    D = m.input("D", 0, W)
    q = m.input("q", 1, W)
    p1 = m.input("p1", 0, W)
    p2 = m.input("p2", 1, W)
    _, q2 = m.divmod(q, 2)
    _, q5 = m.divmod(q, 5)
    m.fact(q2 == 1, q5 != 0)
    high, p0 = m.divmod(D * q, W, "high", "p0")
    m.let("p", p2 * W * W + p1 * W + p0)
    m.branch("the borrow runs up past a smaller word", p1 < high)
    m.branch("the borrow stops at a word equal to it", And(p1 == high, high > 0))

    m = c.model("the borrow's run")
    w = m.input("w", 0, W)
    b = m.input("b", 0, W)
    nw = If(w >= b, w - b, w + W - b)
    m.lemma("a word less a borrow below W, modulo W, is a word", And(nw >= 0, nw < W))

    m = c.model("a word of ScaleDown")
    x = m.input("x", 0, W)
    cs = m.input("c", 2, W // 2 + 1)
    carry = m.input("carry", 0, W // 2 + 1)
    s = m.let("s", x * cs + carry)
    nxt, _ = m.divmod(s, W, "next")
    m.lemma("x*c + carry <= (W - 1)*W/2 + W/2 = W*W/2 < W^2", s <= W * W // 2)
    m.lemma("the next carry is at most W/2 again", nxt <= W // 2)

    def scale_down(v):
        x, scale = v["x"], v["c"]
        want = [1, x * scale // W] if x * scale % W == 0 else [0, 0]
        return compare(c.probe("scale_down", x, scale), want)

    m = c.model("ScaleDown", scale_down)
    x = m.input("x", 1, W**3)
    cs = m.input("c", 2, W // 2 + 1)
    m.fact(Or([cs == 2 ** (digits - a) * 5 ** (digits - b)
               for a, b in ((1, 0), (0, 1), (15, 15), (3, 7))]))
    _, low = m.divmod(x * cs, W)
    m.branch("the product's lowest word is 0", And(low == 0, x > W * W))
    m.branch("the product's lowest word is not 0: refused", low != 0)

    # ---- DivideExactly's paths, on records ----

    def exactly(v):
        return run_exactly(v["Q"] * v["q"], v["q"])

    m = c.model("DivideExactly", exactly)
    Q = m.input("Q", 0, 10**60)
    q = m.input("q", 0, 10**60)
    p = m.let("p", Q * q)
    m.fact(p < 10**100)
    _, q0 = m.divmod(q, W, None, "q0")
    small = p < X64
    m.branch("p below 2^64, q below 2^64", And(small, q > 0, q < X64, p > 0))
    m.branch("p below 2^64 of more than four limbs", And(p >= W, q > 1, small))
    m.branch("p = 0 below 2^64, q above 2^64", And(p == 0, q >= X64))
    m.branch("0/0 is 1", And(q == 0, Q == 3))
    m.branch("q of one limb, p above 2^64", And(Not(small), q < R, q > 1))
    m.branch("q = 1, p above 2^64", And(Not(small), q == 1))
    _, q2 = m.divmod(q0, 2)
    _, q5 = m.divmod(q0, 5)
    plain = And(q2 == 1, q5 != 0)
    columns = And(Not(small), q >= R)
    m.branch("q_0 coprime to 10: the columns as they are", And(columns, plain, q >= W))
    m.branch("q of one word, more than one limb: the columns", And(columns, plain, q < W))
    m.branch("q_0 even: scaled first", And(columns, q2 == 0, q0 != 0, q >= W))
    m.branch("q_0 a multiple of 5: scaled first", And(columns, q5 == 0, q2 == 1, q >= W))
    _, t15 = m.divmod(q0, 2**15)
    _, t16 = m.divmod(q0, 2**16)
    _, f15 = m.divmod(q0, 5**15)
    _, f16 = m.divmod(q0, 5**16)
    m.branch("q_0 with fifteen factors of 2 exactly: scaled", And(columns, t15 == 0, t16 != 0))
    m.branch("q_0 with fifteen factors of 5 exactly: scaled", And(columns, f15 == 0, f16 != 0))
    m.branch("q_0 a multiple of 2^16: the long division", And(columns, t16 == 0, q0 != 0))
    m.branch("q_0 a multiple of 5^16: the long division", And(columns, f16 == 0, q0 != 0))
    m.branch("q_0 = 0: the long division", And(columns, q0 == 0, q > W))
    m.branch("three words or more of q, of Q: every product of a column summed",
             And(columns, plain, q >= W * W, Q >= W * W))
    m.branch("scaled, three words or more of q and of Q",
             And(columns, q2 == 0, q0 != 0, q >= W * W, Q >= W * W))
    m.branch("scaled, the divisor one word shorter", And(columns, q2 == 0, q0 != 0,
                                                         q >= W**3, q < 2 * W**3))

    def fixed(q):
        def probe(v):
            return run_exactly(v["Q"] * q, q)
        return probe

    # The carry added in 64-bit halves wraps: column 0 of a scaled q with
    # c = W/2, where Z_0 = c*(W - 1 - p_1) and C_0 = c - G.
    q_fixed = 3 * W + 2
    m = c.model("DivideExactly by 3W + 2", fixed(q_fixed))
    Q = m.input("Q", W, W**3)
    p = Q * q_fixed
    rest, p0 = m.divmod(p, W)
    _, p1 = m.divmod(rest, W)
    cs = W // 2
    g, _ = m.divmod(p0 * cs, W)
    zh, zlo = m.divmod(cs * (W - 1 - p1), X64)
    m.branch("the carry's low half wraps into the high half", zlo + cs - g >= X64)

    # m = 64: p of 64 words over q of one word, p's top word at least q.
    for q_fixed in (99999999977, 10**4 * 2**3 * 5 + 10**4):
        m = c.model(f"DivideExactly of 64 words by {q_fixed}", fixed(q_fixed))
        Q = m.input("Q", 0, 10 ** (4 * max_limbs))
        p = Q * q_fixed
        m.fact(p < 10 ** (4 * max_limbs))
        m.branch("a quotient word in the record's top word", p >= q_fixed * W**top_word)

    m = c.model("DivideExactly by 64 words", exactly)
    Q = m.input("Q", 1, 10**8)
    q = m.input("q", W**top_word, 10 ** (4 * max_limbs))
    m.fact(Q * q < 10 ** (4 * max_limbs))
    m.branch("q of 64 words, its top word three limbs", Q >= 2)

    def refused(v):
        return run_exactly(v["p"], v["q"], plain=False)

    m = c.model("DivideExactly refuses", refused)
    p = m.input("p", 0, 10**80)
    q = m.input("q", 0, 10**60)
    _, r = m.divmod(p, If(q == 0, 1, q))
    _, q0 = m.divmod(q, W, None, "q0")
    _, q2 = m.divmod(q0, 2)
    _, q5 = m.divmod(q0, 5)
    _, t16 = m.divmod(q0, 2**16)
    m.branch("p below 2^64 not a multiple", And(p < X64, q > 1, q < X64, r != 0))
    m.branch("p below 2^64 by q above it", And(p > 0, p < X64, q >= X64))
    m.branch("p below 2^64 by 0", And(p > 0, p < X64, q == 0))
    m.branch("p above 2^64 by 0", And(p >= X64, q == 0))
    m.branch("q of one limb, a remainder", And(p >= X64, q > 1, q < R, r != 0))
    m.branch("p above 2^64 below q: m <= 0", And(p >= X64, q > p))
    m.branch("the long division's remainder", And(p >= X64, q > W, t16 == 0, q0 != 0, r != 0))
    _, low = m.divmod(p, 2)
    m.branch("scaled, p's scaled lowest word not 0", And(p >= W * W, q >= W, q < W * W, q2 == 0,
                                                           q0 != 0, t16 != 0, low == 1))
    m.branch("coprime q, a p that q does not divide", And(p >= W * W, q >= W, q < p, q2 == 1,
                                                           q5 != 0, r == 1))
