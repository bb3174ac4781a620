// The staged move generators the move pickers call (the per-piece
// generators and the composites: captures, quiets, evasions, quiet checks),
// stored-move validation and the mate test. The one-pass generator of the
// complete legal list is in board/legal_moves.cpp.
//
// Legality never needs make/unmake: pinned pieces are kept on their pin
// rays, king destinations are attack-tested, castling and en passant have
// their own tests.
#include "board/movegen.h"

#include "board/movegen_parts.h"

using namespace movegen;

// Pins are the caller's business: a knight's jump cannot stay on a pin ray, so pinned knights must
// be left out of `pieces`. The side mask lets callers pass loose piece sets.
void genKnightMoves(const Position& pos, MoveList& list, Bitboard targets, Bitboard pieces) {
    addMovesFrom(pos, list, pieces & pos.pieces[Knight] & pos.bySide[pos.sideToMove], targets, knightReach);
}

void genBishopQueenMoves(const Position& pos, MoveList& list, Bitboard targets, Bitboard pieces) {
    // Queens are picked up here and again in genRookQueenMoves. A queen gets her full move set
    // only when both are called, and no move appears twice because diagonal and straight targets
    // never coincide.
    const Bitboard sliders = pieces & (pos.pieces[Bishop] | pos.pieces[Queen]) & pos.bySide[pos.sideToMove];
    addMovesFrom(pos, list, sliders, targets, bishopReach(pos));
}

void genRookQueenMoves(const Position& pos, MoveList& list, Bitboard targets, Bitboard pieces) {
    const Bitboard sliders = pieces & (pos.pieces[Rook] | pos.pieces[Queen]) & pos.bySide[pos.sideToMove];
    addMovesFrom(pos, list, sliders, targets, rookReach(pos));
}

void genKingMoves(const Position& pos, MoveList& list, Bitboard targets) { addKingMoves(pos, list, targets); }

// Does not check that `targets` holds enemy pieces, so callers must pass only enemy squares.
// Captures onto the last rank are masked off because genPromotions makes them, as four words each.
void genPawnCaptures(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns) {
    const int s = pos.sideToMove;
    const Bitboard p = pawns & pos.pieces[Pawn] & pos.bySide[s];
    if (s == White) {
        const Bitboard t = targets & ~RankMask[7];
        // The file mask stops wrap-around: a pawn on a2 (8) shifted by 7 would land on h2 (15).
        addPawnShift(pos, list, ((p & ~FileMask[0]) << 7) & t, 7, 0);
        addPawnShift(pos, list, ((p & ~FileMask[7]) << 9) & t, 9, 0);
    } else {
        const Bitboard t = targets & ~RankMask[0];
        // Mirrored for Black: a right shift by 7 moves one file up, so here the h-file must be cut
        // off first; h7 (55) would otherwise reach a7 (48).
        addPawnShift(pos, list, ((p & ~FileMask[7]) >> 7) & t, -7, 0);
        addPawnShift(pos, list, ((p & ~FileMask[0]) >> 9) & t, -9, 0);
    }
}

