// Position storage that nobody owns (the start FEN),
// the empty state, and the from-scratch values of every incrementally kept
// field together with the checker that compares them.
#include "board/position.h"

#include <cstddef>
#include <cstring>

// Derives keys, material, piece-square sums and rotated occupancies by walking the piece sets.
// Colour comes from bySide and piece type from the board array, so those must agree before a key
// or sum means anything. computeOccupancy has to run after bySide changes, since it fills the
// boards that slider lookups read. positionIsConsistent ties the rest together: it checks ranges
// and placement first, then calls the compute functions and compares their results with the stored
// fields.
const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// All-zero bytes mean no pieces, no table and White to move; with no kings, isPlayable is false.
void clearPosition(Position& pos) { std::memset(&pos, 0, sizeof(Position)); }

void computeOccupancy(Position& pos) {
    pos.occupied = pos.bySide[White] | pos.bySide[Black];
    pos.occupiedFile = pos.occupiedDiag = pos.occupiedAnti = 0;
    // b &= b - 1 drops the lowest set bit, so each occupied square is visited once and an empty
    // set skips the loop.
    for (Bitboard b = pos.occupied; b; b &= b - 1) {
        Square s = bitScan(b);
        pos.occupiedFile |= RotatedFileBit[s];
        pos.occupiedDiag |= RotatedDiagBit[s];
        pos.occupiedAnti |= RotatedAntiBit[s];
    }
}

uint64_t computeKey(const Position& pos) {
    uint64_t key = 0;
    for (int side = White; side <= Black; ++side)
        for (Bitboard b = pos.bySide[side]; b; b &= b - 1) {
            Square s = bitScan(b);
            key ^= PieceKeys[side][pos.board[s] - 1][s];
        }
    if (pos.sideToMove == Black) key ^= SideKey;
    key ^= CastleKeys[pos.castleRights & 15];
    // epFile is stored as file + 1, so 5 selects key 4; zero adds nothing to the key.
    if (pos.epFile) key ^= EnPassantKeys[(pos.epFile - 1) & 7];
    return key;
}

uint64_t computePawnKey(const Position& pos) {
    uint64_t key = 0;
    for (int side = White; side <= Black; ++side)
        for (Bitboard b = piecesOf(pos, side, Pawn); b; b &= b - 1) key ^= PawnKeys[side][bitScan(b)];
    return key;
}

int32_t computeMaterial(const Position& pos) {
    int32_t material = 0;
    // Black's PieceValue entries are negative, so adding both sides leaves White minus Black: an
    // extra white rook gives +500.
    for (int side = White; side <= Black; ++side)
        for (int type = Pawn; type <= King; ++type)
            material += PieceValue[side][type - 1] * popCount(piecesOf(pos, side, type));
    return material;
}

int32_t computeMaterialKey(const Position& pos) {
    auto count = [&](int side, int type) { return int32_t(popCount(piecesOf(pos, side, type))); };
    // Builds a mixed-radix number: pawns take base 9, minor pieces and rooks base 3, queens base
    // 2, which yields the MaterialStride weights. The start position gives 236195, the top index.
    // Counts above a digit's range carry over: two white queens add 4, the same as one black rook.
    int32_t k = count(White, Pawn) * 9 + count(Black, Pawn);
    k = k * 3 + count(White, Knight);
    k = k * 3 + count(Black, Knight);
    k = k * 3 + count(White, Bishop);
    k = k * 3 + count(Black, Bishop);
    k = k * 3 + count(White, Rook);
    k = k * 3 + count(Black, Rook);
    k = k * 2 + count(White, Queen);
    k = k * 2 + count(Black, Queen);
    return k;
}

void computePstSums(Position& pos) {
    int32_t opening = 0, endgame = 0;
    // Without a table both sums become zero instead of keeping old values.
    if (pos.pst)
        for (int side = White; side <= Black; ++side)
            for (Bitboard b = pos.bySide[side]; b; b &= b - 1) {
                Square s = bitScan(b);
                opening += pos.pst->value[side][pos.board[s] - 1][s][0];
                endgame += pos.pst->value[side][pos.board[s] - 1][s][1];
            }
    pos.pstOpening = opening;
    pos.pstEndgame = endgame;
}

// The sums are redone at once because values summed from the previous table would not match the
// new one.
void usePieceSquareTable(Position& pos, const PieceSquareTable* table) {
    pos.pst = table;
    computePstSums(pos);
}

bool positionIsConsistent(const Position& pos) {
    // Ranges come first, since later steps use these fields as indexes.
    if (pos.sideToMove > Black || pos.epFile > 8 || pos.castleRights > 15) return false;
    if (pos.historyCount < 0 || pos.historyCount > KeyHistorySize) return false;
    if (pos.pieces[NoPiece] || pos.pieces[7]) return false;
    if (pos.bySide[White] & pos.bySide[Black]) return false;
    if ((pos.bySide[White] | pos.bySide[Black]) != pos.occupied) return false;

    Bitboard all = 0;
    for (int type = Pawn; type <= King; ++type) {
        // Catches a square claimed by two piece types, which the final union alone would hide.
        if (all & pos.pieces[type]) return false;
        all |= pos.pieces[type];
    }
    if (all != pos.occupied) return false;
    for (Square s = 0; s < 64; ++s) {
        int type = pos.board[s];
        // Must precede the next test, which indexes pieces by this type.
        if (type > King) return false;
        if (type == NoPiece ? (pos.occupied & SquareBit[s]) != 0 : (pos.pieces[type] & SquareBit[s]) == 0)
            return false;
    }

    Position fresh;
    // Copies the fields in front of keyHistory, pst included; the long history is left unset
    // because no recomputation reads it.
    std::memcpy(&fresh, &pos, offsetof(Position, keyHistory));
    computeOccupancy(fresh);
    if (fresh.occupiedFile != pos.occupiedFile || fresh.occupiedDiag != pos.occupiedDiag ||
        fresh.occupiedAnti != pos.occupiedAnti)
        return false;

    for (int side = White; side <= Black; ++side) {
        Bitboard kings = piecesOf(pos, side, King);
        // The count is tested before bitScan so that the scan sees exactly one king.
        if (popCount(kings) != 1 || bitScan(kings) != pos.kingSquare[side]) return false;
    }

    computePstSums(fresh);
    return pos.key == computeKey(pos) && pos.pawnKey == computePawnKey(pos) &&
           pos.material == computeMaterial(pos) && pos.materialKey == computeMaterialKey(pos) &&
           pos.pstOpening == fresh.pstOpening && pos.pstEndgame == fresh.pstEndgame;
}
