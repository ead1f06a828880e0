#!/usr/bin/python3
"""The mutation pass: one-line mutants of the arithmetic, each run against the tests.

    mutation/mutate.py [--all | --sample N] [--seed S] [--jobs N] [--only TEXT]
                       [--again REPORT] [--test-seed S] [--list] [--keep]

Makes every one-line mutant of the sources of bignum/ and run/ (comparisons
moved by one or negated, whole numbers moved by one, one operand of && or ||
dropped, && and || swapped, a condition made false or true, a statement
that changes a value removed), and runs each in a copy of the tree of its
own, built at -O1: the unit tests, failing fast; then every test of the
build; then the machine checks (proofs/check.py), whose witnesses run the
mutated routines; then the unit tests under the sanitizers with the portable
division. A mutant that some stage notices is killed; one that compiles to
the same code as the original, or does not build, is counted apart; one
that survives must be listed, with its reason, in mutation/survivors.txt,
or the pass fails, and so does a listed one that no longer survives.

--all runs every mutant (the release checklist); --sample N runs N drawn
at random (seed S, printed), as CI does; --again REPORT the survivors of an
earlier report; --test-seed S gives the tests LOWTERMS_SEED=S; --list prints
the mutants and runs none. The copies live in build/mutation/ (--keep leaves
them), and every mutant's fate goes to build/mutation-report.tsv.
"""

import argparse
import concurrent.futures
import filecmp
import hashlib
import os
import random
import re
import shutil
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = ["bignum", "run"]
LIST = os.path.join(ROOT, "mutation", "survivors.txt")
WORK = os.path.join(ROOT, "build", "mutation")
REPORT = os.path.join(ROOT, "build", "mutation-report.tsv")

# ---- the mutants ----


class Mutant:
    def __init__(self, path, line, column, old, new, kind):
        self.path = path  # relative to the root
        self.line = line  # 1-based
        self.column = column
        self.old = old  # the whole line as it is
        self.new = new  # the whole line mutated
        self.kind = kind
        self.occurrence = 1  # of its line's text in the file, counted from 1
        self.status = None  # "killed", "survived", "listed", "unbuilt", "timeout"
        self.by = ""

    def key(self):
        return (self.path, self.old.strip(), self.new.strip())

    def __str__(self):
        return f"{self.path}:{self.line}: {self.kind}: {self.old.strip()}  =>  {self.new.strip()}"


def code_spans(line):
    """The parts of a line outside comments, strings and characters, as
    (start, end) pairs."""
    spans = []
    i, start, n = 0, 0, len(line)
    while i < n:
        if line.startswith("//", i):
            break
        if line[i] in "\"'":
            spans.append((start, i))
            quote = line[i]
            i += 1
            while i < n and line[i] != quote:
                i += 2 if line[i] == "\\" else 1
            i += 1
            start = i
            continue
        i += 1
    spans.append((start, min(i, n)))
    return [(a, b) for a, b in spans if b > a]


# Comparisons as clang-format writes them, a space on each side.
RELATIONS = {" < ": [" <= "], " <= ": [" < "], " > ": [" >= "], " >= ": [" > "],
             " == ": [" != "], " != ": [" == "]}
NUMBER = re.compile(r"(?<![\w.])(0x[0-9A-Fa-f]+|\d+)(?![\w.])")
# A statement that changes a value: an assignment, a compound assignment, or
# an increment or decrement; not a declaration.
CHANGE = re.compile(r"^\s*(?:[\w\[\]\.>*+ -]+?\s(?:[-+*/|&^]?=)\s.*|(?:--|\+\+)[\w.\[\]]+|"
                    r"[\w.\[\]]+(?:--|\+\+));\s*$")
DECLARATION = re.compile(r"^\s*(?:const\s+|constexpr\s+|static\s+)*(?:auto|u?int\d*_t|int|bool|char|"
                         r"unsigned|Uint128|Int128|WideNumber|BigNumber|Cofactors|Window|Ends|"
                         r"Steps|size_t|ptrdiff_t|CompareResult)\b[\s*&]")


def balanced(text):
    depth = 0
    for ch in text:
        depth += {"(": 1, ")": -1}.get(ch, 0)
        if depth < 0:
            return False
    return depth == 0


