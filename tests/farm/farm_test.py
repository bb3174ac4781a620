#!/usr/bin/env python3
"""The game farm (tools/weights/farm.py) on loopback: a scheduler and three worker
processes started here, matches played in batches by the engine and
tovrik-selfplay (the runner of a worker without fastchess), and the SPRT
arithmetic of tools/lib/sprt.py against LLRs that fastchess reported.

TOVRIK_BUILD names the build folder (the engine and tovrik-selfplay).
"""
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
from lib import sprt  # noqa: E402
from weights import farm  # noqa: E402

BUILD = os.environ.get("TOVRIK_BUILD", os.path.join(ROOT, "build"))
FARM = os.path.join(ROOT, "tools", "weights", "farm.py")
# Workers without fastchess, so that the runner is the kit's tovrik-selfplay.
ENV = dict(os.environ, PATH="/usr/bin:/bin")
ENV.pop("FASTCHESS", None)
ENV.pop("FARM", None)


class SprtArithmetic(unittest.TestCase):
    def test_llr_matches_fastchess(self):
        # Pentanomial counts and the LLR (two decimals) that fastchess printed
        # for them in this project's matches, elo0 0, elo1 5, logistic model.
        cases = [([17, 42, 84, 64, 32], 1.10), ([186, 430, 708, 448, 228], 1.67),
                 ([21, 75, 105, 69, 30], 0.19), ([16, 48, 71, 46, 19], 0.03),
                 ([4, 12, 11, 9, 4], -0.08), ([19, 62, 84, 53, 22], -0.16), ([3, 4, 6, 6, 2], -0.01)]
        for counts, want in cases:
            with self.subTest(counts=counts):
                self.assertAlmostEqual(sprt.llr(counts, 0, 5), want, delta=0.0051)

    def test_llr_signs_bounds_and_symmetry(self):
        lo, hi = sprt.bounds(0.05, 0.05)
        self.assertAlmostEqual(hi, 2.944, places=3)
        self.assertAlmostEqual(lo, -hi)
        self.assertEqual(sprt.llr([0] * 5, 0, 5), 0.0)
        # A clear winner passes, a clear loser fails; one-sided counts stay finite.
        self.assertEqual(sprt.decision(sprt.llr([20, 80, 200, 160, 80], 0, 5), 0.05, 0.05), "H1")
        self.assertEqual(sprt.decision(sprt.llr([80, 160, 200, 80, 20], 0, 5), 0.05, 0.05), "H0")
        self.assertLess(abs(sprt.llr([0, 0, 3, 5, 0], 0, 5)), 5)
        # Swapping the engines mirrors the counts; testing -5 against 0 then
        # gives the same evidence as 0 against 5 before.
        counts = [5, 9, 11, 12, 6]
        self.assertAlmostEqual(sprt.llr(counts, 0, 5), sprt.llr(counts[::-1], 0, -5), places=6)


class PairCounts(unittest.TestCase):
    def test_pentanomial_follows_the_engine_not_the_colour(self):
        # Three pairs (one opening each, colours reversed): a won with White
        # and drew with Black; a lost both; a won both.
        pgn = "".join('[White "%s"]\n[Black "%s"]\n[Result "%s"]\n\n*\n\n' % g for g in [
            ("a", "b", "1-0"), ("b", "a", "1/2-1/2"),
            ("a", "b", "0-1"), ("b", "a", "1-0"),
            ("a", "b", "1-0"), ("b", "a", "0-1")])
        games = farm.pgn_games(pgn)
        self.assertEqual(len(games), 6)
        self.assertEqual(farm.counts_of(games, "a"), ([3, 1, 2], [1, 0, 0, 1, 1]))
        self.assertEqual(farm.counts_of(games, "b"), ([2, 1, 3], [1, 1, 0, 0, 1]))


def tags(pgn_text):
    return re.findall(r'^\[Result "([^"]*)"\]', pgn_text, re.M), re.findall(r'^\[White "([^"]*)"\]', pgn_text, re.M)


def wdl_of_pgn(path, name):
    with open(path) as fh:
        results, whites = tags(fh.read())
    wdl = [0, 0, 0]
    for r, w in zip(results, whites):
        if r == "1/2-1/2":
            wdl[1] += 1
        else:
            wdl[0 if (r == "1-0") == (w == name) else 2] += 1
    return wdl


