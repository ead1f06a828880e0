"""The combination of two numbers by a matrix of cofactors (bignum/wide.cpp),
step by step as its essay proves it: the carries of Euclid's sign pattern and
of any cofactors, the last carry, and every path of CombineWords."""

from z3 import And, If, Not, Or

from proofs.lemma import compare

ESSAY = "bignum/wide.cpp"


def checks(c):
    W = c.constant("WordBase")
    L = c.constant("CofactorLimit")
    bits = c.constant("SplitBits")
    wide = c.constant("WideWords")

    # ---- Euclid's sign pattern: s_i = p*x_i + m*yc_i + h_i, all unsigned ----

    m = c.model("a word of Euclid's pattern")
    p = m.input("p", 0, L + 1)
    mm = m.input("m", 0, L + 1)
    x = m.input("x", 0, W)
    yc = m.input("yc", 0, W)  # W - 1 - y_i
    h = m.input("h", 0, 2 * L)  # at most 2L - 1
    s = m.let("s", p * x + mm * yc + h)
    nxt, _ = m.divmod(s, W, "next")
    m.lemma("h_0 = m <= L <= 2L - 1", L <= 2 * L - 1)
    m.lemma("s_i <= 2L(W - 1) + 2L - 1 = 2LW - 1", s <= 2 * L * W - 1)
    m.lemma("s_i < 2LW <= 2^SplitBits, a sum SplitByWord takes", And(s < 2 * L * W,
                                                                     2 * L * W <= 2**bits))
    m.lemma("h_(i+1) = floor(s_i/W) <= 2L - 1 again: every carry fits 63 bits",
            And(nxt <= 2 * L - 1, 2 * L - 1 < 2**63))

    m = c.model("the pattern's last carry")
    hn = m.input("hn", 0, 2 * L)
    mm = m.input("m", 0, L + 1)
    carry = hn - mm
    m.lemma("the last carry, h_n - m, lies in -L .. 2L - 1: below zero the row is negative, "
            "else at most two words", And(carry >= -L, carry <= 2 * L - 1, 2 * L - 1 < W * W))

    # ---- the same pattern with magnitudes at most S: SplitProduct takes every sum ----

    S = c.constant("SmallCofactorLimit")
    product_bits = c.constant("ProductBits")
    m = c.model("a word of Euclid's pattern, small magnitudes")
    p = m.input("p", 0, S + 1)
    mm = m.input("m", 0, S + 1)
    x = m.input("x", 0, W)
    yc = m.input("yc", 0, W)
    h = m.input("h", 0, 2 * S)  # at most 2S - 1
    s = m.let("s", p * x + mm * yc + h)
    nxt, _ = m.divmod(s, W, "next")
    m.lemma("S is the largest with 2SW <= 2^ProductBits, and at most L",
            And(2 * S * W <= 2**product_bits, 2 * (S + 1) * W > 2**product_bits, S <= L))
    m.lemma("s_i <= 2S(W - 1) + 2S - 1 = 2SW - 1 < 2^ProductBits, a sum SplitProduct takes",
            And(s <= 2 * S * W - 1, s < 2**product_bits))
    m.lemma("h_(i+1) <= 2S - 1 again, and h_0 = m <= S", And(nxt <= 2 * S - 1, S <= 2 * S - 1))

    # ---- any cofactors within L: s_i = a*x_i + b*y_i + h_i, signed ----

    bias = c.constant("CarryBias")
    offset = c.constant("CombineOffset")
    m = c.model("a word of any cofactors")
    a = m.input("a", -L, L + 1)
    b = m.input("b", -L, L + 1)
    x = m.input("x", 0, W)
    y = m.input("y", 0, W)
    h = m.input("h", -2 * L, 2 * L + 1)
    s = m.let("s", a * x + b * y + h)
    biased, word = m.divmod(s + offset, W, "biased", "word")
    floor, rest = m.divmod(s, W, "floor", "rest")
    m.lemma("Offset = 2LW and the carry's bias is 2L", And(offset == 2 * L * W, bias == 2 * L))
    m.lemma("|a*x_i + b*y_i| <= 2L(W - 1), so |s_i| <= 2LW", And(s <= 2 * L * W, s >= -2 * L * W))
    m.lemma("s_i + Offset lies in 0 .. 4LW, below 2^64*W: DivideWide's upper half is below W",
            And(s + offset >= 0, s + offset <= 4 * L * W, 4 * L * W < 2**64 * W))
    m.lemma("a multiple of W moved in leaves the remainder as it is", word == rest)
    m.lemma("the quotient is the carry + 2L, in 0 .. 4L < 2^64",
            And(biased == floor + bias, biased >= 0, biased <= 4 * L, 4 * L < 2**64))
    m.lemma("the next carry lies within 2L again", And(floor >= -2 * L, floor <= 2 * L))

    # ---- CombineWords on the real words ----

    def combine(v):
        x, y = v["x"], v["y"]
        a, b, cc, d = v["a"], v["b"], v["c"], v["d"]
        rows = [a * x + b * y, cc * x + d * y]
        reply = c.probe("combine_words", x, y, a, b, cc, d)
        if min(rows) < 0 or max(rows) >= W**wide or max(map(abs, (a, b, cc, d))) > L:
            if reply.refused == "202 at 0002:0014":
                return None
            return f"rows {rows[0]}, {rows[1]} are not refused: the code {reply}"
        return compare(reply, rows)

    m = c.model("CombineWords", combine)
    x = m.input("x", 0, W**wide)
    y = m.input("y", 0, W**wide)
    a = m.input("a", -L - 1, L + 2)
    b = m.input("b", -L - 1, L + 2)
    cc = m.input("c", -L - 1, L + 2)
    d = m.input("d", -L - 1, L + 2)
    r1 = a * x + b * y
    r2 = cc * x + d * y
    within = And(*[And(v >= -L, v <= L) for v in (a, b, cc, d)])
    small = And(x < W**3, y < W**3)
    even = And(within, a >= 0, b <= 0, cc <= 0, d >= 0)
    odd = And(within, a <= 0, b >= 0, cc >= 0, d <= 0)
    fine = And(r1 >= 0, r2 >= 0, r1 < W**wide, r2 < W**wide)
    two = And(x >= W, y >= W, small)
    m.branch("the even pattern", And(even, fine, b < 0, cc < 0, two))
    m.branch("the odd pattern", And(odd, fine, a < 0, d < 0, two))
    m.branch("no pattern", And(within, Not(even), Not(odd), fine, two))
    m.branch("the even pattern, a row below zero: refused", And(even, r1 < 0, small))
    m.branch("the odd pattern, a row below zero: refused", And(odd, r2 < 0, small))
    m.branch("no pattern, a row below zero: refused",
             And(within, Not(even), Not(odd), r1 < 0, small))
    m.branch("the last carry written as two more words", And(even, fine, r1 >= W**4, small))
    m.branch("rows that fall to zero", And(within, r1 == 0, r2 == 0, x > 0, small))
    m.branch("an even pattern with a zero cofactor", And(even, fine, Or(b == 0, cc == 0), two))
    m.branch("an odd pattern with a zero cofactor", And(odd, fine, Or(a == 0, d == 0), two))
    m.branch("a row longer than the wide form: refused", And(even, r1 >= W**wide, r2 >= 0))
    m.branch("a row of all the wide form's words", And(even, fine, r1 >= W ** (wide - 1)))
    m.branch("a cofactor beyond L: refused", And(Or(a > L, d < -L), small))
    S = c.constant("SmallCofactorLimit")
    tiny = And(*[And(v >= -S, v <= S) for v in (a, b, cc, d)])
    m.branch("the even pattern, all magnitudes at most S", And(even, tiny, fine, b < 0, two,
                                                               a == S))
    m.branch("the odd pattern, all magnitudes at most S", And(odd, tiny, fine, a < 0, two,
                                                              d == -S))
    m.branch("the even pattern, one magnitude just beyond S", And(even, fine, b == -S - 1, two))
    m.branch("the odd pattern, one magnitude just beyond S", And(odd, fine, cc == S + 1, two))