void genPromotions(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns) {
    const int s = pos.sideToMove;
    const Bitboard p = pawns & pos.pieces[Pawn] & pos.bySide[s] & RankMask[s == White ? 6 : 1];
    if (!p) return;
    // `targets` may mix enemy and empty squares. Splitting it here keeps diagonal moves on enemy
    // pieces and straight pushes on empty squares, so genEvasions can pass blocking squares and
    // the checker together.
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

// `targets` must hold empty squares only, since the landing square is not tested for occupancy
// here. Pawns one step from promotion are excluded from the single push; genPromotions handles
// them.
void genPawnPushes(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns) {
    const int s = pos.sideToMove;
    const Bitboard p = pawns & pos.pieces[Pawn] & pos.bySide[s];
    const Bitboard empty = ~pos.occupied;
    if (s == White) {
        addPawnShift(pos, list, ((p & ~RankMask[6]) << 8) & targets, 8, 0);
        // The square jumped over has to be empty but need not be a target. With a king on a4
        // checked by a rook on h4, e2-e4 blocks although e3 is not in `targets`.
        const Bitboard firstStep = ((p & RankMask[1]) << 8) & empty;
        addPawnShift(pos, list, (firstStep << 8) & targets & RankMask[3], 16, DoubleStepFlag);
    } else {
        addPawnShift(pos, list, ((p & ~RankMask[1]) >> 8) & targets, -8, 0);
        const Bitboard firstStep = ((p & RankMask[6]) >> 8) & empty;
        addPawnShift(pos, list, (firstStep >> 8) & targets & RankMask[4], -16, DoubleStepFlag);
    }
}

void genEnPassant(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns) {
    if (!pos.epFile) return;
    const int s = pos.sideToMove;
    // `targets` is tested against the landing square, not the square of the pawn taken. With White
    // to move and epFile 5, the landing square is 44 (e6) and the captured pawn stands on 36 (e5).
    const Square target = epTarget(pos);
    if (!(targets & SquareBit[target])) return;
    const Square captured = epCaptured(pos);
    // Attacks are looked up backwards: the squares a pawn of the other side would attack from the
    // target are those from which an own pawn can capture onto it. For e6 with White to move,
    // these are d5 and f5.
    Bitboard capturers = PawnAttacks[s ^ 1][target] & pawns & pos.pieces[Pawn] & pos.bySide[s];
    while (capturers) {
        Square from = popLowest(capturers);
        if (!epExposesKing(pos, s, from, captured))
            addMove(list, makeMoveWord(from, target, Pawn, Pawn) | EnPassantFlag);
    }
}

// Call only when the side to move is not in check, because castlingAllowed relies on that. The
// mask 5 << s joins both rights of one side: 1 | 4 = 5 for White, 2 | 8 = 10 for Black.
void genCastling(const Position& pos, MoveList& list) {
    const int s = pos.sideToMove;
    if (!(pos.castleRights & (5 << s))) return;
    if (castlingAllowed(pos, s)) addMove(list, castlingMove(pos, s));
    if (castlingAllowed(pos, s + 2)) addMove(list, castlingMove(pos, s + 2));
}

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
    // Gets `targets` rather than `victims`, so promotions by a plain push come out at this stage
    // whenever `targets` includes empty squares. genQuiets never makes them.
    genPromotions(pos, list, targets, freePawns);
    genEnPassant(pos, list, targets, freePawns);
    // A diagonally pinned pawn can capture only along its ray. Pawns pinned on a rank or file have
    // no capture at all, since a diagonal step leaves the line.
    const Bitboard diagPawns = ownPawns & diagPinRays;
    if (diagPawns) {
        genPawnCaptures(pos, list, victims & diagPinRays, diagPawns);
        genPromotions(pos, list, victims & diagPinRays, diagPawns);
        // The landing square must lie on the pin ray, so the ray is passed as the target set.
        // `targets` only decides, by containing a pawn, whether the attempt is made.
        if (targets & pos.pieces[Pawn]) genEnPassant(pos, list, diagPinRays, diagPawns);
    }
    const Bitboard free = own & unpinned;
    genKnightMoves(pos, list, victims, free);
    genBishopQueenMoves(pos, list, victims, free);
    genRookQueenMoves(pos, list, victims, free);
    // One mask for all diagonal pins is enough: a bishop-like move from one of the king's
    // diagonals cannot land on another of them. The same holds for rook-like moves on the king's
    // rank and file below. Sliders pinned on the other kind of line get no move.
    if (diagPinRays) genBishopQueenMoves(pos, list, victims & diagPinRays, own & diagPinRays);
    if (orthoPinRays) genRookQueenMoves(pos, list, victims & orthoPinRays, own & orthoPinRays);
}

