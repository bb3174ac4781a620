// The fit: evaluations of the samples on several threads, losses, K and the
// teacher blend, and the Adam and coordinate walks over the numbers.
#include "tools/cpp/tune/fitter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "eval/derived.h"
#include "eval/evaluate.h"
#include "eval/material.h"

namespace {

// Gives the expected score for White between 0 and 1. At k = 1 a cp of 0 gives 0.5 and a cp of 400
// gives 1 / (1 + 0.1), about 0.909; a larger k makes the curve steeper.
double sigmoid(double k, double cp) { return 1.0 / (1.0 + std::pow(10.0, -k * cp / 400.0)); }

int whiteEval(TuneWorker& w, const Sample& s, const EvalTables& t) {
    Position& pos = *w.pos;
    // The sample holds the leading bytes of a Position, as readSamples saved them, so no FEN is
    // parsed during a fit. The table is attached after the copy because the copy overwrites those
    // bytes with what was there at loading time.
    std::memcpy(static_cast<void*>(&pos), s.bytes, SampleBytes);
    usePieceSquareTable(pos, &t.pst);
    const int v = evaluate(pos, t, *w.cache, FullWindowLow, FullWindowHigh);
    // The score is for the side to move, while results and targets are for White, so a -30 with
    // Black to move becomes +30.
    return pos.sideToMove == White ? v : -v;
}

// Mean squared error against the targets (or the game results) of set[from, from + evals.size()).
double lossOf(const std::vector<Sample>& set, size_t from, const std::vector<int>& evals, double k,
              bool results = false) {
    // evals[i] belongs to set[from + i], so the evaluations must come from evaluateRange with the
    // same set and the same from.
    double sum = 0;
    for (size_t i = 0; i < evals.size(); ++i) {
        const Sample& s = set[from + i];
        const double d = (results ? s.result : s.target) - sigmoid(k, evals[i]);
        sum += d * d;
    }
    return evals.empty() ? 0 : sum / double(evals.size());
}

// Golden-section search of a loss over the scale 0.2 to 3.
template <class F>
double goldenSection(F loss) {
    // Each round keeps about 0.618 of the bracket, so 40 rounds shrink the width of 2.8 to about
    // 1e-8. The first probes are near 1.27 and 1.93. The method needs a loss with a single minimum
    // in the bracket; if the minimum lies outside, the answer ends up next to 0.2 or 3.
    double a = 0.2, b = 3.0;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 40; ++i) {
        const double c = b - g * (b - a), d = a + g * (b - a);
        // With one minimum, a lower loss at c means that it cannot lie above d, so that end is
        // dropped; otherwise the part below c goes.
        if (loss(c) < loss(d)) b = d;
        else a = c;
    }
    return (a + b) / 2;
}

// LAMBDA times the mean squared relative change (change over the number's
// first step), so that weights the data hardly sees stay near their start.
double penalty(const Tuner& tuner, const std::vector<double>& v) {
    // With a positive lambda, start and firstStep must both hold ParameterCount entries.
    if (tuner.lambda <= 0) return 0;
    double sum = 0;
    int n = 0;
    for (int i = 0; i < ParameterCount; ++i)
        if (tuner.firstStep[size_t(i)] > 0) {
            // A number that began at 20 with a first step of 2 and now stands at 26 has moved 3
            // steps and adds 9. Numbers with a first step of 0 are left out of both the sum and
            // the mean, which also avoids dividing by zero.
            const double d = (v[size_t(i)] - tuner.start[size_t(i)]) / tuner.firstStep[size_t(i)];
            sum += d * d;
            ++n;
        }
    return n ? tuner.lambda * sum / n : 0;
}

bool writeOutput(const FitRun& run) {
    // Each write starts again from the initial text and its original numbers, so repeated writes
    // during a run do not build on one another.
    if (writeText(run.outPath, rewriteNumbers(run.text, run.original, run.v))) return true;
    std::fprintf(stderr, "cannot write %s\n", run.outPath.c_str());
    return false;
}

