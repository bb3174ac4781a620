// Read-only questions about a position: square attacks, checkers, pins and
// discovery rays, whether a move gives check, static exchange evaluation,
// passed-pawn pushes and rule draws. Everything works on the position's
// boards or on local copies of them; nothing here changes the position.
#include "board/queries.h"

#include "board/castling.h"

namespace {

// Squares off the board's edge: only a piece there can stand between the
// king and a slider on a diagonal.
constexpr Bitboard InnerSquares = 0x007E7E7E7E7E7E00ULL;
// A rank or file seen from the king surely ends at a corner, so a piece there has nothing behind
// it. Other edge squares must stay: with the king on a1, a piece on a4 can still shield it from a
// rook on a8.
constexpr Bitboard CornerSquares = 0x8100000000000081ULL;

// A move from a discovery ray off it uncovers the slider behind.
inline bool leavesRay(Bitboard rays, Bitboard fromBit, Bitboard toBit) {
    // Moving along the ray keeps the line closed, so the destination is tested as well as the
    // origin.
    return (rays & fromBit) && !(rays & toBit);
}

// Chess960 castling checks when a slider of the side reaches the enemy king
// once king and rook stand on their new squares; the king may uncover a line
// as it leaves, and may land back on it.
bool castlingGivesCheck(const Position& pos, Move m) {
    const int s = pos.sideToMove;
    const int right = castlingRightOf(m, s);
    const Square from = moveFrom(m), rookFrom = pos.castling.rookSquare[right];
    const Square kingTo = castlingKingTo(right), rookTo = castlingRookTo(right);
    const Square k = pos.kingSquare[s ^ 1];
    // Off before on, as the move makes it.
    Bitboard occ = pos.occupied, occFile = pos.occupiedFile, occDiag = pos.occupiedDiag, occAnti = pos.occupiedAnti;
    const Square changed[4] = {from, rookFrom, kingTo, rookTo};
    // Each toggle flips one square, so squares that appear twice cancel out. With the king on f1
    // and the rook on g1, castling short toggles f1 and g1 twice each and leaves the occupancy as
    // it was, which is right because the two only swap places.
    for (Square q : changed) {
        occ ^= SquareBit[q];
        occFile ^= RotatedFileBit[q];
        occDiag ^= RotatedDiagBit[q];
        occAnti ^= RotatedAntiBit[q];
    }
    const Bitboard own = pos.bySide[s];
    // The rook is removed before it is added back because it may castle onto the square it already
    // holds; one combined toggle would then lose it.
    const Bitboard rooks = ((pos.pieces[Rook] & own) ^ SquareBit[rookFrom]) | SquareBit[rookTo];
    // Lines are read outward from the enemy king, since a slider reaches the king exactly when the
    // king's square sees the slider. Queens and bishops do not move in castling, so their current
    // sets still hold.
    const Bitboard orth = rankAttacksOcc(occ, k) | fileAttacksOcc(occFile, k);
    const Bitboard diag = diagAttacksOcc(occDiag, k) | antiAttacksOcc(occAnti, k);
    return (orth & (rooks | (pos.pieces[Queen] & own))) || (diag & (pos.pieces[Bishop] | pos.pieces[Queen]) & own);
}

}  // namespace

// Looks outward from q with each piece's own pattern and asks whether a piece of that kind stands
// there. The near tables also catch adjacent bishops and queens, so the line lookups run only when
// those fail.
bool isSquareAttacked(const Position& pos, int side, Square q) {
    const Bitboard b = pos.bySide[side];
    if (PawnAttacks[side ^ 1][q] & (pos.pieces[Pawn] | pos.pieces[Bishop]) & b) return true;
    if (KnightAttacks[q] & pos.pieces[Knight] & b) return true;
    if (KingAttacks[q] & (pos.pieces[King] | pos.pieces[Queen]) & b) return true;
    // Lines use the position as it stands: a king still on its old square hides the squares behind
    // it from a slider, which matters when q is a square that king wants to step to.
    if (bishopAttacks(pos, q) & (pos.pieces[Bishop] | pos.pieces[Queen]) & b) return true;
    if (rookAttacks(pos, q) & (pos.pieces[Rook] | pos.pieces[Queen]) & b) return true;
    return false;
}

