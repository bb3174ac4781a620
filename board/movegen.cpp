// Legal move generation: the per-piece generators, the staged composites the
// move pickers call (captures, quiets, evasions, quiet checks), the one-pass
// generator of the complete legal list, stored-move validation, the mate
// test and the lookup of outside move tokens among the legal moves.
//
// Legality never needs make/unmake: pinned pieces are kept on their pin
// rays, king destinations are attack-tested, castling and en passant have
// their own tests.
#include "board/movegen.h"

#include <cstring>

#include "board/queries.h"

namespace {

// Castling geometry by side: king square, destinations, squares that must be
// empty and squares that must not be attacked.
struct CastleSquares {
    // The emptiness masks and the attacked-square pairs differ on the queen side: the rook crosses
    // the b-file square, so it must be empty, but the king never does, so an attack on it does not
    // matter.
    Square king, kingSideTo, queenSideTo;
    Bitboard kingSideEmpty, queenSideEmpty;
    Square kingSidePass[2], queenSidePass[2];
};
// Index 0 is White and 1 is Black, with a1 as square 0. For White 0x60 is f1 and g1 (bits 5, 6)
// and 0x0E is b1, c1 and d1 (bits 1 to 3); Black's masks are the same ones moved up by 56 bits,
// seven ranks.
constexpr CastleSquares Castle[2] = {
    {4, 6, 2, 0x60ULL, 0x0EULL, {5, 6}, {2, 3}},
    {60, 62, 58, 0x60ULL << 56, 0x0EULL << 56, {61, 62}, {58, 59}}};

// Only the king's two-square step is encoded, with a captured type of 0. The rook's part is
// implied by the flag and the destination.
inline Move castleMove(int s, Square to) {
    return makeMoveWord(Castle[s].king, to, King, 0) | CastlingFlag;
}

// Castling rights use bit 0 for White and bit 1 for Black on the king side. The king's own square
// is not tested here, so callers must already know that the side is not in check.
inline bool kingSideCastleOk(const Position& pos, int s) {
    return (pos.castleRights & (1 << s)) && !(pos.occupied & Castle[s].kingSideEmpty) &&
           !isSquareAttacked(pos, s ^ 1, Castle[s].kingSidePass[0]) &&
           !isSquareAttacked(pos, s ^ 1, Castle[s].kingSidePass[1]);
}

// Queen-side rights sit two bits above the king-side ones: 4 for White, 8 for Black. The b-file
// square is covered by the empty mask alone. As on the king side, a check on the king's present
// square goes unnoticed.
inline bool queenSideCastleOk(const Position& pos, int s) {
    return (pos.castleRights & (4 << s)) && !(pos.occupied & Castle[s].queenSideEmpty) &&
           !isSquareAttacked(pos, s ^ 1, Castle[s].queenSidePass[0]) &&
           !isSquareAttacked(pos, s ^ 1, Castle[s].queenSidePass[1]);
}

// The attack test of king destinations, made with the king still on its
// square (callers in check remove the squares behind a checking slider).
inline bool kingTargetAttacked(const Position& pos, int s, Square q) {
    // Attacks are looked up backwards: PawnAttacks of the own colour from q gives the squares
    // where an enemy pawn would hit q. Bishops join that first mask, and queens join the king
    // mask, because from an adjacent square they attack q too. Such close attackers end the test
    // before the costlier slider lookups are made.
    const Bitboard enemy = pos.bySide[s ^ 1];
    return (PawnAttacks[s][q] & (pos.pieces[Pawn] | pos.pieces[Bishop]) & enemy) ||
           (KnightAttacks[q] & pos.pieces[Knight] & enemy) ||
           (KingAttacks[q] & (pos.pieces[King] | pos.pieces[Queen]) & enemy) ||
           (bishopAttacks(pos, q) & (pos.pieces[Bishop] | pos.pieces[Queen]) & enemy) ||
           (rookAttacks(pos, q) & (pos.pieces[Rook] | pos.pieces[Queen]) & enemy);
}

// En passant would clear two squares of the capturer's rank at once; the
// capture is illegal when that opens the rank between the own king and an
// enemy rook or queen.
inline bool epExposesKing(const Position& pos, int s, Square from, Square captured) {
    // Both pawns leave the rank together, which no pin ray shows because two pieces stand between.
    // With a king on a5, pawns on d5 and e5 and an enemy rook on h5, the rank attack from a5 now
    // reaches h5. The destination lies on another rank, so it need not be added.
    const Bitboard occ = pos.occupied ^ SquareBit[from] ^ SquareBit[captured];
    return (rankAttacksOcc(occ, pos.kingSquare[s]) & (pos.pieces[Rook] | pos.pieces[Queen]) &
            pos.bySide[s ^ 1]) != 0;
}

// epFile is 1 to 8, and 0 means that no en passant is possible, so callers test it first. For the
// e-file (5) White captures onto 5 + 39 = 44, e6, and Black onto 5 + 15 = 20, e3.
inline Square epTarget(const Position& pos) {
    return pos.sideToMove == White ? pos.epFile + 39 : pos.epFile + 15;
}
// The captured pawn stands one rank behind the target as the capturer sees it: for file 5 that is
// 36 (e5) with White to move and 28 (e4) with Black to move. It has the same need for a nonzero
// epFile.
inline Square epCaptured(const Position& pos) {
    return pos.sideToMove == White ? pos.epFile + 31 : pos.epFile + 23;
}

// base must have its promotion bits clear, since the flag and index are only OR-ed in. The words
// come out in index order: queen, knight, rook, bishop.
inline void addPromotions(MoveList& list, Move base) {
    Move* out = list.moves + list.count;
    for (int index = 0; index < 4; ++index) out[index] = base | promotionBits(index);
    list.count += 4;
}

// Moves of one piece from `from` onto every square of targets.
inline void addPieceMoves(const Position& pos, MoveList& list, Square from, int piece, Bitboard targets) {
    // The board holds plain piece types with 0 for an empty square, so the captured field fills
    // itself for quiet moves and captures alike. targets must leave out own pieces, which would
    // otherwise be encoded as victims.
    const Move base = Move(from) | Move(piece) << 12;
    while (targets) {
        Square to = popLowest(targets);
        list.moves[list.count++] = base | Move(to) << 6 | Move(pos.board[to]) << 15;
    }
}

// Pawn moves by a fixed shift: from = to - delta. Promotions become four words.
inline void addPawnShift(const Position& pos, MoveList& list, Bitboard tos, int delta, Move extra) {
    // Black passes a negative delta, so to - delta moves back up the board: a capture landing on
    // 28 with delta -7 came from 35. A push lands on an empty square and gets a captured type of 0
    // from the board.
    while (tos) {
        Square to = popLowest(tos);
        list.moves[list.count++] =
            makeMoveWord(to - delta, to, Pawn, pos.board[to]) | extra;
    }
}
inline void addPawnShiftPromo(const Position& pos, MoveList& list, Bitboard tos, int delta) {
    while (tos) {
        Square to = popLowest(tos);
        addPromotions(list, makeMoveWord(to - delta, to, Pawn, pos.board[to]));
    }
}

// Shifting by a negative count is undefined in C++, so the sign selects the direction and the
// count is always made positive.
inline Bitboard shiftBy(Bitboard b, int delta) { return delta > 0 ? b << delta : b >> -delta; }

// Moves of every piece in `pieces` onto targets, piece by piece in square
// order; reach(from) gives the squares the piece on `from` attacks. Inline,
// so that the complete list of genRootMoves keeps its speed.
template <typename Reach>
inline void addMovesFrom(const Position& pos, MoveList& list, Bitboard pieces, Bitboard targets, Reach reach) {
    // The piece type is read from the board for each square, so a set that mixes queens with
    // bishops or rooks still yields the right type in every word.
    while (pieces) {
        const Square from = popLowest(pieces);
        addPieceMoves(pos, list, from, pos.board[from], reach(from) & targets);
    }
}
inline Bitboard knightReach(Square from) { return KnightAttacks[from]; }
// The lambda keeps a reference to pos, not a copy, so it must not outlive the position it was made
// from. The same holds for the rook and queen versions.
inline auto bishopReach(const Position& pos) {
    return [&pos](Square from) { return bishopAttacks(pos, from); };
}
inline auto rookReach(const Position& pos) {
    return [&pos](Square from) { return rookAttacks(pos, from); };
}
inline auto queenReach(const Position& pos) {
    return [&pos](Square from) { return queenAttacks(pos, from); };
}

// This is where king steps are made legal. The king still blocks sliders during the test, so a
// step straight back from a checking slider looks unattacked; targets must already exclude that
// square.
inline void addKingMoves(const Position& pos, MoveList& list, Bitboard targets) {
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s];
    Bitboard tos = KingAttacks[k] & targets;
    while (tos) {
        const Square to = popLowest(tos);
        if (!kingTargetAttacked(pos, s, to)) addMove(list, makeMoveWord(k, to, King, pos.board[to]));
    }
}

}  // namespace

