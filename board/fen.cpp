// Setting the position from FEN text. The text is parsed into a scratch
// record and only copied over the position once it describes a position the
// engine can play from: placement, kings, men and promotions that a game can
// have, and no check that a game cannot reach. Anything else leaves the
// position untouched and names what is wrong.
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

// The pieces of the other side that attack the king of `side`. Needs the rotated boards.
Bitboard kingAttackers(const Position& pos, int side) {
    Square k = pos.kingSquare[side];
    Bitboard them = pos.bySide[side ^ 1];
    Bitboard orth = pos.pieces[Rook] | pos.pieces[Queen];
    Bitboard diag = pos.pieces[Bishop] | pos.pieces[Queen];
    return ((PawnAttacks[side][k] & pos.pieces[Pawn]) | (KnightAttacks[k] & pos.pieces[Knight]) |
            (KingAttacks[k] & pos.pieces[King]) | (rookAttacks(pos, k) & orth) |
            (bishopAttacks(pos, k) & diag)) &
           them;
}

// Placement field: exactly eight ranks of exactly eight squares. Returns the
// character after the field, or null with the reason.
const char* parsePlacement(Position& pos, const char* p, const char*& reason) {
    int rank = 7, file = 0;
    for (; *p && !isBlank(*p); ++p) {
        char c = *p;
        if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) {
                reason = "a rank holds more than eight squares";
                return nullptr;
            }
        } else if (c == '/') {
            if (rank == 0) {
                reason = "the placement holds more than eight ranks";
                return nullptr;
            }
            if (file != 8) {
                reason = "a rank holds fewer than eight squares";
                return nullptr;
            }
            --rank;
            file = 0;
        } else {
            int side = (c >= 'a' && c <= 'z') ? Black : White;
            int type = pieceTypeOfLetter(side == Black ? char(c - 'a' + 'A') : c);
            if (type == NoPiece) {
                reason = "the placement holds a character that is no piece, digit or '/'";
                return nullptr;
            }
            if (file >= 8) {
                reason = "a rank holds more than eight squares";
                return nullptr;
            }
            Square s = makeSquare(file, rank);
            pos.board[s] = uint8_t(type);
            pos.pieces[type] |= SquareBit[s];
            pos.bySide[side] |= SquareBit[s];
            if (type == King) pos.kingSquare[side] = uint8_t(s);
            ++file;
        }
    }
    if (rank != 0) {
        reason = file == 0 && rank == 7 ? "the placement field is missing" : "the placement holds fewer than eight ranks";
        return nullptr;
    }
    if (file != 8) {
        reason = file < 8 ? "a rank holds fewer than eight squares" : "a rank holds more than eight squares";
        return nullptr;
    }
    return p;
}

// Standard chess: a right is kept only when its king and rook stand on
// their home squares; other letters than KQkq add nothing.
void standardRights(const Position& pos, const char* field, const char* end, uint8_t rookSquare[4]) {
    static const char Letters[4] = {'K', 'k', 'Q', 'q'};
    for (int right = 0; right < 4; ++right) {
        const int side = right & 1;
        const bool named = std::memchr(field, Letters[right], size_t(end - field)) != nullptr;
        const bool home = (piecesOf(pos, side, King) & SquareBit[side == White ? 4 : 60]) &&
                          (piecesOf(pos, side, Rook) & SquareBit[StandardRookSquare[right]]);
        rookSquare[right] = named && home ? StandardRookSquare[right] : NoRookSquare;
    }
}