// The return value counts non-empty groups, not bits. With the king on e1, a rook on e8 and a
// bishop on h4, both with clear lines, fill the file group and one diagonal group, giving 2, a
// double check.
int findCheckers(const Position& pos, Bitboard& checkers) {
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s];
    const Bitboard enemy = pos.bySide[s ^ 1];
    const Bitboard diagSliders = (pos.pieces[Bishop] | pos.pieces[Queen]) & enemy;
    const Bitboard orthoSliders = (pos.pieces[Rook] | pos.pieces[Queen]) & enemy;
    int count = 0;
    Bitboard all = 0;
    // Each kind or line holds at most one checker in a legal position.
    const Bitboard sets[6] = {KnightAttacks[k] & pos.pieces[Knight] & enemy,
                              PawnAttacks[s][k] & pos.pieces[Pawn] & enemy,
                              diagAttacksOcc(pos.occupiedDiag, k) & diagSliders,
                              antiAttacksOcc(pos.occupiedAnti, k) & diagSliders,
                              rankAttacksOcc(pos.occupied, k) & orthoSliders,
                              fileAttacksOcc(pos.occupiedFile, k) & orthoSliders};
    for (Bitboard set : sets) {
        if (set) {
            ++count;
            all |= set;
        }
    }
    checkers = all;
    return count;
}

// Works in two steps: find the own pieces the king sees first on each line, then look from each of
// them along the same line for an enemy slider. Sliders in exclude are not treated as pinners.
// Both outputs are overwritten, and pins are sorted by kind of line, so a queen can appear in
// either.
void findPins(const Position& pos, Bitboard exclude, Bitboard& orthoPinRays, Bitboard& diagPinRays) {
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s];
    const Bitboard own = pos.bySide[s];
    const Bitboard enemy = pos.bySide[s ^ 1];
    Bitboard diag = 0, ortho = 0;

    Bitboard sliders = (pos.pieces[Bishop] | pos.pieces[Queen]) & enemy & ~exclude;
    // If no slider shares a diagonal with the king even on an empty board, the blocker search is
    // skipped.
    if (sliders & BishopRays[k]) {
        Bitboard blockers = bishopAttacks(pos, k) & own & InnerSquares;
        while (blockers) {
            Square p = popLowest(blockers);
            Bitboard pinners = bishopAttacks(pos, p) & LineThrough[p][k] & sliders;
            // The pinner's own square joins the ray, because a pinned piece may capture it. With
            // the king on e1, a rook on e3 and an enemy rook on e8, the ray runs from e2 up to and
            // including e8.
            diag |= pinners;
            while (pinners) diag |= Between[k][popLowest(pinners)];
        }
    }
    sliders = (pos.pieces[Rook] | pos.pieces[Queen]) & enemy & ~exclude;
    if (sliders & RookRays[k]) {
        Bitboard blockers = rookAttacks(pos, k) & own & ~CornerSquares;
        while (blockers) {
            Square p = popLowest(blockers);
            Bitboard pinners = rookAttacks(pos, p) & LineThrough[p][k] & sliders;
            ortho |= pinners;
            while (pinners) ortho |= Between[k][popLowest(pinners)];
        }
    }
    orthoPinRays = ortho;
    diagPinRays = diag;
}