// For positions without check only, as castling is included. Promotion pushes are left to
// genCaptures.
void genQuiets(const Position& pos, MoveList& list, Bitboard orthoPinRays, Bitboard diagPinRays) {
    const int s = pos.sideToMove;
    const Bitboard own = pos.bySide[s];
    const Bitboard empty = ~pos.occupied;
    const Bitboard unpinned = ~(orthoPinRays | diagPinRays);

    genKingMoves(pos, list, empty);
    genCastling(pos, list);
    genPawnPushes(pos, list, empty, pos.pieces[Pawn] & own & unpinned);
    // A pawn pinned along the file may still push, staying on the ray. One pinned along the rank
    // drops out because its push leaves the ray, and diagonally pinned pawns have no quiet move.
    const Bitboard filePawns = pos.pieces[Pawn] & own & orthoPinRays;
    if (filePawns) genPawnPushes(pos, list, empty & orthoPinRays, filePawns);
    const Bitboard free = own & unpinned;
    genKnightMoves(pos, list, empty, free);
    genBishopQueenMoves(pos, list, empty, free);
    genRookQueenMoves(pos, list, empty, free);
    if (diagPinRays) genBishopQueenMoves(pos, list, empty & diagPinRays, own & diagPinRays);
    if (orthoPinRays) genRookQueenMoves(pos, list, empty & orthoPinRays, own & orthoPinRays);
}

void genEvasions(const Position& pos, MoveList& list, Bitboard orthoPinRays, Bitboard diagPinRays,
                 Bitboard checkers, int checkCount) {
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s];
    const Bitboard own = pos.bySide[s];

    Bitboard kingTargets = ~own;
    Bitboard between = 0;
    Bitboard sliders = checkers & ~(pos.pieces[Knight] | pos.pieces[Pawn]);
    while (sliders) {
        Square c = popLowest(sliders);
        // `between` keeps only the last slider's squares. That suffices because it is used only
        // with a single checker, while `kingTargets` collects the exclusions of every checking
        // slider.
        between = Between[k][c];
        // kingTargetAttacked leaves the king on its square, where it shields the square behind it.
        // With a king on e4 and a rook on e8, e3 would look free, so it is removed here. The
        // checker's own square stays available for capture.
        kingTargets &= ~(BehindSquare[k][c] | between);
    }
    genKingMoves(pos, list, kingTargets);
    // In double check no single block or capture answers both checkers, so only king moves count.
    if (checkCount != 1) return;

    // Pinned pieces are left out altogether: their pin ray and the line of the check meet only at
    // the king, so they can neither block nor capture the checker.
    const Bitboard unpinned = ~(orthoPinRays | diagPinRays);
    const Bitboard pawns = pos.pieces[Pawn] & own & unpinned;
    const Bitboard free = own & unpinned;
    // Against a knight or pawn `between` is empty, so this adds nothing and only captures of the
    // checker remain.
    genPawnPushes(pos, list, between, pawns);
    genPawnCaptures(pos, list, checkers, pawns);
    genPromotions(pos, list, between | checkers, pawns);
    // Only the pawn that has just made its double step can be taken en passant.
    const Bitboard epSquares = s == White ? RankMask[5] & AdjacentFilesMask[fileOf(k)] & (checkers << 8)
                                          : RankMask[2] & AdjacentFilesMask[fileOf(k)] & (checkers >> 8);
    // The checker's square moved one rank forward must equal the en passant target: a pawn
    // checking from e5 (36) gives e6 (44). The adjacent-file mask fits because a pawn checks a
    // king only from a neighbouring file.
    genEnPassant(pos, list, epSquares, pawns);
    const Bitboard blockOrCapture = between | checkers;
    genKnightMoves(pos, list, blockOrCapture, free);
    genBishopQueenMoves(pos, list, blockOrCapture, free);
    genRookQueenMoves(pos, list, blockOrCapture, free);
}

