// Coordinate text of move words, in both directions.
#include "board/move.h"

// The buffer needs six bytes: four for the squares, one for a promotion letter and the terminator.
void moveToText(Move m, char* buf) {
    if (m == MoveNull || m == MoveNone) {
        const char* word = m == MoveNull ? "null" : "none";
        // Five characters include the word's terminating zero.
        for (int i = 0; i < 5; ++i) buf[i] = word[i];
        return;
    }
    Square from = moveFrom(m), to = moveTo(m);
    buf[0] = char('a' + fileOf(from));
    buf[1] = char('1' + rankOf(from));
    buf[2] = char('a' + fileOf(to));
    buf[3] = char('1' + rankOf(to));
    int n = 4;
    if (isPromotion(m)) buf[n++] = PromotionLetters[promotionIndex(m)];
    buf[n] = '\0';
}

void printMove(Move m, FILE* stream) {
    char text[6];
    moveToText(m, text);
    std::fprintf(stream, (m == MoveNull || m == MoveNone) ? "%s" : "%s ", text);
}

// Builds the word from the text and the board alone. Legality is not tested, so the caller must
// establish it before makeMove.
Move moveFromText(const char* text, const Position& pos) {
    if (!text) return MoveNone;
    // Stopping at the first zero keeps short text from being read past its end, and makes text[4]
    // readable later.
    for (int i = 0; i < 4; ++i)
        if (!text[i]) return MoveNone;
    // Squares outside the board would index past it: such a token is no move.
    if (text[0] < 'a' || text[0] > 'h' || text[2] < 'a' || text[2] > 'h' || text[1] < '1' || text[1] > '8' ||
        text[3] < '1' || text[3] > '8')
        return MoveNone;
    Square from = (text[0] - 'a') + 8 * (text[1] - '1');
    Square to = (text[2] - 'a') + 8 * (text[3] - '1');
    Move m = Move(from) | Move(to) << 6;
    for (int index = 0; index < 4; ++index)
        if (text[4] == PromotionLetters[index]) m |= promotionBits(index);
    int piece = pos.board[from], captured = pos.board[to];
    // Both king and rook must belong to the side to move; otherwise a king taking an enemy rook
    // would read as castling.
    const Bitboard own = pos.bySide[pos.sideToMove];
    // Chess960 castling: the king takes its own rook.
    if (pos.castling.chess960 && piece == King && captured == Rook && (own & SquareBit[from]) && (own & SquareBit[to]))
        return m | Move(King) << 12 | CastlingFlag;
    // The moving type takes the three bits from 12 and the captured type those from 15.
    m |= Move(captured * 8 + piece) << 12;
    int distance = to > from ? to - from : from - to;
    if (piece == Pawn && captured == NoPiece) {
        // A pawn changing file onto an empty square can only be en passant: e5 to d6 is 36 to 43,
        // distance 7.
        if (distance == 7 || distance == 9) m |= EnPassantFlag | Move(Pawn) << 15;
        else if (distance == 16) m |= DoubleStepFlag;
    } else if (piece == King && distance == 2 && !pos.castling.chess960) {
        m |= CastlingFlag;
    }
    return m;
}