def drops(line, at, op):
    """The line with one operand of the && or || at `at` dropped: the operands
    of the same operator in the innermost group around it (parentheses, or
    the condition of a return or an assignment), split at the top level."""
    opening, closing = "({", ")}"
    depth, start = 0, at
    while start > 0:
        ch = line[start - 1]
        if ch in closing:
            depth += 1
        elif ch in opening:
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and (ch in "?:;," or line.endswith(("return ", " = "), 0, start)):
            break
        start -= 1
    depth, end = 0, at
    while end < len(line):
        ch = line[end]
        if ch in opening:
            depth += 1
        elif ch in closing:
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and ch in ";?:,":
            break
        end += 1
    group = line[start:end]
    parts, depth, last, i = [], 0, 0, 0
    while i < len(group):
        ch = group[i]
        depth += 1 if ch in opening else -1 if ch in closing else 0
        if depth == 0 and group.startswith(f" {op} ", i):
            parts.append(group[last:i])
            last = i + len(op) + 2
            i = last
            continue
        i += 1
    parts.append(group[last:])
    if len(parts) < 2:
        return []
    lead = group[:len(group) - len(group.lstrip())]
    return [(k, line[:start] + lead + f" {op} ".join(p.strip() for p in parts[:k] + parts[k + 1:])
             + line[end:]) for k in range(len(parts))]


def mutants_of(path):
    text = open(os.path.join(ROOT, path)).read().split("\n")
    seen = {}  # how many lines of each text so far
    occurrence = []
    for line in text:
        seen[line.strip()] = seen.get(line.strip(), 0) + 1
        occurrence.append(seen[line.strip()])
    out = []
    skip = 0  # open parentheses of a static_assert, whose changes only stop the build
    in_check = False  # inside a constexpr function that only static_asserts call
    for number, line in enumerate(text, 1):
        stripped = line.strip()
        if skip > 0 or stripped.startswith("static_assert"):
            skip += line.count("(") - line.count(")")
            continue
        if re.match(r"constexpr bool \w+\(\) \{", stripped):
            in_check = True
        if in_check:
            in_check = line != "}"
            continue
        if not stripped or stripped.startswith(("#", "//")):
            continue

        def add(column, new, kind):
            out.append(Mutant(path, number, column, line, new, kind))
            out[-1].occurrence = occurrence[number - 1]

        for a, b in code_spans(line):
            code = line[a:b]
            for op, replacements in RELATIONS.items():
                for m in re.finditer(re.escape(op), code):
                    for r in replacements:
                        add(a + m.start(), line[:a + m.start()] + r + line[a + m.end():],
                            f"{op.strip()} -> {r.strip()}")
            for m in NUMBER.finditer(code):
                token = m.group(1)
                value = int(token, 0)
                for delta in (1, -1):
                    if value + delta < 0:
                        continue
                    moved = hex(value + delta).upper().replace("0X", "0x") if token.startswith(
                        "0x") else str(value + delta)
                    add(a + m.start(), line[:a + m.start()] + moved + line[a + m.end():],
                        f"{token} -> {moved}")
            for op, other in (("&&", "||"), ("||", "&&")):
                for m in re.finditer(re.escape(f" {op} "), code):
                    add(a + m.start(), line[:a + m.start()] + f" {other} " + line[a + m.end():],
                        f"{op} -> {other}")
                    for k, new in drops(line, a + m.start(), op):
                        if new != line and balanced(new) == balanced(line):
                            add(a + m.start(), new, f"{op}: operand {k + 1} dropped")
        # A condition dropped: its statement never taken, or always.
        cond = re.match(r"^(\s*(?:\} else )?if )\((.*)\)((?: \[\[\w+\]\])? \{| [^{].*;)$", line)
        if cond and balanced(cond.group(2)):
            for always in ("false", "true"):
                add(len(cond.group(1)), f"{cond.group(1)}({always}){cond.group(3)}",
                    f"if -> if ({always})")
        if CHANGE.match(line) and not DECLARATION.match(line) and "return" not in line:
            indent = line[:len(line) - len(line.lstrip())]
            add(len(indent), indent + ";", "statement removed")
    # One mutant per distinct line: drops of one group are found from each operator.
    seen, unique = set(), []
    for m in out:
        if (m.line, m.new) not in seen:
            seen.add((m.line, m.new))
            unique.append(m)
    return unique


