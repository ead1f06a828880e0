#!/usr/bin/python3
"""Breaks each checked constant or line of the code in turn, and shows that
the machine checks fail on it.

    proofs/demonstrate.py [--only TEXT]

Each break below is made in a copy of the tree (build/demonstrate/), whose
probes are rebuilt, and the check file of that code is run on it: the break
must make at least one of its tasks fail, and the first failures are
printed. A new lemma should come with a break here that only it catches.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build", "demonstrate")

# (file, text of the line as it is, the line broken, the check file, what it shows)
BREAKS = [
    ("bignum/internal.h", "static_cast<uint64_t>((Uint128{1} << SplitBits) / WordBase);",
     "static_cast<uint64_t>((Uint128{1} << SplitBits) / WordBase) - 1;",
     "bignum/proofs/split.py", "the split's reciprocal one too small"),
    ("bignum/internal.h", "        ++q;\n        if (r >= WordBase) {\n            r -= WordBase;\n"
     "            ++q;\n        }\n", "        ++q;\n", "bignum/proofs/split.py",
     "SplitByWord's second correction deleted"),
    ("bignum/internal.h", "    if (r >= WordBase) [[unlikely]] {", "    if (false) {",
     "bignum/proofs/split.py", "SplitProduct's correction deleted"),
    ("bignum/divide.cpp", "            rhat += v1;\n", "", "bignum/proofs/divide.py",
     "the test's rhat not raised with qhat lowered"),
    ("bignum/divide.cpp", "            --qhat;\n            uint64_t c = 0;",
     "            uint64_t c = 0;", "bignum/proofs/divide.py", "the add back keeps qhat"),
    ("bignum/divide.cpp", "            over = s >= WordBase ? 1 : 0;\n            s -= over * WordBase;\n"
     "            carry += over;", "", "bignum/proofs/divide.py",
     "the chain's second subtraction of W deleted"),
    ("bignum/divide.cpp", "        const Uint128 t = Uint128{r} * WordBase + x[i];",
     "        const Uint128 t = Uint128{r} * (WordBase - 1) + x[i];", "bignum/proofs/divide.py",
     "the short division's remainder moved up by W - 1"),
    ("bignum/divide.cpp", "uint64_t LimbReciprocal(uint64_t d) { return UINT64_MAX / d + 1; }",
     "uint64_t LimbReciprocal(uint64_t d) { return UINT64_MAX / d; }", "bignum/proofs/divide.py",
     "the one-limb reciprocal taken as floor((2^64 - 1)/d), one too small"),
    ("bignum/divide.cpp", "        const uint64_t t = r * PairBase +",
     "        const uint64_t t = r * LimbBase +", "bignum/proofs/divide.py",
     "the short division's remainder moved up by one limb, not two"),
    ("bignum/divide.cpp", "    const uint64_t f = WordBase / (q.word[n - 1] + 1);",
     "    const uint64_t f = WordBase / (q.word[n - 1] + 1) + 1;", "bignum/proofs/divide.py",
     "a normalising factor one too large"),
    ("bignum/exact.cpp", "digits < WordDigits; digits *= 2", "digits < WordDigits / 2; digits *= 2",
     "bignum/proofs/exact.py", "one doubling of the inverse too few"),
    ("bignum/exact.cpp", "{0, 1, 0, 7, 0, 0, 0, 3, 0, 9};", "{0, 1, 0, 3, 0, 0, 0, 3, 0, 9};",
     "bignum/proofs/exact.py", "the plain inverse's last-digit table wrong for 3"),
    ("bignum/exact.cpp", "    if (low != 0) return false;\n", "", "bignum/proofs/exact.py",
     "the scaling's test of the lowest word deleted"),
    ("bignum/exact.cpp", "rest % 5 == 0 && fives < WordDigits;", "rest % 5 == 0 && fives < 15;",
     "bignum/proofs/exact.py", "factors of 5 counted to 15 only"),
    ("bignum/exact.cpp", "            borrow = w >= borrow ? 0 : 1;",
     "            borrow = w > borrow ? 0 : 1;",
     "bignum/proofs/exact.py", "the borrow's run goes on past a word equal to the borrow"),
    ("bignum/exact.cpp", "    return ModWordLess1(high + low) == ModWordLess1(p);",
     "    return ModWordLess1(high * WordBase + low) == ModWordLess1(p);",
     "bignum/proofs/exact.py", "the check's product summed as a number, not by its words"),
    ("bignum/exact.cpp", "            if (r * x % 100 == 1) t.of[r]",
     "            if (r * x % 100 == 1 && r != 41) t.of[r]", "bignum/proofs/exact.py",
     "the table of inverses modulo 100 without 41's"),
    ("bignum/exact.cpp", "x2 * (Limb + 2 - h4 * x2 % Limb) % Limb;",
     "x2 * (Limb + 1 - h4 * x2 % Limb) % Limb;", "bignum/proofs/exact.py",
     "the doubling to 10^4 from 1 - e in place of 2 - e"),
    ("bignum/exact.cpp", "MulModWord(MulModWord(x4, e + 1), MulModWord(e, e) + 1);",
     "MulModWord(MulModWord(x4, e + 1), MulModWord(e, e));", "bignum/proofs/exact.py",
     "the step of order four without its 1 + e^2"),
    ("bignum/exact.cpp", "(MaxDigit - MulModWordLoose(zh, k.high)) - MulModWordLoose(zl, k.inverse);",
     "(MaxDigit - MulModWordLoose(zh, k.inverse)) - MulModWordLoose(zl, k.inverse);",
     "bignum/proofs/exact.py", "a column's high half times I in place of A"),
    ("bignum/exact.cpp", "(zl < carry ? 1 : 0);", "0;", "bignum/proofs/exact.py",
     "the carry's low half added without its carry into the high half"),
    ("bignum/exact.cpp", "static_cast<uint64_t>(y >> WordDigits) * FiveInverse;",
     "static_cast<uint64_t>(y >> (WordDigits - 1)) * FiveInverse;", "bignum/proofs/exact.py",
     "the carry shifted by 2^15 only"),
    ("bignum/exact.cpp", "Uint128{MaxDigit} * WideWords + MaxScale;",
     "Uint128{MaxDigit} * (WideWords - 1) + MaxScale;", "bignum/proofs/exact.py",
     "Cmax counted for one word fewer (no static_assert trips)"),
    ("bignum/exact.cpp", "    return PowerOfTwo(WordDigits - f.twos) * PowerOfFive(WordDigits - f.fives);",
     "    return PowerOfTwo(WordDigits - f.twos) * PowerOfFive(WordDigits - f.fives - 1);",
     "bignum/proofs/exact.py", "every scale one factor of 5 short"),
    ("bignum/exact.cpp", "        rv[RecordWideWords - i] = low + high;",
     "        rv[RecordWideWords - i] = low;", "bignum/proofs/exact.py",
     "a scaled divisor's word without the high part of the word below"),
    ("bignum/exact.cpp", "        t -= pending * WordBase;\n", "", "bignum/proofs/exact.py",
     "a digit written without its carry taken out"),
    ("bignum/exact.cpp", "    if (count > TopWord) {", "    if (count > TopWord + 1) {",
     "bignum/proofs/exact.py", "a record's top word not read"),
    ("bignum/exact.cpp", "return from <= TopWord && WordCount(n) > TopWord ? sum + WordOf(n, TopWord) : sum;",
     "return sum;", "bignum/proofs/exact.py", "the check's sum of p without its top word"),
    ("bignum/exact.cpp", "            borrow = high + 2 - kept;", "            borrow = high + 1 - kept;",
     "bignum/proofs/exact.py", "the rows' borrow one too small"),
    ("bignum/wide.cpp", "constexpr Uint128 CombineOffset = Uint128{2} *",
     "constexpr Uint128 CombineOffset = Uint128{1} *", "bignum/proofs/combine.py",
     "the combination's offset halved"),
    ("bignum/wide.cpp", "    if (carry < 0) return false;\n", "", "bignum/proofs/combine.py",
     "a negative last carry not refused"),
    ("bignum/wide.cpp", "    uint64_t h1 = m1;  // the m of [... + m] - m*W^n above",
     "    uint64_t h1 = 0;", "bignum/proofs/combine.py", "Euclid's pattern's first carry 0"),
    ("bignum/wide.cpp", "            h1 = SplitProductPlus(s, h1, r1);",
     "            h1 = SplitProduct(s, r1);", "bignum/proofs/combine.py",
     "the small pattern's carry dropped"),
    ("bignum/text.cpp", "constexpr uint64_t DigitOffset = 0x80 - 10;",
     "constexpr uint64_t DigitOffset = 0x80 - 11;", "bignum/proofs/text.py",
     "the digit test's offset one too small"),
    ("bignum/text.cpp", "    d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFF;",
     "    d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFE;", "bignum/proofs/text.py",
     "a lane mask one bit short"),
    ("bignum/text.cpp", "int LeadingUnmarked(uint64_t marks) { return std::countr_zero(marks) / 8; }",
     "int LeadingUnmarked(uint64_t marks) { return std::countr_zero(marks) / 8 % 8; }",
     "bignum/proofs/text.py", "no marks read as 0 bytes"),
    ("run/gcd.cpp", "                n == 3 && r == 0};", "                r == 0};",
     "run/proofs/gcd.py", "a three-word window of a longer number marked exact"),
    ("run/gcd.cpp", "    if (t >= WindowSpare || n == 3) {", "    if (t >= WindowSpare || n != 3) {",
     "run/proofs/gcd.py", "a three-word number with a short top word taken as four words"),
    ("run/gcd.cpp", "    if (static_cast<uint64_t>(qz >> 64) != 0 || low > y) return false;",
     "    if (low > y) return false;", "run/proofs/gcd.py",
     "the second end's test of the product's high word dropped"),
    ("run/gcd.cpp", "    if (static_cast<uint64_t>(qz >> 64) != 0 || low > y) return false;",
     "    if (static_cast<uint64_t>(qz >> 64) != 0) return false;", "run/proofs/gcd.py",
     "the second end's test of a product above y dropped"),
    ("run/gcd.cpp", "(product >> 64) == 0 && qd <= MagnitudeLimit - b;",
     "(product >> 64) == 0 && qd < MagnitudeLimit - b;", "run/proofs/gcd.py",
     "a step refuses a magnitude of exactly L"),
    ("run/gcd.cpp", "    return static_cast<uint64_t>(product >> 64) == 0 && qd <= MagnitudeLimit - b;",
     "    return qd <= MagnitudeLimit - b;", "run/proofs/gcd.py",
     "the magnitude's test of the product's high word dropped"),
    ("run/gcd.cpp", "    const uint64_t pc = odd ? m.d : m.c;  // row 2 is pd*H - pc*G",
     "    const uint64_t pc = odd ? m.c : m.d;  // row 2 is pd*H - pc*G", "run/proofs/gcd.py",
     "round 2's second row subtracting the wrong magnitude for either parity"),
    ("run/gcd.cpp", "{ return Uint128{w.exact ? 0 : v}; };", "{ return Uint128{v}; };",
     "run/proofs/gcd.py", "round 2's ends of an exact window given offsets"),
    ("run/gcd.cpp", "constexpr uint64_t MagnitudeLimit = SmallCofactorLimit;",
     "constexpr uint64_t MagnitudeLimit = static_cast<uint64_t>(CofactorLimit);",
     "run/proofs/gcd.py", "the steps' limit taken as the combination's large one"),
    ("bignum/internal.h", "static_cast<uint64_t>(s >> 64) + (lo < carry ? 1 : 0);",
     "static_cast<uint64_t>(s >> 64) + (lo <= carry ? 1 : 0);", "bignum/proofs/split.py",
     "SplitProductPlus's carry between the halves taken on equality"),
    ("run/gcd.cpp", "                b -= d;\n                a -= c;\n", "",
     "run/proofs/gcd.py", "the first step beyond L not taken back"),
    ("run/gcd.cpp", "    return Ends{down(y1) + 1, down(z1), down(y2), down(z2) + 1};",
     "    return Ends{down(y1), down(z1), down(y2), down(z2) + 1};", "run/proofs/gcd.py",
     "the upper end shifted without its 1"),
    ("run/gcd.cpp", "            if (!CheckQuick || b <= MagnitudeLimit) [[likely]] {",
     "            if (true) [[likely]] {", "run/proofs/gcd.py", "the quick step never checked"),
    ("run/gcd.cpp", "    const int s = bits > EndBits ? bits - EndBits : 0;",
     "    const int s = bits > EndBits + 1 ? bits - EndBits - 1 : 0;", "run/proofs/gcd.py",
     "ends shifted to 64 bits"),
    ("run/gcd.cpp", "    while (((u | v) >> 64) != 0) {", "    while ((u >> 64) != 0) {",
     "run/proofs/gcd.py", "the finish in 128-bit words handing over while v is 2^64 or more"),
    ("run/gcd.cpp", "    return 64 + std::countr_zero(static_cast<uint64_t>(x >> 64));",
     "    return 63 + std::countr_zero(static_cast<uint64_t>(x >> 64));", "run/proofs/gcd.py",
     "trailing zeros of a high word counted one short"),
    ("run/gcd.cpp", "    w.length = 2;  // d >= 2^64 > W: its top word is not 0",
     "    w.length = 1;", "run/proofs/gcd.py", "a common divisor of two words written as one"),
]


def copy_tree():
    tree = os.path.join(WORK, "tree")
    files = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard"],
                           cwd=ROOT, capture_output=True, text=True, check=True).stdout.split()
    for f in files:
        if os.path.isfile(os.path.join(ROOT, f)):
            os.makedirs(os.path.dirname(os.path.join(tree, f)), exist_ok=True)
            shutil.copy2(os.path.join(ROOT, f), os.path.join(tree, f))
    build = os.path.join(tree, "build", "check")
    if not os.path.exists(os.path.join(build, "build.ninja")):
        subprocess.run(["cmake", "--preset", "check"], cwd=tree, check=True,
                       stdout=subprocess.DEVNULL)
    return tree, build


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--only", default="")
    args = parser.parse_args()
    tree, build = copy_tree()
    targets = ["lowterms_bignum_probes", "lowterms_run_probes"]
    missed = 0
    print("| break | file | check | failed tasks | time |")
    print("|---|---|---|---|---|")
    for path, old, new, check, what in BREAKS:
        if args.only not in what and args.only not in path:
            continue
        source = os.path.join(tree, path)
        original = open(source).read()
        if original.count(old) != 1:
            print(f"| {what} | {path} | the line is not there once: update the break |")
            missed += 1
            continue
        start = time.monotonic()
        try:
            open(source, "w").write(original.replace(old, new))
            built = subprocess.run(["cmake", "--build", build, "--target"] + targets,
                                   capture_output=True, text=True)
            if built.returncode != 0:
                result, failed = "the build fails", []
            else:
                run = subprocess.run(["/usr/bin/python3", os.path.join(tree, "proofs", "check.py"),
                                      "--build", build, "--no-build", os.path.join(tree, check)],
                                     capture_output=True, text=True)
                failed = [line for line in run.stdout.split("\n") if line.startswith("FAIL")]
                result = "passes" if run.returncode == 0 else f"{len(failed)} fail"
        finally:
            open(source, "w").write(original)
        names = "; ".join(re.split(r"\s{2,}", f)[1] for f in failed[:3])
        if result == "passes":
            missed += 1
        print(f"| {what} | {path} | {check} {result} | {names} | "
              f"{time.monotonic() - start:.0f}s |")
        sys.stdout.flush()
    subprocess.run(["cmake", "--build", build, "--target"] + targets, capture_output=True)
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
