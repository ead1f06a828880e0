"""Both splits by the word base (bignum/internal.h), step by step as the
essay above SplitByWord and SplitProduct proves them, with the shifts and
the reciprocal read from the code."""

from z3 import And, If, Or

from proofs.lemma import compare

ESSAY = "bignum/internal.h"


def checks(c):
    W = c.constant("WordBase")
    k = c.constant("SplitShift")
    bits = c.constant("SplitBits")
    R = c.constant("SplitReciprocal")
    kp = c.constant("ProductShift")
    product_bits = c.constant("ProductBits")

    # ---- SplitByWord: t = floor(s / 2^k), q' = floor(t*R / 2^64), r' = s - q'*W ----

    def split_by_word(v):
        s = v["s"]
        return compare(c.probe("split_by_word", s), [s // W, s % W])

    m = c.model("SplitByWord", split_by_word)
    s = m.input("s", 0, 2**bits)
    t, e = m.divmod(s, 2**k, "t", "e")  # s = t*2^k + e, 0 <= e < 2^k
    qp, _ = m.divmod(t * R, 2**64, "qp")  # q' = floor(t*R / 2^64)
    q, rem = m.divmod(s, W, "q", "rem")  # q = floor(s/W)
    r = s - qp * W

    # R = floor(2^(k+64)/W): 2^(k+64)/W = R + g with 0 <= g < 1.
    m.lemma("R*W <= 2^(k+64) < (R + 1)*W", R * W <= 2 ** (k + 64) < (R + 1) * W)
    m.lemma("2^k < W < 2^54, so e/W < 1 and R < 2^64", 2**k < W < 2**54 and R < 2**64)
    m.lemma("t < 2^64 for s below 2^(k+64)", t < 2**64)
    m.lemma("q' <= t*R/2^64 <= s/W, so q' <= q", qp <= q)
    m.lemma("q' > s/W - 3 >= q - 3, so q' >= q - 2", qp >= q - 2)
    m.lemma("0 <= r' < 3W < 2^64: r' is the low word of s less that of q'*W",
            And(r >= 0, r < 3 * W, 3 * W < 2**64))
    for gap, name in ((0, "no correction: q' = q"), (1, "one correction: q' = q - 1"),
                      (2, "both corrections: q' = q - 2")):
        m.branch(name, q - qp == gap)
        if gap > 0:
            m.branch(f"{name}, the last from r = W exactly", And(q - qp == gap, rem == 0))

    # ---- SplitProduct: t = floor(s / 2^k'), q' = floor(floor(t*R / 2^64) / 2^10) ----

    def split_product(v):
        s = v["s"]
        return compare(c.probe("split_product", s), [s // W, s % W])

    m = c.model("SplitProduct", split_product)
    s = m.input("s", 0, 2**product_bits)
    t, e = m.divmod(s, 2**kp, "t", "e")
    high, _ = m.divmod(t * R, 2**64)
    qp, _ = m.divmod(high, 2 ** (bits - 64 - kp), "qp")  # the further shift of the reciprocal
    q, rem = m.divmod(s, W, "q", "rem")
    r = s - qp * W

    m.lemma("W^2 <= 2^ProductBits: every sum below W^2 is one SplitProduct takes",
            W * W <= 2**product_bits)
    m.lemma("t < 2^64 for s below 2^ProductBits", t < 2**64)
    m.lemma("q' <= q", qp <= q)
    m.lemma("t*g/2^74 + e/W < 0.001 + 0.001, so q' >= q - 1", qp >= q - 1)
    m.lemma("q' = q - 1 only when s mod W < 0.002*W", Or(qp == q, rem * 500 < W))
    m.lemma("0 <= r' < 2W: one correction", And(r >= 0, r < 2 * W))
    m.branch("no correction: q' = q", q == qp)
    m.branch("the one correction: q' = q - 1", q - qp == 1)
    m.branch("the one correction from r = W exactly", And(q - qp == 1, rem == 0))

    # ---- SplitProductPlus: s + carry added half by half, then SplitProduct ----

    def split_product_plus(v):
        s, carry = v["s"], v["carry"]
        return compare(c.probe("split_product_plus", s, carry), [(s + carry) // W, (s + carry) % W])

    m = c.model("SplitProductPlus", split_product_plus)
    s = m.input("s", 0, 2**product_bits)
    carry = m.input("carry", 0, 2**64)
    m.fact(s + carry < 2**product_bits)
    s_hi, s_lo = m.divmod(s, 2**64, "s_hi", "s_lo")
    lo = m.wrap(s_lo + carry, 64, "lo")
    hi = s_hi + If(lo < carry, 1, 0)
    m.lemma("the low half wraps exactly when lo < carry, and hi:lo is s + carry",
            hi * 2**64 + lo == s + carry)
    m.lemma("hi < 2^(ProductBits - 64): its shift by 64 - k' keeps every bit",
            hi < 2 ** (product_bits - 64))
    _, rest = m.divmod(s + carry, W, "q", "rest")
    m.branch("the low half carries into the high", lo < carry)
    m.branch("no carry between the halves", And(lo >= carry, carry > 0))
    m.branch("a sum that is a multiple of W, its halves carrying", And(lo < carry, rest == 0))