def all_mutants():
    found = []
    for folder in SOURCES:
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            if name.endswith((".cpp", ".h")):
                found += mutants_of(f"{folder}/{name}")
    return found


# ---- the list of survivors ----


def read_list():
    """{(file, old, new, occurrence): reason} from survivors.txt: blocks of
    three lines, FILE: OLD / => NEW / reason: ..., blank lines and # comments
    between. FILE#N names only the Nth line of that text in the file
    (occurrence N); plain FILE, occurrence 0, every line of it."""
    listed = {}
    lines = [l.rstrip("\n") for l in open(LIST)] if os.path.exists(LIST) else []
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip() or line.startswith("#"):
            i += 1
            continue
        path, old = line.split(": ", 1)
        occurrence = 0
        if "#" in path:
            path, number = path.split("#", 1)
            occurrence = int(number)
        new = lines[i + 1].strip()
        if not new.startswith("=> "):
            sys.exit(f"{LIST}:{i + 2}: a mutant's second line starts with '=> '")
        reason = lines[i + 2].strip()
        if not re.match(r"^(equivalent|speed): ", reason):
            sys.exit(f"{LIST}:{i + 3}: a reason starts with 'equivalent: ' or 'speed: '")
        listed[(path, old.strip(), new[3:].strip(), occurrence)] = reason
        i += 3
    return listed


def entry_of(listed, mutant):
    """The key of the list's entry that holds the mutant, or None."""
    for occurrence in (mutant.occurrence, 0):
        key = mutant.key() + (occurrence,)
        if key in listed:
            return key
    return None


# ---- building and testing ----


BUILDS = {
    # The tests as CI runs them, at -O1 without link-time optimisation or
    # debugging information, so that a mutant builds fast and a mutant that
    # compiles to the same code as the original is seen.
    "plain": ["-DCMAKE_BUILD_TYPE=Mutation", "-DCMAKE_CXX_FLAGS_MUTATION=-O1"],
    # The sanitize preset's: the sanitizers and the portable 128-by-64 division.
    "sanitize": ["-DCMAKE_BUILD_TYPE=Mutation", "-DLOWTERMS_PORTABLE_DIVIDE=ON",
                 "-DCMAKE_CXX_FLAGS_MUTATION=-O1 -fsanitize=address,undefined "
                 "-fno-sanitize-recover=all -fno-omit-frame-pointer",
                 "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"],
}


def code_of(build):
    """A digest of the program's own object files in a build."""
    digest = hashlib.sha256()
    for folder in SOURCES:
        top = os.path.join(build, folder)
        for here, _, names in sorted(os.walk(top)):
            if "proofs" in here:
                continue
            for name in sorted(names):
                if name.endswith(".o"):
                    digest.update(name.encode())
                    digest.update(open(os.path.join(here, name), "rb").read())
    return digest.hexdigest()


def prepare(worker):
    """A copy of the tree for one worker, its two builds configured and built once."""
    tree = os.path.join(WORK, f"tree-{worker}")
    os.makedirs(tree, exist_ok=True)
    files = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard"],
                           cwd=ROOT, capture_output=True, text=True, check=True).stdout.split()
    for f in files:
        source = os.path.join(ROOT, f)
        if not os.path.isfile(source) or f.startswith("build/"):
            continue
        target = os.path.join(tree, f)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        # Only what differs, written anew, so that the build sees it changed.
        if not os.path.exists(target) or not filecmp.cmp(source, target, shallow=False):
            shutil.copyfile(source, target)
            shutil.copymode(source, target)
    builds = {}
    for name, flags in BUILDS.items():
        build = os.path.join(tree, "build", name)
        if not os.path.exists(os.path.join(build, "build.ninja")):
            subprocess.run(["cmake", "-S", tree, "-B", build, "-G", "Ninja",
                            "-DLOWTERMS_TESTS=ON", "-DLOWTERMS_WERROR=OFF"] + flags,
                           check=True, stdout=subprocess.DEVNULL)
        target = ["all"] if name == "plain" else ["lowterms_tests"]
        subprocess.run(["cmake", "--build", build, "-j", "2", "--target"] + target, check=True,
                       stdout=subprocess.DEVNULL)
        builds[name] = build
    return tree, builds, code_of(builds["plain"])


