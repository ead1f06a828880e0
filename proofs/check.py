#!/usr/bin/python3
"""Runs every machine check of the arithmetic's essays, and fails when one fails.

    proofs/check.py [--build DIR] [--jobs N] [--limit SECONDS] [--deadline SECONDS]
                    [--solvers z3,cvc5] [--only TEXT] [--verbose] [CHECK.py ...]

The checks are bignum/proofs/*.py and run/proofs/*.py, each beside the code
whose essay it checks (proofs/lemma.py says what a check is). The probe
programs are built first in DIR (default build/check, which the check preset
configures). Each lemma and branch goes to both solvers at once, the first
answer counting; each is killed after --limit seconds (default 20), and the
whole run fails if it has not ended after --deadline seconds (default 60).
Needs Debian's python3-z3, z3 and cvc5, and runs with /usr/bin/python3.
"""

import argparse
import concurrent.futures
import importlib.util
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, ROOT)

try:
    import z3  # noqa: F401  (the checks build their formulas with it)
except ImportError:
    sys.exit("the machine checks need z3's Python module: apt-get install python3-z3 "
             "(and run them with /usr/bin/python3)")

from proofs.lemma import Check, Probe, kill_all  # noqa: E402

# Each folder of checks and the probe program that runs its code.
FOLDERS = {
    "bignum/proofs": "bignum/proofs/lowterms_bignum_probes",
    "run/proofs": "run/proofs/lowterms_run_probes",
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "check"))
    parser.add_argument("--no-build", action="store_true", help="use the probes as they are")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--limit", type=float, default=20.0)
    parser.add_argument("--deadline", type=float, default=60.0)
    parser.add_argument("--solvers", default="z3,cvc5")
    parser.add_argument("--only", default="", help="run the tasks whose name holds this text")
    parser.add_argument("--verbose", action="store_true", help="print every witness")
    parser.add_argument("files", nargs="*", help="check files (default: all)")
    args = parser.parse_args()
    solvers = [s for s in args.solvers.split(",") if s]
    for s in solvers:
        if shutil.which(s) is None:
            sys.exit(f"the machine checks need {s}: apt-get install {s}")

    start = time.monotonic()
    folders = {f: p for f, p in FOLDERS.items() if os.path.isdir(os.path.join(ROOT, f))}
    if not args.no_build:
        if not os.path.exists(os.path.join(args.build, "CMakeCache.txt")):
            subprocess.run(["cmake", "--preset", "check"], cwd=ROOT, check=True,
                           stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", args.build, "--target"]
                       + [os.path.basename(p) for p in folders.values()],
                       cwd=ROOT, check=True, stdout=subprocess.DEVNULL)

    files = [os.path.abspath(f) for f in args.files]
    if not files:
        for folder in folders:
            d = os.path.join(ROOT, folder)
            files += [os.path.join(d, f) for f in sorted(os.listdir(d)) if f.endswith(".py")]

    probes = {}
    checks = []
    for path in files:
        folder = os.path.relpath(os.path.dirname(path), ROOT)
        if folder not in FOLDERS:
            sys.exit(f"{path}: a check lives in one of {', '.join(FOLDERS)}")
        if folder not in probes:
            probes[folder] = Probe(os.path.join(args.build, FOLDERS[folder]))
        source = importlib.util.spec_from_file_location(
            "check_" + os.path.basename(path)[:-3], path)
        module = importlib.util.module_from_spec(source)
        source.loader.exec_module(module)
        check = Check(module.ESSAY, probes[folder])
        check.file = os.path.relpath(path, ROOT)
        module.checks(check)
        checks.append(check)

    tasks = [t for c in checks for t in c.tasks if args.only in t.name]
    deadline = start + args.deadline
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs))
    futures = {pool.submit(t.run, solvers, args.limit): t for t in tasks}
    late = []
    try:
        for future in concurrent.futures.as_completed(
                futures, timeout=max(0.0, deadline - time.monotonic())):
            future.result()
    except concurrent.futures.TimeoutError:
        late = [t for f, t in futures.items() if not f.done()]
        for f in futures:
            f.cancel()
    for t in late:
        t.ok, t.detail = False, f"not ended within the deadline of {args.deadline:g}s"
    kill_all()
    pool.shutdown(wait=False, cancel_futures=True)
    for probe in probes.values():
        probe.close()

    failed = [t for t in tasks if not t.ok]
    width = max([len(t.name) for t in tasks] + [10])
    for c in checks:
        print(f"== {c.file} ({c.essay})")
        for t in c.tasks:
            if t not in tasks:
                continue
            mark = "ok  " if t.ok else "FAIL"
            line = f"{mark} {t.kind:10}  {t.name:{width}}  {t.how:10}  {t.seconds:6.2f}s"
            if not t.ok or args.verbose:
                line += "  " + t.detail
            print(line)
    kinds = {k: sum(1 for t in tasks if t.kind == k) for k in ("lemma", "branch", "exhaustive")}
    print(f"{len(tasks) - len(failed)} of {len(tasks)} passed ({kinds['lemma']} lemmas, "
          f"{kinds['branch']} branches, {kinds['exhaustive']} exhaustive runs) in "
          f"{time.monotonic() - start:.1f}s")
    sys.stdout.flush()
    os._exit(1 if failed else 0)


if __name__ == "__main__":
    main()
