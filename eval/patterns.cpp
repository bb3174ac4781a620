// The king-shelter and pawn-storm pattern tables: one value for each of the
// 4096 ways three files by four ranks of pawns can look, and the gather that
// turns a side's pawns into such a pattern.
#include "eval/pawns.h"

#include "eval/derived.h"

namespace {

// Row of the front (lowest) pawn of pattern file k, or -1 when the file is empty.
int frontRow(int pattern, int k) {
    for (int j = 0; j < 4; ++j)
        if (pattern & (1 << (3 * j + k))) return j;
    return -1;
}

bool rowFull(int pattern, int j) { return ((pattern >> (3 * j)) & 7) == 7; }

int16_t limitToCap(int64_t g, int64_t cap) {
    if (g > cap) g = cap;
    if (g < 0) g = 0;
    if (g > 32767) g = 32767;
    return int16_t(g);
}

}  // namespace

int zonePattern(Bitboard pawns, int zone, int kingSide) {
    int pattern = 0;
    for (int j = 0; j < 4; ++j) {
        int rank = kingSide == White ? j + 1 : 6 - j;
        unsigned row = unsigned(pawns >> (8 * rank)) & 0xFF;
        unsigned bits;
        if (zone == 0)
            bits = ((row >> 1) & 3) | ((row & 1) << 2);  // b, c, a
        else if (zone == 1)
            bits = (row >> 3) & 7;  // d, e, f
        else
            bits = (row >> 5) & 7;  // f, g, h
        pattern |= int(bits) << (3 * j);
    }
    return pattern;
}

void buildStormTable(int16_t table[PawnPatternCount], const EvalParams& params) {
    const int32_t* lists[3] = {params.INNER_SIDE_STORM, params.CENTRAL_STORM, params.OUTER_SIDE_STORM};
    const int64_t cap = int64_t(lists[0][1]) + lists[1][1] + lists[2][1];
    for (int p = 0; p < PawnPatternCount; ++p) {
        int64_t g = 0;
        int n = 0;
        for (int k = 0; k < 3; ++k) {
            int j = frontRow(p, k);
            if (j >= 0) {
                g += lists[k][j];
                ++n;
            } else {
                g += lists[k][4];
            }
        }
        if (n <= 1) g -= params.INNER_SIDE_STORM[4];
        if (rowFull(p, 3)) g += params.STORM_CHAIN;
        if (rowFull(p, 2)) g += params.STORM_CHAIN;
        table[p] = limitToCap(g, cap);
    }
}

void buildShelterTable(int16_t table[PawnPatternCount], const EvalParams& params) {
    const int32_t* lists[3] = {params.INNER_SIDE_SHELTER, params.CENTRAL_SHELTER, params.OUTER_SIDE_SHELTER};
    const int32_t* seconds[3] = {params.SECOND_INNER_SIDE_SHELTER, params.SECOND_CENTRAL_SHELTER,
                                 params.SECOND_OUTER_SIDE_SHELTER};
    const int64_t cap = int64_t(lists[0][0]) + lists[1][0] + lists[2][0];
    const int64_t divisor = cap > 1 ? cap : 1;
    for (int p = 0; p < PawnPatternCount; ++p) {
        int64_t g = 0;
        int row[3];
        for (int k = 0; k < 3; ++k) {
            row[k] = frontRow(p, k);
            for (int j = 0; j < 4; ++j) {
                if (j == row[k])
                    g += lists[k][j];
                else if (p & (1 << (3 * j + k)))
                    g += seconds[k][j];
            }
        }
        const int ri = row[0], rc = row[1], ro = row[2];
        const int e = ri == rc ? 1 : 0;
        if (e != ro) g += int64_t(params.OUTER_SIDE_SHELTER[1]) - params.OUTER_SIDE_SHELTER[0];
        if (ri != 0 && rc != 0) g += g * params.STORM_SHELTER_PENALTY_2 / divisor;
        table[p] = limitToCap(g, cap);
    }
}
