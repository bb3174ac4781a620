// The castling set-up of a game: from the king squares and the rook of each
// right, the squares castling needs empty and unattacked, the rights each
// square keeps when a move leaves or reaches it, and the castling keys.
#include <cstring>

#include "board/castling.h"

void setUpCastling(Position& pos, const uint8_t rookSquare[4], bool chess960) {
    CastlingSetup& c = pos.castling;
    std::memset(&c, 0, sizeof c);
    std::memset(c.mask, 0xFF, sizeof c.mask);
    c.chess960 = chess960 ? 1 : 0;
    c.kingHome[White] = pos.kingSquare[White];
    c.kingHome[Black] = pos.kingSquare[Black];
    for (int right = 0; right < 4; ++right) {
        const Square rook = rookSquare[right];
        c.rookSquare[right] = uint8_t(rook);
        if (rook == NoRookSquare) continue;
        const Square king = c.kingHome[castlingSide(right)];
        const Square kingTo = castlingKingTo(right), rookTo = castlingRookTo(right);
        c.kingPath[right] = Between[king][kingTo] | SquareBit[kingTo];
        c.empty[right] = (c.kingPath[right] | Between[rook][rookTo] | SquareBit[rookTo]) &
                         ~(SquareBit[king] | SquareBit[rook]);
        c.mask[rook] &= uint8_t(~(1 << right));
        c.mask[king] &= uint8_t(~((1 | 4) << castlingSide(right)));
    }
    // A right the game started without keeps the key of the standard rook file.
    for (int rights = 0; rights < 16; ++rights)
        for (int right = 0; right < 4; ++right)
            if (rights & (1 << right)) {
                const Square rook = rookSquare[right] == NoRookSquare ? StandardRookSquare[right] : rookSquare[right];
                c.keys[rights] ^= CastleRookKeys[right][fileOf(rook)];
            }
}
