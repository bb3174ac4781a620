// Expansion of the weights into curves and square tables, and the final step
// that turns the square tables into the per-colour PieceSquareTable.
#include "eval/derived.h"

#include <cmath>

#include "board/position.h"
#include "eval/params.h"

namespace {

constexpr int PassedRankScale[8] = {0, 0, 0, 10, 30, 60, 100, 100};
constexpr int CentreProfile[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
constexpr int KnightProfile[8] = {-4, -2, 0, 1, 1, 0, -2, -4};
constexpr int KnightAdvance[8] = {-2, -1, 0, 1, 2, 3, 2, 1};
constexpr int RookFileProfile[8] = {-2, -1, 0, 1, 1, 0, -1, -2};
constexpr int KingFileProfile[8] = {3, 4, 2, 0, 0, 2, 4, 3};
constexpr int KingRankProfile[4] = {0, -1, -3, -5};
constexpr int OutpostFileProfile[4] = {0, 0, 1, 2};
constexpr int OutpostRankProfile[8] = {0, 0, 0, 1, 5, 3, 0, -1};

// Entries clamped since the last weight was named, and the count and name
// of the clamped weights of the current load.
bool clampedSinceMark = false;
int32_t clampedWeights = 0;
const char* firstClampedName = nullptr;

inline int32_t clamped(int32_t limit) {
    clampedSinceMark = true;
    return limit;
}

// Coordinates of diagram entry t.
struct DiagramSquare {
    int f, row, r, e, fe;
};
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
    double p = std::pow(b, z);
    if (std::isnan(p) && b < 0) p = -std::pow(-b, z);
    return p;
}

}  // namespace

int32_t truncWeight(double v) {
    if (std::isnan(v)) return clamped(0);
    if (v > double(WeightLimit)) return clamped(WeightLimit);
    if (v < -double(WeightLimit)) return clamped(-WeightLimit);
    return int32_t(v);
}

int32_t clampWeight(int64_t v) {
    if (v > WeightLimit) return clamped(WeightLimit);
    if (v < -int64_t(WeightLimit)) return clamped(-WeightLimit);
    return int32_t(v);
}

void nameFinishedWeight(const char* name) {
    if (!clampedSinceMark) return;
    clampedSinceMark = false;
    if (clampedWeights++ == 0) firstClampedName = name;
}

const char* takeClampedWeights(int32_t& count) {
    const char* name = firstClampedName;
    count = clampedWeights;
    clampedSinceMark = false;
    clampedWeights = 0;
    firstClampedName = nullptr;
    return count ? name : nullptr;
}

void centreTable(int32_t* table, int n) {
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) sum += table[i];
    int64_t q = sum / n;
    for (int i = 0; i < n; ++i) table[i] = clampWeight(int64_t(table[i]) - q);
}

void expandPerRank(int32_t out[8], double x) {
    for (int r = 0; r < 8; ++r) out[r] = truncWeight(x * PassedRankScale[r]);
}

void expandFactorList(int32_t* out, const int32_t* base, int n, double x, bool floorAtZero) {
    for (int i = 0; i < n; ++i) {
        double v = base[i] * x;
        if (floorAtZero && !(v >= 0)) v = 0;  // also catches NaN
        out[i] = truncWeight(v);
    }
}

void expandAttackCurve(int32_t out[16], double x, double y, double z) {
    out[0] = out[1] = 0;
    for (int n = 2; n < 16; ++n) out[n] = truncWeight(x * std::pow(double(n - 2), y) + z);
}

void expandDefenderCurve(int32_t out[8], double x, double y, double z) {
    for (int n = 0; n < 8; ++n) out[n] = truncWeight((x * std::pow(double(n), y) + z) * 30);
}

void expandMobilityCurve(int32_t* out, int n, double x, double y) {
    for (int i = 0; i < n; ++i) out[i] = truncWeight(x * std::pow(double(i), y));
    centreTable(out, n);
}