def run(command, cwd, timeout):
    try:
        r = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=timeout)
        return r.returncode, r.stdout + r.stderr
    except subprocess.TimeoutExpired:
        return None, "timeout"


def first_failure(out, code):
    failed = re.findall(r"\[  FAILED  \] (\S+)", out) or re.findall(r"\d+ - (\S+) \(", out)
    report = re.findall(r"Runtime error \d+ at [0-9A-F:]+", out)
    sanitizer = re.findall(r"(AddressSanitizer|runtime error): [^\n]*", out)
    return (failed or report or sanitizer or [f"status {code}"])[0]


def test_mutant(mutant, tree, builds, original_code, timeout, test_seed=None):
    """The mutant's fate: "unbuilt", "same code", "killed" (and by what), or
    "survived". The unit tests run first, failing fast; then the whole test
    command's tests; then the machine checks (proofs/check.py), whose
    witnesses run the mutated routines; then the unit tests under the
    sanitizers."""
    path = os.path.join(tree, mutant.path)
    original = open(path).read()
    lines = original.split("\n")
    lines[mutant.line - 1] = mutant.new
    env = ["env", "-u", "LOWTERMS_SEED"] if test_seed is None else ["env",
                                                                  f"LOWTERMS_SEED={test_seed}"]
    plain, sanitize = builds["plain"], builds["sanitize"]
    try:
        open(path, "w").write("\n".join(lines))
        code, _ = run(["cmake", "--build", plain, "-j", "2", "--target", "lowterms_tests"], tree,
                      600)
        if code != 0:
            return "unbuilt", "the build fails"
        if code_of(plain) == original_code:
            return "same code", "the compiler makes the same code"
        code, out = run(env + [os.path.join(plain, "tests", "lowterms_tests"), "--gtest_fail_fast",
                               "--gtest_brief=1"], tree, timeout)
        if code != 0:
            return "killed", "the unit tests do not end" if code is None else first_failure(out, code)
        code, out = run(["cmake", "--build", plain, "-j", "2"], tree, 600)
        if code != 0:
            return "unbuilt", "the build of the other tests fails"
        code, out = run(env + ["ctest", "--test-dir", plain, "-j", "2", "--stop-on-failure",
                               "--timeout", str(int(timeout))], tree, 4 * timeout)
        if code != 0:
            return "killed", "the tests do not end" if code is None else first_failure(out, code)
        code, out = run(["/usr/bin/python3", os.path.join(tree, "proofs", "check.py"), "--build",
                         plain, "--no-build", "--jobs", "2"], tree, 4 * timeout)
        if code != 0:
            failed = [l for l in out.split("\n") if l.startswith("FAIL")]
            what = re.split(r"\s{2,}", failed[0])[1] if failed else f"status {code}"
            return "killed", "the machine checks: " + what
        code, _ = run(["cmake", "--build", sanitize, "-j", "2", "--target", "lowterms_tests"], tree,
                      600)
        if code != 0:
            return "unbuilt", "the sanitize build fails"
        code, out = run(env + [os.path.join(sanitize, "tests", "lowterms_tests"),
                               "--gtest_fail_fast", "--gtest_brief=1"], tree, 4 * timeout)
        if code != 0:
            what = "the sanitized tests do not end" if code is None else first_failure(out, code)
            return "killed", "sanitized: " + what
        return "survived", ""
    finally:
        open(path, "w").write(original)


# The benchmarks a speed-only mutant is measured by: the arithmetic of a run
# (bench/arith.sh's), division by short and long divisors, reading and
# writing, the combination.
BENCHMARKS = ("^(BM_Reduce/lowterms/|BM_DivMod/254/1$|BM_DivMod/254/127$|BM_ReadNumber/1016$|"
              "BM_WriteNumber/254$|BM_CombineWords/254$)")


