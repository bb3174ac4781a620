// The win/draw/loss model. The win rate of a score s at phase p is the
// logistic 1 / (1 + exp(-(s - a[p]) / b[p])), the loss rate the same of -s,
// and the draw rate what remains: a[p] is the score at which a win becomes
// as likely as not, b[p] how fast the rate turns with the score. Both
// tables come from tools/measure/wdl-fit.py (reports/wdl/ holds its summary), which
// evaluates this same integer logistic for its held-out figures.
#include "uci/wdl.h"

#include "search/score.h"

namespace {

constexpr int32_t PhaseCount = 25;

// Fitted on 960 of Tovrik's self-play games (data/wdl-summary.tsv,
// reports/wdl/), in centipawns.
constexpr int32_t WinScore[PhaseCount] = {
    96, 99, 102, 106, 109, 113, 117, 121, 125, 129, 133, 137, 141,
    146, 150, 155, 159, 164, 169, 174, 179, 184, 189, 195, 200,
};
constexpr int32_t Spread[PhaseCount] = {
    131, 128, 126, 123, 121, 118, 116, 114, 111, 109, 107, 104, 102,
    100, 98, 96, 94, 92, 90, 88, 87, 85, 83, 81, 80,
};

// 10000 / (1 + exp(-k / 8)) for k = 0..96, rounded; linear in between.
constexpr int32_t LogisticStep = 32;  // 1/8 in units of 1/256
constexpr int32_t LogisticSize = 97;
constexpr int32_t Logistic[LogisticSize] = {
    5000, 5312, 5622, 5927, 6225, 6514, 6792, 7058, 7311, 7549, 7773, 7982, 8176, 8355, 8520, 8670,
    8808, 8933, 9047, 9149, 9241, 9325, 9399, 9466, 9526, 9579, 9627, 9669, 9707, 9740, 9770, 9797,
    9820, 9841, 9859, 9876, 9890, 9903, 9914, 9924, 9933, 9941, 9948, 9954, 9959, 9964, 9968, 9972,
    9975, 9978, 9981, 9983, 9985, 9987, 9988, 9990, 9991, 9992, 9993, 9994, 9994, 9995, 9996, 9996,
    9997, 9997, 9997, 9998, 9998, 9998, 9998, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999,
    10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000,
    10000,
};

// The logistic of x / 256, in units of 1/10000.
int32_t logistic(int64_t x) {
    const int64_t magnitude = x < 0 ? -x : x;
    const int64_t k = magnitude / LogisticStep;
    int32_t v = 10000;
    if (k < LogisticSize - 1) {
        const int32_t fraction = int32_t(magnitude % LogisticStep);
        v = Logistic[k] + (Logistic[k + 1] - Logistic[k]) * fraction / LogisticStep;
    }
    return x < 0 ? 10000 - v : v;
}

int32_t rate(int32_t score, int32_t phase) {
    const int64_t x = (int64_t(score) - WinScore[phase]) * 256 / Spread[phase];
    return (logistic(x) + 5) / 10;
}

}  // namespace

WdlPermille wdlFromScore(int32_t score, int32_t phase) {
    if (score >= ScoreMateBound) return {1000, 0, 0};
    if (score <= -ScoreMateBound) return {0, 0, 1000};
    if (phase < 0) phase = 0;
    if (phase > PhaseCount - 1) phase = PhaseCount - 1;
    const int32_t win = rate(score, phase);
    const int32_t loss = rate(-score, phase);
    const int32_t draw = 1000 - win - loss;
    if (draw >= 0) return {win, draw, loss};
    // Rounding, or a win score below 0, can leave no room for draws.
    return {win + draw / 2, 0, 1000 - win - draw / 2};
}