// The search of findPins with the colours turned: the enemy king, and blockers and sliders of the
// side to move. The slider's own square is not added, as no piece of its side can move there. Only
// own blockers are found, so a line also closed by an enemy pawn needs the separate en passant
// test in givesCheck.
void findDiscoveryRays(const Position& pos, Bitboard& orthoDiscoveryRays, Bitboard& diagDiscoveryRays) {
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s ^ 1];
    const Bitboard own = pos.bySide[s];
    Bitboard diag = 0, ortho = 0;

    Bitboard sliders = (pos.pieces[Bishop] | pos.pieces[Queen]) & own;
    if (sliders & BishopRays[k]) {
        Bitboard blockers = bishopAttacks(pos, k) & own & InnerSquares;
        while (blockers) {
            Square p = popLowest(blockers);
            Bitboard behind = bishopAttacks(pos, p) & LineThrough[p][k] & sliders;
            while (behind) diag |= Between[k][popLowest(behind)];
        }
    }
    sliders = (pos.pieces[Rook] | pos.pieces[Queen]) & own;
    if (sliders & RookRays[k]) {
        Bitboard blockers = rookAttacks(pos, k) & own & ~CornerSquares;
        while (blockers) {
            Square p = popLowest(blockers);
            Bitboard behind = rookAttacks(pos, p) & LineThrough[p][k] & sliders;
            while (behind) ortho |= Between[k][popLowest(behind)];
        }
    }
    orthoDiscoveryRays = ortho;
    diagDiscoveryRays = diag;
}

// The mover is still on its old square here, which does no harm: a rook or bishop that came first
// on its own kind of line from the king would already be giving check, and that cannot be when its
// side is to move.
CheckSquares findCheckSquares(const Position& pos) {
    const Square k = pos.kingSquare[pos.sideToMove ^ 1];
    return CheckSquares{bishopAttacks(pos, k), rookAttacks(pos, k)};
}

bool givesCheck(const Position& pos, Move m, Bitboard orthoDiscoveryRays, Bitboard diagDiscoveryRays,
                CheckSquares squares) {
    // The rays and check squares must come from findDiscoveryRays and findCheckSquares for this
    // same position, before the move is made.
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s ^ 1];
    const Square from = moveFrom(m), to = moveTo(m);
    const Bitboard fromBit = SquareBit[from], toBit = SquareBit[to];

    switch (pos.board[from]) {
        case Pawn: {
            // Seen from the enemy king, an enemy-coloured pawn pattern marks the squares from
            // which a pawn of the side to move attacks it.
            if (PawnAttacks[s ^ 1][k] & toBit) return true;
            if (leavesRay(diagDiscoveryRays, fromBit, toBit) || leavesRay(orthoDiscoveryRays, fromBit, toBit))
                return true;
            if (isPromotion(m)) {
                // The pawn's own square must not block the promoted piece;
                // the rank through `to` never contains `from`.
                const Bitboard occFile = pos.occupiedFile ^ RotatedFileBit[from];
                const Bitboard occDiag = pos.occupiedDiag ^ RotatedDiagBit[from];
                const Bitboard occAnti = pos.occupiedAnti ^ RotatedAntiBit[from];
                const Bitboard kBit = SquareBit[k];
                const Bitboard orth = rankAttacksOcc(pos.occupied, to) | fileAttacksOcc(occFile, to);
                const Bitboard diag = diagAttacksOcc(occDiag, to) | antiAttacksOcc(occAnti, to);
                // The promoted piece looks out from its new square. With the enemy king on e5,
                // e7-e8 with a queen checks down the file only because e7 was taken off first.
                switch (promotionType(m)) {
                    case Queen: return ((orth | diag) & kBit) != 0;
                    case Knight: return (KnightAttacks[to] & kBit) != 0;
                    case Rook: return (orth & kBit) != 0;
                    default: return (diag & kBit) != 0;
                }
            }
            if (isEnPassant(m)) {
                // Both pawns leave their squares: look for an uncovered line.
                const Square c = s == White ? to - 8 : to + 8;
                // For e5xd6 the captured pawn stands on d5, so both pawns leave the fifth rank and
                // a rook on h5 may reach a king on a5. The discovery rays miss this, since the
                // king sees the enemy pawn first.
                const Bitboard occ = pos.occupied ^ fromBit ^ SquareBit[c];
                // The captured pawn may stay in the file occupancy: it goes as the capturer lands
                // on the same file, so that file is blocked either way.
                const Bitboard occFile = pos.occupiedFile ^ RotatedFileBit[from];
                const Bitboard occDiag =
                    pos.occupiedDiag ^ RotatedDiagBit[from] ^ RotatedDiagBit[to] ^ RotatedDiagBit[c];
                const Bitboard occAnti =
                    pos.occupiedAnti ^ RotatedAntiBit[from] ^ RotatedAntiBit[to] ^ RotatedAntiBit[c];
                const Bitboard own = pos.bySide[s];
                const Bitboard orth = rankAttacksOcc(occ, k) | fileAttacksOcc(occFile, k);
                const Bitboard diag = diagAttacksOcc(occDiag, k) | antiAttacksOcc(occAnti, k);
                return (orth & (pos.pieces[Rook] | pos.pieces[Queen]) & own) ||
                       (diag & (pos.pieces[Bishop] | pos.pieces[Queen]) & own);
            }
            return false;
        }
        case Knight:
            // A knight's jump never stays on its rank, file or diagonal, so leaving any ray
            // uncovers the slider and the destination need not be tested.
            return ((orthoDiscoveryRays | diagDiscoveryRays) & fromBit) || (KnightAttacks[k] & toBit);
        case Bishop:
            // A bishop always leaves a rank or file when it moves. Diagonal rays are not asked: a
            // bishop standing on one would already be checking the king. The rook case mirrors
            // this.
            return (orthoDiscoveryRays & fromBit) || (squares.diag & toBit);
        case Rook:
            return (diagDiscoveryRays & fromBit) || (squares.ortho & toBit);
        case Queen:
            // A queen on any ray would already be giving check, so it has no discovery to make.
            return ((squares.diag | squares.ortho) & toBit) != 0;
        case King: {
            if (isCastling(m) && pos.castling.chess960) return castlingGivesCheck(pos, m);
            if (leavesRay(orthoDiscoveryRays, fromBit, toBit) || leavesRay(diagDiscoveryRays, fromBit, toBit))
                return true;
            if (!isCastling(m)) return false;
            const Square rookTo = castlingRookTo(castlingRightOf(m, s));
            // Covers an enemy king on the castling rank. With that king on b1, ours on e1 and the
            // rook on h1, the ray includes f1 and g1, so the king's move to g1 seems to stay on
            // it, yet the rook lands on f1 in front and checks.
            if (orthoDiscoveryRays & SquareBit[rookTo]) return true;
            return (fileAttacksOcc(pos.occupiedFile, k) & SquareBit[rookTo]) != 0;
        }
        default:
            return false;
    }
}

