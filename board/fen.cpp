// Setting the position from FEN text. The text is parsed into a scratch
// record and only copied over the position once it describes a position the
// engine can play from; anything else leaves the position untouched.
#include <cstddef>
#include <cstring>

#include "board/position.h"

namespace {

// Line ends count as blanks so that a line passed on with its CR or LF still parses.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* skipBlanks(const char* p) {
    while (isBlank(*p)) ++p;
    return p;
}

int pieceTypeOfLetter(char upper) {
    switch (upper) {
        case 'P': return Pawn;
        case 'N': return Knight;
        case 'B': return Bishop;
        case 'R': return Rook;
        case 'Q': return Queen;
        case 'K': return King;
        default: return NoPiece;
    }
}

// Is the king of `side` attacked by the other side? Needs the rotated boards.
bool kingAttacked(const Position& pos, int side) {
    Square k = pos.kingSquare[side];
    Bitboard them = pos.bySide[side ^ 1];
    Bitboard orth = pos.pieces[Rook] | pos.pieces[Queen];
    Bitboard diag = pos.pieces[Bishop] | pos.pieces[Queen];
    return ((PawnAttacks[side][k] & pos.pieces[Pawn]) | (KnightAttacks[k] & pos.pieces[Knight]) |
            (KingAttacks[k] & pos.pieces[King]) | (rookAttacks(pos, k) & orth) |
            (bishopAttacks(pos, k) & diag)) &
           them;
}

// Placement field: exactly eight ranks of exactly eight squares.
const char* parsePlacement(Position& pos, const char* p) {
    int rank = 7, file = 0;
    for (; *p && !isBlank(*p); ++p) {
        char c = *p;
        if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return nullptr;
        } else if (c == '/') {
            if (file != 8 || rank == 0) return nullptr;
            --rank;
            file = 0;
        } else {
            int side = (c >= 'a' && c <= 'z') ? Black : White;
            int type = pieceTypeOfLetter(side == Black ? char(c - 'a' + 'A') : c);
            if (type == NoPiece || file >= 8) return nullptr;
            Square s = makeSquare(file, rank);
            pos.board[s] = uint8_t(type);
            pos.pieces[type] |= SquareBit[s];
            pos.bySide[side] |= SquareBit[s];
            if (type == King) pos.kingSquare[side] = uint8_t(s);
            ++file;
        }
    }
    return (rank == 0 && file == 8) ? p : nullptr;
}

// A right is kept only when its king and rook stand on their home squares.
uint8_t plausibleRights(const Position& pos, uint8_t rights) {
    static const struct { uint8_t right; Square king, rook; int side; } Homes[4] = {
        {WhiteKingSide, 4, 7, White}, {BlackKingSide, 60, 63, Black},
        {WhiteQueenSide, 4, 0, White}, {BlackQueenSide, 60, 56, Black}};
    uint8_t kept = 0;
    for (const auto& h : Homes) {
        bool home = (piecesOf(pos, h.side, King) & SquareBit[h.king]) && (piecesOf(pos, h.side, Rook) & SquareBit[h.rook]);
        if ((rights & h.right) && home) kept |= h.right;
    }
    return kept;
}

// The en-passant file is kept only when a pawn of the side that just moved
// stands where its double step would have put it, with the passed-over
// square and the start square empty.
uint8_t plausibleEpFile(const Position& pos, char letter) {
    if (letter < 'a' || letter > 'h') return 0;
    int file = letter - 'a';
    int mover = pos.sideToMove ^ 1;
    int landed = mover == White ? 3 : 4, passed = mover == White ? 2 : 5, start = mover == White ? 1 : 6;
    bool pawn = piecesOf(pos, mover, Pawn) & SquareBit[makeSquare(file, landed)];
    bool empty = !(pos.occupied & (SquareBit[makeSquare(file, passed)] | SquareBit[makeSquare(file, start)]));
    return (pawn && empty) ? uint8_t(file + 1) : 0;
}

}  // namespace

bool setFromFen(Position& pos, const char* text) {
    if (!text) return false;
    Position next;
    clearPosition(next);

    const char* p = parsePlacement(next, skipBlanks(text));
    if (!p) return false;

    // Side to move: a single letter.
    p = skipBlanks(p);
    if ((*p != 'w' && *p != 'b') || (p[1] && !isBlank(p[1]))) return false;
    next.sideToMove = uint8_t(*p == 'b' ? Black : White);
    ++p;

    // Castling (optional); letters other than KQkq, such as '-', add nothing.
    p = skipBlanks(p);
    uint8_t rights = 0;
    for (; *p && !isBlank(*p); ++p) {
        if (*p == 'K') rights |= WhiteKingSide;
        else if (*p == 'k') rights |= BlackKingSide;
        else if (*p == 'Q') rights |= WhiteQueenSide;
        else if (*p == 'q') rights |= BlackQueenSide;
    }

    computeOccupancy(next);
    next.castleRights = plausibleRights(next, rights);

    // En passant (optional); the rank digit and the clocks are not read.
    p = skipBlanks(p);
    if (*p) next.epFile = plausibleEpFile(next, *p);

    for (int side = White; side <= Black; ++side) {
        if (popCount(piecesOf(next, side, King)) != 1) return false;
        if (popCount(next.bySide[side]) > 16) return false;
    }
    if (next.pieces[Pawn] & (RankMask[0] | RankMask[7])) return false;
    if (kingAttacked(next, next.sideToMove ^ 1)) return false;

    computePstSums(next);
    next.material = computeMaterial(next);
    next.materialKey = computeMaterialKey(next);
    next.key = computeKey(next);
    next.pawnKey = computePawnKey(next);
    std::memcpy(&pos, &next, offsetof(Position, keyHistory));
    return true;
}