// Collects non-capturing moves that check directly, by discovery or by castling. Both ray
// arguments belong to the enemy king; pins against the own king are not an input.
void genQuietChecks(const Position& pos, MoveList& list, Bitboard orthoDiscoveryRays,
                    Bitboard diagDiscoveryRays) {
    const int s = pos.sideToMove;
    const Bitboard own = pos.bySide[s];
    const Bitboard ownPawns = pos.pieces[Pawn] & own;
    const Bitboard empty = ~pos.occupied;
    const Square k = pos.kingSquare[s ^ 1];
    const Bitboard rays = orthoDiscoveryRays | diagDiscoveryRays;

    // The king can check only by discovery, so it must step off the rays.
    if (rays & SquareBit[pos.kingSquare[s]]) genKingMoves(pos, list, empty & ~rays);
    genPawnPushes(pos, list, PawnAttacks[s ^ 1][k] & empty, ownPawns);
    if (ownPawns & rays) {
        // A pawn on the king's file stays on the ray when pushed and uncovers nothing, hence the
        // mask. These moves do not repeat the direct checks above, as a pawn whose push attacks
        // the king starts from a square on none of the king's lines.
        genPawnPushes(pos, list, empty & ~orthoDiscoveryRays, ownPawns & orthoDiscoveryRays);
        genPawnPushes(pos, list, empty & ~diagDiscoveryRays, ownPawns & diagDiscoveryRays);
    }
    const Bitboard free = own & ~rays;
    // Seen from the enemy king: an empty square it would reach as a rook is one from which a rook
    // would check it. The same goes for bishops.
    const Bitboard rookLines = rookAttacks(pos, k) & empty;
    const Bitboard bishopLines = bishopAttacks(pos, k) & empty;
    genKnightMoves(pos, list, KnightAttacks[k] & empty, free);
    genBishopQueenMoves(pos, list, bishopLines, free);
    genRookQueenMoves(pos, list, rookLines, free);
    const Bitboard queens = pos.pieces[Queen] & own;
    // A queen can arrive on one kind of line and check along the other, which the two calls above
    // do not cover. No queen needs a discovery case: one standing on a discovery ray would already
    // be checking the king.
    genBishopQueenMoves(pos, list, rookLines, queens);
    genRookQueenMoves(pos, list, bishopLines, queens);
    // Any move of a bishop off a rank or file opens it, so all empty squares qualify. A bishop on
    // a diagonal ray would already be giving check, so it cannot occur; rooks are the mirror case.
    genBishopQueenMoves(pos, list, empty, pos.pieces[Bishop] & own & orthoDiscoveryRays);
    genRookQueenMoves(pos, list, empty, pos.pieces[Rook] & own & diagDiscoveryRays);
    genKnightMoves(pos, list, empty, own & rays);

    if (!(pos.castleRights & (5 << s))) return;
    if (pos.castling.chess960) {
        // Visits the king side (s) and the queen side (s + 2). King and rook start squares vary
        // here, so givesCheck tests the finished move instead of the shortcuts used below.
        for (int right = s; right < 4; right += 2)
            if (castlingAllowed(pos, right) && givesCheck(pos, castlingMove(pos, right), orthoDiscoveryRays, diagDiscoveryRays))
                addMove(list, castlingMove(pos, right));
        return;
    }
    // Standard chess: the rook checks from f1 or d1 along the file, or from
    // f1 along the rank once the king has left e1.
    const Bitboard kingFile = fileAttacksOcc(pos.occupiedFile, k);
    const Square fSquare = castlingRookTo(s), dSquare = castlingRookTo(s + 2);
    // `kingFile` covers a single file, so it can contain the f square or the d square but not
    // both.
    if ((kingFile & SquareBit[fSquare]) || (rankAttacksOcc(pos.occupied, k) & SquareBit[pos.kingSquare[s]])) {
        if (castlingAllowed(pos, s)) addMove(list, castlingMove(pos, s));
    } else if (kingFile & SquareBit[dSquare]) {
        if (castlingAllowed(pos, s + 2)) addMove(list, castlingMove(pos, s + 2));
    }
}

