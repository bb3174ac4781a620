// Expansions of the weights file's numbers into curves, per-rank tables and
// square tables, and the safe real-to-integer conversion they all share.
#pragma once
#include <cstdint>

// Every weight and table entry stays within +-WeightLimit. The evaluation
// adds at most a few hundred of them per position and blends the sums with
// factors up to 24, so nothing a weights file holds can overflow it; the
// shipped weights stay below 600.
constexpr int32_t WeightLimit = 5000;

// Truncation toward zero of a finite value; NaN becomes 0 and values beyond
// +-WeightLimit are clamped to it.
int32_t truncWeight(double v);
// 64-bit intermediate back to a weight, clamped the same way.
int32_t clampWeight(int64_t v);
// Called once a weight is final (when it is dumped): if any of its entries
// was clamped since the previous call, the weight counts as clamped.
void nameFinishedWeight(const char* name);
// The first clamped weight of the load (null when none) and their number;
// starts the count afresh.
const char* takeClampedWeights(int32_t& count);

// Subtracts the truncated mean from every entry so that the table averages about zero.
void centreTable(int32_t* table, int n);

// Per-rank table: entry r = trunc(x * passedRankScale[r]).
void expandPerRank(int32_t out[8], double x);
// Entry i = trunc(base[i] * x); with floorAtZero negative products become 0.
void expandFactorList(int32_t* out, const int32_t* base, int n, double x, bool floorAtZero);
// King-attack curve: 0, 0, then trunc(x * pow(n - 2, y) + z).
void expandAttackCurve(int32_t out[16], double x, double y, double z);
// Defender curve: trunc((x * pow(n, y) + z) * 30).
void expandDefenderCurve(int32_t out[8], double x, double y, double z);
// Mobility curve of n entries: trunc(x * pow(n, y)), centred.
void expandMobilityCurve(int32_t* out, int n, double x, double y);
// Queen nearness curve: trunc(-(x * pow(n - y, z))), centred. A negative base
// with a fractional exponent takes the power of its absolute value, sign kept.
void expandNearnessCurve(int32_t out[15], double x, double y, double z);

// Square tables in diagram order (entry 8 * row + file, row 0 the far rank).
void expandPawnTable(int32_t out[64], double x, double y);
void expandKnightOpening(int32_t out[64], double x, double y);
void expandKnightEndgame(int32_t out[64], double x);
void expandBishopOpening(int32_t out[64], double x, double y, double z);
void expandCentredCross(int32_t out[64], double x);  // bishop and queen endgame
void expandRookOpening(int32_t out[64], double x, double y);
void expandRookEndgame(int32_t out[64]);
void expandQueenOpening(int32_t out[64], double x, double y);
void expandKingOpening(int32_t out[64], double x, double y);
void expandKingEndgame(int32_t out[64], double x, double y);
void expandOutpostTable(int32_t out[64], double x, double y);
