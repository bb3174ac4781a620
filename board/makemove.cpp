// Making and unmaking moves and the null move. Every derived field of the
// position is updated incrementally; unmaking copies the saved keys and sums
// back instead of reversing the arithmetic.
#include "board/makemove.h"

#include <cassert>

// Unoptimised builds (or -DTOVRIK_CHECK_CONSISTENCY) verify the whole
// position after every make and unmake; optimised builds pay nothing.
#if defined(TOVRIK_CHECK_CONSISTENCY) || (!defined(NDEBUG) && !defined(__OPTIMIZE__))
#define CHECK_POSITION(pos) assert(positionIsConsistent(pos))
#else
// The argument is discarded without being evaluated, so no work the program relies on may be
// placed inside it.
#define CHECK_POSITION(pos) ((void)0)
#endif

namespace {

// XOR flips the bit, so each call must stand for one square changing between empty and occupied.
// An extra or missed call leaves these three boards out of step with `occupied`, which is rebuilt
// separately.
inline void toggleRotated(Position& pos, Square s) {
    pos.occupiedFile ^= RotatedFileBit[s];
    pos.occupiedDiag ^= RotatedDiagBit[s];
    pos.occupiedAnti ^= RotatedAntiBit[s];
}

// Rook squares of a castling move, by the king's destination (c1, g1, c8, g8).
inline void castlingRook(Square kingTo, Square& rookFrom, Square& rookTo) {
    bool kingSide = fileOf(kingTo) == 6;
    // Masking with 56 clears the file and leaves the a-square of the rank: g8 = 62 gives 56, so
    // the rook goes from 63 to 61, and c1 = 2 gives 0, so it goes from 0 to 3.
    Square base = kingTo & 56;
    rookFrom = base + (kingSide ? 7 : 0);
    rookTo = base + (kingSide ? 5 : 3);
}

// A position without a table (move generation alone, perft) keeps its sums at 0.
inline void addPst(Position& pos, int side, int type, Square s) {
    if (!pos.pst) return;
    // Piece types start at Pawn = 1 but the table starts at 0, hence type - 1. The last index
    // selects the opening or the endgame value.
    pos.pstOpening += pos.pst->value[side][type - 1][s][0];
    pos.pstEndgame += pos.pst->value[side][type - 1][s][1];
}
inline void subPst(Position& pos, int side, int type, Square s) {
    if (!pos.pst) return;
    pos.pstOpening -= pos.pst->value[side][type - 1][s][0];
    pos.pstEndgame -= pos.pst->value[side][type - 1][s][1];
}

}  // namespace

