"""Machine checks of the arithmetic's essays: the small framework they share.

A check file (bignum/proofs/*.py, run/proofs/*.py) states the lemmas of one
essay as integers, with the constants read from the code by its probe program
(a test-only program built from the real sources, bignum/proofs/ and
run/proofs/), and leaves three kinds of task to the driver (proofs/check.py):

  lemma       a claim that the facts imply; a solver must find no
              counterexample (the negation unsatisfiable). A counterexample
              is printed, and run on the real routine to show what it does.
  branch      a path through the modelled routine; a solver must find inputs
              that take it, which are then run on the real routine and its
              result compared with the oracle. A branch deleted from the code,
              or taken wrongly, then gives a wrong result on its witness.
  exhaustive  a routine run by its probe over every input of its domain.

Every wrap and every division by a constant is a fresh variable bounded by
two inequalities (Model.divmod, Model.wrap), so that most lemmas are linear;
products of two variables stay as they are. Each task is given to z3 and to
cvc5 at once, as SMT-LIB text, and the first answer counts; both are killed
at the task's time limit, and a task without an answer fails.
"""

import os
import re
import subprocess
import tempfile
import threading
import time

import z3

# ---- the probe program ----


class Reply:
    """What a probe command gave: values, or a refusal, or a crash."""

    def __init__(self, line):
        words = line.split()
        self.words = words
        self.values = []
        self.refused = None  # "202 at 0002:0024" when the routine refused
        self.crashed = None  # a description when the routine did not return
        if not words:
            self.crashed = "no reply"
        elif words[0] == "ok":
            self.values = [int(w) if re.fullmatch(r"-?\d+", w) else w for w in words[1:]]
        elif words[0] == "refused":
            self.refused = " ".join(words[1:])
        else:
            self.crashed = " ".join(words)

    def __str__(self):
        if self.refused:
            return "refused with " + self.refused
        if self.crashed:
            return self.crashed
        return " ".join(str(v) for v in self.values)


class Probe:
    """A probe program, its commands called over a pipe: one process for each
    thread that calls it, so that a command that hangs until the probe's
    alarm holds up no other."""

    def __init__(self, path):
        self.path = path
        self.local = threading.local()
        self.lock = threading.Lock()
        self.processes = []

    def _process(self):
        process = getattr(self.local, "process", None)
        if process is None:
            process = subprocess.Popen([self.path], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, text=True)
            self.local.process = process
            with self.lock:
                self.processes.append(process)
        return process

    def __call__(self, command, *args):
        process = self._process()
        process.stdin.write(" ".join([command] + [str(a) for a in args]) + "\n")
        process.stdin.flush()
        return Reply(process.stdout.readline())

    def constants(self):
        """The named constants the probe program reads from the code."""
        reply = self("constants")
        if reply.crashed or reply.refused:
            raise RuntimeError(f"{self.path}: constants: {reply}")
        names = reply.words[1::2]
        values = [int(v) for v in reply.words[2::2]]
        return dict(zip(names, values))

    def close(self):
        with self.lock:
            for process in self.processes:
                process.kill()
                process.wait()
            self.processes = []


# ---- tasks ----


class Task:
    """One lemma, branch or exhaustive run, with its outcome once run."""

    def __init__(self, check, kind, name):
        self.check = check
        self.kind = kind  # "lemma", "branch" or "exhaustive"
        self.name = name
        self.ok = None
        self.how = ""  # the solver that answered, or "exhaustive"
        self.seconds = 0.0
        self.detail = ""  # what failed, or the witness run

    def run(self, solvers, limit):
        raise NotImplementedError


class SolverTask(Task):
    def __init__(self, model, kind, name, assertions, shown, judge):
        super().__init__(model.check, kind, name)
        self.model = model
        # z3's objects may not be shared between threads: the text is made here.
        self.text = smt_text(assertions, shown)
        self.judge = judge

    def run(self, solvers, limit):
        start = time.monotonic()
        verdict, values, how = race(self.text, solvers, limit)
        self.how = how
        try:
            self.ok, self.detail = self.judge(verdict, values)
        except KeyError as missing:
            self.ok, self.detail = False, f"the solver's answer lacks {missing}"
        self.seconds = time.monotonic() - start


class ExhaustiveTask(Task):
    def __init__(self, check, name, command, args):
        super().__init__(check, "exhaustive", name)
        self.command = command
        self.args = args

    def run(self, solvers, limit):
        start = time.monotonic()
        reply = self.check.probe(self.command, *self.args)
        self.how = "exhaustive"
        if reply.crashed or reply.refused:
            self.ok, self.detail = False, f"{self.command}: {reply}"
        elif reply.values and reply.values[0] == 0:
            self.ok, self.detail = True, f"{reply.values[1]} inputs"
        else:
            self.ok, self.detail = False, f"{self.command}: {' '.join(reply.words[1:])}"
        self.seconds = time.monotonic() - start