// Chess960: K and Q name the outermost rook on that side of the king
// (X-FEN), a file letter names the rook on that file (Shredder-FEN, and
// X-FEN for a rook with another beyond it); other characters, such as '-',
// add nothing. Returns the reason for refusing the field, or null.
const char* chess960Rights(const Position& pos, const char* field, const char* end, uint8_t rookSquare[4]) {
    for (int right = 0; right < 4; ++right) rookSquare[right] = NoRookSquare;
    for (const char* p = field; p < end; ++p) {
        const int side = (*p >= 'a' && *p <= 'z') ? Black : White;
        const char letter = side == Black ? char(*p - 'a' + 'A') : *p;
        if (letter != 'K' && letter != 'Q' && (letter < 'A' || letter > 'H')) continue;
        const Square king = pos.kingSquare[side];
        const int homeRank = side == White ? 0 : 7;
        if (rankOf(king) != homeRank) return "a castling right belongs to a king off its first rank";
        const Bitboard rooks = piecesOf(pos, side, Rook) & RankMask[homeRank];
        Bitboard candidates;
        if (letter == 'K') {
            candidates = rooks & ~(SquareBit[king] * 2 - 1);
            while (candidates & (candidates - 1)) candidates &= candidates - 1;  // the highest
        } else if (letter == 'Q') {
            candidates = rooks & (SquareBit[king] - 1);
            candidates &= 0 - candidates;  // the lowest
        } else {
            candidates = rooks & SquareBit[makeSquare(letter - 'A', homeRank)];
        }
        if (!candidates) return "a castling letter names no rook of that colour on its first rank";
        const Square rook = bitScan(candidates);
        const int right = (rook > king ? 0 : 2) + side;
        if (rookSquare[right] != NoRookSquare && rookSquare[right] != rook)
            return "the king does not stand between its castling rooks";
        rookSquare[right] = uint8_t(rook);
    }
    return nullptr;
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

// Piece counts no game can reach: kings, more than sixteen men, more pawns
// and promoted pieces than a side started with, pawns on an end rank.
const char* materialRefusal(const Position& pos) {
    static const char* const Kings[2][2] = {{"White has no king", "White has more than one king"},
                                            {"Black has no king", "Black has more than one king"}};
    static const char* const Promoted[2] = {"White has more pawns and promoted pieces than a side starts with",
                                            "Black has more pawns and promoted pieces than a side starts with"};
    for (int side = White; side <= Black; ++side) {
        int kings = popCount(piecesOf(pos, side, King));
        if (kings != 1) return Kings[side][kings == 0 ? 0 : 1];
        if (popCount(pos.bySide[side]) > 16)
            return side == White ? "White has more than sixteen pieces" : "Black has more than sixteen pieces";
        // Every piece beyond the starting set stands for a pawn that promoted.
        static const int Start[7] = {0, 8, 2, 2, 2, 1, 1};
        int pawnsUsed = 0;
        for (int type = Pawn; type <= Queen; ++type) {
            int extra = popCount(piecesOf(pos, side, type)) - (type == Pawn ? 0 : Start[type]);
            if (extra > 0) pawnsUsed += extra;
        }
        if (pawnsUsed > 8) return Promoted[side];
    }
    if (pos.pieces[Pawn] & (RankMask[0] | RankMask[7])) return "a pawn stands on the first or the last rank";
    return nullptr;
}

// Check configurations no game can reach. A move checks with at most the
// piece that moved and one line piece it uncovered, so a side is never in
// check from three pieces, from two pieces along one line (the nearer one
// would shield the king from the other), or from two pieces neither of
// which is a bishop, rook or queen. The move generators rely on this.
const char* checkRefusal(const Position& pos) {
    const int side = pos.sideToMove;
    if (kingAttackers(pos, side ^ 1)) return "the side not to move is in check";
    Bitboard checkers = kingAttackers(pos, side);
    int count = popCount(checkers);
    if (count <= 1) return nullptr;
    if (count > 2) return "the side to move is in check from more than two pieces";
    Square first = bitScan(checkers), second = bitScan(checkers & (checkers - 1));
    Bitboard lines = pos.pieces[Bishop] | pos.pieces[Rook] | pos.pieces[Queen];
    if (!(checkers & lines)) return "the side to move is in double check without a checking bishop, rook or queen";
    if (LineThrough[first][second] & SquareBit[pos.kingSquare[side]])
        return "the side to move is in check from two pieces on one line";
    return nullptr;
}

}  // namespace

bool setFromFen(Position& pos, const char* text, const char** reason, bool chess960) {
    const char* why = nullptr;
    auto refuse = [&](const char* r) {
        if (reason) *reason = r;
        return false;
    };
    if (!text) return refuse("the FEN text is missing");
    Position next;
    clearPosition(next);

    const char* p = parsePlacement(next, skipBlanks(text), why);
    if (!p) return refuse(why);

    // Side to move: a single letter.
    p = skipBlanks(p);
    if (!*p) return refuse("the side to move is missing");
    if ((*p != 'w' && *p != 'b') || (p[1] && !isBlank(p[1]))) return refuse("the side to move is neither 'w' nor 'b'");
    next.sideToMove = uint8_t(*p == 'b' ? Black : White);
    ++p;

    // Castling (optional), read once the placement has been checked.
    const char* castlingField = p = skipBlanks(p);
    while (*p && !isBlank(*p)) ++p;

    computeOccupancy(next);
    if ((why = materialRefusal(next)) != nullptr) return refuse(why);
    if ((why = checkRefusal(next)) != nullptr) return refuse(why);
    uint8_t rookSquare[4];
    if (chess960) {
        if ((why = chess960Rights(next, castlingField, p, rookSquare)) != nullptr) return refuse(why);
    } else {
        standardRights(next, castlingField, p, rookSquare);
    }
    for (int right = 0; right < 4; ++right)
        if (rookSquare[right] != NoRookSquare) next.castleRights |= uint8_t(1 << right);
    setUpCastling(next, rookSquare, chess960);

    // En passant (optional); the rank digit and the clocks are not read.
    p = skipBlanks(p);
    if (*p) next.epFile = plausibleEpFile(next, *p);

    computePstSums(next);
    next.material = computeMaterial(next);
    next.materialKey = computeMaterialKey(next);
    next.key = computeKey(next);
    next.pawnKey = computePawnKey(next);
    std::memcpy(&pos, &next, offsetof(Position, keyHistory));
    if (reason) *reason = nullptr;
    return true;
}