// Nothing here checks the move: fields change by XOR and by differences, so a word that does not
// fit the position corrupts boards and keys alike. The moving piece is handled first, then the
// capture, then the origin square, and the side to move flips only at the end.
void makeMove(Position& pos, Move m, UndoRecord& undo) {
    const int s = pos.sideToMove, o = s ^ 1;
    const Square F = moveFrom(m), T = moveTo(m);
    const int t = movePiece(m);
    const Bitboard fromBit = SquareBit[F], toBit = SquareBit[T];

    // These must be saved before the first change below. The boards are not saved, because the
    // move word holds enough to reverse them.
    undo.epFile = pos.epFile;
    undo.kingSquare[0] = pos.kingSquare[0];
    undo.kingSquare[1] = pos.kingSquare[1];
    undo.castleRights = pos.castleRights;
    undo.historyCount = uint16_t(pos.historyCount);
    undo.key = pos.key;
    undo.fiftyCount = pos.fiftyCount;
    undo.material = pos.material;
    undo.sideToMove = pos.sideToMove;
    undo.pawnKey = pos.pawnKey;
    undo.materialKey = pos.materialKey;
    undo.pstOpening = pos.pstOpening;
    undo.pstEndgame = pos.pstEndgame;

    // Saturates instead of wrapping, so a long reversible stretch never looks fresh.
    if (pos.fiftyCount < 255) ++pos.fiftyCount;
    if (isCapture(m) || t == Pawn) pos.fiftyCount = 0;

    // The history is full only in a game far beyond any real one; the key is
    // then not recorded rather than written past the array.
    if (pos.historyCount < KeyHistorySize) pos.keyHistory[pos.historyCount++] = pos.key;
    // The key history receives the key from before the move, so the key may change only from here
    // on.
    pos.key ^= SideKey;

    // Masking by the destination as well as the origin also drops a right whose rook is captured
    // at home. The key is indexed by the rights lost: going from 15 to 10 loses bits 0 and 2,
    // which gives index 5.
    const uint8_t rights = pos.castleRights & CastleMask[T] & CastleMask[F];
    pos.key ^= CastleKeys[pos.castleRights ^ rights];
    pos.castleRights = rights;

    // An en-passant chance lasts one move, so the old one leaves the key before a double step
    // below can set a new one. The field holds file + 1 with 0 for none, hence the - 1.
    if (pos.epFile) {
        pos.key ^= EnPassantKeys[pos.epFile - 1];
        pos.epFile = 0;
    }

    pos.key ^= PieceKeys[s][pos.board[F] - 1][F];
    subPst(pos, s, t, F);

    int placed = t;
    if (isPromotion(m)) {
        placed = promotionType(m);
        pos.pieces[Pawn] ^= fromBit;
        pos.pieces[placed] ^= toBit;
        pos.board[T] = uint8_t(placed);
        // The promoted piece is no pawn, so the pawn key only loses the origin square. The gain
        // tables below start at the knight, type 2, hence placed - 2.
        pos.pawnKey ^= PawnKeys[s][F];
        pos.materialKey += PromotionStrideGain[s][placed - 2];
        pos.material += PromotionValueGain[s][placed - 2];
    } else {
        pos.pieces[t] ^= fromBit | toBit;
        pos.board[T] = uint8_t(t);
        if (t == Pawn) {
            pos.pawnKey ^= PawnKeys[s][T] ^ PawnKeys[s][F];
            // The file is set only if an enemy pawn stands beside the landing square. White's
            // attacks from the square below T are exactly those neighbours for either colour: T =
            // e4 looks from e3 at d4 and f4, T = e5 from e4 at d5 and f5.
            if (isDoubleStep(m) && (pos.pieces[Pawn] & pos.bySide[o] & PawnAttacks[White][T - 8])) {
                pos.epFile = uint8_t(fileOf(T) + 1);
                pos.key ^= EnPassantKeys[fileOf(T)];
            }
        } else if (t == King) {
            pos.kingSquare[s] = uint8_t(T);
            if (isCastling(m)) {
                Square rf, rt;
                castlingRook(T, rf, rt);
                pos.board[rf] = NoPiece;
                pos.board[rt] = Rook;
                const Bitboard rookBits = SquareBit[rf] | SquareBit[rt];
                pos.pieces[Rook] ^= rookBits;
                pos.bySide[s] ^= rookBits;
                toggleRotated(pos, rf);
                toggleRotated(pos, rt);
                pos.key ^= PieceKeys[s][Rook - 1][rf] ^ PieceKeys[s][Rook - 1][rt];
                addPst(pos, s, Rook, rt);
                subPst(pos, s, Rook, rf);
            }
        }
    }

    pos.key ^= PieceKeys[s][placed - 1][T];
    addPst(pos, s, placed, T);

    // The board entry at T is already overwritten, so the captured type has to come from the move
    // word: 0 is no capture, 9 is en passant, and otherwise the low three bits are the type.
    const int code = captureCode(m);
    if (code == 0) {
        // T was empty and is now filled. An ordinary capture leaves T occupied, so its branch
        // toggles nothing.
        toggleRotated(pos, T);
    } else if (code == 9) {
        // The captured pawn stands one rank behind T as the mover sees it: White's e5 to d6 has T
        // = 43 and removes the pawn on 35.
        const Square c = s == White ? T - 8 : T + 8;
        pos.board[c] = NoPiece;
        pos.pieces[Pawn] ^= SquareBit[c];
        pos.bySide[o] ^= SquareBit[c];
        toggleRotated(pos, c);
        toggleRotated(pos, T);
        pos.key ^= PieceKeys[o][Pawn - 1][c];
        pos.pawnKey ^= PawnKeys[o][c];
        pos.materialKey -= MaterialStride[o][Pawn - 1];
        pos.material -= PieceValue[o][Pawn - 1];
        subPst(pos, o, Pawn, c);
    } else {
        const int k = code & 7;
        pos.pieces[k] ^= toBit;
        pos.bySide[o] ^= toBit;
        pos.key ^= PieceKeys[o][k - 1][T];
        if (k == Pawn) pos.pawnKey ^= PawnKeys[o][T];
        pos.materialKey -= MaterialStride[o][k - 1];
        pos.material -= PieceValue[o][k - 1];
        subPst(pos, o, k, T);
    }

    pos.bySide[s] ^= fromBit | toBit;
    pos.board[F] = NoPiece;
    // Valid only once both side sets are final, after the capture and castling changes above.
    pos.occupied = pos.bySide[White] | pos.bySide[Black];
    toggleRotated(pos, F);
    pos.sideToMove = uint8_t(o);
    CHECK_POSITION(pos);
}

