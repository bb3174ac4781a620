// FEN text of a position, for the tools that record or hand on positions and
// for the tests.
#include <cstdio>

#include "board/position.h"

void writeFen(const Position& pos, char* buffer) {
    char* out = buffer;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const Square s = makeSquare(file, rank);
            const int type = pos.board[s];
            if (type == NoPiece) {
                ++empty;
                continue;
            }
            if (empty) *out++ = char('0' + empty);
            empty = 0;
            const char c = PieceLetters[type];
            *out++ = (pos.bySide[White] & SquareBit[s]) ? char(c - 'a' + 'A') : c;
        }
        if (empty) *out++ = char('0' + empty);
        if (rank) *out++ = '/';
    }
    *out++ = ' ';
    *out++ = pos.sideToMove == White ? 'w' : 'b';
    *out++ = ' ';
    // In the order KQkq: the rights by bit number 0, 2, 1, 3.
    const char* const rightLetters = "KQkq";
    const int rightOrder[4] = {0, 2, 1, 3};
    const char* rightsStart = out;
    for (int i = 0; i < 4; ++i) {
        const int right = rightOrder[i];
        if (!(pos.castleRights & (1 << right))) continue;
        char letter = rightLetters[i];
        if (pos.castling.chess960) {
            // Another rook of that colour beyond the castling rook on its first rank.
            const int side = right & 1;
            const Square rook = pos.castling.rookSquare[right];
            const Bitboard rank = RankMask[rankOf(rook)] & pos.pieces[Rook] & pos.bySide[side];
            const Bitboard beyond = right < 2 ? rank & ~(SquareBit[rook] * 2 - 1) : rank & (SquareBit[rook] - 1);
            if (beyond) letter = char((side == White ? 'A' : 'a') + fileOf(rook));
        }
        *out++ = letter;
    }
    if (out == rightsStart) *out++ = '-';
    *out++ = ' ';
    if (pos.epFile) {
        *out++ = char('a' + pos.epFile - 1);
        *out++ = pos.sideToMove == White ? '6' : '3';
    } else {
        *out++ = '-';
    }
    std::snprintf(out, size_t(FenSize - (out - buffer)), " %d 1", int(pos.fiftyCount));
}