class PythonTask(Task):
    """A run over every input of a small domain, made here through the probe:
    run() returns None when all agreed, else what differed."""

    def __init__(self, check, name, run, count):
        super().__init__(check, "exhaustive", name)
        self.body = run
        self.count = count

    def run(self, solvers, limit):
        start = time.monotonic()
        failure = self.body()
        self.how = "exhaustive"
        self.ok, self.detail = (True, f"{self.count} inputs") if failure is None else (False, failure)
        self.seconds = time.monotonic() - start


# ---- solvers ----


def smt_text(assertions, shown):
    solver = z3.Solver()
    solver.add(*assertions)
    text = "(set-option :produce-models true)\n(set-logic ALL)\n" + solver.sexpr()
    text += "(check-sat)\n"
    if shown:
        text += "(get-value (" + " ".join(str(v) for v in shown) + "))\n"
    return text


def parse_values(text):
    """{name: int} from a get-value reply, ((x 12) (y (- 3)))."""
    values = {}
    for name, number in re.findall(r"\(\|?([^\s()|]+)\|?\s+(\(-\s*\d+\)|-?\d+)\)", text):
        values[name] = int(number.strip("()").replace(" ", ""))
    return values


# The solver processes still running, so that the driver can end them all.
LIVE = set()
LIVE_LOCK = threading.Lock()


def kill_all():
    with LIVE_LOCK:
        for p in list(LIVE):
            if p.poll() is None:
                p.kill()


SOLVERS = {
    "z3": lambda path, seconds: ["z3", f"-T:{int(seconds) + 1}", "-smt2", path],
    "cvc5": lambda path, seconds: [
        "cvc5",
        "--lang=smt2",
        f"--tlimit={int(seconds * 1000)}",
        path,
    ],
}


def race(text, solvers, limit):
    """("sat" | "unsat" | "unknown", values, solver) for the SMT-LIB text from
    the first solver of `solvers` to answer; every one is killed at `limit`
    seconds."""
    with tempfile.NamedTemporaryFile("w", suffix=".smt2", delete=False) as f:
        f.write(text)
        path = f.name
    try:
        processes = {
            name: subprocess.Popen(
                SOLVERS[name](path, limit),
                stdout=subprocess.PIPE,
                stderr=subprocess.DEVNULL,
                text=True,
            )
            for name in solvers
        }
        with LIVE_LOCK:
            LIVE.update(processes.values())
        answers = {}
        done = threading.Event()
        lock = threading.Lock()

        order = []  # the solvers in the order they answered in full

        def wait(name, process):
            out, _ = process.communicate()
            first = out.split("\n", 1)[0].strip() if out else ""
            complete = process.returncode >= 0 and (first == "unsat" or "(" in out)
            with lock:
                answers[name] = (first, out)
                if first in ("sat", "unsat") and complete and not done.is_set():
                    order.append(name)
                    done.set()
                if len(answers) == len(processes):
                    done.set()

        waiters = [
            threading.Thread(target=wait, args=(n, p), daemon=True) for n, p in processes.items()
        ]
        for w in waiters:
            w.start()
        done.wait(limit + 2)
        for p in processes.values():
            if p.poll() is None:
                p.kill()
        for w in waiters:
            w.join(2)
        with LIVE_LOCK:
            LIVE.difference_update(processes.values())
        with lock:
            for name in order:
                first, out = answers[name]
                return first, parse_values(out) if first == "sat" else {}, name
        return "unknown", {}, "none within %gs" % limit
    finally:
        os.unlink(path)


# ---- the model of a routine ----


def describe(names, values):
    """name=value for each named variable the solver gave."""
    return ", ".join(f"{n}={values[n]}" for n in names if n in values and "__" not in n)