// Plays out the captures on the destination square, each side using its cheapest attacker, and
// then works back to what the mover can expect to net, in SeeValue units. Pins are not considered,
// so a pinned piece takes part like any other.
int32_t see(const Position& pos, Move m) {
    // Castling wins and risks nothing on the move's squares: the king's
    // destination is safe, and the Chess960 word points at the rook's square.
    if (isCastling(m)) return 0;
    const Square from = moveFrom(m), to = moveTo(m);
    Bitboard occ = pos.occupied ^ SquareBit[from];
    Bitboard occFile = pos.occupiedFile ^ RotatedFileBit[from];
    Bitboard occDiag = pos.occupiedDiag ^ RotatedDiagBit[from];
    Bitboard occAnti = pos.occupiedAnti ^ RotatedAntiBit[from];

    const Bitboard diagSliders = pos.pieces[Bishop] | pos.pieces[Queen];
    const Bitboard orthoSliders = pos.pieces[Rook] | pos.pieces[Queen];
    // Attackers of both colours share one set. The moving piece may still be in it, but the
    // masking with occ in the loop removes it before its side chooses again.
    Bitboard attackers = (PawnAttacks[White][to] & pos.pieces[Pawn] & pos.bySide[Black]) |
                         (PawnAttacks[Black][to] & pos.pieces[Pawn] & pos.bySide[White]) |
                         (KnightAttacks[to] & pos.pieces[Knight]) | (KingAttacks[to] & pos.pieces[King]) |
                         ((diagAttacksOcc(occDiag, to) | antiAttacksOcc(occAnti, to)) & diagSliders) |
                         ((rankAttacksOcc(occ, to) | fileAttacksOcc(occFile, to)) & orthoSliders);

    // At most 32 pieces take part, plus the final king entry.
    int32_t gain[40];
    // A new queen is worth 975 and costs the 100 of the pawn, a gain of 875. The same amount
    // raises what stands to be lost on the square to 975.
    int promotionGain = isPromotion(m) ? SeePromotionValue[promotionIndex(m)] - 100 : 0;
    gain[0] = SeeValue[moveCaptured(m)] + promotionGain;

    int side = pos.sideToMove ^ 1;
    if (!(attackers & pos.bySide[side] & occ)) return gain[0];

    int32_t onSquare = SeeValue[movePiece(m)] + promotionGain;
    int d = 1;
    for (;;) {
        const Bitboard mine = attackers & pos.bySide[side];
        // Piece types are tried from the pawn up, so the cheapest goes first. The scan must find
        // one: the test before the loop and the one at its end both guarantee an attacker for this
        // side.
        int t = Pawn;
        while (!(mine & pos.pieces[t])) ++t;
        const Square q = bitScan(mine & pos.pieces[t]);
        occ ^= SquareBit[q];
        // Lifting a piece that captures diagonally can open the line to a slider behind it, which
        // then joins the attackers. A knight stands on no line to the square, so it uncovers
        // nothing.
        if (t == Pawn || t == Bishop || t == Queen) {
            occDiag ^= RotatedDiagBit[q];
            occAnti ^= RotatedAntiBit[q];
            attackers |= (diagAttacksOcc(occDiag, to) | antiAttacksOcc(occAnti, to)) & diagSliders;
        }
        if (t == Rook || t == Queen) {
            occFile ^= RotatedFileBit[q];
            attackers |= (rankAttacksOcc(occ, to) | fileAttacksOcc(occFile, to)) & orthoSliders;
        }
        attackers &= occ;
        // Each entry is the balance for the side capturing now: the piece it takes minus what the
        // other side had gained.
        gain[d] = onSquare - gain[d - 1];
        onSquare = SeeValue[t];
        side ^= 1;
        ++d;
        // A king may not capture onto a square that is still attacked. The 10000 entry makes that
        // capture so costly that the pass below rejects it.
        if (t == King && (attackers & pos.bySide[side])) {
            gain[d++] = 10000;
            break;
        }
        if (!(attackers & pos.bySide[side])) break;
    }
    // Working backwards, each side recaptures only if that pays. A rook taking a pawn guarded by a
    // pawn has gains 100 and 500 - 100 = 400, so the result becomes -400.
    for (int i = d - 1; i >= 1; --i)
        if (-gain[i] < gain[i - 1]) gain[i - 1] = -gain[i];
    return gain[0];
}