class Cluster(unittest.TestCase):
    """One scheduler and three workers for all the cases of this class."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.addr_file = os.path.join(cls.tmp.name, "scheduler.json")
        cls.procs = []
        cls.scheduler = cls.spawn(["dask-scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                                   "--scheduler-file", cls.addr_file])
        deadline = time.time() + 60
        while not os.path.exists(cls.addr_file) and time.time() < deadline:
            time.sleep(0.2)
        with open(cls.addr_file) as fh:
            cls.address = json.load(fh)["address"]
        cls.workers = [cls.start_worker(i) for i in range(3)]
        cls.names = ["w0", "w1", "w2"]
        import distributed
        with distributed.Client(cls.address, timeout="30s") as c:
            c.wait_for_workers(3, timeout=60)

    @classmethod
    def spawn(cls, argv):
        p = subprocess.Popen(argv, env=ENV, cwd=cls.tmp.name, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.procs.append(p)
        return p

    @classmethod
    def start_worker(cls, i):
        return cls.spawn(["dask-worker", cls.address, "--nthreads", "1", "--no-nanny", "--no-dashboard",
                          "--host", "127.0.0.1", "--name", "w%d" % i,
                          "--local-directory", os.path.join(cls.tmp.name, "w%d" % i)])

    @classmethod
    def tearDownClass(cls):
        for p in cls.procs:
            if p.poll() is None:
                p.terminate()
        for p in cls.procs:
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                p.kill()
        cls.tmp.cleanup()

    def match(self, folder, *extra, engines=("name=a", "name=b"), farm=None):
        argv = [sys.executable, FARM, "match", "--dir", folder, "--binary", os.path.join(BUILD, "tovrik"),
                "--selfplay", os.path.join(BUILD, "tovrik-selfplay"), "--window", "3"]
        for e in engines:
            argv += ["--engine", e]
        env = dict(ENV, FARM=farm or self.address)
        proc = subprocess.Popen(argv + list(extra), env=env, cwd=self.tmp.name, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True)
        self.addCleanup(self.reap, proc)
        return proc

    @staticmethod
    def reap(proc):
        # A case that failed, or killed its client, leaves no process or pipe behind.
        if proc.poll() is None:
            proc.kill()
        proc.wait()
        if proc.stdout:
            proc.stdout.close()

    @staticmethod
    def wait_for_batches(folder, count, proc, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline and proc.poll() is None:
            try:
                with open(os.path.join(folder, "state.json")) as fh:
                    if len(json.load(fh)["done"]) >= count:
                        return
            except (OSError, ValueError):
                pass
            time.sleep(0.05)

    def check_run(self, folder, games, batches):
        with open(os.path.join(folder, "state.json")) as fh:
            state = json.load(fh)
        self.assertEqual(sorted(map(int, state["done"])), list(range(batches)))
        self.assertEqual(state["failed"], {})
        wdl = [sum(r["wdl"][i] for r in state["done"].values()) for i in range(3)]
        pent = [sum(r["pentanomial"][i] for r in state["done"].values()) for i in range(5)]
        self.assertEqual(sum(wdl), games)
        self.assertEqual(sum(pent), games // 2)
        self.assertEqual(wdl_of_pgn(os.path.join(folder, "games.pgn"), "a"), wdl)
        self.assertTrue(all(r["runner"] == "tovrik-selfplay" for r in state["done"].values()))
        return state

    def test_worker_killed_mid_match(self):
        # 40 games in batches of 4; a worker killed after the first results
        # (its batch in flight is played again elsewhere), then a fresh one.
        folder = os.path.join(self.tmp.name, "killed")
        proc = self.match(folder, "--tc", "depth=5", "--games", "40", "--batch", "4")
        self.wait_for_batches(folder, 2, proc)
        # The victim is killed while the scheduler has a batch running on it.
        import distributed
        with distributed.Client(self.address, timeout="30s") as c:
            address = next(a for a, w in c.scheduler_info()["workers"].items() if w["name"] == self.names[0])
            # One reading decides: a second query could find the batch just
            # finished, though the kill below still lands mid-match.
            deadline = time.time() + 60
            running = ()
            while not running and time.time() < deadline and proc.poll() is None:
                running = c.processing(workers=[address])[address]
                if not running:
                    time.sleep(0.02)
            self.assertTrue(running, "no batch ran on the victim while the match was on")
        victim = self.workers[0]
        victim.send_signal(signal.SIGKILL)
        victim.wait()
        self.workers[0] = self.start_worker(3)
        self.names[0] = "w3"
        out = proc.communicate(timeout=120)[0]
        self.assertEqual(proc.returncode, 0, out)
        self.check_run(folder, 40, 10)

    def test_client_killed_and_resumed(self):
        folder = os.path.join(self.tmp.name, "resumed")
        argv = ("--tc", "depth=4", "--games", "24", "--batch", "4")
        proc = self.match(folder, *argv)
        self.wait_for_batches(folder, 2, proc)
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        with open(os.path.join(folder, "state.json")) as fh:
            before = json.load(fh)["done"]
        self.assertGreater(len(before), 0)
        proc = self.match(folder, *argv)
        out = proc.communicate(timeout=120)[0]
        self.assertEqual(proc.returncode, 0, out)
        self.assertIn("resumed: %d batches counted" % len(before), out)
        state = self.check_run(folder, 24, 6)
        # The batches counted before the kill were not played again.
        for k, r in before.items():
            self.assertEqual(state["done"][k], r)

    def test_crashing_engine_fails_its_batches(self):
        # An engine that dies at its first "go": each batch is reported with
        # its seed and none is counted.
        folder = os.path.join(self.tmp.name, "crash")
        crasher = os.path.join(self.tmp.name, "crasher.sh")
        with open(crasher, "w") as fh:
            fh.write("#!/bin/sh\nwhile read l; do case $l in uci) echo uciok;; isready) echo readyok;;"
                     " go*) exit 3;; quit) exit 0;; esac; done\n")
        os.chmod(crasher, 0o755)
        proc = self.match(folder, "--tc", "depth=2", "--games", "8", "--batch", "4",
                          engines=("name=a", "name=crash,cmd=" + crasher))
        out = proc.communicate(timeout=60)[0]
        self.assertEqual(proc.returncode, 0, out)
        with open(os.path.join(folder, "state.json")) as fh:
            state = json.load(fh)
        self.assertEqual(state["done"], {})
        self.assertEqual(sorted(state["failed"]), ["0", "1"])
        for k, r in state["failed"].items():
            self.assertIn("crashes", r["failed"])
            self.assertIn("batch %s failed (seed %d)" % (k, r["seed"]), out)

    def test_sprt_decision_stops_the_match(self):
        # One engine against itself tested for +200 against +300 Elo: H0
        # within a few batches, far below the cap; the rest is cancelled and
        # a second start plays nothing.
        folder = os.path.join(self.tmp.name, "sprt")
        argv = ("--tc", "depth=2", "--games", "400", "--batch", "4", "--sprt", "--elo0", "200", "--elo1", "300")
        out = self.match(folder, *argv).communicate(timeout=120)[0]
        self.assertIn("H0 accepted", out)
        with open(os.path.join(folder, "state.json")) as fh:
            done = json.load(fh)["done"]
        pent = [sum(r["pentanomial"][i] for r in done.values()) for i in range(5)]
        self.assertLess(sum(pent), 40)
        self.assertLessEqual(sprt.llr(pent, 200, 300), sprt.bounds(0.05, 0.05)[0])
        again = self.match(folder, *argv).communicate(timeout=60)[0]
        self.assertIn("resumed: %d batches counted" % len(done), again)
        self.assertNotIn("batch ", again.replace("batches counted", ""))

    def test_games_chunks_write_their_positions_once(self):
        # Two chunks of the games step (against the previous weights): each
        # leaves its positions and log, and a second start plays nothing.
        folder = os.path.join(self.tmp.name, "chunks")
        argv = [sys.executable, FARM, "chunks", "--dir", folder, "--chunks", "2", "--depth", "2", "--rounds", "1",
                "--openings-per-chunk", "2", "--prev", os.path.join(ROOT, "Parameters.txt"),
                "--binary", os.path.join(BUILD, "tovrik"), "--selfplay", os.path.join(BUILD, "tovrik-selfplay")]
        env = dict(ENV, FARM=self.address)
        first = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=120)
        self.assertEqual(first.returncode, 0, first.stdout + first.stderr)
        for k in (0, 1):
            with open(os.path.join(folder, "chunk-%d.txt" % k)) as fh:
                lines = fh.read().splitlines()
            self.assertTrue(lines and all(re.fullmatch(r".+ \| (1|0|0\.5)", line) for line in lines), k)
            with open(os.path.join(folder, "chunk-%d.log" % k)) as fh:
                self.assertEqual(len(re.findall(r"^game ", fh.read(), re.M)), 4)
        again = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(again.returncode, 0, again.stdout + again.stderr)
        self.assertNotIn("games chunk", again.stdout)

    def test_unreachable_scheduler_is_one_line(self):
        folder = os.path.join(self.tmp.name, "nowhere")
        proc = self.match(folder, "--games", "4", farm="tcp://127.0.0.1:9")
        out = proc.communicate(timeout=60)[0]
        self.assertEqual(proc.returncode, 2, out)
        self.assertIn("farm: cannot reach the Dask scheduler at tcp://127.0.0.1:9", out)
        self.assertNotIn("Traceback", out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