void unmakeMove(Position& pos, Move m, const UndoRecord& undo) {
    // Lowering the count is enough to drop the recorded key; the stale entry is overwritten by the
    // next move made.
    pos.historyCount = undo.historyCount;
    pos.epFile = undo.epFile;
    pos.key = undo.key;
    pos.fiftyCount = undo.fiftyCount;
    pos.castleRights = undo.castleRights;
    pos.material = undo.material;
    pos.pawnKey = undo.pawnKey;
    pos.sideToMove = undo.sideToMove;
    pos.materialKey = undo.materialKey;
    pos.pstOpening = undo.pstOpening;
    pos.pstEndgame = undo.pstEndgame;

    // The side to move has just been restored, so s is again the side that made the move.
    const int s = pos.sideToMove, o = s ^ 1;
    const Square F = moveFrom(m), T = moveTo(m);
    const int t = movePiece(m);
    const Bitboard fromBit = SquareBit[F], toBit = SquareBit[T];

    if (t == Pawn) {
        pos.pieces[Pawn] ^= fromBit;
        pos.board[F] = Pawn;
        // After a promotion the bit on T belongs to the promoted piece, while the origin gets a
        // pawn back.
        pos.pieces[isPromotion(m) ? promotionType(m) : Pawn] ^= toBit;
    } else if (t == King) {
        pos.pieces[King] ^= fromBit | toBit;
        pos.kingSquare[s] = undo.kingSquare[s];
        pos.board[F] = King;
        if (isCastling(m)) {
            Square rf, rt;
            castlingRook(T, rf, rt);
            pos.board[rt] = NoPiece;
            pos.board[rf] = Rook;
            const Bitboard rookBits = SquareBit[rf] | SquareBit[rt];
            pos.pieces[Rook] ^= rookBits;
            pos.bySide[s] ^= rookBits;
            toggleRotated(pos, rf);
            toggleRotated(pos, rt);
        }
    } else {
        pos.pieces[t] ^= fromBit | toBit;
        pos.board[F] = uint8_t(t);
    }

    const int code = captureCode(m);
    if (code == 0) {
        toggleRotated(pos, T);
        pos.board[T] = NoPiece;
    } else if (code == 9) {
        const Square c = s == White ? T - 8 : T + 8;
        pos.board[c] = Pawn;
        pos.board[T] = NoPiece;
        pos.pieces[Pawn] ^= SquareBit[c];
        pos.bySide[o] ^= SquareBit[c];
        toggleRotated(pos, c);
        toggleRotated(pos, T);
    } else {
        const int k = code & 7;
        pos.pieces[k] ^= toBit;
        pos.bySide[o] ^= toBit;
        // Puts the captured piece back over the mover. T stays occupied throughout, so the rotated
        // boards need no toggle here.
        pos.board[T] = uint8_t(k);
    }

    pos.bySide[s] ^= fromBit | toBit;
    pos.occupied = pos.bySide[White] | pos.bySide[Black];
    toggleRotated(pos, F);
    CHECK_POSITION(pos);
}

// No piece moves, so boards, sums, material and castling rights stay as they are and need no
// saving.
void makeNullMove(Position& pos, NullUndo& undo) {
    undo.epFile = pos.epFile;
    undo.historyCount = pos.historyCount;
    undo.key = pos.key;
    undo.fiftyCount = pos.fiftyCount;
    if (pos.historyCount < KeyHistorySize) pos.keyHistory[pos.historyCount++] = pos.key;
    pos.fiftyCount = 0;
    pos.sideToMove ^= 1;
    pos.key ^= SideKey;
    if (pos.epFile) {
        pos.key ^= EnPassantKeys[pos.epFile - 1];
        pos.epFile = 0;
    }
}

void unmakeNullMove(Position& pos, const NullUndo& undo) {
    pos.epFile = undo.epFile;
    pos.historyCount = undo.historyCount;
    pos.key = undo.key;
    pos.fiftyCount = undo.fiftyCount;
    // The record holds no side, so flipping it again restores it; calls must therefore pair up
    // with makeNullMove.
    pos.sideToMove ^= 1;
}