bool isPassedPawnPush(const Position& pos, Move m) {
    // Only the destination is judged, so pawn captures and promotions pass this test as well as
    // plain pushes.
    if (movePiece(m) != Pawn) return false;
    const int s = pos.sideToMove;
    const Square to = moveTo(m);
    if (PassedSpan[s][to] & pos.pieces[Pawn] & pos.bySide[s ^ 1]) return false;
    // With an own pawn further up the file, the move is not counted; only the front pawn of a
    // doubled pair qualifies.
    const Bitboard ahead = (s == White ? RanksAbove[rankOf(to)] : RanksBelow[rankOf(to)]) & FileMask[fileOf(to)];
    return !(ahead & pos.pieces[Pawn] & pos.bySide[s]);
}

bool isRuleDraw(const Position& pos) {
    const int s = pos.sideToMove;
    if (pos.fiftyCount > 100) return true;
    // At exactly 100 a side in check might be mated, and mate comes before the draw, so that case
    // is left to the caller unless the position repeats.
    if (pos.fiftyCount == 100 && !isSquareAttacked(pos, s ^ 1, pos.kingSquare[s])) return true;
    // The history never holds fewer keys than fiftyCount counts; the bound
    // keeps the scan inside the array even if it did.
    const int limit = pos.fiftyCount < pos.historyCount ? pos.fiftyCount : pos.historyCount;
    // Steps of two compare only positions with the same side to move, and one earlier occurrence
    // is enough. A limit of 5 tests 2 and 4 back.
    for (int i = 2; i <= limit; i += 2)
        if (pos.keyHistory[pos.historyCount - i] == pos.key) return true;
    return false;
}