def bench(tree, core, label):
    """{benchmark: median µs} of the bench build in tree, pinned to core."""
    build = os.path.join(tree, "build", "bench")
    if not os.path.exists(os.path.join(build, "build.ninja")):
        subprocess.run(["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DLOWTERMS_BENCH=ON", "-DLOWTERMS_WERROR=OFF"], check=True,
                       stdout=subprocess.DEVNULL)
    code, out = run(["cmake", "--build", build, "-j", "2", "--target", "lowterms_bench"], tree, 900)
    if code != 0:
        return None
    code, out = run(["taskset", "-c", str(core), os.path.join(build, "bench", "lowterms_bench"),
                     f"--benchmark_filter={BENCHMARKS}", "--benchmark_repetitions=9",
                     "--benchmark_min_time=0.05", "--benchmark_enable_random_interleaving=true",
                     "--benchmark_report_aggregates_only=true", "--benchmark_format=csv"], tree, 900)
    medians = {}
    per_us = {"ns": 1000.0, "us": 1.0, "ms": 0.001, "s": 0.000001}  # a time unit's count in 1 µs
    unit = None
    for line in out.split("\n"):
        fields = line.split(",")
        if fields and fields[0] == "name":
            unit = fields.index("time_unit") if "time_unit" in fields else None
        elif len(fields) > 3 and fields[0].strip('"').endswith("_median"):
            scale = per_us.get(fields[unit].strip('"'), 1000.0) if unit is not None else 1000.0
            medians[fields[0].strip('"')[:-len("_median")]] = float(fields[2]) / scale
    return medians


