// The material table: phase, correction score and flags for every
// combination of piece counts, and the lookup that also serves material
// beyond the table's digit ranges.
#include "eval/material.h"

#include <cstring>

namespace {

// One side's material besides the king, written in the order Q R B N P
// ("RB" is rook and bishop, "BP" bishop and one pawn, "" the bare king).
void signature(char* out, int p, int n, int b, int r, int q) {
    for (int i = 0; i < q; ++i) *out++ = 'Q';
    for (int i = 0; i < r; ++i) *out++ = 'R';
    for (int i = 0; i < b; ++i) *out++ = 'B';
    for (int i = 0; i < n; ++i) *out++ = 'N';
    for (int i = 0; i < p; ++i) *out++ = 'P';
    *out = '\0';
}

struct Signature {
    const char* white;
    const char* black;
};

constexpr Signature DeadDraws[] = {
    {"", ""},    {"Q", "Q"},   {"R", "R"},  {"B", ""},    {"", "B"},    {"B", "B"},
    {"N", ""},   {"", "N"},    {"N", "N"},  {"B", "N"},   {"N", "B"},   {"NN", ""},
    {"", "NN"},  {"NN", "N"},  {"N", "NN"}, {"NN", "B"},  {"B", "NN"},
};

struct Ratio {
    int factor;
    Signature sig;
};

constexpr Ratio SpecialRatios[] = {
    {-10, {"R", "BP"}},  {-10, {"R", "NP"}},  {-10, {"BP", "R"}},  {-10, {"NP", "R"}},
    {-5, {"R", "NN"}},   {-5, {"NN", "R"}},   {-5, {"N", "P"}},    {-5, {"P", "N"}},
    {-1, {"B", "P"}},    {-1, {"P", "B"}},    {-1, {"B", "PP"}},   {-1, {"PP", "B"}},
    {-1, {"N", "PP"}},   {-1, {"PP", "N"}},   {-1, {"NN", "BP"}},  {-1, {"BP", "NN"}},
    {-1, {"NN", "NP"}},  {-1, {"NP", "NN"}},
    {5, {"R", "RN"}},    {5, {"RN", "R"}},
    {10, {"R", "B"}},    {10, {"B", "R"}},    {10, {"R", "N"}},    {10, {"N", "R"}},
    {10, {"R", "RB"}},   {10, {"RB", "R"}},   {10, {"B", "BB"}},   {10, {"BB", "B"}},
    {10, {"B", "BN"}},   {10, {"BN", "B"}},   {10, {"B", "BP"}},   {10, {"BP", "B"}},
    {10, {"B", "NP"}},   {10, {"NP", "B"}},   {10, {"N", "BP"}},   {10, {"BP", "N"}},
    {10, {"N", "NP"}},   {10, {"NP", "N"}},
    {15, {"BB", "BB"}},  {15, {"BB", "BN"}},  {15, {"BN", "BB"}},  {15, {"BB", "NN"}},
    {15, {"NN", "BB"}},  {15, {"BN", "BN"}},  {15, {"BN", "N"}},   {15, {"N", "BN"}},
    {15, {"BN", "NN"}},  {15, {"NN", "BN"}},  {15, {"NN", "NN"}},
    {60, {"BB", "N"}},   {60, {"N", "BB"}},
};

bool matches(const Signature& s, const char* white, const char* black) {
    return std::strcmp(s.white, white) == 0 && std::strcmp(s.black, black) == 0;
}

int absInt(int v) { return v < 0 ? -v : v; }
int maxInt(int a, int b) { return a > b ? a : b; }
int clampCount(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

// True when the set holds at least three squares.
inline bool threeOrMore(Bitboard b) {
    b &= b - 1;
    b &= b - 1;
    return b != 0;
}

}  // namespace

MaterialEntry computeMaterialEntry(int wp, int bp, int wn, int bn, int wb, int bb, int wr, int br, int wq,
                                   int bq) {
    const int pawns = wp + bp;
    const int minors = wn + bn + wb + bb;
    const int phase = 24 - minors - 2 * (wr + br) - 4 * (wq + bq);

    bool draw = false;
    int factor = 100;
    // Every listed signature has at most four units besides the kings.
    if (pawns + minors + wr + br + wq + bq <= 4) {
        char white[24], black[24];
        signature(white, wp, wn, wb, wr, wq);
        signature(black, bp, bn, bb, br, bq);
        for (const Signature& s : DeadDraws)
            if (matches(s, white, black)) draw = true;
        for (const Ratio& ratio : SpecialRatios)
            if (matches(ratio.sig, white, black)) factor = ratio.factor;
    }

    int base = 0;
    if (!draw) {
        int diff = 100 * (wp - bp) + 330 * (wn + wb - bn - bb) + 500 * (wr - br) + 975 * (wq - bq);
        base = diff * (factor - 100) / 100;
    }
    const bool blackQueenAndPiece = bq > 0 && bn + bb + br > 0;
    const bool whiteQueenAndPiece = wq > 0 && wn + wb + wr > 0;
    if (blackQueenAndPiece) base -= 140 * (24 - phase) / 24;
    if (whiteQueenAndPiece) base += 140 * (24 - phase) / 24;
    if (wb == 2) base += 120 / (absInt(pawns - 6) + 5) + 30;
    if (bb == 2) base -= 120 / (absInt(pawns - 6) + 5) + 30;
    // A knight loses value as the pawns disappear.
    base += (18 - maxInt(pawns, 6)) * (bn - wn) * 25 / 10;
    if (minors + wr + br + wq + bq == 0) {
        if (pawns == 1)
            base += 30 * (bp - wp);
        else
            base += 2 * (pawns + 30) * (wp - bp);
    }
    base += 14 * (24 - phase) / 24 * (bp - wp);
    if (wr > 0) base += 32 - 32 * wr - 16 * wq;
    if (br > 0) base += 32 * br + 16 * bq - 32;

    MaterialEntry entry;
    entry.score = int16_t(base);
    uint16_t flags = uint16_t(phase & MaterialPhaseMask);
    if (draw) flags |= MaterialDraw;
    if (blackQueenAndPiece) flags |= BlackQueenAndPiece;
    if (whiteQueenAndPiece) flags |= WhiteQueenAndPiece;
    if (wb == 1 && bb == 1 && wn + bn + wr + br + wq + bq == 0) flags |= BishopsOnly;
    entry.flags = flags;
    return entry;
}

void buildMaterialTable(MaterialEntry* table) {
    int index = 0;
    // Loop nesting follows the digits from most to least significant, so the
    // running index is the mixed-radix number itself.
    for (int wp = 0; wp <= 8; ++wp)
        for (int bp = 0; bp <= 8; ++bp)
            for (int wn = 0; wn <= 2; ++wn)
                for (int bn = 0; bn <= 2; ++bn)
                    for (int wb = 0; wb <= 2; ++wb)
                        for (int bb = 0; bb <= 2; ++bb)
                            for (int wr = 0; wr <= 2; ++wr)
                                for (int br = 0; br <= 2; ++br)
                                    for (int wq = 0; wq <= 1; ++wq)
                                        for (int bq = 0; bq <= 1; ++bq)
                                            table[index++] =
                                                computeMaterialEntry(wp, bp, wn, bn, wb, bb, wr, br, wq, bq);
}

MaterialEntry materialEntry(const MaterialEntry* table, const Position& pos) {
    const Bitboard w = pos.bySide[White], b = pos.bySide[Black];
    const Bitboard minorsAndRooks[6] = {pos.pieces[Knight] & w, pos.pieces[Knight] & b,
                                        pos.pieces[Bishop] & w, pos.pieces[Bishop] & b,
                                        pos.pieces[Rook] & w,   pos.pieces[Rook] & b};
    bool inRange = table && pos.materialKey >= 0 && pos.materialKey < MaterialTableSize;
    for (Bitboard set : minorsAndRooks) inRange = inRange && !threeOrMore(set);
    const Bitboard wq = pos.pieces[Queen] & w, bq = pos.pieces[Queen] & b;
    inRange = inRange && !(wq & (wq - 1)) && !(bq & (bq - 1));
    // A set-up position may hold nine pawns of a side (up to 16 units are allowed).
    inRange = inRange && popCount(pos.pieces[Pawn] & w) <= 8 && popCount(pos.pieces[Pawn] & b) <= 8;
    if (inRange) return table[pos.materialKey];
    // Material the table has no digit for: the same rules on counts clamped to
    // the table's ranges keep phase, flags and correction plausible.
    return computeMaterialEntry(
        clampCount(popCount(pos.pieces[Pawn] & w), 8), clampCount(popCount(pos.pieces[Pawn] & b), 8),
        clampCount(popCount(minorsAndRooks[0]), 2), clampCount(popCount(minorsAndRooks[1]), 2),
        clampCount(popCount(minorsAndRooks[2]), 2), clampCount(popCount(minorsAndRooks[3]), 2),
        clampCount(popCount(minorsAndRooks[4]), 2), clampCount(popCount(minorsAndRooks[5]), 2),
        clampCount(popCount(wq), 1), clampCount(popCount(bq), 1));
}
