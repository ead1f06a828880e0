"""Euclid's steps on the window (run/gcd.cpp), step by step as its essay
proves them: the window's size and exactness, the quick test and the second
end's test, the magnitudes and the pair of steps whose first is checked late,
the shifted ends and round 2's ends, the finish in 128-bit words; and the
real routines on the solvers' inputs against the essay's own steps."""

from math import gcd

from z3 import And, If, Implies, Not, Or

from proofs.lemma import compare, words

ESSAY = "run/gcd.cpp"


def checks(c):
    W = c.constant("WordBase")
    digits = c.constant("WordDigits")
    L = c.constant("MagnitudeLimit")
    W_bits = c.constant("ProductBits")
    EB = c.constant("EndBits")
    spare = c.constant("WindowSpare")
    window_digits = c.constant("WindowDigits")
    ten = [c.constant(f"PowerOfTen{k}") for k in range(digits + 1)]

    # ---- the window ----

    m = c.model("the window's constants")
    m.lemma("PowerOfTen[k] = 10^k for k = 0 .. 16", ten == [10**k for k in range(digits + 1)])
    m.lemma("38 digits: 10^38 < 2^127, the top two words and 6 more",
            10**window_digits < 2**127 and spare == window_digits - 2 * digits and 0 < spare < 16)
    m.lemma("the window limit is 10^38", c.constant("WindowLimit") == 10**window_digits)
    m.lemma("L is the combination's small limit, floor(2^(ProductBits - 1)/W), within its "
            "cofactor limit",
            And(L == c.constant("SmallCofactorLimit"), L == 2 ** (W_bits - 1) // W,
                L <= c.constant("CofactorLimit")))

    for t in range(1, digits + 1):
        m = c.model(f"the window of a top word of {t} digits")
        x1 = m.input("x1", 10 ** (t - 1), 10**t)
        x2 = m.input("x2", 0, W)
        x3 = m.input("x3", 0, W)
        x4 = m.input("x4", 0, W)
        if t >= spare:
            r = t - spare
            low, _ = m.divmod(x3, ten[r])
            U = (x1 * W + x2) * ten[digits - r] + low
            shape = f"the top three words less {r} digits"
        else:
            low, _ = m.divmod(x4, ten[digits - spare + t])
            U = ((x1 * W + x2) * W + x3) * ten[spare - t] + low
            shape = f"the top four words less {10 + t} digits"
            m.lemma(f"three words alone (n = 3) have {t + 32} digits, below 10^38",
                    (x1 * W + x2) * W + x3 < 10**window_digits)
        m.lemma(f"{shape}: U has 38 digits", And(U < 10**window_digits,
                                                U >= 10 ** (window_digits - 1)))

    def window_x(u_words, t):
        n = u_words
        if n == 2:
            return 1
        if t >= spare or n == 3:
            return W ** (n - 3) * 10 ** max(0, t - spare)
        return W ** (n - 4) * 10 ** (digits - spare + t)

    def take_window(v):
        u, vv = v["u"], v["v"]
        n = words(u, W)
        X = window_x(n, len(str(u // W ** (n - 1))))
        return compare(c.probe("take_window", u, vv), [u // X, vv // X, 1 if X == 1 else 0])

    def window_steps(v, command="window_steps"):
        u, vv = v["u"], v["v"]
        for divided in (0, 1):  # both ways of taking the rounds' steps prove the same matrix
            reply = c.probe(command, u, vv, divided)
            if reply.crashed or reply.refused:
                return f"the code {reply}"
            proved, a, b, cc, d = reply.values
            if not proved:
                continue
            if max(abs(a), abs(b), abs(cc), abs(d)) > L:
                return f"cofactors {a} {b} {cc} {d} beyond L"
            target = (a * u + b * vv, cc * u + d * vv)
            x, y, steps = u, vv, 0
            while y != 0 and (x, y) != target and y >= target[1]:
                x, y, steps = y, x % y, steps + 1
            if (x, y) != target or steps == 0:
                return f"the matrix {a} {b} {cc} {d} gives {target}, no later pair of Euclid's"
        return None

    def end_to_end(v):
        u, vv = v["u"], v["v"]
        return compare(c.probe("gcd", u, vv), [gcd(u, vv)])

    def both(v):
        return take_window(v) or window_steps(v) or end_to_end(v)

    for n, t, extra in ((2, 9, ""), (3, 3, ""), (3, 6, ""), (3, 11, ""), (4, 6, ""),
                        (4, 5, ""), (4, 7, ""), (5, 1, ""), (6, 6, ""), (6, 16, ""),
                        (64, 12, ""), (5, 6, "v short"), (4, 2, "v close")):
        m = c.model(f"TakeWindow, {n} words, a top word of {t} digits", both)
        u = m.input("u", W ** (n - 1) * 10 ** (t - 1), W ** (n - 1) * 10**t)
        vv = m.input("v", 0, W**n)
        m.fact(vv <= u)
        if extra == "v short":
            m.fact(vv < W ** (n - 2), vv >= W ** (n - 3))
        elif extra == "v close":
            m.fact(vv * 1000 > u * 999)
        else:
            m.fact(vv * 3 > u, vv * 2 < u)
        exact = "exact" if window_x(n, t) == 1 else "not exact"
        m.branch(f"the window of {n} words, top {t} digits{', ' + extra if extra else ''}: "
                 f"{exact}", True)

    # ---- the binary window and the loop's division step ----

    wb = c.constant("BinaryWindowBits")
    m = c.model("the binary window's bound")
    m.lemma("U < 2^126, and round 2's ends within 2^126 + 2L < 2^127 of zero",
            2**wb + 2 * L < 2**127)

    def binary_window(v):
        u, vv = v["u"], v["v"]
        s = max(0, u.bit_length() - wb)
        return compare(c.probe("binary_window", u, vv), [u >> s, vv >> s, 1 if s == 0 else 0])

    def binary_both(v):
        return binary_window(v) or window_steps(v, "binary_window_steps") or end_to_end(v)

    for bits, extra in ((129, ""), (190, ""), (191, ""), (254, ""), (1000, ""), (3380, ""),
                        (700, "v short"), (700, "v close")):
        m = c.model(f"the binary window of {bits} bits", binary_both)
        u = m.input("u", 2 ** (bits - 1), 2**bits)
        vv = m.input("v", 0, 2**bits)
        m.fact(vv <= u)
        if extra == "v short":
            m.fact(vv < 2 ** (bits - 100), vv >= 2 ** (bits - 140))
        elif extra == "v close":
            m.fact(vv * 1000 > u * 999)
        else:
            m.fact(vv * 3 > u, vv * 2 < u)
        m.branch(f"u of {bits} bits{', ' + extra if extra else ''}: shifted by {bits - wb}", True)

    # The step by the window's bracket when it proves none: with y2/z2 <=
    # u/v <= y1/z1, q0 = floor(y2/z2) and q1 = floor(y1/z1) bracket the
    # quotient, and for q1 - q0 <= 1 the remainder of q0 is below 2v.
    m = c.model("the division step by the bracket")
    u = m.input("u", 1, 2**200)
    vv = m.input("v", 1, 2**200)
    q0 = m.input("q0", 0, 2**64)
    q1 = m.input("q1", 0, 2**64)
    q = m.input("q", 0, 2**200)
    m.fact(q * vv <= u, u < (q + 1) * vv)  # q = floor(u/v)
    m.fact(q0 * vv <= u, u < (q1 + 1) * vv)  # the bracket: q0 <= u/v < q1 + 1
    m.step("q0 <= q <= q1", And(q0 <= q, q <= q1))
    m.lemma("q1 - q0 <= 1: 0 <= u - q0*v < 2v", Implies(q1 - q0 <= 1,
                                                         And(u - q0 * vv >= 0,
                                                             u - q0 * vv < 2 * vv)))

    # ---- one step on both ends ----

    m = c.model("the quick test")
    y = m.input("y", 0, 2**64)
    z = m.input("z", 0, 2**EB + 1)
    diff = m.wrap(y - z, 64, "diff")
    m.lemma("z <= 2^EndBits <= 2^63: y - z wraps to at least 2^63 >= z when y < z",
            And(EB <= 63, Or(y >= z, diff >= z)))
    m.lemma("y - z < z in the word exactly when y/z has the quotient 1",
            (diff < z) == And(z > 0, z <= y, y < 2 * z))

    m = c.model("the second end's test")
    y2 = m.input("y2", 0, 2**EB + 1)
    z2 = m.input("z2", 0, 2**EB + 1)
    q = m.input("q", 0, 2**64)
    qz2 = m.let("qz2", q * z2)
    high, low = m.divmod(qz2, 2**64, "high", "low")  # the product's two words
    rest = m.wrap(y2 - low, 64, "rest")
    refused = Or(high != 0, low > y2, rest >= z2)
    m.lemma("q*z2 < 2^127 fits the 128-bit product", qz2 < 2**127)
    m.lemma("refused exactly when y2 - q*z2 is not in 0 .. z2 - 1",
            refused == Not(And(y2 - qz2 >= 0, y2 - qz2 < z2)))
    m.lemma("a z2 of 0 is refused, so only z1 is tested before the division",
            Implies(z2 == 0, refused))
    m.branch("a high word not 0 and a low word that passes alone: its test is needed",
             And(high != 0, low <= y2, rest < z2))
    m.branch("a product within a word above y2, its wrapped difference passing: that test is "
             "needed", And(high == 0, low > y2, rest < z2))

    m = c.model("a step's magnitudes")
    a, b, cc = (m.input(n, 0, L + 1) for n in "abc")
    d = m.input("d", 0, 2 * L + 1)  # the row a pair's first step left unchecked
    m.fact(a <= b, cc <= d)  # from the first step on, |A| <= |B| and |C| <= |D|
    q = m.input("q", 1, 2**64)
    qd = m.let("qd", q * d)
    high, low = m.divmod(qd, 2**64, "high", "low")
    within = And(high == 0, low <= L - b)
    nb = m.let("nb", b + q * d)
    na = m.let("na", a + q * cc)
    m.lemma("q*|D| < 2^128, formed in 128 bits, and L - |B| does not wrap",
            And(qd < 2**128, L - b >= 0))
    m.lemma("ExtendedWithin: high word 0 and low word <= L - |B| exactly when |B| + q*|D| <= L",
            within == (nb <= L))
    m.lemma("taken, |B| + the low word is |B| + q*|D|, within L in 64 bits",
            Implies(within, And(b + low == nb, nb < 2**64)))
    m.lemma("the new |A| is at most the new |B|, and |C| <= |D| moves up", And(na <= nb, cc <= d))
    m.lemma("so checking |B| + q*|D| <= L keeps all four within L", Implies(nb <= L, na <= L))
    m.branch("a high word not 0 whose low word passes alone: its test is needed",
             And(high != 0, low <= L - b))

    m = c.model("a pair of steps, the first checked late")
    a, b, cc, d = (m.input(n, 0, L + 1) for n in "abcd")
    m.fact(a <= b, cc <= d)
    b1 = m.let("b1", b + d)  # the first step, a quotient of 1, unchecked
    a1 = m.let("a1", a + cc)
    q2 = m.input("q2", 1, 2**64)
    quick = m.let("quick", d + b1)  # the second step's quick sum in 64 bits
    d2 = m.let("d2", d + q2 * b1)
    m.lemma("the first step's |B| + |D| <= 2L", And(b1 <= 2 * L, a1 <= b1))
    m.lemma("the second's quick sum |D| + |B| <= L + 2L = 3L < 2^64",
            And(quick <= 3 * L, 3 * L < 2**64))
    m.lemma("the second's new magnitude is at least the first's: if it passes, so did the first",
            Implies(d2 <= L, b1 <= L))
    m.lemma("taking the first step back restores its row", And(b1 - d == b, a1 - cc == a))

    def oracle_step(check, y1, z1, y2, z2, a, b, cc, d):
        """One step as the essay takes it: both ends prove q, and |B| + q*|D|
        within L (not checked for a quotient of 1 when check is 0)."""
        if z1 == 0 or z2 == 0 or y1 // z1 != y2 // z2:
            return [0, y1, y2, a, b]
        q = y1 // z1
        if (q == 1 and not check) or b + q * d <= L:
            return [1, y1 - q * z1, y2 - q * z2, a + q * cc, b + q * d]
        return [0, y1, y2, a, b]

    def step(v):
        args = [v[n] for n in ("check", "y1", "z1", "y2", "z2", "a", "b", "c", "d")]
        # DivisionStep is Step's second way alone, every quotient checked.
        return (compare(c.probe("step", *args), oracle_step(*args)) or
                compare(c.probe("division_step", *args[1:]), oracle_step(1, *args[1:])))

    def step_model(name):
        m = c.model(name, step)
        check = m.input("check", 0, 2)
        y1 = m.input("y1", 0, 2**EB + 1)
        z1 = m.input("z1", 0, 2**EB + 1)
        y2 = m.input("y2", 0, 2**EB + 1)
        z2 = m.input("z2", 0, 2**EB + 1)
        a, b, cc = (m.input(n, 0, L + 1) for n in "abc")
        d = m.input("d", 0, 2 * L + 1)  # up to 2L: the row a pair's first step left unchecked
        # The lower end may be below 1: U/(V + 1) with U = V.
        m.fact(a <= b, cc <= d, y1 >= z1)
        return m, check, y1, z1, y2, z2, a, b, cc, d

    m, check, y1, z1, y2, z2, a, b, cc, d = step_model("Step")
    q1, r1 = m.divmod(y1, If(z1 == 0, 1, z1), "q1")
    q2, r2 = m.divmod(y2, If(z2 == 0, 1, z2), "q2")
    agree = And(z1 > 0, z2 > 0, q1 == q2)
    m.branch("a quotient of 1, within L", And(agree, q1 == 1, b + d <= L))
    m.branch("a quotient of 1 beyond L, checked: not taken",
             And(agree, q1 == 1, b + d > L, check == 1))
    m.branch("a quotient of 1 beyond L, left to the next step: taken",
             And(agree, q1 == 1, b + d > L, check == 0))
    m.branch("a z of 0 on the first end", And(z1 == 0, z2 > 0))
    m.branch("a z of 0 on the second end", And(z2 == 0, z1 > 0))
    m.branch("a larger quotient, within L", And(agree, q1 >= 2, b + q1 * d <= L, d > 0))
    m.branch("a larger quotient beyond L", And(agree, q1 >= 2, b + q1 * d > L))
    m.branch("a quotient of 1 landing on L", And(agree, q1 == 1, b + d == L))
    m.branch("a larger quotient landing on L", And(agree, q1 >= 2, b + q1 * d == L))
    m.branch("a quotient of 1 one beyond L", And(agree, q1 == 1, b + d == L + 1))
    m.branch("a larger quotient one beyond L", And(agree, q1 >= 2, b + q1 * d == L + 1))
    m.branch("the second end's remainder too large", And(z1 > 0, z2 > 0, q1 < q2))
    m.branch("a quotient of 1 on the first end only", And(z1 > 0, z2 > 0, q1 == 1, q2 >= 2))
    low = m.wrap(q1 * z2, 64, "low")
    m.branch("q*z2 beyond y2 by more than a word, its low word passing the second test",
             And(z1 > 0, z2 > 0, q1 * z2 > y2, low <= y2, y2 < low + z2, q1 >= 2))
    m.branch("q*z2 within a word above y2, y2 - q*z2 wrapped passing the second test",
             And(z1 > 0, z2 > 0, q1 * z2 < 2**64, q1 * z2 > y2, y2 + 2**64 - q1 * z2 < z2))
    m.branch("the second end's product exactly y2 = 2^63, a remainder of 0, within L",
             And(agree, y2 == 2**EB, q1 * z2 == y2, b + q1 * d <= L))
    low_d = m.wrap(q1 * d, 64, "low_d")
    m.branch("q*|D| beyond a word, its low word within L - |B|",
             And(agree, q1 * d >= 2**64, low_d <= L - b))

    def oracle_steps(y1, z1, y2, z2, a, b, cc, d, odd):
        while True:
            taken, ny1, ny2, na, nb = oracle_step(1, y1, z1, y2, z2, a, b, cc, d)
            if not taken:
                return [a, b, cc, d, odd]
            y1, z1, y2, z2 = z1, ny1, z2, ny2
            a, b, cc, d = cc, d, na, nb
            odd = 1 - odd

    def take_steps(v):
        args = [v[n] for n in ("y1", "z1", "y2", "z2", "a", "b", "c", "d", "odd")]
        # By the quick test or by a division each, the same steps.
        return (compare(c.probe("take_steps", *args, 0), oracle_steps(*args)) or
                compare(c.probe("take_steps", *args, 1), oracle_steps(*args)))

    m = c.model("TakeSteps", take_steps)
    y1 = m.input("y1", 1, 2**EB + 1)
    z1 = m.input("z1", 1, 2**EB + 1)
    y2 = m.input("y2", 1, 2**EB + 1)
    z2 = m.input("z2", 1, 2**EB + 1)
    a, b, cc, d = (m.input(n, 0, L + 1) for n in "abcd")
    odd = m.input("odd", 0, 2)
    m.fact(a <= b, cc <= d, y1 >= z1, y2 >= z2, b >= 1)
    q1, r1 = m.divmod(y1, z1, "q1")
    q2, r2 = m.divmod(y2, z2)
    first = And(q1 == q2, q1 == 1)
    # The second step: ends (z, r), rows (c, d) and (a + c, b + d).
    s1, _ = m.divmod(z1, If(r1 == 0, 1, r1), "s1")
    s2, _ = m.divmod(z2, If(r2 == 0, 1, r2))
    second = And(r1 > 0, r2 > 0, s1 == s2)
    m.branch("the first of a pair beyond L: taken back", And(first, b + d > L))
    m.branch("the second of a pair beyond L", And(first, b + d <= L, second,
                                                    d + s1 * (b + d) > L))
    m.branch("the second of a pair unproved", And(first, b + d <= L, Not(second)))
    m.branch("the first of a pair a larger quotient beyond L", And(q1 == q2, q1 >= 2,
                                                                     b + q1 * d > L))
    m.branch("many steps", And(first, second, s1 == 1, b + d < 2**40, z1 > 2**60))

    # ---- shifted ends and round 2 ----

    m = c.model("shifting an end down")
    y = m.input("y", 0, 2**127)
    z = m.input("z", 1, 2**127)
    S = m.input("S", 1, 2**65)  # 2^s
    ys, _ = m.divmod(y, S, "ys")
    zs, _ = m.divmod(z, S, "zs")
    m.lemma("(floor(y/2^s) + 1)/floor(z/2^s) >= y/z: the upper end may take 1 on top",
            (ys + 1) * z >= y * zs)
    m.lemma("floor(y/2^s)/(floor(z/2^s) + 1) <= y/z: the lower end 1 below",
            ys * z <= y * (zs + 1))

    def shifted(v):
        ends = [v[n] for n in ("y1", "z1", "y2", "z2")]
        exact = v["exact"]
        s = max(0, max(ends).bit_length() - EB)
        want = [e >> s for e in ends]
        if not (exact and s == 0):
            want[0] += 1
            want[3] += 1
        return compare(c.probe("shifted_ends", *ends, exact), want)

    m = c.model("ShiftedEnds", shifted)
    ends = [m.input(n, 0, 2**127) for n in ("y1", "z1", "y2", "z2")]
    exact = m.input("exact", 0, 2)
    most = ends[0]
    m.branch("exact and below 2^63: the ends themselves",
             And(exact == 1, *[e < 2**EB for e in ends], ends[0] >= 2 ** (EB - 1)))
    m.branch("not exact, below 2^63: 1 on the upper numerator and the lower denominator",
             And(exact == 0, *[e < 2**EB for e in ends]))
    m.branch("exact, one end at 2^63: shifted", And(exact == 1, ends[1] == 2**EB,
                                                   *[e <= 2**EB for e in ends]))
    m.branch("the largest ends: shifted by 64", And(exact == 0, most >= 2**126))
    m.branch("the largest end a denominator", And(exact == 0, ends[3] >= 2**100,
                                                  *[e < ends[3] for e in ends[:3]]))
    c.exhaustive("every bit length: BitLength", "bit_length_every")

    m = c.model("round 2's ends")
    U = m.input("U", 0, 10**window_digits)
    V = m.input("V", 0, 10**window_digits)
    A, B, C, D = (m.input(n, -L, L + 1) for n in "ABCD")
    m.fact(V <= U)
    z1 = C * (U + 1) + D * V
    z2 = C * U + D * (V + 1)
    m.lemma("10^38 + 2L < 2^127: the ends read as signed 128 bits",
            10**window_digits + 2 * L < 2**127)
    m.lemma("for an even count (C <= 0 <= D), z2 - z1 = D - C >= 0: z2 = 0 leaves z1 <= 0",
            Implies(And(C <= 0, D >= 0), And(z2 - z1 == D - C, z2 >= z1)))

    def round_two(v):
        U, V, exact, odd = v["U"], v["V"], v["exact"], v["odd"]
        a, b, cc, d = v["a"], v["b"], v["c"], v["d"]
        A, B, C, D = (-a, b, cc, -d) if odd else (a, -b, -cc, d)
        one = 0 if exact else 1
        first = [A * (U + one) + B * V, C * (U + one) + D * V]  # the essay's (y1, z1)
        second = [A * U + B * (V + one), C * U + D * (V + one)]  # and (y2, z2)
        want = (second + first) if odd else (first + second)  # the upper end first
        return compare(c.probe("round_two_ends", U, V, exact, a, b, cc, d, odd),
                       [e % 2**128 for e in want])

    m = c.model("RoundTwoEnds", round_two)
    U = m.input("U", 0, 10**window_digits)
    V = m.input("V", 0, 10**window_digits)
    exact = m.input("exact", 0, 2)
    odd = m.input("odd", 0, 2)
    a, b, cc, d = (m.input(n, 0, L + 1) for n in "abcd")
    m.fact(V <= U)
    for o in (0, 1):
        for e in (0, 1):
            m.branch(f"{'an odd' if o else 'an even'} count, {'exact' if e else 'not exact'}",
                     And(odd == o, exact == e, a > 2**40, b > 2**41, cc > 2**42, d > 2**43,
                         V > 2**100))
    m.branch("an end below 0, wrapped", And(odd == 1, exact == 0, b * V < a * U))

    # Round 2's ends are never negative: each is 2^s times an end of round 1
    # (which its own steps keep not negative) plus terms of its sign. Round 1
    # ran on U = 2^s*U' + al, V = 2^s*V' + be with the ends (U' + 1, V') and
    # (U', V' + 1), the 1s on the upper numerator and the lower denominator.
    signs = c.rule("x <= 0 and y <= 0, or x >= 0 and y >= 0, give x*y >= 0", 2,
                   lambda x, y: Implies(Or(And(x <= 0, y <= 0), And(x >= 0, y >= 0)), x * y >= 0))
    for odd in (False, True):
        m = c.model(f"round 2's ends, an {'odd' if odd else 'even'} count")
        S = m.input("S", 1, 2**65)  # 2^s
        Up = m.input("Up", 0, 2**63)
        Vp = m.input("Vp", 0, 2**63)
        al = m.input("al", 0, 2**65)
        be = m.input("be", 0, 2**65)
        A, B, C, D = (m.input(n, -L, L + 1) for n in "ABCD")
        m.fact(al < S, be < S, Vp <= Up)
        if odd:
            m.fact(A <= 0, B >= 0, C >= 0, D <= 0)
        else:
            m.fact(A >= 0, B <= 0, C <= 0, D >= 0)
        U, V = S * Up + al, S * Vp + be
        # Round 1's ends after its steps, not negative.
        r1 = [A * (Up + 1) + B * Vp, C * (Up + 1) + D * Vp, A * Up + B * (Vp + 1),
              C * Up + D * (Vp + 1)]
        m.fact(*[e >= 0 for e in r1])
        ends = [A * (U + 1) + B * V, C * (U + 1) + D * V, A * U + B * (V + 1), C * U + D * (V + 1)]
        names = ["y1", "z1", "y2", "z2"]
        for i, name in enumerate(names):
            x, y = (A, B) if i % 2 == 0 else (C, D)  # the row of the end
            terms = [(x, al + 1 - S), (y, be)] if i < 2 else [(x, al), (y, be + 1 - S)]
            m.step(f"{name} = 2^s*{name}' + {x}*({'al + 1 - 2^s' if i < 2 else 'al'}) + "
                   f"{y}*({'be' if i < 2 else 'be + 1 - 2^s'})",
                   ends[i] == S * r1[i] + sum(p * q for p, q in terms))
            m.fact(signs(S, r1[i]))
            if i in ((0, 3) if odd else (1, 2)):  # both terms of this end are not negative
                m.fact(*[signs(p, q) for p, q in terms])
                m.step(f"{name} >= 2^s*{name}' >= 0, both terms not negative", ends[i] >= 0)
        m.lemma("and the other end of each pair is at least it (y1 - y2 = A - B, z1 - z2 = C - D "
                "and their signs): all four ends are not negative", And(*[e >= 0 for e in ends]))

    # ---- the finish in 128-bit words ----

    R = c.constant("LimbBase")
    m = c.model("the finish in 128-bit words: its domain")
    m.lemma("eight limbs or two words are below R^8 = W^2 <= 2^107 < 2^128",
            And(R**c.constant("DoubleWordLimbs") == W * W, W * W <= 2**107))
    T = c.constant("DoubleWordTop")
    m.lemma("T = floor((2^128 - 1)/W^2): T*W^2 <= 2^128 - 1 < (T + 1)*W^2",
            And(T * W * W <= 2**128 - 1, 2**128 - 1 < (T + 1) * W * W))
    w0 = m.input("u_0", 0, W)
    w1 = m.input("u_1", 0, W)
    w2 = m.input("u_2", 0, T)
    m.lemma("three words with the top one below T: (u_2*W + u_1)*W + u_0 < T*W^2 < 2^128",
            And((w2 * W + w1) * W + w0 < T * W * W, w2 * W + w1 < T * W))
    d = m.input("d", 2**64, 2**128)
    hi, lo = m.divmod(d, 2**64, "hi", "lo")
    qh, rh = m.divmod(hi, W, "q_h", "r_h")
    ql, d0 = m.divmod(rh * 2**64 + lo, W, "q_l", "d_0")
    m.lemma("a result of at least 2^64: q_l < 2^64, and floor(d/W) = q_h*2^64 + q_l, below "
            "2^SplitBits, with d mod W = d_0",
            And(ql < 2**64, (qh * 2**64 + ql) * W + d0 == d,
                qh * 2**64 + ql < 2 ** c.constant("SplitBits")))
    m.lemma("the first product is below 2^256, so at most 255 halvings come before 1",
            (2**128 - 1) ** 2 < 2**256)

    m = c.model("a binary step in 128-bit words")
    u = m.input("u", 1, 2**128)
    vv = m.input("v", 1, 2**128)
    m.fact(u != vv)
    small = m.let("m", If(u < vv, u, vv))
    large = m.let("M", If(u < vv, vv, u))
    d = m.let("d", large - small)
    down = m.wrap(u - vv, 128, "down")
    m.lemma("the difference kept, the larger less the smaller, does not wrap",
            And(d >= 1, d < 2**128))
    m.lemma("u - v modulo 2^128 is d or 2^128 - d", Or(down == d, down == 2**128 - d))
    Z = m.input("Z", 2, 2**128)  # 2^z, z >= 1: d of two odd values is even
    dp = m.input("dp", 1, 2**128)
    m.fact(d == dp * Z)
    m.lemma("d/2^z <= d/2 < M/2: the larger value, and so the product, at least halves",
            And(2 * dp <= d, 2 * dp < large))

    c.exhaustive("every place of the lowest bit: TrailingZeros, of x and of 2^128 - x",
                 "trailing_zeros_every")

    def double_gcd(v):
        return compare(c.probe("gcd_double", v["u"], v["v"]), [gcd(v["u"], v["v"])])

    m = c.model("GcdOfDoubleWords", double_gcd)
    u = m.input("u", 0, 2**128)
    vv = m.input("v", 0, 2**128)
    m.branch("u = 0", And(u == 0, vv > 2**100))
    m.branch("v = 0", And(vv == 0, u > 2**100))
    m.branch("both below 2^64: handed over at once", And(u > 0, vv > 0, u < 2**64, vv < 2**64))
    m.branch("u at least 2^64 and v below it", And(u >= 2**64, vv > 0, vv < 2**64))
    m.branch("v at least 2^64 and u below it", And(vv >= 2**64, u > 0, u < 2**64))
    _, u_odd = m.divmod(u, 2)
    m.branch("u odd below 2^64, v an odd multiple of it above: all of u, not v's low word",
             And(u >= 2**40, u < 2**62, u_odd == 1, vv == u * (2**64 + 2**30 + 1)))
    m.branch("equal values above 2^64", And(u == vv, u >= 2**64))
    m.branch("the top of the domain", And(u >= 2**128 - 2**10, vv >= 2**128 - 2**10, u != vv))
    uq, _ = m.divmod(u, 2**70, "uq")
    vq, _ = m.divmod(vv, 2**64, "vq")
    _, vq_odd = m.divmod(vq, 2)
    m.branch("a shared power of two of at least 2^64",
             And(u == uq * 2**70, vv == vq * 2**64, uq > 0, vq > 0, vq_odd == 1))
    g = m.input("g", 2**64, 2**100)
    _, g_odd = m.divmod(g, 2)
    m.branch("an odd common divisor of two words", And(u == 3 * g, vv == 5 * g, g_odd == 1))

    def record_gcd(v):
        return compare(c.probe("gcd", v["u"], v["v"]), [gcd(v["u"], v["v"])])

    m = c.model("GreatestCommonDivisor around 10^32 and 2^128", record_gcd)
    u = m.input("u", 0, 10**40)
    vv = m.input("v", 0, 10**40)
    m.branch("at most eight limbs each, not both small: read as two words",
             And(u >= 2**64, u < W * W, vv < W * W, vv > 0))
    m.branch("eight limbs each", And(u >= 10**31, u < W * W, vv >= 10**31, vv < W * W))
    m.branch("nine limbs and eight: packed, the loop finishing in two words",
             And(u >= W * W, vv < W * W, vv >= 10**31))
    g = m.input("g", 10**27, 10**29)
    m.branch("a common divisor of two words, through the loop",
             And(u == 1000003 * g, vv == 999983 * g))
    m.branch("a common divisor of two words, read as two words",
             And(u == 3 * g, vv == 7 * g, g < 10**31 // 7))
    m.branch("three words, the top one T - 1: finished in 128-bit words",
             And(u >= (T - 1) * W * W, u < T * W * W, vv < u, vv >= W * W))
    m.branch("three words, the top one below T, against one word: a step of the loop first",
             And(u >= W * W, u < T * W * W, vv > 0, vv < W))
    m.branch("three words, the top one T: a pass first",
             And(u >= T * W * W, u < (T + 1) * W * W, vv < u, vv >= T * W * W))
    m.branch("around 2^128", And(u >= 2**128 - 2**20, u < 2**128 + 2**20, vv < u,
                                 vv >= 2**128 - 2**40))
    g3 = m.input("g3", W * W, 10**38)
    m.branch("a common divisor of three words, finished", And(u == 3 * g3, vv == 2 * g3,
                                                              u < T * W * W))
    m.branch("a common divisor of three words, after a pass",
             And(u == 35 * g3, vv == 34 * g3, u >= T * W * W))

    m = c.model("GreatestCommonDivisor with one value below 2^64", record_gcd)
    u = m.input("u", 0, 10**1020)
    vv = m.input("v", 0, 2**64)
    m.branch("five limbs above 2^64 against a small value: the remainder from the record",
             And(u >= 2**64, u < 10**20, vv > 2**40))
    m.branch("many words against one limb", And(u >= 10**1000, vv > 1, vv < 10**4))
    m.branch("many words against 2^64 - 1", And(u >= 10**900, vv == 2**64 - 1))
    k = m.input("k", 1, 10**1000)
    m.branch("a multiple of the small value: the small value itself", And(u == k * vv,
                                                                           u >= 10**500,
                                                                           vv > 2**50))
    g = m.input("g", 2**30, 2**40)
    m.branch("a shared factor", And(u == g * k, vv == g * 3, u >= 10**300))
    m.branch("a small value of 0: the other one", And(vv == 0, u >= 10**200))