void genKnightMoves(const Position& pos, MoveList& list, Bitboard targets, Bitboard pieces) {
    addMovesFrom(pos, list, pieces & pos.pieces[Knight] & pos.bySide[pos.sideToMove], targets, knightReach);
}

// Adds only the diagonal moves of queens; their straight moves come from genRookQueenMoves.
// Calling both with the same sets therefore gives each queen move once.
void genBishopQueenMoves(const Position& pos, MoveList& list, Bitboard targets, Bitboard pieces) {
    const Bitboard sliders = pieces & (pos.pieces[Bishop] | pos.pieces[Queen]) & pos.bySide[pos.sideToMove];
    addMovesFrom(pos, list, sliders, targets, bishopReach(pos));
}

void genRookQueenMoves(const Position& pos, MoveList& list, Bitboard targets, Bitboard pieces) {
    const Bitboard sliders = pieces & (pos.pieces[Rook] | pos.pieces[Queen]) & pos.bySide[pos.sideToMove];
    addMovesFrom(pos, list, sliders, targets, rookReach(pos));
}

void genKingMoves(const Position& pos, MoveList& list, Bitboard targets) { addKingMoves(pos, list, targets); }

// targets must hold enemy squares only, as nothing here tests for a victim. The last rank is cut
// off because captures that promote belong to genPromotions.
void genPawnCaptures(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns) {
    const int s = pos.sideToMove;
    const Bitboard p = pawns & pos.pieces[Pawn] & pos.bySide[s];
    if (s == White) {
        const Bitboard t = targets & ~RankMask[7];
        // The file mask stops a wrap around the board edge: without it a white pawn on a2 (8)
        // shifted by 7 would land on h2 (15).
        addPawnShift(pos, list, ((p & ~FileMask[0]) << 7) & t, 7, 0);
        addPawnShift(pos, list, ((p & ~FileMask[7]) << 9) & t, 9, 0);
    } else {
        const Bitboard t = targets & ~RankMask[0];
        // Shifting right mirrors the files: by 7 the h-file has to be masked, as h7 (55) would
        // land on a7 (48), and by 9 the a-file.
        addPawnShift(pos, list, ((p & ~FileMask[7]) >> 7) & t, -7, 0);
        addPawnShift(pos, list, ((p & ~FileMask[0]) >> 9) & t, -9, 0);
    }
}

