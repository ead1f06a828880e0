"""The exact division (bignum/exact.cpp), step by step as its essay proves it:
the inverse, the scaling, each step and its borrow, and what the check
modulo W - 1 catches; and every path of DivideExactly on records."""

from z3 import And, If, Not, Or

from proofs.lemma import compare

ESSAY = "bignum/exact.cpp"


def words(x, W):
    """The number of words of x in base W (1 for 0)."""
    n = 1
    while x >= W**n:
        n += 1
    return n


def hensel(p, q, W):
    """p/q modulo W^m, m = words(p) - words(q) + 1: what the low end gives."""
    m = words(p, W) - words(q, W) + 1
    return p * pow(q, -1, W**m) % W**m


def checks(c):
    W = c.constant("WordBase")
    digits = c.constant("WordDigits")

    # ---- the inverse ----

    inverse_of_last = {d: c.constant(f"LastDigitInverse{d}") for d in (1, 3, 7, 9)}

    m = c.model("the inverse's start")
    m.lemma("1, 3, 7, 9 times their table entries are 1 modulo 10",
            all(d * x % 10 == 1 for d, x in inverse_of_last.items()))

    # One doubling, modulo 10^k with k = 1, 2, 4, 8 as the loop takes them.
    k = 1
    while k < digits:
        M = 10**k
        reach = min(2 * k, digits)
        m = c.model(f"a doubling from {k} digits")
        h = m.input("h", 0, W)
        x = m.input("x", 0, W)
        a = m.input("a", 0, W * W)
        c1 = m.input("c1", 0, W)
        c3 = m.input("c3", 0, W)
        P = h * x
        hx = P - c1 * W  # (h*x) mod W
        over = If(hx <= 2, 0, 1)
        two_less = 2 - hx + over * W  # TwoLess(hx)
        nx = x * two_less - c3 * W  # x*TwoLess(hx) mod W
        # The essay's identity, e = 1 - h*x: h*x*(2 - h*x) = (1 - e)*(1 + e) = 1 - e^2,
        # and the wraps modulo W add multiples of W.
        m.step("h*nx - 1 = -(h*x - 1)^2 + W*(h*x*(c1 + [hx >= 3]) - h*c3)",
               h * nx - 1 == -(P - 1) * (P - 1) + W * (P * (c1 + over) - h * c3))
        m.fact(P == 1 + a * M)  # x*h ≡ 1 (mod 10^k)
        m.step("e = h*x - 1 = a*10^k, so e^2 = a^2*10^(2k)", (P - 1) * (P - 1) == a * a * M * M)
        m.fact(hx >= 0, hx < W, nx >= 0, nx < W)
        m.lemma("2 - hx modulo W lies in 0 .. W - 1: W + 2 - hx needs hx >= 3",
                And(two_less >= 0, two_less < W))
        _, rest = m.divmod(h * nx - 1, 10**reach)
        m.lemma(f"so h*nx ≡ 1 (mod 10^{reach}), as 10^{reach} divides W", rest == 0)
        k *= 2

    def inverse(v):
        h = v["h"]
        reply = c.probe("inverse_mod_word", h)
        if reply.crashed or reply.refused or not reply.values:
            return f"the code {reply}"
        x = reply.values[0]
        return None if x < W and h * x % W == 1 else f"the code gives {x}, not h's inverse"

    m = c.model("InverseModWord", inverse)
    h = m.input("h", 0, W)
    q, last = m.divmod(h, 10, None, "last")
    for d in (1, 3, 7, 9):
        m.branch(f"a last digit of {d}", last == d)
    m.branch("h = 1: every hx of the loop is 1 (hx <= 2)", h == 1)
    m.branch("h = W - 1", h == W - 1)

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
                if want > W // 2 or 2**twos * 5**fives * want != W:
                    return f"scale {twos} {fives} = {want}: not W/(2^a*5^b) <= W/2"
        return None

    c.exhaustive_py("every scale is W/(2^a*5^b) <= W/2 (a, b < 16, not both 0)", scales,
                    digits * digits - 1)

    m = c.model("a scaled word")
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

    # ---- each step of the low end ----

    m = c.model("a digit")
    r0 = m.input("r0", 0, W)
    v0 = m.input("v0", 1, W)
    inv = m.input("I", 1, W)
    e, _ = m.divmod(inv * v0 - 1, W)
    m.fact(inv * v0 - 1 == e * W)  # I*v0 ≡ 1 (mod W)
    cq, digit = m.divmod(r0 * inv, W)
    m.fact(digit * v0 == r0 * (1 + e * W) - cq * W * v0)
    _, low0 = m.divmod(digit * v0, W)
    m.lemma("(digit*v0) mod W = r0: the lowest word becomes 0, only its borrow goes on",
            low0 == r0)

    def subtract(v):
        want_word = (v["word"] - v["low"] - v["borrow"]) % W
        want_borrow = (v["high"] * W + v["low"] + v["borrow"] - v["word"] + want_word) // W
        return compare(c.probe("subtract_word", v["word"], v["high"], v["low"], v["borrow"]),
                       [want_word, want_borrow])

    m = c.model("SubtractWord", subtract)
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
            And(s >= 2, s <= 3 * W - 1, 3 * W < 2**64))
    m.lemma("two subtractions of W make it a word", And(out_word >= 0, out_word < W))
    m.lemma("the word less the product and the borrow is the new word less the borrow out",
            word - (high * W + low) - borrow == out_word - out * W)
    m.lemma("the borrow out is at most W - 1 again", out <= W - 1)
    for n in range(3):
        m.branch(f"{n} W's taken out", kept == n)

    m = c.model("the borrow's run")
    w = m.input("w", 0, W)
    b = m.input("b", 0, W)
    nw = If(w >= b, w - b, w + W - b)
    m.lemma("a word less a borrow below W, modulo W, is a word", And(nw >= 0, nw < W))

    def low_end(v):
        p, q = v["p"], v["q"]
        return compare(c.probe("hensel_divide", p, q), [hensel(p, q, W)])

    # p's lowest word from the first digit, so that the solver need not
    # find the inverse: the digit of p0 = (digit*q0) mod W is digit itself.
    m = c.model("HenselDivide", low_end)
    digit = m.input("digit", 0, W)
    q = m.input("q", 1, W**2)
    p1 = m.input("p1", 0, W)
    p2 = m.input("p2", 1, W)
    q1, q0 = m.divmod(q, W, None, "q0")
    _, q2 = m.divmod(q0, 2)
    _, q5 = m.divmod(q0, 5)
    m.fact(q2 == 1, q5 != 0)
    high, p0 = m.divmod(digit * q0, W, "high", "p0")
    m.let("p", p2 * W * W + p1 * W + p0)
    m.branch("a one-word divisor into three words: the borrow runs up",
             And(q < W, p1 < high))
    m.branch("a one-word divisor: the borrow stops at a word equal to it",
             And(q < W, p1 == high, high > 0))
    m.branch("a two-word divisor into three words", q >= W)

    # ---- the check modulo W - 1 ----

    m = c.model("the sum of the words")
    top = m.input("top", 0, W**65)
    x0 = m.input("x0", 0, W)
    _, lhs = m.divmod(top * W + x0, W - 1)
    _, rhs = m.divmod(top + x0, W - 1)
    m.lemma("W ≡ 1 (mod W - 1): x1*W + x0 ≡ x1 + x0, so a number is the sum of its words",
            lhs == rhs)
    wide = c.constant("WideWords")
    m.lemma("the sum of WideWords words fits 64 bits", wide * (W - 1) < 2**64)

    m = c.model("the check's product")
    a = m.input("a", 0, W - 1)
    b = m.input("b", 0, W - 1)
    hi, lo = m.divmod(a * b, W, "high", "low")
    _, got = m.divmod(hi + lo, W - 1)
    _, want = m.divmod(a * b, W - 1)
    m.lemma("high + low < 2^64", hi + lo < 2**64)
    m.lemma("(high + low) mod (W - 1) = a*b mod (W - 1)", got == want)

    def checked(v):
        Q, q, delta = v["Q"], v["q"], v["delta"]
        p = Q * q + delta * W * W
        want = [Q] if delta % (W - 1) == 0 else None
        reply = c.probe("divide_exact_words", p, q)
        if want is None:
            if reply.refused == "202 at 0002:0024":
                return None
            return f"p = Q*q + delta*W^2 is not refused: the code {reply}"
        return compare(reply, want)

    # p = Q*q + delta*W^2: three words over two, m = 2, so the low end gives Q.
    m = c.model("what the check catches", checked)
    Q = m.input("Q", 1, W)
    q = m.input("q", W, W * W)
    delta = m.input("delta", 1, W)
    _, q0 = m.divmod(q, W)
    _, q2 = m.divmod(q0, 2)
    _, q5 = m.divmod(q0, 5)
    m.fact(q2 == 1, q5 != 0, Q * q + delta * W * W < W**3)
    _, off = m.divmod(delta, W - 1)
    _, a = m.divmod(Q, W - 1)  # the residues the check multiplies
    _, b = m.divmod(q, W - 1)
    high, low = m.divmod(a * b, W)
    past = high + low >= W - 1  # the sum of the product's words taken modulo W - 1
    m.branch("a difference not a multiple of W - 1 is refused", off != 0)
    m.branch("a difference that is a multiple of W - 1 passes unseen", off == 0)
    m.branch("refused, the product's words summing past W - 1", And(off != 0, past))
    # (q < 2W only speeds the solver's search.)
    m.branch("passing, the product's words summing past W - 1", And(off == 0, past, q < 2 * W))

    # ---- DivideExactly's paths, on records ----

    def exactly(v):
        Q, q = v["Q"], v["q"]
        return compare(c.probe("divide_exactly", Q * q, q), [Q])

    limb = c.constant("LimbsPerWord")
    m = c.model("DivideExactly", exactly)
    Q = m.input("Q", 0, 10**40)
    q = m.input("q", 1, 10**40)
    p = m.let("p", Q * q)
    m.fact(p < 10**80)
    _, q0 = m.divmod(q, W, None, "q0")
    small = p < 10 ** (4 * limb)
    m.branch("p of at most four limbs, q of fewer than four", And(small, q < 10**12))
    m.branch("p of at most four limbs, q of exactly four", And(small, q >= 10**12, q < W))
    m.branch("p = 0 of at most four limbs, q of more than four", And(p == 0, q >= W))
    m.branch("q of one limb, p of more than four", And(Not(small), q < 10**4, q > 1))
    m.branch("q = 1, p of more than four limbs", And(Not(small), q == 1))
    _, q2 = m.divmod(q0, 2)
    _, q5 = m.divmod(q0, 5)
    plain = And(q2 == 1, q5 != 0)
    wide = And(Not(small), q >= 10**4)
    m.branch("q0 coprime to 10: from the low end as it is", And(wide, plain))
    m.branch("q0 even: scaled first", And(wide, q2 == 0, q0 != 0))
    m.branch("q0 a multiple of 5: scaled first", And(wide, q5 == 0, q2 == 1))
    _, t16 = m.divmod(q0, 2**16)
    _, f16 = m.divmod(q0, 5**16)
    m.branch("q0 a multiple of 2^16: the long division", And(wide, t16 == 0, q0 != 0))
    m.branch("q0 a multiple of 5^16: the long division", And(wide, f16 == 0, q0 != 0))
    m.branch("q0 = 0: the long division", And(wide, q0 == 0))
    _, t15 = m.divmod(q0, 2**15)
    m.branch("q0 with fifteen factors of 2 exactly", And(wide, t15 == 0, t16 != 0))
