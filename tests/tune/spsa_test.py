#!/usr/bin/env python3
"""The pure parts of tools/weights/spsa.py: the weights writer (round trip, exact
spans, the loader's bound), the group factors, the update rule's sign and
bounds, and the mean of a run's snapshots. TOVRIK_TUNE names the
tovrik-tune binary; no game is played."""
import os
import random
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SHIPPED = os.path.join(ROOT, "Parameters.txt")
TUNE = os.environ.get("TOVRIK_TUNE", os.path.join(ROOT, "build", "tovrik-tune"))
ENGINE = os.environ.get("TOVRIK_ENGINE", os.path.join(ROOT, "build", "tovrik"))

sys.path.insert(0, os.path.join(ROOT, "tools"))
from lib.uci_process import UciProcess  # noqa: E402
from weights import spsa  # noqa: E402


def shipped():
    return spsa.describe(TUNE, SHIPPED)


class Writer(unittest.TestCase):
    def test_nothing_moved_gives_the_file_back_byte_for_byte(self):
        text, numbers = shipped()
        with open(SHIPPED, "rb") as fh:
            original = fh.read()
        self.assertEqual(spsa.rewrite(text, numbers, [n["value"] for n in numbers]).encode("latin-1"), original)
        # All factors at 1 in the group stage write every number unchanged as well.
        state = {"stage": "groups"}
        state.update(spsa.tuned_space("groups", numbers, spsa.engine_groups(ENGINE)))
        self.assertEqual(spsa.raw_values(state, numbers, state["theta"]), [n["value"] for n in numbers])

    def test_moved_numbers_read_back_and_nothing_else_changes(self):
        text, numbers = shipped()
        values = [n["value"] for n in numbers]
        rng = random.Random(5)
        moved = set(rng.sample(range(len(numbers)), 20))
        for i in moved:
            values[i] = round(values[i] + rng.choice((-1, 1)) * rng.uniform(0.001, 3), 3)
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "Parameters.txt")
            with open(path, "wb") as fh:
                fh.write(spsa.rewrite(text, numbers, values).encode("latin-1"))
            text2, numbers2 = spsa.describe(TUNE, path)
        self.assertEqual([n["value"] for n in numbers2], values)
        self.assertEqual([n["label"] for n in numbers2], [n["label"] for n in numbers])
        # Outside the numbers' spans the text is the same.
        strip = lambda t, ns: "".join(t[a["start"] + a["length"]:b["start"]] for a, b in zip(ns, ns[1:]))
        self.assertEqual(strip(text2, numbers2), strip(text, numbers))

    def test_moved_lists_what_moved_by_a_quarter_of_its_range_or_size(self):
        text, numbers = shipped()
        values = [n["value"] for n in numbers]
        live = [i for i, n in enumerate(numbers) if n["value"] and n["hi"] > n["lo"]]
        far, big, small = live[0], live[1], live[2]
        span = numbers[far]["hi"] - numbers[far]["lo"]
        # Towards its farther bound, which is at least half the range away.
        toward_lo = values[far] - numbers[far]["lo"] > numbers[far]["hi"] - values[far]
        values[far] = round(values[far] + (-0.3 if toward_lo else 0.3) * span, 3)
        values[big] = round(values[big] * 1.5, 3)
        values[small] = round(values[small] * 1.01, 3)
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "moved.txt")
            with open(path, "wb") as fh:
                fh.write(spsa.rewrite(text, numbers, values).encode("latin-1"))
            table = spsa.moved(TUNE, SHIPPED, path)
        listed = [line.split(" | ")[0][2:] for line in table.splitlines() if line.startswith("| ") and
                  not line.startswith("| number")]
        self.assertEqual(sorted(listed), sorted([numbers[far]["label"], numbers[big]["label"]]))
        self.assertTrue(table.startswith("3 of %d numbers moved; 1 by more than a quarter of their range"
                                         % len(numbers)), table)

    def test_number_format(self):
        for value, written in ((0.0, "0"), (-0.0001, "0"), (-8.0, "-8"), (1.5, "1.5"), (0.1234, "0.123"),
                               (-30.3059, "-30.306"), (205.0, "205"), (1e-4, "0")):
            self.assertEqual(spsa.format_number(value), written, value)

    def test_a_weight_past_the_loaders_bound_keeps_its_fallback(self):
        # The defender curve sits on the bound: scaled up, the loader would clamp it.
        text, numbers = shipped()
        base = [n["value"] for n in numbers]
        values = [v * 1.2 for v in base]
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "Parameters.txt")
            written, kept = spsa.write_unclamped(TUNE, path, text, numbers, values, [base])
            self.assertIsNone(spsa.clamped(TUNE, path))
        self.assertEqual(kept, {"NON_PAWN_DEFENDER_VALUE"})
        for i, n in enumerate(numbers):
            expected = base[i] if n["label"].startswith("NON_PAWN_DEFENDER_VALUE") else values[i]
            self.assertEqual(written[i], expected, n["label"])


