"""The long division (bignum/divide.cpp), step by step as its essay proves
it: the short division's words, the normalisation, the quotient digit's
estimate and its corrections, the multiply-subtract chain and the add back.

A divisor of n words is modelled by its top two words and the rest, V2*B +
vlow with B = W^(n-2) for any n >= 2; the dividend's n + 1 words by its top
three, T3*B + ulow. The witnesses divide three words by two, and four by
three for the add back, on the real DivideWords."""

from z3 import And, If, Implies, Not, Or

from proofs.lemma import compare

ESSAY = "bignum/divide.cpp"


def checks(c):
    W = c.constant("WordBase")

    def divide(p, q):
        return compare(c.probe("divide_words", p, q), [p // q, p % q])

    # ---- short division by one word ----

    def short(v):
        x = v["r"] * W + v["x"]
        return compare(c.probe("short_divide_words", x, v["d"]), [x // v["d"], x % v["d"]])

    m = c.model("ShortDivideWords", short)
    d = m.input("d", 1, W)
    r = m.input("r", 0, W)
    x = m.input("x", 0, W)
    m.fact(r < d)  # the running remainder
    t = r * W + x
    hi, _ = m.divmod(t, 2**64, "hi")
    m.lemma("t = r*W + x < d*W: the quotient word is below W", t < d * W)
    m.lemma("the upper 64 bits of t are below d, as DivideWide asks", hi < d)
    m.branch("a remainder carried into the next word", r > 0)

    # ---- the remainder of a record by one word, in groups ----

    G = c.constant("RemainderGroupWords")
    limit = c.constant("RemainderGroupLimit")
    m = c.model("RemainderByWord: a group's sum")
    d = m.input("d", 1, limit + 1)
    r = m.input("r", 0, 2**64)
    m.fact(r < d)  # the remainder of the words above
    cs = [m.input(f"c_{k}", 0, 2**64) for k in range(1, G + 1)]
    m.fact(*[ck < d for ck in cs])  # W^k mod d
    xs = [m.input(f"x_{k}", 0, W) for k in range(G)]
    s = r * cs[G - 1] + xs[G - 1] + sum(xs[k] * cs[G - 2 - k] for k in range(G - 1))
    m.lemma("d - 1 + (G - 1)*(W - 1) <= 2^64 - 1 up to the limit", d - 1 + (G - 1) * (W - 1)
            <= 2**64 - 1)
    m.lemma("the sum is below d*2^64: its upper 64 bits are below d, as DivideWide asks",
            s < d * 2**64)
    c0 = m.input("c", 0, 2**64)
    m.fact(Or(c0 < d, And(c0 == 1, d == 1)))
    m.lemma("each power from the one before, c*W, is below d*2^64", c0 * W < d * 2**64)

    def remainder(v):
        return compare(c.probe("remainder_by_word", v["p"], v["d"]), [v["p"] % v["d"]])

    m = c.model("RemainderByWord", remainder)
    p = m.input("p", 0, 10**1020)
    d = m.input("d", 1, 2**64)
    From = c.constant("RemainderGroupFrom")
    m.branch("one word at a time: below RemainderGroupFrom words",
             And(p >= W ** (From - 1), p < W ** From // 2, d > 2**40))
    m.branch("in groups, from RemainderGroupFrom words", And(p >= W ** From, p < W ** (From + 1),
                                                           d > 2**40, d <= limit))
    m.branch("in groups, d at the limit", And(p >= W**40, d == limit))
    m.branch("one word at a time, d one above the limit", And(p >= W**40, d == limit + 1))
    m.branch("the largest record, d = 2^64 - 1", And(p >= 10**1019, d == 2**64 - 1))
    m.branch("d = 1: every power but c_0 is 0", And(p >= W**30, d == 1))
    q0, _ = m.divmod(p, d, "q0")
    m.branch("a multiple of d in groups: a remainder of 0", And(p == q0 * d, p >= W**20,
                                                                d > 2**50, d <= limit))
    m.branch("groups and single words: a length not a multiple of G, with a partial word",
             And(p >= 10**(16 * 13 + 2), p < 10**(16 * 13 + 3), d > 2**60, d <= limit))

    # ---- short division by one limb, two limbs a step ----

    R = c.constant("LimbBase")

    def short_limbs(v):
        t = v["r"] * R * R + v["l1"] * R + v["l0"]
        return compare(c.probe("short_divide", t, v["d"]), [t // v["d"], t % v["d"]])

    m = c.model("ShortDivide", short_limbs)
    d = m.input("d", 2, R)
    r = m.input("r", 0, R)
    l1 = m.input("l1", 0, R)
    l0 = m.input("l0", 0, R)
    m.fact(r < d)  # the running remainder
    k0, j0 = m.divmod(2**64 - 1, d, "k0", "j0")
    M = m.let("M", k0 + 1)  # ceil(2^64/d) = floor((2^64 - 1)/d) + 1
    e = m.let("e", M * d - 2**64)
    t = m.let("t", r * R * R + l1 * R + l0)
    k, j = m.divmod(t, d, "k", "j")
    qm, _ = m.divmod(t * M, 2**64, "qm")
    m.lemma("M <= 2^63, as d >= 2", M <= 2**63)
    m.step("M*d = 2^64 + e with 0 <= e < d", And(e >= 0, e < d))
    m.lemma("t < d*R^2 < 2^64: two quotient limbs", And(t < d * R * R, d * R * R < 2**64, k < R * R))
    m.step("t*e < d*R^2*d <= (R - 1)^2*R^2 < 2^64",
           And(t * e < d * R * R * d, (R - 1) ** 2 * R * R < 2**64))
    m.step("t*M*d = t*2^64 + t*e", t * M * d == t * 2**64 + t * e)
    m.lemma("k*d*2^64 <= t*M*d < (k + 1)*d*2^64, so floor(t*M / 2^64) = floor(t/d)", qm == k)
    m.branch("three limbs: the top one alone, then a pair", And(r > 0, d > 1000))
    m.branch("two limbs: one pair from a remainder of 0", And(r == 0, l1 > 0))
    m.branch("the largest dividend: r = d - 1 and both limbs R - 1",
             And(r == d - 1, l1 == R - 1, l0 == R - 1))
    m.branch("d = 2, the largest reciprocal", And(d == 2, r == 1))
    m.branch("d = R - 1", And(d == R - 1, r > 0))
    m.branch("d a power of two: an exact reciprocal, e = 0", And(d == 8192, r > 0))
    m.branch("the largest excess e = d - 1", And(e == d - 1, r > 0))
    c.exhaustive("every one-limb divisor: the reciprocal's excess and the extreme dividends",
                 "limb_reciprocal_every")

    # ---- normalisation: f = floor(W / (y + 1)) ----

    def normalised(v):
        q = v["y"] * W + v["below"]
        p = v["p"]
        return divide(p, q)

    m = c.model("the normalisation", normalised)
    y = m.input("y", 1, W)  # the divisor's top word
    m.input("below", 0, W)
    m.input("p", 0, W**3)
    f, g = m.divmod(W, y + 1, "f", "g")  # W = f*(y + 1) + g, 0 <= g <= y
    m.lemma("f >= 1", f >= 1)
    m.lemma("f <= W/2, as y >= 1", 2 * f <= W)
    m.lemma("(y + 1)*f <= W: the divisor times f still has n words", (y + 1) * f <= W)
    m.lemma("y*f >= W/2: the top word of the normalised divisor is at least W/2",
            2 * y * f >= W)
    m.branch("f = 1: y >= W/2", f == 1)
    m.branch("f = 2", f == 2)
    m.branch("f = W/2: y = 1", y == 1)
    m.branch("W/4 < y < W/2", And(4 * y > W, 2 * y < W))

    m = c.model("a normalising product")
    x = m.input("x", 0, W)
    f = m.input("f", 1, W // 2 + 1)
    carry = m.input("carry", 0, W // 2 + 1)
    s = m.let("s", x * f + carry)
    nxt, _ = m.divmod(s, W, "next")
    m.lemma("x*f + carry <= (W - 1)*W/2 + W/2 = W*W/2 < W^2, one SplitProduct takes",
            And(s <= W * W // 2, W * W <= 2 ** c.constant("ProductBits")))
    m.lemma("the next carry is at most W/2 again", nxt <= W // 2)

    # ---- the quotient digit k = floor(T/v), T < W*v, over any n ----

    # x >= y and z >= 0 give x*z >= y*z: the steps below multiply an order.
    times = c.rule("x >= y and z >= 0 give x*z >= y*z", 3,
                   lambda x, y, z: Implies(And(x >= y, z >= 0), x * z >= y * z))

    m = c.model("the digit over n words")
    v1 = m.input("v1", W // 2, W)
    v2 = m.input("v2", 0, W)
    u0 = m.input("u0", 0, W)
    u1 = m.input("u1", 0, W)
    u2 = m.input("u2", 0, W)
    B = m.input("B", 1, W**64)  # W^(n-2)
    vlow = m.input("vlow", 0, W**64)
    ulow = m.input("ulow", 0, W**64)
    m.fact(vlow < B, ulow < B)
    V2 = v1 * W + v2
    T3 = u0 * W * W + u1 * W + u2
    v = V2 * B + vlow
    T = T3 * B + ulow
    m.fact(T < W * v)
    k, rho = m.divmod(T, v, "k")
    m.lemma("k <= W - 1", k <= W - 1)
    m.step("k*v <= T", k * v <= T)
    m.step("k*V2*W^(n-2) <= k*v", k * V2 * B <= k * v)
    m.step("T < (T3 + 1)*W^(n-2)", T < (T3 + 1) * B)
    m.fact(times(k * V2, T3 + 1, B))
    m.lemma("so k*V2 <= T3", k * V2 <= T3)
    m.step("T3*W^(n-2) <= T < W*v < W*(V2 + 1)*W^(n-2)", T3 * B < W * (V2 + 1) * B)
    m.fact(times(T3, W * (V2 + 1), B))
    m.lemma("so T3 < W*(V2 + 1)", T3 < W * (V2 + 1))
    m.step("T >= T3*W^(n-2) and v < (V2 + 1)*W^(n-2), so (k + 1)*(V2 + 1)*W^(n-2) > T3*W^(n-2)",
           (k + 1) * (V2 + 1) * B > T3 * B)
    m.fact(times(T3, (k + 1) * (V2 + 1), B))
    m.lemma("so k >= floor(T3/(V2 + 1))", k * (V2 + 1) + V2 + 1 > T3)

    # ---- the estimate and the test, on the top words ----

    def estimate_model(name, probe):
        m = c.model(name, probe)
        v1 = m.input("v1", W // 2, W)
        v2 = m.input("v2", 0, W)
        u0 = m.input("u0", 0, W)
        u1 = m.input("u1", 0, W)
        u2 = m.input("u2", 0, W)
        V2 = v1 * W + v2
        T3 = u0 * W * W + u1 * W + u2
        return m, v1, v2, u0, u1, u2, V2, T3

    def steps(m, v1, v2, u0, u1, u2):
        """qhat and rhat as the code forms them, and the test's three rounds."""
        big = u0 >= v1
        q, r = m.divmod(u0 * W + u1, v1)
        qhat0 = m.let("qhat0", If(big, W - 1, q))
        rhat0 = m.let("rhat0", If(big, u0 * W + u1 - (W - 1) * v1, r))
        rounds = []
        qhat, rhat, going = qhat0, rhat0, True
        for i in range(3):
            lower = And(going, rhat < W, qhat * v2 > rhat * W + u2)
            rounds.append(lower)
            qhat = If(lower, qhat - 1, qhat)
            rhat = If(lower, rhat + v1, rhat)
            going = lower
        return big, qhat0, rhat0, rounds, qhat, rhat

    # The lemmas, for any n: k only as the facts above bound it.
    m, v1, v2, u0, u1, u2, V2, T3 = estimate_model("the estimate", None)
    k = m.input("k", 0, W)
    m.fact(k * V2 <= T3, T3 < W * (V2 + 1), k * (V2 + 1) + V2 + 1 > T3)
    big, qhat0, rhat0, rounds, qhat, rhat = steps(m, v1, v2, u0, u1, u2)
    m.lemma("u0 >= v1 only when u0 = v1, as T < W*v", Or(u0 < v1, u0 == v1))
    m.lemma("then rhat = u1 + v1 < 2W fits 64 bits", Or(Not(big), And(rhat0 == u1 + v1,
                                                                       rhat0 < 2 * W)))
    m.lemma("u0*W + u1 < v1*W when u0 < v1: DivideWide's upper half is below v1",
            Or(big, (u0 * W + u1) < v1 * 2**64))
    m.lemma("(A) qhat >= k", qhat0 >= k)
    m.step("qhat*v1 <= u0*W + u1", qhat0 * v1 <= u0 * W + u1)
    m.fact(times(qhat0, k + 3, v1))
    m.lemma("(B) qhat <= k + 2, since v1 >= W/2", qhat0 <= k + 2)
    m.step("(B)", qhat0 <= k + 2)
    m.lemma("qhat*v2 and rhat*W + u2 below W^2 + W < 2^128 while rhat < W",
            And(qhat0 * v2 < 2**128, Or(rhat0 >= W, rhat0 * W + u2 < 2**128)))
    for i in range(3):
        qi, ri = qhat0 - i, rhat0 + i * v1
        m.step(f"round {i + 1}: rhat = u0*W + u1 - qhat*v1", ri == u0 * W + u1 - qi * v1)
        m.step(f"round {i + 1}: qhat*v2 > rhat*W + u2 is exactly qhat*V2 > T3",
               (qi * v2 > ri * W + u2) == (qi * V2 > T3))
        m.step(f"round {i + 1}: qhat*V2 > T3 >= k*V2 gives qhat > k",
               Implies(qi * V2 > T3, qi > k))
    m.lemma("the test never lowers qhat below k", And(
        *[Or(Not(rounds[i]), (qhat0 - i - 1) >= k) for i in range(3)]))
    m.lemma("the test lowers qhat at most twice", Not(rounds[2]))
    m.step("at most twice", Not(rounds[2]))
    m.step("when it stops by rhat >= W, qhat*v2 < W^2 <= rhat*W: again qhat*V2 <= T3",
           Implies(rhat >= W, qhat * v2 < rhat * W + u2 + 1))
    m.step("when the test stops, qhat*V2 <= T3", qhat * V2 <= T3)
    m.fact(times(qhat, k + 2, V2))
    m.lemma("so qhat <= k + 1: T3/V2 - T3/(V2 + 1) < 1", qhat <= k + 1)

    # The witnesses: three words by two, where k is T3 div V2 itself.
    def three_by_two(v):
        T = (v["u0"] * W + v["u1"]) * W + v["u2"]
        return divide(T, v["v1"] * W + v["v2"])

    m, v1, v2, u0, u1, u2, V2, T3 = estimate_model("three words by two", three_by_two)
    m.fact(u0 * W + u1 < V2)  # the first digit is 0, so the second step divides T3 itself
    big, qhat0, rhat0, rounds, qhat, rhat = steps(m, v1, v2, u0, u1, u2)
    m.branch("qhat = W - 1, as u0 = v1", big)
    m.branch("qhat from the top words, kept", And(Not(big), Not(rounds[0])))
    m.branch("lowered once", And(rounds[0], Not(rounds[1])))
    m.branch("lowered twice", rounds[1])
    m.branch("the test stopped by rhat >= W", And(rounds[0], Not(rounds[1]), rhat >= W))
    # The subtraction's words: (u_i + qhat*vc_i + carry), the carry from qhat.
    carry = qhat
    for i, (u, vi, hint) in enumerate(((u2, v2, True), (u1, v1, v2 == 0))):
        high, low = m.divmod(qhat * (W - 1 - vi), W)
        total = u + low + carry
        # The hint, a low word of 0, only speeds the solver's search.
        m.branch(f"word {i} of the subtraction takes out two W's", And(total >= 2 * W, hint))
        carry = high + If(total >= 2 * W, 2, If(total >= W, 1, 0))

    # The add back, four words by three.
    def four_by_three(v):
        T = ((v["u0"] * W + v["u1"]) * W + v["u2"]) * W + v["u3"]
        return divide(T, (v["v1"] * W + v["v2"]) * W + v["v3"])

    m, v1, v2, u0, u1, u2, V2, T3 = estimate_model("four words by three", four_by_three)
    v3 = m.input("v3", 0, W)
    u3 = m.input("u3", 0, W)
    m.fact((u0 * W + u1) * W + u2 < V2 * W + v3)  # the first digit is 0
    big, qhat0, rhat0, rounds, qhat, rhat = steps(m, v1, v2, u0, u1, u2)
    m.branch("qhat one too large: added back", qhat * (V2 * W + v3) > T3 * W + u3)

    # ---- one word of the subtraction, and the top word ----

    m = c.model("a word of the subtraction")
    u = m.input("u", 0, W)
    vc = m.input("vc", 0, W)
    qh = m.input("qhat", 0, W)
    carry = m.input("carry", 0, W)  # at most W - 1: the first is qhat
    product = m.let("product", qh * vc)
    high, low = m.divmod(product, W, "high", "low")
    s = m.let("s", u + low + carry)
    over1 = If(s >= W, 1, 0)
    s1 = s - over1 * W
    over2 = If(s1 >= W, 1, 0)
    s2 = m.let("word", s1 - over2 * W)
    out = m.let("out", high + over1 + over2)
    m.lemma("qhat*vc <= (W - 1)^2 < W^2, one SplitProduct takes", product < W * W)
    m.lemma("u + low + carry < 3W - 2 < 2^64", And(s < 3 * W - 2, 3 * W < 2**64))
    m.lemma("two subtractions of W make it a word", And(s2 >= 0, s2 < W))
    m.lemma("the word and the carry are those of the whole sum's split",
            u + product + carry == s2 + out * W)
    m.lemma("the carry out is at most W - 1 again", out <= W - 1)

    m = c.model("the top word")
    X = m.input("X", W * W, W**66)  # W^n, n >= 2
    v = m.input("v", 1, W**66)
    D = m.input("D", -(W**66), W**66)  # T - qhat*v, qhat the digit or one above it
    m.fact(v < X, D >= -v, D < v)
    top, low = m.divmod(D, X, "top")
    m.lemma("T - qhat*v >= -v > -W^n: the top word is -1 or 0", Or(top == -1, top == 0))

    m = c.model("a word of the add back")
    u = m.input("u", 0, W)
    vi = m.input("v", 0, W)
    cin = m.input("c", 0, 2)
    s = u + vi + cin
    m.lemma("u + v + c < 2W: one subtraction makes it a word, the carry 0 or 1",
            And(s < 2 * W, If(s >= W, s - W, s) < W))