def measure(mutants, jobs):
    """Prints, for each mutant, the benchmarks whose median moved by 3% or
    more from the original's, measured in the same tree beside it."""
    workers = max(1, min(jobs, len(mutants), 4))
    trees = [prepare(w)[0] for w in range(workers)]
    cores = [(os.cpu_count() or 1) - 1 - w for w in range(workers)]
    lock = threading.Lock()
    free = list(zip(trees, cores))
    baseline = {}

    def one(mutant):
        with lock:
            tree, core = free.pop()
        try:
            if tree not in baseline:
                baseline[tree] = bench(tree, core, "original")
            before = baseline[tree]
            path = os.path.join(tree, mutant.path)
            original = open(path).read()
            lines = original.split("\n")
            lines[mutant.line - 1] = mutant.new
            try:
                open(path, "w").write("\n".join(lines))
                after = bench(tree, core, "mutant")
            finally:
                open(path, "w").write(original)
        finally:
            with lock:
                free.append((tree, core))
        if not before or not after:
            return mutant, "the bench build fails"
        moved = [f"{name.replace('BM_', '').replace('lowterms/', '')} {before[name]:.2f} -> "
                 f"{after[name]:.2f} µs" for name in before
                 if name in after and abs(after[name] / before[name] - 1) >= 0.03]
        return mutant, "; ".join(moved) or "no benchmark moved by 3%"

    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for mutant, figures in pool.map(one, mutants):
            print(f"{mutant}\n    {figures}")
            sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--all", action="store_true")
    group.add_argument("--sample", type=int, default=0)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--only", default="", help="mutants whose description holds this text")
    parser.add_argument("--again", metavar="REPORT",
                        help="the mutants that survived in an earlier report, listed or not")
    parser.add_argument("--bench", action="store_true",
                        help="measure the listed speed-only mutants by the benchmarks instead")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--keep", action="store_true")
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("--test-seed", default=None,
                        help="LOWTERMS_SEED for the tests (default: their own seeds)")
    args = parser.parse_args()

    every = all_mutants()
    mutants = [m for m in every if args.only in str(m)]
    listed = read_list()
    if args.again:
        rows = [l.split("\t") for l in open(args.again).read().split("\n") if "\t" in l]
        again = {(r[1], r[4], r[5]) for r in rows if r[0] in ("survived", "listed")}
        mutants = [m for m in mutants if m.key() in again]
    if args.list:
        for m in mutants:
            print(m)
        print(f"{len(mutants)} mutants")
        return
    # An entry that no mutant of the sources matches is left from a line that
    # changed or went: no run would find it stale, so it is refused here.
    held = {entry_of(listed, m) for m in every}
    orphans = [key for key in listed if key not in held]
    if orphans:
        for path, old, new, _ in orphans:
            print(f"listed, but no mutant of the sources: {path}: {old}  =>  {new}")
        sys.exit(f"{len(orphans)} listed mutants match no mutant of the sources: "
                 "take them off the list")
    if args.bench:
        measure([m for m in mutants if entry_of(listed, m) and
                 listed[entry_of(listed, m)].startswith("speed:")], args.jobs)
        return
    chosen = mutants
    if not args.all and not args.again and (args.sample or not args.only):
        seed = args.seed if args.seed is not None else random.SystemRandom().randrange(10**6)
        print(f"mutants drawn with seed {seed} (--seed to replay)")
        rng = random.Random(seed)
        unlisted = [m for m in mutants if not entry_of(listed, m)]
        count = args.sample or 100
        chosen = [m for m in mutants if entry_of(listed, m)] + rng.sample(unlisted,
                                                                        min(count, len(unlisted)))
    print(f"{len(chosen)} of {len(mutants)} mutants, {args.jobs} at a time")
    sys.stdout.flush()

    start = time.monotonic()
    workers = min(args.jobs, len(chosen)) or 1
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        trees = list(pool.map(prepare, range(workers)))
    free = list(trees)
    lock = threading.Lock()

    def one(mutant):
        with lock:
            tree, builds, code = free.pop()
        try:
            mutant.status, mutant.by = test_mutant(mutant, tree, builds, code, args.timeout,
                                                   args.test_seed)
        finally:
            with lock:
                free.append((tree, builds, code))
        if mutant.status == "survived" and entry_of(listed, mutant):
            mutant.status, mutant.by = "listed", listed[entry_of(listed, mutant)]
        return mutant

    done = 0
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for m in pool.map(one, chosen):
            done += 1
            # Survivors as they come; a listed line of a repeated text whose
            # mutant is killed is said at the end only if its entry is stale.
            if m.status in ("survived", "listed"):
                note = {"survived": "SURVIVED", "listed": "listed"}
                print(f"{note[m.status]}: {m}" + (f"\n    {m.by}" if m.status == "listed" else ""))
                sys.stdout.flush()
            elif m.status == "unbuilt" and entry_of(listed, m):
                print(f"UNBUILT, listed: {m}")
                sys.stdout.flush()
    # Every mutant's fate, for the record, and the figures.
    os.makedirs(os.path.dirname(REPORT), exist_ok=True)
    with open(REPORT, "w") as report:
        report.write("# status, file, line, kind, the line, the mutated line, by what (tab-separated)\n")
        for m in chosen:
            fields = [m.status, m.path, str(m.line), m.kind, m.old.strip(), m.new.strip(), m.by]
            report.write("\t".join(fields) + "\n")
    counts = {s: sum(1 for m in chosen if m.status == s)
              for s in ("killed", "same code", "listed", "survived", "unbuilt")}
    # An entry is stale when none of the mutants it holds survives now (an
    # entry for every line of a text may hold killed ones beside its own).
    held = {}
    for m in chosen:
        if entry_of(listed, m):
            held.setdefault(entry_of(listed, m), []).append(m)
    stale = [m for group in held.values() if all(g.status != "listed" for g in group)
             for m in group if m.status in ("killed", "same code")]
    kinds = {}
    for m in chosen:
        if m.status == "listed":
            kind = listed[entry_of(listed, m)].split(":")[0]
            kinds[kind] = kinds.get(kind, 0) + 1
    print(f"\n{len(chosen)} mutants: {counts['killed']} killed, {counts['same code']} compiled "
          f"to the same code, {counts['listed']} listed "
          f"({', '.join(f'{v} {k}' for k, v in sorted(kinds.items())) or 'none'}), "
          f"{counts['survived']} survived unlisted, {counts['unbuilt']} did not build; "
          f"{time.monotonic() - start:.0f}s; every fate in {os.path.relpath(REPORT, ROOT)}")
    for m in stale:
        print(f"listed, but now {m.status}: {m}")
    if stale:
        print(f"{len(stale)} listed mutants are killed or the same code now: take them off the list")
    if not args.keep:
        shutil.rmtree(WORK, ignore_errors=True)
    sys.exit(1 if counts["survived"] or stale else 0)


if __name__ == "__main__":
    main()
