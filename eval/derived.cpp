// Expansion of the weights into curves and square tables, with the count of
// the entries a load had to clamp.
#include "eval/derived.h"

#include <cmath>


namespace {

// Multiplies small fixed profiles by a few tunable factors to fill whole curves and 64-entry
// tables. Each entry passes through truncWeight, which turns it into a bounded integer and marks
// the log when it had to step in. Many tables then go through centreTable, so they express
// differences between squares and not a hidden bonus for owning the piece. Once a weight's
// expansion is done, nameFinishedWeight turns the mark into a count and clears it for the next
// weight.
constexpr int PassedRankScale[8] = {0, 0, 0, 10, 30, 60, 100, 100};
constexpr int CentreProfile[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
constexpr int KnightProfile[8] = {-4, -2, 0, 1, 1, 0, -2, -4};
constexpr int KnightAdvance[8] = {-2, -1, 0, 1, 2, 3, 2, 1};
constexpr int RookFileProfile[8] = {-2, -1, 0, 1, 1, 0, -1, -2};
constexpr int KingFileProfile[8] = {3, 4, 2, 0, 0, 2, 4, 3};
constexpr int KingRankProfile[4] = {0, -1, -3, -5};
constexpr int OutpostFileProfile[4] = {0, 0, 1, 2};
constexpr int OutpostRankProfile[8] = {0, 0, 0, 1, 5, 3, 0, -1};

inline int32_t clamped(ClampLog& log, int32_t limit) {
    log.inWeight = true;
    return limit;
}

// Coordinates of diagram entry t.
struct DiagramSquare {
    int f, row, r, e, fe;
};
// Entry 0 is the far left corner as White sees it, so r counts ranks from White's side. Both e and
// fe are distances to the nearest edge, 0 to 3: t = 10 gives f 2, row 1, r 6, e 1, fe 2.
inline DiagramSquare diagram(int t) {
    DiagramSquare d;
    d.f = t % 8;
    d.row = t / 8;
    d.r = 7 - d.row;
    d.e = d.row < 7 - d.row ? d.row : 7 - d.row;
    d.fe = d.f < 7 - d.f ? d.f : 7 - d.f;
    return d;
}

// pow that never yields NaN for a negative base: the power of |b| with b's sign.
double signedPow(double b, double z) {
    // A negative base with a fractional exponent is the case repaired: -4 to the 0.5 becomes -2.
    // Whole exponents keep pow's own result, so -2 squared is 4.
    double p = std::pow(b, z);
    if (std::isnan(p) && b < 0) p = -std::pow(-b, z);
    return p;
}

}  // namespace

int32_t truncWeight(ClampLog& log, double v) {
    // NaN fails both comparisons below, and converting it or an out-of-range value to int32_t is
    // undefined, so these tests must come before the cast. The cast drops the fraction towards
    // zero.
    if (std::isnan(v)) return clamped(log, 0);
    if (v > double(WeightLimit)) return clamped(log, WeightLimit);
    if (v < -double(WeightLimit)) return clamped(log, -WeightLimit);
    return int32_t(v);
}

// Takes 64 bits so that a difference of two weights cannot overflow before it is tested.
int32_t clampWeight(ClampLog& log, int64_t v) {
    if (v > WeightLimit) return clamped(log, WeightLimit);
    if (v < -int64_t(WeightLimit)) return clamped(log, -WeightLimit);
    return int32_t(v);
}

// Call once after each weight's expansion. Several clamped entries count as one weight, and first
// keeps the earliest name.
void nameFinishedWeight(ClampLog& log, const char* name) {
    if (!log.inWeight) return;
    log.inWeight = false;
    if (log.weights++ == 0) log.first = name;
}

// Needs n above zero. Division truncates, so a small remainder can stay: 1, 2, 4 has mean 2 and
// becomes -1, 0, 2.
void centreTable(ClampLog& log, int32_t* table, int n) {
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) sum += table[i];
    int64_t q = sum / n;
    for (int i = 0; i < n; ++i) table[i] = clampWeight(log, int64_t(table[i]) - q);
}

void expandPerRank(ClampLog& log, int32_t out[8], double x) {
    for (int r = 0; r < 8; ++r) out[r] = truncWeight(log, x * PassedRankScale[r]);
}

void expandFactorList(ClampLog& log, int32_t* out, const int32_t* base, int n, double x, bool floorAtZero) {
    for (int i = 0; i < n; ++i) {
        double v = base[i] * x;
        // A floored value is an ordinary zero and leaves no mark in the log, while NaN without the
        // floor is logged by truncWeight.
        if (floorAtZero && !(v >= 0)) v = 0;  // also catches NaN
        out[i] = truncWeight(log, v);
    }
}

void expandAttackCurve(ClampLog& log, int32_t out[16], double x, double y, double z) {
    out[0] = out[1] = 0;
    // The curve starts at two attackers with base 0: x = 2, y = 2, z = 3 gives 3 at n = 2 and 2 *
    // 9 + 3 = 21 at n = 5.
    for (int n = 2; n < 16; ++n) out[n] = truncWeight(log, x * std::pow(double(n - 2), y) + z);
}