class Spaces(unittest.TestCase):
    def test_groups_are_disjoint_and_leave_out_inert_numbers_and_exponents(self):
        _, numbers = shipped()
        space = spsa.tuned_space("groups", numbers, spsa.engine_groups(ENGINE))
        self.assertTrue(8 <= len(space["names"]) <= 15)
        seen = set()
        for members in space["members"]:
            self.assertTrue(members)
            for i in members:
                self.assertNotIn(i, seen, numbers[i]["label"])
                seen.add(i)
                self.assertFalse(numbers[i]["inert"], numbers[i]["label"])
                self.assertNotIn(numbers[i]["kind"], "eW", numbers[i]["label"])

    def test_numbers_stage_leaves_out_the_inert_weights(self):
        _, numbers = shipped()
        space = spsa.tuned_space("numbers", numbers)
        inert = {spsa.weight_name(n["label"]) for n in numbers if n["inert"]}
        self.assertEqual(len(inert), 9)
        self.assertFalse({spsa.weight_name(n) for n in space["names"]} & inert)
        self.assertFalse(set(spsa.WATCH) - set(space["names"]))
        for i, c, lo, hi in zip(space["index"], space["c"], space["lo"], space["hi"]):
            self.assertLessEqual(lo, numbers[i]["value"])
            self.assertGreaterEqual(hi, numbers[i]["value"])
            self.assertTrue(0 < c <= (hi - lo) / 10, numbers[i]["label"])


class Rule(unittest.TestCase):
    def test_update_follows_the_winning_side_within_the_bounds(self):
        settings = {"a": 1.0, "A": 10}
        c = [0.1, 2.0, 0.5]
        lo, hi = [0.0, -400.0, 0.0], [2.0, 0.0, 1.0]
        theta = [1.0, -10.0, 0.99]
        ak, ck = spsa.gains(settings, 0, c)
        delta = [1, -1, 1]
        plus, minus = spsa.perturbed(theta, ck, delta, lo, hi)
        self.assertGreater(plus[0], minus[0])
        self.assertLess(plus[1], minus[1])
        self.assertEqual(plus[2], 1.0)  # held at the bound
        # The plus side won the pair: every number moves towards it.
        up = spsa.updated(theta, ak, ck, delta, 2, lo, hi)
        self.assertGreater(up[0], theta[0])
        self.assertLess(up[1], theta[1])
        self.assertLessEqual(up[2], hi[2])
        # The minus side won: the other way, by the same amount.
        down = spsa.updated(theta, ak, ck, delta, -2, lo, hi)
        self.assertAlmostEqual(up[0] - theta[0], theta[0] - down[0])
        self.assertEqual(spsa.updated(theta, ak, ck, delta, 0, lo, hi), theta)
        # Moves are in proportion to each number's c.
        self.assertAlmostEqual((up[1] - theta[1]) / c[1], -(up[0] - theta[0]) / c[0])
        # Gains fall with the step.
        ak9, ck9 = spsa.gains(settings, 999, c)
        self.assertTrue(all(a9 < a for a9, a in zip(ak9, ak)))
        self.assertTrue(all(c9 < c0 for c9, c0 in zip(ck9, ck)))

    def test_perturbations_and_openings_follow_the_seed(self):
        self.assertEqual(spsa.perturbation(3, 17, 50), spsa.perturbation(3, 17, 50))
        self.assertNotEqual(spsa.perturbation(3, 17, 50), spsa.perturbation(3, 18, 50))
        self.assertNotEqual(spsa.perturbation(3, 17, 50), spsa.perturbation(4, 17, 50))
        # Each round of the openings plays every one once.
        for cycle in range(3):
            self.assertEqual(sorted(spsa.opening_of(3, 59 * cycle + i, 59) for i in range(59)), list(range(59)))