// The walks ask this only between units of work, so an Adam step or the walk of one number that
// has begun still finishes, and a run can go somewhat past its cap.
bool outOfTime(const FitRun& run) { return secondsSince(run.t0) >= run.minutes * 60; }

}  // namespace

// Builds every table once, so that apply need only rebuild those that depend on the weights. The
// workers are left empty and must be added before anything is evaluated.
Tuner::Tuner() : tables(new EvalTables()) { buildEvalTables(*tables); }

// Assigns into scratch rather than into tables, so a candidate can be tested without disturbing
// the weights in force. It does overwrite numbers, which apply fills afresh before using it.
const char* Tuner::clampedWeight(const std::vector<double>& v) {
    for (int i = 0; i < ParameterCount; ++i) numbers->values[i] = v[size_t(i)];
    numbers->count = ParameterCount;
    return assignParameters(*scratch, *numbers).first;
}

// The order matters: the derived tables are computed from the newly assigned weights, and the pawn
// caches are emptied because their entries were scored under the old ones. No evaluating thread
// may be running meanwhile.
void Tuner::apply(const std::vector<double>& v) {
    numbers->count = ParameterCount;
    for (int i = 0; i < ParameterCount; ++i) numbers->values[i] = v[size_t(i)];
    assignParameters(tables->weights, *numbers);
    buildWeightTables(*tables);
    for (auto& w : workers) clearPawnCache(*w->cache);
}

void Tuner::evaluateRange(const std::vector<Sample>& set, size_t from, size_t to, std::vector<int>& evals) {
    // Sized before the threads start, so the vector is not reallocated while they write to their
    // separate elements.
    evals.resize(to - from);
    const size_t n = workers.size(), count = to - from;
    std::vector<std::thread> threads;
    for (size_t t = 0; t < n; ++t)
        threads.emplace_back([&, t] {
            // The integer bounds cover the range without gap or overlap: 10 samples on 4 workers
            // split at 0, 2, 5, 7 and 10. Thread t uses only worker t, so no position or cache is
            // shared.
            const size_t a = count * t / n, b = count * (t + 1) / n;
            for (size_t i = a; i < b; ++i) evals[i] = whiteEval(*workers[t], set[from + i], *tables);
        });
    // Waiting here lets the caller read evals and change the tables again.
    for (auto& th : threads) th.join();
}

void Tuner::evaluateAll(const std::vector<Sample>& set, std::vector<int>& evals) {
    evaluateRange(set, 0, set.size(), evals);
}

// Leaves v in force in the tables afterwards. The penalty covers all of v whatever the slice, so
// losses of two candidates are comparable only over the same slice.
double Tuner::rangeLoss(const std::vector<double>& v, size_t from, size_t to) {
    apply(v);
    std::vector<int> evals;
    evaluateRange(train, from, to, evals);
    return lossOf(train, from, evals, K) + penalty(*this, v);
}

double Tuner::trainLoss(const std::vector<double>& v) { return rangeLoss(v, 0, train.size()); }

// One evaluation of the test set serves both losses. The penalty is left out, so these figures
// show only the fit to the positions.
void Tuner::testLoss(const std::vector<double>& v, double& target, double& results) {
    apply(v);
    std::vector<int> evals;
    evaluateAll(test, evals);
    target = lossOf(test, 0, evals, K);
    results = lossOf(test, 0, evals, K, true);
}

void Tuner::fitK(const std::vector<double>& v) {
    apply(v);
    std::vector<int> evals;
    // The evaluations do not depend on K, so they are computed once and the search repeats only
    // the cheap loss. The targets must already be final, since K is fitted to them.
    evaluateAll(train, evals);
    K = goldenSection([&](double k) { return lossOf(train, 0, evals, k); });
}

