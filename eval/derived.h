// Expansions of the weights file's numbers into curves, per-rank tables and
// square tables, and the safe real-to-integer conversion they all share.
#pragma once
#include <cstdint>

// Every weight and table entry stays within +-WeightLimit. The evaluation
// adds at most a few hundred of them per position and blends the sums with
// factors up to 24, so nothing a weights file holds can overflow it; the
// shipped weights stay below 600.
constexpr int32_t WeightLimit = 5000;

// What one load clamped: whether the weight being expanded has a clamped
// entry so far, and the number and the first name of the clamped weights.
struct ClampLog {
    bool inWeight = false;
    int32_t weights = 0;
    const char* first = nullptr;
};

// Truncation toward zero of a finite value; NaN becomes 0 and values beyond
// +-WeightLimit are clamped to it (noted in the log).
int32_t truncWeight(ClampLog& log, double v);
// 64-bit intermediate back to a weight, clamped the same way.
int32_t clampWeight(ClampLog& log, int64_t v);
// Called once a weight is final (when it is dumped): if any of its entries
// was clamped since the previous call, the weight counts as clamped.
void nameFinishedWeight(ClampLog& log, const char* name);

// Subtracts the truncated mean from every entry so that the table averages about zero.
void centreTable(ClampLog& log, int32_t* table, int n);

// Per-rank table: entry r = trunc(x * passedRankScale[r]).
void expandPerRank(ClampLog& log, int32_t out[8], double x);
// Entry i = trunc(base[i] * x); with floorAtZero negative products become 0.
void expandFactorList(ClampLog& log, int32_t* out, const int32_t* base, int n, double x, bool floorAtZero);
// King-attack curve: 0, 0, then trunc(x * pow(n - 2, y) + z).
void expandAttackCurve(ClampLog& log, int32_t out[16], double x, double y, double z);
// Defender curve: trunc((x * pow(n, y) + z) * 30).
void expandDefenderCurve(ClampLog& log, int32_t out[8], double x, double y, double z);
// Mobility curve of n entries: trunc(x * pow(n, y)), centred.
void expandMobilityCurve(ClampLog& log, int32_t* out, int n, double x, double y);
// Queen nearness curve: trunc(-(x * pow(n - y, z))), centred. A negative base
// with a fractional exponent takes the power of its absolute value, sign kept.
void expandNearnessCurve(ClampLog& log, int32_t out[15], double x, double y, double z);

// Square tables in diagram order (entry 8 * row + file, row 0 the far rank).
void expandPawnTable(ClampLog& log, int32_t out[64], double x, double y);
void expandKnightOpening(ClampLog& log, int32_t out[64], double x, double y);
void expandKnightEndgame(ClampLog& log, int32_t out[64], double x);
void expandBishopOpening(ClampLog& log, int32_t out[64], double x, double y, double z);
void expandCentredCross(ClampLog& log, int32_t out[64], double x);  // bishop and queen endgame
void expandRookOpening(ClampLog& log, int32_t out[64], double x, double y);
void expandRookEndgame(ClampLog& log, int32_t out[64]);
void expandQueenOpening(ClampLog& log, int32_t out[64], double x, double y);
void expandKingOpening(ClampLog& log, int32_t out[64], double x, double y);
void expandKingEndgame(ClampLog& log, int32_t out[64], double x, double y);
void expandOutpostTable(ClampLog& log, int32_t out[64], double x, double y);