// targets may mix enemy and empty squares, since captures and pushes are separated here. This lets
// one call in genEvasions both take the checker and block its line.
void genPromotions(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns) {
    const int s = pos.sideToMove;
    const Bitboard p = pawns & pos.pieces[Pawn] & pos.bySide[s] & RankMask[s == White ? 6 : 1];
    if (!p) return;
    const Bitboard captures = targets & pos.bySide[s ^ 1];
    const Bitboard pushes = targets & ~pos.occupied;
    if (s == White) {
        addPawnShiftPromo(pos, list, ((p & ~FileMask[0]) << 7) & captures, 7);
        addPawnShiftPromo(pos, list, ((p & ~FileMask[7]) << 9) & captures, 9);
        addPawnShiftPromo(pos, list, (p << 8) & pushes, 8);
    } else {
        addPawnShiftPromo(pos, list, ((p & ~FileMask[7]) >> 7) & captures, -7);
        addPawnShiftPromo(pos, list, ((p & ~FileMask[0]) >> 9) & captures, -9);
        addPawnShiftPromo(pos, list, (p >> 8) & pushes, -8);
    }
}

// targets must contain only empty squares, because the single push does not test occupancy itself.
// Pawns one step from promotion are left out and come from genPromotions instead.
void genPawnPushes(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns) {
    const int s = pos.sideToMove;
    const Bitboard p = pawns & pos.pieces[Pawn] & pos.bySide[s];
    const Bitboard empty = ~pos.occupied;
    if (s == White) {
        addPawnShift(pos, list, ((p & ~RankMask[6]) << 8) & targets, 8, 0);
        // The middle square must be empty but need not be in targets. This matters when blocking a
        // check: against a rook on h4 and a king on a4, a pawn on e2 may play to e4 although e3
        // blocks nothing.
        const Bitboard firstStep = ((p & RankMask[1]) << 8) & empty;
        addPawnShift(pos, list, (firstStep << 8) & targets & RankMask[3], 16, DoubleStepFlag);
    } else {
        addPawnShift(pos, list, ((p & ~RankMask[1]) >> 8) & targets, -8, 0);
        const Bitboard firstStep = ((p & RankMask[6]) >> 8) & empty;
        addPawnShift(pos, list, (firstStep >> 8) & targets & RankMask[4], -16, DoubleStepFlag);
    }
}

// targets is compared with the empty square the capturer lands on, not with the captured pawn. A
// caller that passes only enemy squares thus gets no en passant.
void genEnPassant(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns) {
    if (!pos.epFile) return;
    const int s = pos.sideToMove;
    const Square target = epTarget(pos);
    if (!(targets & SquareBit[target])) return;
    const Square captured = epCaptured(pos);
    // An enemy pawn placed on the target would attack exactly the squares from which own pawns can
    // capture onto it, so at most two capturers are found.
    Bitboard capturers = PawnAttacks[s ^ 1][target] & pawns & pos.pieces[Pawn] & pos.bySide[s];
    while (capturers) {
        Square from = popLowest(capturers);
        if (!epExposesKing(pos, s, from, captured))
            addMove(list, makeMoveWord(from, target, Pawn, Pawn) | EnPassantFlag);
    }
}

void genCastling(const Position& pos, MoveList& list) {
    const int s = pos.sideToMove;
    // 5 << s joins the king-side bit (1 << s) and the queen-side bit (4 << s): 5 for White, 10 for
    // Black.
    if (!(pos.castleRights & (5 << s))) return;
    if (kingSideCastleOk(pos, s)) addMove(list, castleMove(s, Castle[s].kingSideTo));
    if (queenSideCastleOk(pos, s)) addMove(list, castleMove(s, Castle[s].queenSideTo));
}

