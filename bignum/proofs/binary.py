"""The binary form (bignum/binary.cpp), step by step as its essay proves it:
packing's carries and size, unpacking's remainder and exact quotient, the
combination's carries and last carry, and the division step's carry; and
every path of the five routines on the real code."""

from z3 import And, If, Implies, Not, Or

from proofs.lemma import compare

ESSAY = "bignum/binary.cpp"


def checks(c):
    W = c.constant("WordBase")
    L = c.constant("CofactorLimit")
    product_bits = c.constant("ProductBits")
    C = c.constant("LimbModWord")
    F = c.constant("FivePower")
    Fi = c.constant("FiveInverse")
    limbs = c.constant("BinaryLimbs")
    wide = c.constant("WideWords")
    B = 2**64

    # ---- packing: x := x*W + w_j, limb by limb ----

    m = c.model("a limb of packing")
    x = m.input("x", 0, B)
    carry = m.input("c", 0, W)
    nxt, _ = m.divmod(x * W + carry, B, "next")
    m.lemma("x_i*W + c < B*W: the next carry is below W again", And(x * W + carry < B * W,
                                                                    nxt < W))
    m.lemma("every wide value, below W^WideWords, packs into BinaryLimbs limbs",
            W**wide <= B**limbs)

    # ---- unpacking: one limb of a division by W ----

    m = c.model("a limb of unpacking")
    r = m.input("r", 0, W)
    x = m.input("x", 0, B)
    s = m.let("s", r * C + x)
    _, nxt = m.divmod(s, W, None, "next")
    q, rem = m.divmod(r * B + x, W, "q", "rem")
    m.lemma("C = B mod W, and W = 2^16 * F with F odd and F * F^(-1) ≡ 1 (mod B)",
            And(C == B % W, W == 2**16 * F, F % 2 == 1, (F * Fi) % B == 1))
    m.lemma("r*C + x <= (W - 1)^2 + B - 1 < 2^ProductBits: one SplitProduct", s < 2**product_bits)
    m.step("r*B ≡ r*C (mod W): the remainder by C is the next remainder", nxt == rem)
    m.lemma("q = floor((r*B + x)/W) < B: a limb", q < B)
    low = m.wrap(x - nxt, 64, "low")
    high = m.let("high", r - If(x < nxt, 1, 0))
    m.step("n = r*B + x - next = q*W is high*B + low", And(high * B + low == q * W, high >= 0))
    low_top, low_rest = m.divmod(low, 2**16)
    m.step("n is a multiple of 2^16, so is its low half", low_rest == 0)
    top = m.wrap(high * 2**48, 64)
    t = m.let("t", top + low_top)
    m.step("n/2^16 = q*F: its low 64 bits are t, high's low 16 bits over low's top 48",
           And(t < B, (q * F - t) % B == 0))
    got = m.wrap(t * Fi, 64)
    m.lemma("t * F^(-1) modulo B is q", got == q)

    # ---- the combination: s_i = p*x_i + m*yc_i + h_i ----

    m = c.model("a limb of the combination")
    p = m.input("p", 0, L + 1)
    mm = m.input("m", 0, L + 1)
    x = m.input("x", 0, B)
    yc = m.input("yc", 0, B)  # B - 1 - y_i
    h = m.input("h", 0, 2 * L)  # at most 2L - 1
    s = m.let("s", p * x + mm * yc + h)
    nxt, _ = m.divmod(s, B, "next")
    m.lemma("2L < B, and h_0 = m <= L <= 2L - 1", And(2 * L < B, L <= 2 * L - 1))
    m.lemma("s_i <= 2L(B - 1) + 2L - 1 = 2LB - 1 < B^2: the sum fits 128 bits",
            And(s <= 2 * L * B - 1, 2 * L * B <= B * B))
    m.lemma("h_(i+1) = floor(s_i/B) <= 2L - 1 again", nxt <= 2 * L - 1)

    m = c.model("the combination's last carry")
    top = m.input("B^n", 1, B**limbs + 1)
    written = m.input("written", 0, B**limbs)
    hn = m.input("hn", 0, 2 * L)
    mm = m.input("m", 0, L + 1)
    m.fact(written < top)
    row = written + (hn - mm) * top
    m.lemma("a row in 0 .. B^n - 1 has h_n = m", Implies(And(row >= 0, row < top), hn == mm))

    # ---- the division step: x_i - (q*y_i + c) ----

    m = c.model("a limb of the division step")
    q = m.input("q", 0, B)
    y = m.input("y", 0, B)
    carry = m.input("c", 0, B)
    x = m.input("x", 0, B)
    prod = m.let("p", q * y + carry)
    high, low = m.divmod(prod, B, "high", "low")
    m.lemma("q*y_i + c <= (B - 1)^2 + B - 1 = B^2 - B", prod <= B * B - B)
    m.lemma("a high half of B - 1 comes with a low half of 0",
            Implies(high == B - 1, low == 0))
    m.lemma("the next carry, high plus the borrow, stays below B",
            high + If(x < low, 1, 0) < B)

    # ---- the routines on the real code ----

    def pack(v):
        a, b = v["a"], v["b"]
        return compare(c.probe("pack_binary", a, b),
                       [a, b, max((a.bit_length() + 63) // 64, 1), max((b.bit_length() + 63) // 64, 1)])

    m = c.model("PackBinaryPair", pack)
    a = m.input("a", 0, W**wide)
    b = m.input("b", 0, W**wide)
    m.branch("zero and one", And(a == 0, b == 1))
    m.branch("the largest wide value and zero", And(a == W**wide - 1, b == 0))
    m.branch("both of 40 words, one a power of two", And(a == 2**2100, b >= W**39, b < W**40))
    m.branch("one word and 30", And(a > 0, a < W, b >= W**29, b < W**30))

    def unpack(v):
        x = v["x"]
        reply = c.probe("unpack_binary", x)
        if x >= W**wide:
            if reply.refused == "202 at 0002:0015":
                return None
            return f"{x} is not refused: the code {reply}"
        n = 1
        while W**n <= x:
            n += 1
        return compare(reply, [x, n])

    m = c.model("UnpackBinary", unpack)
    x = m.input("x", 0, B**limbs)
    m.branch("zero", x == 0)
    m.branch("one word", And(x > 0, x < W))
    m.branch("W^4 - 1: four words, one sweep", x == W**4 - 1)
    m.branch("W^4: five words, two sweeps", x == W**4)
    m.branch("two limbs", And(x >= 2**64, x < 2**128))
    m.branch("the largest wide value", x == W**wide - 1)
    m.branch("one more than the largest wide value: refused", x == W**wide)
    m.branch("the largest binary value: refused", x == B**limbs - 1)

    def combine(v):
        x, y = v["x"], v["y"]
        a, b, cc, d = v["a"], v["b"], v["c"], v["d"]
        rows = [a * x + b * y, cc * x + d * y]
        n = max((max(x, y).bit_length() + 63) // 64, 1)
        even = a >= 0 and b <= 0 and cc <= 0 and d >= 0
        odd = a <= 0 and b >= 0 and cc >= 0 and d <= 0
        reply = c.probe("combine_binary", x, y, a, b, cc, d)
        if (min(rows) < 0 or max(rows) >= B**n or max(map(abs, (a, b, cc, d))) > L or
                not (even or odd)):
            if reply.refused == "202 at 0002:0014":
                return None
            return f"rows {rows[0]}, {rows[1]} are not refused: the code {reply}"
        return compare(reply, rows)

    m = c.model("CombineBinary", combine)
    x = m.input("x", 0, B**8)
    y = m.input("y", 0, B**8)
    a = m.input("a", -L - 1, L + 2)
    b = m.input("b", -L - 1, L + 2)
    cc = m.input("c", -L - 1, L + 2)
    d = m.input("d", -L - 1, L + 2)
    r1 = a * x + b * y
    r2 = cc * x + d * y
    within = And(*[And(v >= -L, v <= L) for v in (a, b, cc, d)])
    even = And(within, a >= 0, b <= 0, cc <= 0, d >= 0)
    odd = And(within, a <= 0, b >= 0, cc >= 0, d <= 0)
    fine = And(r1 >= 0, r2 >= 0, r1 < x + y, r2 < x + y)
    long = And(x >= B**3, y >= B**2)
    m.branch("the even pattern", And(even, fine, b < 0, cc < 0, long))
    m.branch("the odd pattern", And(odd, fine, a < 0, d < 0, long))
    m.branch("the even pattern at L", And(even, fine, a == L, long))
    m.branch("rows that fall to zero", And(even, r1 == 0, r2 == 0, x > 0, long))
    m.branch("no pattern: refused", And(within, Not(even), Not(odd), r1 >= 0, r2 >= 0, long))
    m.branch("a row below zero: refused", And(even, r1 < 0, long))
    m.branch("a row past the top limb: refused", And(even, r2 >= 0, x < B, r1 >= B, x > 0))
    m.branch("a cofactor beyond L: refused", And(Or(a > L, d < -L), long))

    def subtract(v):
        x, y, q = v["x"], v["y"], v["q"]
        reply = c.probe("subtract_multiple", x, y, q)
        if q * y > x:
            if reply.refused == "202 at 0002:0014":
                return None
            return f"{x} - {q}*{y} is not refused: the code {reply}"
        return compare(reply, [x - q * y])

    m = c.model("SubtractMultiple", subtract)
    x = m.input("x", 0, B**6)
    y = m.input("y", 0, B**6)
    q = m.input("q", 0, B)
    m.branch("the largest quotient of a limb", And(q == B - 1, y > 0, q * y <= x, x >= B**5))
    m.branch("a result of zero", And(q * y == x, q > 1, x >= B**4))
    m.branch("a borrow through the limbs", And(x == B**5, y == 1, q == 1))
    m.branch("one more than x: refused", And(q * y == x + 1, x >= B**3))

    def remainder(v):
        x, y, q = v["x"], v["y"], v["q"]
        reply = c.probe("take_remainder", x, y, q)
        if not q * y <= x < (q + 2) * y:
            if reply.refused == "202 at 0002:0014":
                return None
            return f"{x} outside [{q}*{y}, {q + 2}*{y}) is not refused: the code {reply}"
        return compare(reply, [x % y])

    m = c.model("TakeRemainder", remainder)
    x = m.input("x", 0, B**6)
    y = m.input("y", 1, B**6)
    q = m.input("q", 0, B)
    m.fact(y >= B**2)
    m.branch("x - q*y below y: no subtraction more", And(q * y <= x, x < q * y + y, q > 5))
    m.branch("x - q*y of y or more: one subtraction more", And(x >= q * y + y, x < q * y + 2 * y,
                                                               q > 5))
    m.branch("a remainder of 0 after the subtraction more", And(x == q * y + y, q > 5))
    m.branch("x of (q + 2)*y, past the bracket: refused", And(x == q * y + 2 * y, q > 5))