class Model:
    """The integer model of one routine: its inputs, the facts its steps
    establish, and the probe that runs the real routine on given inputs.

    probe(values) returns None when the real routine agrees with the oracle on
    the inputs in values (a {name: int} of the model's inputs and lets), else
    what differs."""

    def __init__(self, check, name, probe=None):
        self.check = check
        self.name = name
        self.probe = probe
        self.facts = []
        self.shown = []  # the variables a counterexample or witness prints
        self.count = 0

    def _fresh(self, name):
        self.count += 1
        return z3.Int(f"{re.sub(r'[^A-Za-z0-9_]', '_', name)}__{self.count}")

    def input(self, name, low, high):
        """An input of the routine, low <= x < high."""
        v = z3.Int(name)
        self.facts += [v >= low, v < high]
        self.shown.append(v)
        return v

    def let(self, name, expr):
        """A named value of the routine's steps, shown in witnesses."""
        v = z3.Int(name)
        self.facts.append(v == expr)
        self.shown.append(v)
        return v

    def fact(self, *claims):
        """Facts the routine's contract or earlier lemmas establish."""
        self.facts += list(claims)

    def divmod(self, x, d, qname=None, rname=None):
        """(floor(x/d), x mod d) for a constant d > 0: two fresh variables
        with x = q*d + r and 0 <= r < d."""
        q = z3.Int(qname) if qname else self._fresh("q")
        r = z3.Int(rname) if rname else self._fresh("r")
        self.facts += [x == q * d + r, r >= 0, r < d]
        self.shown += [v for v, named in ((q, qname), (r, rname)) if named]
        return q, r

    def wrap(self, x, bits, name=None):
        """x modulo 2^bits, as a word of that many bits keeps it."""
        _, r = self.divmod(x, 2**bits, None, name)
        return r

    def lemma(self, name, claim):
        """The facts so far imply claim: a solver finds no counterexample. A
        claim on constants alone may be a plain truth value."""
        claim = z3.BoolVal(claim) if isinstance(claim, bool) else claim
        facts = list(self.facts)
        shown = list(self.shown)
        names = [str(v) for v in shown]  # here: z3 may not be called from the tasks' threads

        def judge(verdict, values):
            if verdict == "unsat":
                return True, "proved"
            if verdict == "sat":
                return False, "counterexample " + describe(names, values) + self._run(values)
            return False, "no answer"

        self.check.tasks.append(
            SolverTask(self, "lemma", name, facts + [z3.Not(claim)], shown, judge)
        )

    def step(self, name, claim):
        """A lemma that later lemmas of this model take as a fact: one step of
        the essay's argument, proved on its own."""
        self.lemma(name, claim)
        self.facts.append(z3.BoolVal(claim) if isinstance(claim, bool) else claim)

    def branch(self, name, condition):
        """A solver finds inputs that take this path, and the real routine
        gives the oracle's result on them."""
        facts = list(self.facts)
        shown = list(self.shown)
        names = [str(v) for v in shown]

        def judge(verdict, values):
            if verdict == "unsat":
                return False, "no inputs take this path in the model"
            if verdict != "sat":
                return False, "no answer"
            failure = self.probe(values) if self.probe else None
            if failure:
                return False, "witness " + describe(names, values) + ": " + failure
            return True, "witness " + describe(names, values)

        self.check.tasks.append(SolverTask(self, "branch", name, facts + [condition], shown, judge))


    def _run(self, values):
        if not self.probe:
            return ""
        try:
            failure = self.probe(values)
        except KeyError:
            return ""
        return "; the code there: " + (failure or "agrees with the oracle")


class Check:
    """The checks of one essay: its file, the probe program and its constants,
    and the tasks the check file adds."""

    def __init__(self, essay, probe):
        self.essay = essay  # the file whose essay is checked
        self.probe = probe
        self.constants = probe.constants()
        self.tasks = []

    def constant(self, name):
        if name not in self.constants:
            raise KeyError(f"the probe reads no constant {name} from the code")
        return self.constants[name]

    def model(self, name, probe=None):
        return Model(self, name, probe)

    def rule(self, name, arity, build):
        """A general fact on any integers, proved once on fresh variables, for
        the essay's steps to use where the solver would not find it amid the
        rest: build(x, y, ...) gives the claim; the result gives it for the
        model's own terms."""
        fresh = [z3.Int(f"rule_{len(self.tasks)}_{i}") for i in range(arity)]
        m = Model(self, "rule")
        m.shown = list(fresh)
        m.lemma(name, build(*fresh))
        return build

    def exhaustive(self, name, command, *args):
        """The probe's command runs its routine over every input of its domain."""
        self.tasks.append(ExhaustiveTask(self, name, command, args))

    def exhaustive_py(self, name, run, count):
        """run() calls the probe on each of count inputs (see PythonTask)."""
        self.tasks.append(PythonTask(self, name, run, count))


def compare(reply, want):
    """None when the probe's reply holds the wanted values, else the difference."""
    if reply.crashed or reply.refused:
        return f"the code {reply}, the oracle gives {' '.join(str(w) for w in want)}"
    if reply.values != list(want):
        return f"the code gives {reply}, the oracle {' '.join(str(w) for w in want)}"
    return None


def words(x, W):
    """The number of words of x in base W (1 for 0)."""
    n = 1
    while x >= W**n:
        n += 1
    return n