// The pin masks must cover both the squares between king and pinner and the pinner itself, or a
// pinned piece could not capture its pinner. Free pawns promote by pushing, and take en passant,
// only where targets also holds the empty destination.
void genCaptures(const Position& pos, MoveList& list, Bitboard orthoPinRays, Bitboard diagPinRays,
                 Bitboard targets) {
    const int s = pos.sideToMove;
    const Bitboard own = pos.bySide[s];
    const Bitboard ownPawns = pos.pieces[Pawn] & own;
    const Bitboard victims = pos.bySide[s ^ 1] & targets;
    const Bitboard unpinned = ~(orthoPinRays | diagPinRays);

    genKingMoves(pos, list, victims);
    const Bitboard freePawns = ownPawns & unpinned;
    genPawnCaptures(pos, list, victims, freePawns);
    genPromotions(pos, list, targets, freePawns);
    genEnPassant(pos, list, targets, freePawns);
    // A pawn pinned on a diagonal may capture along that diagonal only. A pawn pinned on a rank or
    // file gets no capture at all, since each one would leave the line.
    const Bitboard diagPawns = ownPawns & diagPinRays;
    if (diagPawns) {
        genPawnCaptures(pos, list, victims & diagPinRays, diagPawns);
        genPromotions(pos, list, victims & diagPinRays, diagPawns);
        if (targets & pos.pieces[Pawn]) genEnPassant(pos, list, diagPinRays, diagPawns);
    }
    const Bitboard free = own & unpinned;
    genKnightMoves(pos, list, victims, free);
    genBishopQueenMoves(pos, list, victims, free);
    genRookQueenMoves(pos, list, victims, free);
    // Pins on several diagonals can share one mask: a diagonal move off the own pin line runs at
    // right angles to it and never meets another diagonal through the king. A queen pinned
    // diagonally gets no straight moves for this reason, as those could land on such a diagonal.
    if (diagPinRays) genBishopQueenMoves(pos, list, victims & diagPinRays, own & diagPinRays);
    if (orthoPinRays) genRookQueenMoves(pos, list, victims & orthoPinRays, own & orthoPinRays);
}

// For positions without a check, because genCastling does not test the king's own square. Pushes
// to the last rank are absent here and are found by genCaptures.
void genQuiets(const Position& pos, MoveList& list, Bitboard orthoPinRays, Bitboard diagPinRays) {
    const int s = pos.sideToMove;
    const Bitboard own = pos.bySide[s];
    const Bitboard empty = ~pos.occupied;
    const Bitboard unpinned = ~(orthoPinRays | diagPinRays);

    genKingMoves(pos, list, empty);
    genCastling(pos, list);
    genPawnPushes(pos, list, empty, pos.pieces[Pawn] & own & unpinned);
    // This set also holds pawns pinned along a rank, but the square in front of them is off the
    // ray, so the target mask leaves them no move. Only pins along the file let a pawn advance.
    const Bitboard filePawns = pos.pieces[Pawn] & own & orthoPinRays;
    if (filePawns) genPawnPushes(pos, list, empty & orthoPinRays, filePawns);
    const Bitboard free = own & unpinned;
    genKnightMoves(pos, list, empty, free);
    genBishopQueenMoves(pos, list, empty, free);
    genRookQueenMoves(pos, list, empty, free);
    if (diagPinRays) genBishopQueenMoves(pos, list, empty & diagPinRays, own & diagPinRays);
    if (orthoPinRays) genRookQueenMoves(pos, list, empty & orthoPinRays, own & orthoPinRays);
}

// King steps come first, and in a double check they are the whole answer. Pinned pieces are left
// out of the rest, since a piece tied to one line through the king can neither block nor capture
// on another.
void genEvasions(const Position& pos, MoveList& list, Bitboard orthoPinRays, Bitboard diagPinRays,
                 Bitboard checkers, int checkCount) {
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s];
    const Bitboard own = pos.bySide[s];

    Bitboard kingTargets = ~own;
    Bitboard between = 0;
    // Whatever is neither knight nor pawn checks from a distance or along a line, so it has
    // squares between and behind. A knight or pawn leaves between at 0, and then only its capture
    // or a king move helps.
    Bitboard sliders = checkers & ~(pos.pieces[Knight] | pos.pieces[Pawn]);
    while (sliders) {
        Square c = popLowest(sliders);
        between = Between[k][c];
        // With a king on e4 and a rook on e8, e3 must go because the king's body hides it from the
        // attack test. The squares e5 to e7 would fail that test anyway, so dropping them saves
        // the lookups. The checker's own square stays, and the test decides whether it is
        // protected.
        kingTargets &= ~(BehindSquare[k][c] | between);
    }
    genKingMoves(pos, list, kingTargets);
    // between holds the squares of the last slider only, which is enough because it is used just
    // when there is a single checker.
    if (checkCount != 1) return;

    const Bitboard unpinned = ~(orthoPinRays | diagPinRays);
    const Bitboard pawns = pos.pieces[Pawn] & own & unpinned;
    const Bitboard free = own & unpinned;
    genPawnPushes(pos, list, between, pawns);
    genPawnCaptures(pos, list, checkers, pawns);
    genPromotions(pos, list, between | checkers, pawns);
    // Only the pawn that has just made its double step can be taken en passant.
    const Bitboard epSquares = s == White ? RankMask[5] & AdjacentFilesMask[fileOf(k)] & (checkers << 8)
                                          : RankMask[2] & AdjacentFilesMask[fileOf(k)] & (checkers >> 8);
    genEnPassant(pos, list, epSquares, pawns);
    const Bitboard blockOrCapture = between | checkers;
    genKnightMoves(pos, list, blockOrCapture, free);
    genBishopQueenMoves(pos, list, blockOrCapture, free);
    genRookQueenMoves(pos, list, blockOrCapture, free);
}

