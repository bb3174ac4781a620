// Castling moves of both rule sets. A right is indexed by its bit number
// (0 and 1 White's and Black's king side, 2 and 3 their queen side). The
// move word runs from the king's square to the king's destination in
// standard chess and to the castling rook's square in Chess960, so a king
// that does not move and a king that moves one square never look like
// another move.
#pragma once
#include "board/move.h"

inline int castlingSide(int right) { return right & 1; }
inline bool isKingSide(int right) { return right < 2; }
inline Square castlingKingTo(int right) { return makeSquare(isKingSide(right) ? 6 : 2, castlingSide(right) ? 7 : 0); }
inline Square castlingRookTo(int right) { return makeSquare(isKingSide(right) ? 5 : 3, castlingSide(right) ? 7 : 0); }

// The word of the right's castling move; the right must be set up.
inline Move castlingMove(const Position& pos, int right) {
    const Square king = pos.castling.kingHome[castlingSide(right)];
    const Square to = pos.castling.chess960 ? pos.castling.rookSquare[right] : castlingKingTo(right);
    return makeMoveWord(king, to, King, 0) | CastlingFlag;
}

// The right a castling move word uses: both encodings point from the king
// towards the rook's side.
inline int castlingRightOf(Move m, int side) { return (moveTo(m) > moveFrom(m) ? 0 : 2) + side; }