// Decodes the word and compares each part with the board, then applies the pin and attack rules
// the generators follow. The side to move must not be in check, since nothing here tests whether a
// check is answered.
bool isMoveValid(const Position& pos, Move m, Bitboard orthoPinRays, Bitboard diagPinRays) {
    const int s = pos.sideToMove;
    const Square from = moveFrom(m), to = moveTo(m);
    const int piece = movePiece(m);
    const Bitboard own = pos.bySide[s];
    const Bitboard fromBit = SquareBit[from], toBit = SquareBit[to];
    // The board array stores types without colour, so ownership needs the separate test against
    // `own`.
    if (piece == NoPiece || pos.board[from] != piece || !(own & fromBit)) return false;
    // Bits 18-23 carry exactly one kind of special move, and only where the
    // generators would set it: a word from a shared table may be any value.
    const Move special = m & (EnPassantFlag | DoubleStepFlag | CastlingFlag | promotionBits(3));

    if (isEnPassant(m)) {
        // Besides the file, the word must be this side's capture onto the
        // actual target square: a stored word may come from another position.
        if (special != EnPassantFlag || moveCaptured(m) != Pawn) return false;
        if (piece != Pawn || !pos.epFile || fileOf(to) + 1 != pos.epFile || to != epTarget(pos)) return false;
        if (!(PawnAttacks[s][from] & toBit) || (orthoPinRays & fromBit)) return false;
        if ((diagPinRays & fromBit) && !(diagPinRays & toBit)) return false;
        return !epExposesKing(pos, s, from, epCaptured(pos));
    }
    // Must come before the own-piece test below: in Chess960 the castling word names the king's
    // own rook as its destination.
    if (isCastling(m)) {
        // The whole word must be the right's castling move: no other flag,
        // capture or promotion bits, and the encoding of this game.
        const int right = castlingRightOf(m, s);
        return (pos.castleRights & (1 << right)) && m == castlingMove(pos, right) && castlingAllowed(pos, right);
    }
    if ((own & toBit) || pos.board[to] != moveCaptured(m)) return false;
    const bool capture = moveCaptured(m) != 0;  // an enemy stands on `to` exactly then
    if (piece != Pawn && special != 0) return false;

    switch (piece) {
        case Pawn: {
            // A promotion exactly onto the last rank; its index bits only with it.
            if ((rankOf(to) == (s == White ? 7 : 0)) != isPromotion(m)) return false;
            if (!isPromotion(m) && (special & ~DoubleStepFlag)) return false;
            if (isPromotion(m) && isDoubleStep(m)) return false;
            const int forward = s == White ? 8 : -8;
            const Square front = Square(from + forward);
            if (capture) {
                if (!(PawnAttacks[s][from] & toBit) || isDoubleStep(m)) return false;
            } else if (isDoubleStep(m)) {
                // A double step needs the home rank, a distance of exactly two ranks and both
                // squares empty, as e2 (12) to e4 (28) over e3 (20).
                if (rankOf(from) != (s == White ? 1 : 6) || to != from + 2 * forward) return false;
                if (pos.occupied & (SquareBit[front] | toBit)) return false;
            } else {
                if (to != front || (pos.occupied & toBit)) return false;
            }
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
            // Being on some pin ray is not enough for a queen: from a pinned diagonal she may
            // reach a ray on the king's file. So the line of her move must run through her own
            // king.
            if ((orthoPinRays | diagPinRays) & fromBit)
                return (LineThrough[from][to] & SquareBit[pos.kingSquare[s]]) != 0;
            return true;
        case King: {
            if (!(KingAttacks[from] & toBit)) return false;
            const Bitboard enemy = pos.bySide[s ^ 1];
            // The king is lifted off all four occupancy boards so that it does not block lines to
            // its destination. Each rotated board needs its own bit cleared.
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

// Mate means in check with no evasion; without a check the answer is false, so stalemate is not
// reported. The list count must be zeroed because the generators append.
bool isCheckmated(const Position& pos, int checkCount, Bitboard checkers, Bitboard orthoPinRays,
                  Bitboard diagPinRays) {
    if (checkCount == 0) return false;
    MoveList scratch;
    scratch.count = 0;
    genEvasions(pos, scratch, orthoPinRays, diagPinRays, checkers, checkCount);
    return scratch.count == 0;
}