// Collects direct checks onto squares that attack the enemy king k, and discovered checks by
// pieces standing on a discovery ray, which runs from k through an own piece to an own slider.
void genQuietChecks(const Position& pos, MoveList& list, Bitboard orthoDiscoveryRays,
                    Bitboard diagDiscoveryRays) {
    const int s = pos.sideToMove;
    const Bitboard own = pos.bySide[s];
    const Bitboard ownPawns = pos.pieces[Pawn] & own;
    const Bitboard empty = ~pos.occupied;
    const Square k = pos.kingSquare[s ^ 1];
    const Bitboard rays = orthoDiscoveryRays | diagDiscoveryRays;

    // The own king can only give check by uncovering a slider, so it has to stand on a ray and
    // step off all of them.
    if (rays & SquareBit[pos.kingSquare[s]]) genKingMoves(pos, list, empty & ~rays);
    genPawnPushes(pos, list, PawnAttacks[s ^ 1][k] & empty, ownPawns);
    if (ownPawns & rays) {
        // A push along a file ray keeps the line closed and gives no discovered check, so pushes
        // that stay on the straight rays are masked out.
        genPawnPushes(pos, list, empty & ~orthoDiscoveryRays, ownPawns & orthoDiscoveryRays);
        genPawnPushes(pos, list, empty & ~diagDiscoveryRays, ownPawns & diagDiscoveryRays);
    }
    const Bitboard free = own & ~rays;
    const Bitboard rookLines = rookAttacks(pos, k) & empty;
    const Bitboard bishopLines = bishopAttacks(pos, k) & empty;
    genKnightMoves(pos, list, KnightAttacks[k] & empty, free);
    genBishopQueenMoves(pos, list, bishopLines, free);
    genRookQueenMoves(pos, list, rookLines, free);
    const Bitboard queens = pos.pieces[Queen] & own;
    // A queen may change its kind of line: a diagonal move can end on a rank or file of the enemy
    // king, and a straight move on one of its diagonals. The two calls above cover the cases where
    // both kinds agree.
    genBishopQueenMoves(pos, list, rookLines, queens);
    genRookQueenMoves(pos, list, bishopLines, queens);
    // On a straight ray each diagonal move leaves the line, and on a diagonal ray each straight
    // move does, so any empty destination discovers the check. The same is true of every knight
    // move.
    genBishopQueenMoves(pos, list, empty, pos.pieces[Bishop] & own & orthoDiscoveryRays);
    genRookQueenMoves(pos, list, empty, pos.pieces[Rook] & own & diagDiscoveryRays);
    genKnightMoves(pos, list, empty, own & rays);

    if (!(pos.castleRights & (5 << s))) return;
    const Bitboard kingFile = fileAttacksOcc(pos.occupiedFile, k);
    const Square fSquare = Castle[s].kingSidePass[0], dSquare = Castle[s].queenSidePass[1];
    // The castled rook checks from f1 if the enemy king sees that square along its file. It also
    // checks along the back rank: an enemy king on b1 that sees e1 is attacked from f1 once the
    // king has left e1.
    if ((kingFile & SquareBit[fSquare]) || (rankAttacksOcc(pos.occupied, k) & SquareBit[Castle[s].king])) {
        if (kingSideCastleOk(pos, s)) addMove(list, castleMove(s, Castle[s].kingSideTo));
    } else if (kingFile & SquareBit[dSquare]) {
        if (queenSideCastleOk(pos, s)) addMove(list, castleMove(s, Castle[s].queenSideTo));
    }
}