class Average(unittest.TestCase):
    def test_the_mean_of_the_snapshots_from_a_step_on_is_written_as_a_weights_file(self):
        text, numbers = shipped()
        space = spsa.tuned_space("groups", numbers, spsa.engine_groups(ENGINE))
        k = len(space["theta"])
        with tempfile.TemporaryDirectory() as workdir:
            with open(SHIPPED, "rb") as src, open(os.path.join(workdir, "start.txt"), "wb") as dst:
                dst.write(src.read())
            os.makedirs(os.path.join(workdir, "snapshots"))
            # Step 0 is left out; the current state (step 120) has no snapshot yet.
            for done, factor in ((0, 2.0), (50, 0.9), (100, 1.0), (120, 0.95)):
                state = dict(space, stage="groups", done=done, theta=[factor] * (k - 1) + [1.0],
                             watch=space["names"])
                path = "state.json" if done == 120 else os.path.join("snapshots", "state-%06d.json" % done)
                spsa.save_json(os.path.join(workdir, path), state)
            line = spsa.average(TUNE, workdir, 50)
            _, written = spsa.describe(TUNE, os.path.join(workdir, "average.txt"))
        self.assertTrue(line.startswith("mean of 3 snapshots, steps 50 to 120: pst=0.95 "), line)
        mean = sum((0.9, 1.0, 0.95)) / 3  # as the tool sums them, in step order
        expected = spsa.raw_values(state, numbers, [mean] * (k - 1) + [1.0])
        self.assertEqual([n["value"] for n in written], expected)
        self.assertNotEqual(expected, [n["value"] for n in numbers])


class Resume(unittest.TestCase):
    def test_a_state_carried_to_a_new_folder_gets_what_the_folder_lacks(self):
        with tempfile.TemporaryDirectory() as tmp:
            sources = {}
            for name in ("engine", "tune", "params", "openings", "fastchess"):
                sources[name] = os.path.join(tmp, name)
                with open(sources[name], "w") as fh:
                    fh.write(name)
            workdir = os.path.join(tmp, "stage2")
            os.makedirs(workdir)
            with open(os.path.join(workdir, "start.txt"), "w") as fh:
                fh.write("kept")
            args = type("Args", (), dict(sources))()
            state = {"settings": {"openings": os.path.join(tmp, "gone", "openings.epd"),
                                  "fastchess": sources["fastchess"]}}
            spsa.restore_workdir(args, workdir, state, os.path.join(workdir, "spsa.log"))
            for target, text in (("bin/tovrik", "engine"), ("bin/tovrik-tune", "tune"), ("start.txt", "kept")):
                with open(os.path.join(workdir, target)) as fh:
                    self.assertEqual(fh.read(), text, target)
            # A path that still exists is kept; a lost one takes the command line's.
            self.assertEqual(state["settings"], {"openings": sources["openings"], "fastchess": sources["fastchess"]})


class Sides(unittest.TestCase):
    def test_a_side_sends_its_moved_numbers_and_the_engine_holds_them(self):
        _, numbers = shipped()
        values = [n["value"] for n in numbers]
        label = {n["label"]: i for i, n in enumerate(numbers)}
        values[label["PawnOpening.0"]] = 9.25
        values[label["EG_DOUBLED_PAWN_PENALTY"]] = -12.5
        options = spsa.side_options(numbers, values)
        self.assertEqual(sorted(options), ["option.EG_DOUBLED_PAWN_PENALTY=-12.5", "option.PawnOpening.0=9.25"])
        engine = UciProcess([ENGINE], cwd=ROOT)
        engine.start(o[len("option."):] for o in options)
        engine.send("weights")
        engine.send("quit")
        held = {}
        for line in engine.read_to_end():
            f = line.split(", ")
            if len(f) == 7 and f[1] == "float":
                held[f[0]] = float(f[2])
        self.assertTrue(held)
        for name, v in held.items():
            self.assertEqual(v, values[label[name]], name)


if __name__ == "__main__":
    unittest.main(verbosity=1)