double Tuner::blendTargets(double blend) {
    std::vector<const Sample*> scored;
    for (const Sample& s : train)
        if (!std::isnan(s.teacher)) scored.push_back(&s);
    // This scale is separate from K: it turns the teacher's scores, not our evaluations, into
    // expected results. It is fitted on the training set alone and then applied to the test set
    // too.
    double scale = 0;
    if (!scored.empty())
        scale = goldenSection([&](double k) {
            double sum = 0;
            for (const Sample* s : scored) {
                const double d = s->result - sigmoid(k, s->teacher);
                sum += d * d;
            }
            return sum / double(scored.size());
        });
    // With a blend of 0.7, a won game and a teacher expectation of 0.6, the target is 0.7 + 0.3 *
    // 0.6 = 0.88. A sample without a teacher score keeps its plain result.
    for (std::vector<Sample>* set : {&train, &test})
        for (Sample& s : *set)
            s.target = std::isnan(s.teacher) ? s.result
                                             : float(blend * s.result + (1 - blend) * sigmoid(scale, s.teacher));
    return scale;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Adam in units of each number's first step, so that one rate suits all
// kinds; each derivative is a central difference of one step over the
// current slice of the training set, the slices taken in turn.
bool adamFit(FitRun& run, int steps, size_t batch, double rate) {
    Tuner& tuner = run.tuner;
    std::vector<double>& v = run.v;
    const std::vector<Range>& ranges = run.ranges;
    double heldTarget, heldResults;
    std::vector<double> m(ParameterCount, 0), s2(ParameterCount, 0);
    const double beta1 = 0.9, beta2 = 0.999, eps = 1e-8;
    // A batch larger than the training set means that every step uses the whole set.
    const size_t slice = std::min(batch, tuner.train.size());
    size_t from = 0;
    for (int step = 1; step <= steps && !outOfTime(run); ++step) {
        // Slices keep one size, so a shorter tail is passed over: with 1000 samples and a slice of
        // 300 they start at 0, 300, 600 and then 0 again.
        if (from + slice > tuner.train.size()) from = 0;
        const size_t to = from + slice;
        const auto s0 = std::chrono::steady_clock::now();
        std::vector<double> grad(ParameterCount, 0);
        for (int i = 0; i < ParameterCount; ++i) {
            const Range& r = ranges[size_t(i)];
            if (r.step <= 0) continue;
            std::vector<double> up = v, down = v;
            up[size_t(i)] = std::min(r.hi, v[size_t(i)] + r.step);
            down[size_t(i)] = std::max(r.lo, v[size_t(i)] - r.step);
            // The distance between the two probes in steps: 2 in the interior, less at a bound.
            // With v = 0, lo = 0 and a step of 2 the probes are 2 and 0 and the width is 1, so the
            // quotient is still a change per step. A width of 0 leaves the derivative at 0.
            const double width = (up[size_t(i)] - down[size_t(i)]) / r.step;
            if (width <= 0) continue;
            grad[size_t(i)] = (tuner.rangeLoss(up, from, to) - tuner.rangeLoss(down, from, to)) / width;
        }
        // The numbers move only after all derivatives are known, so each derivative is taken at
        // the same point.
        for (int i = 0; i < ParameterCount; ++i) {
            const Range& r = ranges[size_t(i)];
            if (r.step <= 0) continue;
            const double g = grad[size_t(i)];
            m[size_t(i)] = beta1 * m[size_t(i)] + (1 - beta1) * g;
            s2[size_t(i)] = beta2 * s2[size_t(i)] + (1 - beta2) * g * g;
            // Corrects for the averages starting at 0. At step 1, m is 0.1 * g and the divisor is
            // 0.1, which gives g back; the first move is therefore about rate times the number's
            // step, whatever the size of g.
            const double mh = m[size_t(i)] / (1 - std::pow(beta1, step));
            const double sh = s2[size_t(i)] / (1 - std::pow(beta2, step));
            // The rate falls linearly to a fifth over the steps, to settle at the end.
            const double now = rate * (1 - 0.8 * double(step - 1) / double(steps));
            const double next = v[size_t(i)] - now * r.step * mh / (std::sqrt(sh) + eps);
            const double old = v[size_t(i)];
            // Three decimals match what rewriteNumbers prints, so the losses are measured on
            // values the output file can hold.
            v[size_t(i)] = std::min(r.hi, std::max(r.lo, std::round(next * 1e3) / 1e3));
            // A move that would take a weight out of the loader's range is undone for this number
            // alone; moves already made in this step stay in v and count in the test.
            if (v[size_t(i)] != old && tuner.clampedWeight(v)) v[size_t(i)] = old;
        }
        from = to;
        if (step % 10 == 0 || step == steps) {
            run.best = tuner.trainLoss(v);
            tuner.testLoss(v, heldTarget, heldResults);
            std::printf("adam %d: training loss %.6f  held-out loss %.6f (results %.6f)  (%.1f s a step, %.0f s)\n",
                        step, run.best, heldTarget, heldResults, secondsSince(s0), secondsSince(run.t0));
            std::fflush(stdout);
            if (!writeOutput(run)) return false;
        }
    }
    // The coordinate walk compares its candidates with run.best, so it must be the full training
    // loss of the final v even when time ran out between reports.
    run.best = tuner.trainLoss(v);
    return true;
}

// One number at a time by its own step, halving steps that stop paying,
// until a pass gains nothing.
bool coordinateWalk(FitRun& run, int passes) {
    // On entry run.best must be the training loss of v, or the first comparisons mean nothing.
    Tuner& tuner = run.tuner;
    std::vector<double>& v = run.v;
    std::vector<Range>& ranges = run.ranges;
    double heldTarget, heldResults;
    for (int pass = 1; pass <= passes && !outOfTime(run); ++pass) {
        const auto p0 = std::chrono::steady_clock::now();
        int changed = 0;
        for (int i = 0; i < ParameterCount && !outOfTime(run); ++i) {
            // A reference, so a halved step carries over to later passes.
            Range& r = ranges[size_t(i)];
            if (r.step <= 0) continue;
            bool improved = false;
            for (int dir : {1, -1}) {
                // Keep walking while the loss keeps falling, a few steps a pass at most.
                for (int walked = 0; walked < 8; ++walked) {
                    std::vector<double> c = v;
                    // Rounded so that repeated steps do not collect binary fractions.
                    const double next = std::round((v[size_t(i)] + dir * r.step) * 1e6) / 1e6;
                    c[size_t(i)] = std::min(r.hi, std::max(r.lo, next));
                    // The candidate equals v when the bound is already reached; trying it would
                    // cost a full evaluation for nothing.
                    if (c[size_t(i)] == v[size_t(i)] || tuner.clampedWeight(c)) break;
                    const double loss = tuner.trainLoss(c);
                    // An equal loss is refused too, so numbers that the data does not see do not
                    // drift.
                    if (loss >= run.best) break;
                    run.best = loss;
                    v = c;
                    improved = true;
                }
                // Downward steps are tried only when the first upward one gained nothing.
                if (improved) break;
            }
            // Only a number that failed in both directions has its step cut: 4 becomes 2, then 1,
            // and stays at a minimum of 1.
            if (improved) ++changed;
            else if (r.step > r.minStep) r.step = std::max(r.minStep, r.step / 2);
        }
        tuner.testLoss(v, heldTarget, heldResults);
        std::printf("pass %d: training loss %.6f  held-out loss %.6f (results %.6f)  %d changed  (%.0f s, %.0f s)\n",
                    pass, run.best, heldTarget, heldResults, changed, secondsSince(p0), secondsSince(run.t0));
        std::fflush(stdout);
        if (!writeOutput(run)) return false;
        // A pass without gains ends the walk only when no step is still above its minimum;
        // otherwise the next pass tries the finer steps.
        bool stepsLeft = false;
        for (const Range& r : ranges) stepsLeft |= r.step > r.minStep;
        if (changed == 0 && !stepsLeft) break;
    }
    return true;
}