namespace {

// What the checks leave to the side to move: their count, the squares a
// single check may be answered on (the checker and the squares between it
// and the king) and the squares behind a checking slider, which the king's
// own square hides from the attack test of its destinations.
struct RootChecks {
    int count;
    Bitboard checkers;
    Bitboard answers;
    Bitboard kingForbidden;
    bool epEvades;  // en passant takes the single checker, the pawn that has just double-stepped
};

// answers and kingForbidden gather the squares of all sliding checkers, but answers has a meaning
// only for a single check; genRootMoves ignores it when there are two.
RootChecks rootChecks(const Position& pos) {
    const Square k = pos.kingSquare[pos.sideToMove];
    RootChecks checks;
    checks.count = findCheckers(pos, checks.checkers);
    checks.answers = checks.checkers;
    checks.kingForbidden = 0;
    Bitboard sliders = checks.checkers & ~(pos.pieces[Knight] | pos.pieces[Pawn]);
    while (sliders) {
        const Square c = popLowest(sliders);
        checks.answers |= Between[k][c];
        checks.kingForbidden |= BehindSquare[k][c];
    }
    // The en-passant destination is not among the answers, as it is neither the checker's square
    // nor a blocking square, so this case needs its own flag. epFile is tested before epCaptured
    // is used, which has no meaning for file 0.
    checks.epEvades = checks.count == 1 && pos.epFile && checks.checkers == SquareBit[epCaptured(pos)] &&
                      pos.board[epCaptured(pos)] == Pawn;
    return checks;
}

// The four lines through a square, in the order the pinned pieces are
// listed: diagonal, anti-diagonal, rank, file.
inline Bitboard lineAttacks(const Position& pos, int line, Square sq) {
    // Each direction reads its own occupancy board, because the diagonals, anti-diagonals and
    // files are kept in separately rotated layouts. The square passed in is the ordinary one in
    // all four cases.
    switch (line) {
        case 0: return diagAttacksOcc(pos.occupiedDiag, sq);
        case 1: return antiAttacksOcc(pos.occupiedAnti, sq);
        case 2: return rankAttacksOcc(pos.occupied, sq);
        default: return fileAttacksOcc(pos.occupiedFile, sq);
    }
}

// Moves of the pinned pieces along their pin lines (the side to move is not
// in check): line by line, each pinned piece by square.
void addPinnedMoves(const Position& pos, MoveList& list, Bitboard orthoPinRays, Bitboard diagPinRays) {
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s];
    const Bitboard own = pos.bySide[s];
    for (int line = 0; line < 4; ++line) {
        const bool diagonal = line < 2;
        // The attacks from the king stop at the first piece each way, so one line yields at most
        // two pinned pieces, one on either side.
        Bitboard pinned = lineAttacks(pos, line, k) & own & (diagonal ? diagPinRays : orthoPinRays);
        while (pinned) {
            const Square p = popLowest(pinned);
            const int piece = pos.board[p];
            // From the pinned piece to the king (exclusive) and to the pinner (inclusive).
            const Bitboard along = lineAttacks(pos, line, p) & ~own;
            // Along the pin line one direction ends at the own king and the other at the pinner,
            // so at most one bit remains here.
            const Bitboard pinnerBit = along & pos.bySide[s ^ 1];
            if (diagonal && piece == Pawn) {
                // A pinned pawn can take the pinner only when it stands diagonally next to it in
                // the forward direction; on the last rank this gives four promotions.
                if (PawnAttacks[s][p] & pinnerBit) {
                    const Square pinner = bitScan(pinnerBit);
                    const Move base = makeMoveWord(p, pinner, Pawn, pos.board[pinner]);
                    if (RankMask[s == White ? 7 : 0] & pinnerBit) addPromotions(list, base);
                    else addMove(list, base);
                } else if (pos.epFile) {
                    const Square target = epTarget(pos);
                    if ((PawnAttacks[s][p] & along & SquareBit[target]) &&
                        !epExposesKing(pos, s, p, epCaptured(pos)))
                        addMove(list, makeMoveWord(p, target, Pawn, Pawn) | EnPassantFlag);
                }
            } else if (line == 3 && piece == Pawn) {
                // No promotion test is needed: on a pin along the file either the king or the
                // pinner stands ahead of the pawn, so a pawn on e7 with an empty e8 cannot occur
                // for White.
                const Square one = s == White ? p + 8 : p - 8;
                if (!(pos.occupied & SquareBit[one])) {
                    addMove(list, makeMoveWord(p, one, Pawn, 0));
                    const Square two = s == White ? p + 16 : p - 16;
                    if (rankOf(p) == (s == White ? 1 : 6) && !(pos.occupied & SquareBit[two]))
                        addMove(list, makeMoveWord(p, two, Pawn, 0) | DoubleStepFlag);
                }
            } else if (piece == Queen || piece == (diagonal ? Bishop : Rook)) {
                addPieceMoves(pos, list, p, piece, along);
            }
        }
    }
}

// Pawn moves by one shift in ascending order of the destination, for both
// colours: a move onto the last rank becomes its four promotions in place.
inline void addPawnGroup(const Position& pos, MoveList& list, Bitboard tos, int delta) {
    // The sign of delta tells the colour, positive for White, and with it which rank promotes.
    const Bitboard lastRank = RankMask[delta > 0 ? 7 : 0];
    while (tos) {
        const Square to = popLowest(tos);
        const Move base = makeMoveWord(to - delta, to, Pawn, pos.board[to]);
        if (lastRank & SquareBit[to]) addPromotions(list, base);
        else addMove(list, base);
    }
}