void expandNearnessCurve(int32_t out[15], double x, double y, double z) {
    for (int n = 0; n < 15; ++n) out[n] = truncWeight(-(x * signedPow(n - y, z)));
    centreTable(out, 15);
}

void expandPawnTable(int32_t out[64], double x, double y) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight(CentreProfile[d.f] * x + PassedRankScale[d.r] * y);
    }
}

void expandKnightOpening(int32_t out[64], double x, double y) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight(KnightProfile[d.f] * x + KnightProfile[d.r] * x + KnightAdvance[d.r] * y);
    }
    // The far corners: a knight there is nearly out of play.
    out[0] = clampWeight(int64_t(out[0]) - 100);
    out[7] = clampWeight(int64_t(out[7]) - 100);
    centreTable(out, 64);
}

void expandKnightEndgame(int32_t out[64], double x) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight(KnightProfile[d.r] * x + KnightProfile[d.f] * x);
    }
    centreTable(out, 64);
}

static void crossTable(int32_t out[64], double x) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight(CentreProfile[d.r] * x + CentreProfile[d.f] * x);
    }
}

void expandBishopOpening(int32_t out[64], double x, double y, double z) {
    crossTable(out, x);
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        if (d.r == 0) out[t] = truncWeight(out[t] - y);
        if (d.row == 7 - d.f) out[t] = truncWeight(out[t] + z);
        if (d.row == d.f) out[t] = truncWeight(out[t] + z);
    }
    centreTable(out, 64);
}

void expandCentredCross(int32_t out[64], double x) {
    crossTable(out, x);
    centreTable(out, 64);
}

void expandRookOpening(int32_t out[64], double x, double y) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight(RookFileProfile[d.f] * x - PassedRankScale[d.r] * y);
    }
    centreTable(out, 64);
}

void expandRookEndgame(int32_t out[64]) {
    for (int t = 0; t < 64; ++t) out[t] = 0;
}

void expandQueenOpening(int32_t out[64], double x, double y) {
    crossTable(out, x);
    for (int t = 0; t < 64; ++t)
        if (diagram(t).r == 0) out[t] = truncWeight(out[t] - y);
    centreTable(out, 64);
}

void expandKingOpening(int32_t out[64], double x, double y) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight(KingFileProfile[d.f] * x + KingRankProfile[d.e] * y);
    }
    centreTable(out, 64);
}

void expandKingEndgame(int32_t out[64], double x, double y) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight((CentreProfile[d.f] + CentreProfile[d.row]) * x - KingRankProfile[d.e] * y);
    }
    centreTable(out, 64);
}

void expandOutpostTable(int32_t out[64], double x, double y) {
    for (int t = 0; t < 64; ++t) {
        DiagramSquare d = diagram(t);
        out[t] = truncWeight(OutpostFileProfile[d.fe] * x + OutpostRankProfile[d.r] * y);
    }
}

void buildColourTables(EvalParams& params) {
    const int32_t* opening[6] = {params.PawnOpening, params.KnightOpening, params.BishopOpening,
                                 params.RookOpening, params.QueenOpening, params.KingOpening};
    const int32_t* endgame[6] = {params.PawnEndgame, params.KnightEndgame, params.BishopEndgame,
                                 params.RookEndgame, params.QueenEndgame, params.KingEndgame};
    for (int s = 0; s < 64; ++s) {
        int whiteEntry = 8 * (7 - rankOf(s)) + fileOf(s);
        // Black's far rank is rank 1, so its diagram entry is the square itself.
        for (int kind = 0; kind < 6; ++kind) {
            PieceSquareTable[White][kind][s][0] = opening[kind][whiteEntry];
            PieceSquareTable[White][kind][s][1] = endgame[kind][whiteEntry];
            PieceSquareTable[Black][kind][s][0] = -opening[kind][s];
            PieceSquareTable[Black][kind][s][1] = -endgame[kind][s];
        }
        params.knightOutpost[White][s] = params.KnightOutpostOpening[whiteEntry];
        params.knightOutpost[Black][s] = -params.KnightOutpostOpening[s];
    }
}