void expandDefenderCurve(ClampLog& log, int32_t out[8], double x, double y, double z) {
    // Scaling by 30 before truncation keeps fractions: 0.75 becomes 22, where truncating first
    // would give 0.
    for (int n = 0; n < 8; ++n) out[n] = truncWeight(log, (x * std::pow(double(n), y) + z) * 30);
}

void expandMobilityCurve(ClampLog& log, int32_t* out, int n, double x, double y) {
    for (int i = 0; i < n; ++i) out[i] = truncWeight(log, x * std::pow(double(i), y));
    // Makes average mobility neutral: 0, 4, 8, 12, 16 becomes -8, -4, 0, 4, 8.
    centreTable(log, out, n);
}

void expandNearnessCurve(ClampLog& log, int32_t out[15], double x, double y, double z) {
    // The minus sign makes larger n worth less for positive x and z. Entries with n below y have a
    // negative base, hence signedPow.
    for (int n = 0; n < 15; ++n) out[n] = truncWeight(log, -(x * signedPow(n - y, z)));
    centreTable(log, out, 15);
}

void expandPawnTable(ClampLog& log, int32_t out[64], double x, double y) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight(log, CentreProfile[d.f] * x + PassedRankScale[d.r] * y);
    }
}

void expandKnightOpening(ClampLog& log, int32_t out[64], double x, double y) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight(log, KnightProfile[d.f] * x + KnightProfile[d.r] * x + KnightAdvance[d.r] * y);
    }
    // The far corners: a knight there is nearly out of play.
    out[0] = clampWeight(log, int64_t(out[0]) - 100);
    out[7] = clampWeight(log, int64_t(out[7]) - 100);
    // Centring after the corner cut spreads those 200 points, lifting the table by about 3 per
    // square.
    centreTable(log, out, 64);
}

void expandKnightEndgame(ClampLog& log, int32_t out[64], double x) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight(log, KnightProfile[d.r] * x + KnightProfile[d.f] * x);
    }
    centreTable(log, out, 64);
}

// Leaves the table uncentred so callers can add their own terms before centring.
static void crossTable(ClampLog& log, int32_t out[64], double x) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight(log, CentreProfile[d.r] * x + CentreProfile[d.f] * x);
    }
}

void expandBishopOpening(ClampLog& log, int32_t out[64], double x, double y, double z) {
    crossTable(log, out, x);
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        if (d.r == 0) out[t] = truncWeight(log, out[t] - y);
        // This and the next line reward the two long diagonals, which share no square. Each
        // adjustment truncates again, so fractions of y and z do not add up.
        if (d.row == 7 - d.f) out[t] = truncWeight(log, out[t] + z);
        if (d.row == d.f) out[t] = truncWeight(log, out[t] + z);
    }
    centreTable(log, out, 64);
}

void expandCentredCross(ClampLog& log, int32_t out[64], double x) {
    crossTable(log, out, x);
    centreTable(log, out, 64);
}

void expandRookOpening(ClampLog& log, int32_t out[64], double x, double y) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        // A positive y lowers the advanced ranks, by 100 * y on the last two.
        out[t] = truncWeight(log, RookFileProfile[d.f] * x - PassedRankScale[d.r] * y);
    }
    centreTable(log, out, 64);
}

void expandRookEndgame(ClampLog&, int32_t out[64]) {
    for (int t = 0; t < 64; ++t) out[t] = 0;
}

void expandQueenOpening(ClampLog& log, int32_t out[64], double x, double y) {
    crossTable(log, out, x);
    for (int t = 0; t < 64; ++t)
        if (diagram(t).r == 0) out[t] = truncWeight(log, out[t] - y);
    centreTable(log, out, 64);
}

void expandKingOpening(ClampLog& log, int32_t out[64], double x, double y) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight(log, KingFileProfile[d.f] * x + KingRankProfile[d.e] * y);
    }
    centreTable(log, out, 64);
}

void expandKingEndgame(ClampLog& log, int32_t out[64], double x, double y) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        // Subtracting the negative rank profile reverses the opening's preference: for positive y,
        // the middle ranks gain 5 * y here and lose it there.
        out[t] = truncWeight(log, (CentreProfile[d.f] + CentreProfile[d.row]) * x - KingRankProfile[d.e] * y);
    }
    centreTable(log, out, 64);
}

void expandOutpostTable(ClampLog& log, int32_t out[64], double x, double y) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        // Left uncentred, so these entries act as plain bonuses. With x = 3 and y = 2, a central
        // file on r = 4 gets 2 * 3 + 5 * 2 = 16.
        out[t] = truncWeight(log, OutpostFileProfile[d.fe] * x + OutpostRankProfile[d.r] * y);
    }
}