// Moves of the unpinned pieces other than the king onto the allowed squares:
// en passant, knights, bishops, rooks, queens, then the pawns.
void addFreeMoves(const Position& pos, MoveList& list, Bitboard free, Bitboard allowed, bool epAllowed) {
    const int s = pos.sideToMove;
    // allowed is the whole board without a check, and otherwise the checker plus the squares
    // between it and the king. Own pieces are removed here for all the piece loops below.
    const Bitboard targets = ~pos.bySide[s] & allowed;
    if (epAllowed) genEnPassant(pos, list, ~Bitboard(0), free);

    addMovesFrom(pos, list, free & pos.pieces[Knight], targets, knightReach);
    addMovesFrom(pos, list, free & pos.pieces[Bishop], targets, bishopReach(pos));
    addMovesFrom(pos, list, free & pos.pieces[Rook], targets, rookReach(pos));
    addMovesFrom(pos, list, free & pos.pieces[Queen], targets, queenReach(pos));

    const bool white = s == White;
    // Forward steps: a push, and the captures by 7 and by 9 squares.
    const int up = white ? 8 : -8, by7 = white ? 7 : -7, by9 = white ? 9 : -9;
    const Bitboard pawns = pos.pieces[Pawn] & free;
    const Bitboard victims = pos.bySide[s ^ 1] & allowed;
    const Bitboard empty = ~pos.occupied;
    // single is deliberately not limited to allowed yet, because a double step may block a check
    // by passing over a square that does not. The limit is applied when the moves are written.
    const Bitboard single = shiftBy(pawns, up) & empty;
    // A pawn now on the third rank (index 2, or 5 for Black) has just come from its starting rank,
    // so this mask replaces a test of the origin.
    const Bitboard twice = shiftBy(single & RankMask[white ? 2 : 5], up) & empty & allowed;
    addPawnGroup(pos, list, shiftBy(pawns & ~FileMask[white ? 0 : 7], by7) & victims, by7);
    addPawnGroup(pos, list, shiftBy(pawns & ~FileMask[white ? 7 : 0], by9) & victims, by9);
    addPawnGroup(pos, list, single & allowed, up);
    addPawnShift(pos, list, twice, 2 * up, DoubleStepFlag);
}

}  // namespace

// Appends to list without resetting it, so the caller sets count first. The order is fixed: pinned
// pieces, castling, free pieces, king. With two checkers only the king part adds anything.
void genRootMoves(const Position& pos, MoveList& list) {
    const int s = pos.sideToMove;
    const RootChecks checks = rootChecks(pos);
    Bitboard orthoPinRays, diagPinRays;
    findPins(pos, checks.checkers, orthoPinRays, diagPinRays);
    const Bitboard pinned = (orthoPinRays | diagPinRays) & pos.bySide[s];

    // In check a pinned piece cannot move, and castling is not allowed.
    if (!checks.count) {
        if (pinned) addPinnedMoves(pos, list, orthoPinRays, diagPinRays);
        genCastling(pos, list);
    }
    if (checks.count <= 1) {
        const Bitboard allowed = checks.count ? checks.answers : ~Bitboard(0);
        addFreeMoves(pos, list, pos.bySide[s] & ~pinned, allowed, !checks.count || checks.epEvades);
    }
    // Squares between the king and a checking slider need no mask here: the slider sees them in
    // the attack test. Only those hidden behind the king have to be removed beforehand.
    addKingMoves(pos, list, ~pos.bySide[s] & ~checks.kingForbidden);
}

// Whether the side is in check is not examined: for such a position the result does not tell if a
// move by another piece answers the check. King steps are tested in full, while castling leaves
// out the king's own square.
bool isMoveValid(const Position& pos, Move m, Bitboard orthoPinRays, Bitboard diagPinRays) {
    const int s = pos.sideToMove;
    const Square from = moveFrom(m), to = moveTo(m);
    const int piece = movePiece(m);
    const Bitboard own = pos.bySide[s];
    const Bitboard fromBit = SquareBit[from], toBit = SquareBit[to];
    // MoveNull and MoveNone both have a moving type of 0 and are rejected here, before any
    // geometry is looked at.
    if (piece == NoPiece || pos.board[from] != piece || !(own & fromBit)) return false;
    // Bits 18-23 carry exactly one kind of special move, and only where the
    // generators would set it: a word from a shared table may be any value.
    const Move special = m & (EnPassantFlag | DoubleStepFlag | CastlingFlag | promotionBits(3));

    if (isEnPassant(m)) {
        // Besides the file, the word must be this side's capture onto the
        // actual target square: a stored word may come from another position.
        if (special != EnPassantFlag || moveCaptured(m) != Pawn) return false;
        if (piece != Pawn || !pos.epFile || fileOf(to) + 1 != pos.epFile || to != epTarget(pos)) return false;
        // An en-passant capture leaves both the rank and the file of the pawn, so any straight pin
        // forbids it. A diagonal pin allows it only if the target is still on the ray.
        if (!(PawnAttacks[s][from] & toBit) || (orthoPinRays & fromBit)) return false;
        if ((diagPinRays & fromBit) && !(diagPinRays & toBit)) return false;
        return !epExposesKing(pos, s, from, epCaptured(pos));
    }
    if (isCastling(m)) {
        if (special != CastlingFlag || moveCaptured(m) != 0) return false;
        if (piece != King || from != Castle[s].king) return false;
        if (to == Castle[s].kingSideTo) return kingSideCastleOk(pos, s);
        if (to == Castle[s].queenSideTo) return queenSideCastleOk(pos, s);
        return false;
    }
    // The captured type in the word must match the board, so a stored capture fails once its
    // victim has changed or gone. En passant had to be settled above, since its victim does not
    // stand on the destination.
    if ((own & toBit) || pos.board[to] != moveCaptured(m)) return false;
    const bool capture = moveCaptured(m) != 0;  // an enemy stands on `to` exactly then
    if (piece != Pawn && special != 0) return false;

    switch (piece) {
        case Pawn: {
            // A promotion exactly onto the last rank; its index bits only with it.
            if ((rankOf(to) == (s == White ? 7 : 0)) != isPromotion(m)) return false;
            // This rejects a word with index bits but no promotion flag, such as bit 22 alone,
            // which no generator would produce.
            if (!isPromotion(m) && (special & ~DoubleStepFlag)) return false;
            if (isPromotion(m) && isDoubleStep(m)) return false;
            const int forward = s == White ? 8 : -8;
            const Square front = Square(from + forward);
            if (capture) {
                if (!(PawnAttacks[s][from] & toBit) || isDoubleStep(m)) return false;
            } else if (isDoubleStep(m)) {
                // The double step must carry its flag: the same two squares without it fall to the
                // last branch and fail there, because the destination is not the square in front.
                if (rankOf(from) != (s == White ? 1 : 6) || to != from + 2 * forward) return false;
                if (pos.occupied & (SquareBit[front] | toBit)) return false;
            } else {
                if (to != front || (pos.occupied & toBit)) return false;
            }
            // A pawn pinned along a file may advance since its destination stays on the ray. One
            // pinned along a rank always leaves it, and a diagonally pinned pawn passes only when
            // capturing on its ray.
            if ((orthoPinRays & fromBit) && !(orthoPinRays & toBit)) return false;
            if ((diagPinRays & fromBit) && !(diagPinRays & toBit)) return false;
            return true;
        }
        case Knight:
            return (KnightAttacks[from] & toBit) && !((orthoPinRays | diagPinRays) & fromBit);
        case Bishop:
            if (!(bishopAttacks(pos, from) & toBit) || (orthoPinRays & fromBit)) return false;
            return !(diagPinRays & fromBit) || (diagPinRays & toBit);
        case Rook:
            if (!(rookAttacks(pos, from) & toBit) || (diagPinRays & fromBit)) return false;
            return !(orthoPinRays & fromBit) || (orthoPinRays & toBit);
        case Queen:
            if (!(queenAttacks(pos, from) & toBit)) return false;
            // The ray masks are not enough for a queen: with a king on e4, a queen pinned on g6
            // could move straight to g2, which may lie on another pin's diagonal. Requiring the
            // king on the line through both squares ties it to its own pin.
            if ((orthoPinRays | diagPinRays) & fromBit)
                return (LineThrough[from][to] & SquareBit[pos.kingSquare[s]]) != 0;
            return true;
        case King: {
            if (!(KingAttacks[from] & toBit)) return false;
            const Bitboard enemy = pos.bySide[s ^ 1];
            // Unlike kingTargetAttacked, this lifts the king off all four occupancy boards, so
            // sliders see through its old square. A step directly away from a checking rook is
            // therefore refused without any help from the caller.
            const Bitboard occ = pos.occupied ^ fromBit;
            const Bitboard orth = rankAttacksOcc(occ, to) | fileAttacksOcc(pos.occupiedFile ^ RotatedFileBit[from], to);
            const Bitboard diag = diagAttacksOcc(pos.occupiedDiag ^ RotatedDiagBit[from], to) |
                                  antiAttacksOcc(pos.occupiedAnti ^ RotatedAntiBit[from], to);
            if (orth & (pos.pieces[Rook] | pos.pieces[Queen]) & enemy) return false;
            if (diag & (pos.pieces[Bishop] | pos.pieces[Queen]) & enemy) return false;
            if (PawnAttacks[s][to] & pos.pieces[Pawn] & enemy) return false;
            if (KnightAttacks[to] & pos.pieces[Knight] & enemy) return false;
            return !(KingAttacks[to] & pos.pieces[King] & enemy);
        }
        default:
            return false;
    }
}

// Mate means that genEvasions finds nothing, so checkers, checkCount and the pin rays must belong
// to this very position. With no check the answer is false even if no move exists, so stalemate is
// not reported.
bool isCheckmated(const Position& pos, int checkCount, Bitboard checkers, Bitboard orthoPinRays,
                  Bitboard diagPinRays) {
    if (checkCount == 0) return false;
    MoveList scratch;
    // The list has no initial values, and addMove writes at index count, so it must be zeroed
    // before generating.
    scratch.count = 0;
    genEvasions(pos, scratch, orthoPinRays, diagPinRays, checkers, checkCount);
    return scratch.count == 0;
}

Move findLegalMove(const Position& pos, const char* token) {
    if (!token) return MoveNone;
    // At most six characters are read, so an overlong token counts as 6 and is refused without
    // finding its end.
    const size_t length = strnlen(token, 6);
    if (length != 4 && length != 5) return MoveNone;
    MoveList list;
    list.count = 0;
    genRootMoves(pos, list);
    char text[8];
    for (uint32_t i = 0; i < list.count; ++i) {
        moveToText(list.moves[i], text);
        // The text must match exactly: "e7e8" does not find a promotion, whose text carries a
        // fifth letter. The word returned is the generator's own, with its captured type and flags
        // filled in.
        if (strcmp(text, token) == 0) return list.moves[i];
    }
    return MoveNone;
}
