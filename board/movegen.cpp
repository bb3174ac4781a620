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

constexpr Bitboard InnerSquares = 0x007E7E7E7E7E7E00ULL;

// Castling geometry by side: king square, destinations, squares that must be
// empty and squares that must not be attacked.
struct CastleSquares {
    Square king, kingSideTo, queenSideTo;
    Bitboard kingSideEmpty, queenSideEmpty;
    Square kingSidePass[2], queenSidePass[2];
};
constexpr CastleSquares Castle[2] = {
    {4, 6, 2, 0x60ULL, 0x0EULL, {5, 6}, {2, 3}},
    {60, 62, 58, 0x60ULL << 56, 0x0EULL << 56, {61, 62}, {58, 59}}};

inline Move castleMove(int s, Square to) {
    return makeMoveWord(Castle[s].king, to, King, 0) | CastlingFlag;
}

inline bool kingSideCastleOk(const Position& pos, int s) {
    return (pos.castleRights & (1 << s)) && !(pos.occupied & Castle[s].kingSideEmpty) &&
           !isSquareAttacked(pos, s ^ 1, Castle[s].kingSidePass[0]) &&
           !isSquareAttacked(pos, s ^ 1, Castle[s].kingSidePass[1]);
}

inline bool queenSideCastleOk(const Position& pos, int s) {
    return (pos.castleRights & (4 << s)) && !(pos.occupied & Castle[s].queenSideEmpty) &&
           !isSquareAttacked(pos, s ^ 1, Castle[s].queenSidePass[0]) &&
           !isSquareAttacked(pos, s ^ 1, Castle[s].queenSidePass[1]);
}

// The attack test of king destinations, made with the king still on its
// square (callers in check remove the squares behind a checking slider).
inline bool kingTargetAttacked(const Position& pos, int s, Square q) {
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
    const Bitboard occ = pos.occupied ^ SquareBit[from] ^ SquareBit[captured];
    return (rankAttacksOcc(occ, pos.kingSquare[s]) & (pos.pieces[Rook] | pos.pieces[Queen]) &
            pos.bySide[s ^ 1]) != 0;
}

inline Square epTarget(const Position& pos) {
    return pos.sideToMove == White ? pos.epFile + 39 : pos.epFile + 15;
}
inline Square epCaptured(const Position& pos) {
    return pos.sideToMove == White ? pos.epFile + 31 : pos.epFile + 23;
}

inline void addPromotions(MoveList& list, Move base) {
    Move* out = list.moves + list.count;
    out[0] = base | PromotionFlag;
    out[1] = base | PromotionFlag | (1u << 22);
    out[2] = base | PromotionFlag | (2u << 22);
    out[3] = base | PromotionFlag | (3u << 22);
    list.count += 4;
}

// Moves of one piece from `from` onto every square of targets.
inline void addPieceMoves(const Position& pos, MoveList& list, Square from, int piece, Bitboard targets) {
    const Move base = Move(from) | Move(piece) << 12;
    while (targets) {
        Square to = popLowest(targets);
        list.moves[list.count++] = base | Move(to) << 6 | Move(pos.board[to]) << 15;
    }
}

// Pawn moves by a fixed shift: from = to - delta. Promotions become four words.
inline void addPawnShift(const Position& pos, MoveList& list, Bitboard tos, int delta, Move extra) {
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

inline Bitboard shiftBy(Bitboard b, int delta) { return delta > 0 ? b << delta : b >> -delta; }

}  // namespace

void genKnightMoves(const Position& pos, MoveList& list, Bitboard targets, Bitboard pieces) {
    Bitboard knights = pieces & pos.pieces[Knight] & pos.bySide[pos.sideToMove];
    while (knights) {
        Square from = popLowest(knights);
        addPieceMoves(pos, list, from, Knight, KnightAttacks[from] & targets);
    }
}

void genBishopQueenMoves(const Position& pos, MoveList& list, Bitboard targets, Bitboard pieces) {
    Bitboard sliders = pieces & (pos.pieces[Bishop] | pos.pieces[Queen]) & pos.bySide[pos.sideToMove];
    while (sliders) {
        Square from = popLowest(sliders);
        addPieceMoves(pos, list, from, pos.board[from], bishopAttacks(pos, from) & targets);
    }
}

void genRookQueenMoves(const Position& pos, MoveList& list, Bitboard targets, Bitboard pieces) {
    Bitboard sliders = pieces & (pos.pieces[Rook] | pos.pieces[Queen]) & pos.bySide[pos.sideToMove];
    while (sliders) {
        Square from = popLowest(sliders);
        addPieceMoves(pos, list, from, pos.board[from], rookAttacks(pos, from) & targets);
    }
}

void genKingMoves(const Position& pos, MoveList& list, Bitboard targets) {
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s];
    Bitboard tos = KingAttacks[k] & targets;
    while (tos) {
        Square to = popLowest(tos);
        if (!kingTargetAttacked(pos, s, to)) addMove(list, makeMoveWord(k, to, King, pos.board[to]));
    }
}

void genPawnCaptures(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns) {
    const int s = pos.sideToMove;
    const Bitboard p = pawns & pos.pieces[Pawn] & pos.bySide[s];
    if (s == White) {
        const Bitboard t = targets & ~RankMask[7];
        addPawnShift(pos, list, ((p & ~FileMask[0]) << 7) & t, 7, 0);
        addPawnShift(pos, list, ((p & ~FileMask[7]) << 9) & t, 9, 0);
    } else {
        const Bitboard t = targets & ~RankMask[0];
        addPawnShift(pos, list, ((p & ~FileMask[7]) >> 7) & t, -7, 0);
        addPawnShift(pos, list, ((p & ~FileMask[0]) >> 9) & t, -9, 0);
    }
}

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

void genPawnPushes(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns) {
    const int s = pos.sideToMove;
    const Bitboard p = pawns & pos.pieces[Pawn] & pos.bySide[s];
    const Bitboard empty = ~pos.occupied;
    if (s == White) {
        addPawnShift(pos, list, ((p & ~RankMask[6]) << 8) & targets, 8, 0);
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
    const Square target = epTarget(pos);
    if (!(targets & SquareBit[target])) return;
    const Square captured = epCaptured(pos);
    Bitboard capturers = PawnAttacks[s ^ 1][target] & pawns & pos.pieces[Pawn] & pos.bySide[s];
    while (capturers) {
        Square from = popLowest(capturers);
        if (!epExposesKing(pos, s, from, captured))
            addMove(list, makeMoveWord(from, target, Pawn, Pawn) | EnPassantFlag);
    }
}

void genCastling(const Position& pos, MoveList& list) {
    const int s = pos.sideToMove;
    if (!(pos.castleRights & (5 << s))) return;
    if (kingSideCastleOk(pos, s)) addMove(list, castleMove(s, Castle[s].kingSideTo));
    if (queenSideCastleOk(pos, s)) addMove(list, castleMove(s, Castle[s].queenSideTo));
}

void genCaptures(const Position& pos, MoveList& list, Bitboard o, Bitboard d, Bitboard targets) {
    const int s = pos.sideToMove;
    const Bitboard own = pos.bySide[s];
    const Bitboard ownPawns = pos.pieces[Pawn] & own;
    const Bitboard victims = pos.bySide[s ^ 1] & targets;
    const Bitboard unpinned = ~(o | d);

    genKingMoves(pos, list, victims);
    const Bitboard freePawns = ownPawns & unpinned;
    genPawnCaptures(pos, list, victims, freePawns);
    genPromotions(pos, list, targets, freePawns);
    genEnPassant(pos, list, targets, freePawns);
    const Bitboard diagPawns = ownPawns & d;
    if (diagPawns) {
        genPawnCaptures(pos, list, victims & d, diagPawns);
        genPromotions(pos, list, victims & d, diagPawns);
        if (targets & pos.pieces[Pawn]) genEnPassant(pos, list, d, diagPawns);
    }
    const Bitboard free = own & unpinned;
    genKnightMoves(pos, list, victims, free);
    genBishopQueenMoves(pos, list, victims, free);
    genRookQueenMoves(pos, list, victims, free);
    if (d) genBishopQueenMoves(pos, list, victims & d, own & d);
    if (o) genRookQueenMoves(pos, list, victims & o, own & o);
}

void genQuiets(const Position& pos, MoveList& list, Bitboard o, Bitboard d) {
    const int s = pos.sideToMove;
    const Bitboard own = pos.bySide[s];
    const Bitboard empty = ~pos.occupied;
    const Bitboard unpinned = ~(o | d);

    genKingMoves(pos, list, empty);
    genCastling(pos, list);
    genPawnPushes(pos, list, empty, pos.pieces[Pawn] & own & unpinned);
    const Bitboard filePawns = pos.pieces[Pawn] & own & o;
    if (filePawns) genPawnPushes(pos, list, empty & o, filePawns);
    const Bitboard free = own & unpinned;
    genKnightMoves(pos, list, empty, free);
    genBishopQueenMoves(pos, list, empty, free);
    genRookQueenMoves(pos, list, empty, free);
    if (d) genBishopQueenMoves(pos, list, empty & d, own & d);
    if (o) genRookQueenMoves(pos, list, empty & o, own & o);
}

void genEvasions(const Position& pos, MoveList& list, Bitboard o, Bitboard d, Bitboard checkers,
                 int checkCount) {
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s];
    const Bitboard own = pos.bySide[s];

    Bitboard kingTargets = ~own;
    Bitboard between = 0;
    Bitboard sliders = checkers & ~(pos.pieces[Knight] | pos.pieces[Pawn]);
    while (sliders) {
        Square c = popLowest(sliders);
        between = Between[k][c];
        kingTargets &= ~(BehindSquare[k][c] | between);
    }
    genKingMoves(pos, list, kingTargets);
    if (checkCount != 1) return;

    const Bitboard unpinned = ~(o | d);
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

void genQuietChecks(const Position& pos, MoveList& list, Bitboard R, Bitboard S) {
    const int s = pos.sideToMove;
    const Bitboard own = pos.bySide[s];
    const Bitboard ownPawns = pos.pieces[Pawn] & own;
    const Bitboard empty = ~pos.occupied;
    const Square k = pos.kingSquare[s ^ 1];
    const Bitboard rays = R | S;

    if (rays & SquareBit[pos.kingSquare[s]]) genKingMoves(pos, list, empty & ~rays);
    genPawnPushes(pos, list, PawnAttacks[s ^ 1][k] & empty, ownPawns);
    if (ownPawns & rays) {
        genPawnPushes(pos, list, empty & ~R, ownPawns & R);
        genPawnPushes(pos, list, empty & ~S, ownPawns & S);
    }
    const Bitboard free = own & ~rays;
    const Bitboard rookLines = rookAttacks(pos, k) & empty;
    const Bitboard bishopLines = bishopAttacks(pos, k) & empty;
    genKnightMoves(pos, list, KnightAttacks[k] & empty, free);
    genBishopQueenMoves(pos, list, bishopLines, free);
    genRookQueenMoves(pos, list, rookLines, free);
    const Bitboard queens = pos.pieces[Queen] & own;
    genBishopQueenMoves(pos, list, rookLines, queens);
    genRookQueenMoves(pos, list, bishopLines, queens);
    genBishopQueenMoves(pos, list, empty, pos.pieces[Bishop] & own & R);
    genRookQueenMoves(pos, list, empty, pos.pieces[Rook] & own & S);
    genKnightMoves(pos, list, empty, own & rays);

    if (!(pos.castleRights & (5 << s))) return;
    const Bitboard kingFile = fileAttacksOcc(pos.occupiedFile, k);
    const Square fSquare = Castle[s].kingSidePass[0], dSquare = Castle[s].queenSidePass[1];
    if ((kingFile & SquareBit[fSquare]) || (rankAttacksOcc(pos.occupied, k) & SquareBit[Castle[s].king])) {
        if (kingSideCastleOk(pos, s)) addMove(list, castleMove(s, Castle[s].kingSideTo));
    } else if (kingFile & SquareBit[dSquare]) {
        if (queenSideCastleOk(pos, s)) addMove(list, castleMove(s, Castle[s].queenSideTo));
    }
}

void genRootMoves(const Position& pos, MoveList& list) {
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s];
    const Bitboard own = pos.bySide[s];
    const Bitboard enemy = pos.bySide[s ^ 1];
    const Bitboard occ = pos.occupied;
    const Bitboard diagSliders = (pos.pieces[Bishop] | pos.pieces[Queen]) & enemy;
    const Bitboard orthoSliders = (pos.pieces[Rook] | pos.pieces[Queen]) & enemy;

    // Checkers, by kind and line, as findCheckers counts them.
    const Bitboard lineAttacks[4] = {diagAttacksOcc(pos.occupiedDiag, k), antiAttacksOcc(pos.occupiedAnti, k),
                                     rankAttacksOcc(occ, k), fileAttacksOcc(pos.occupiedFile, k)};
    const Bitboard lineSliders[4] = {diagSliders, diagSliders, orthoSliders, orthoSliders};
    Bitboard checkSquares = 0;  // checkers and the squares that block a slider check
    Bitboard kingForbidden = 0; // squares behind a checking slider, still attacked
    int checks = 0;
    bool epEvades = false;
    Bitboard c = KnightAttacks[k] & pos.pieces[Knight] & enemy;
    if (c) {
        ++checks;
        checkSquares |= c;
    }
    c = PawnAttacks[s][k] & pos.pieces[Pawn] & enemy;
    if (c) {
        ++checks;
        checkSquares |= c;
        epEvades = pos.epFile && c == SquareBit[epCaptured(pos)];
    }
    for (int line = 0; line < 4; ++line) {
        c = lineAttacks[line] & lineSliders[line];
        if (c) {
            ++checks;
            Square cs = bitScan(c);
            checkSquares |= c | Between[k][cs];
            kingForbidden |= BehindSquare[k][cs];
        }
    }
    if (checks != 1) epEvades = false;

    // Pinned pieces: their moves along the pin line are added right away
    // when not in check; in check a pinned piece cannot move at all.
    Bitboard pinned = 0;
    for (int line = 0; line < 4; ++line) {
        Bitboard blockers = lineAttacks[line] & own;
        if (!(blockers && (lineSliders[line] & (line < 2 ? BishopRays[k] : RookRays[k])))) continue;
        while (blockers) {
            const Square p = popLowest(blockers);
            Bitboard ray;
            switch (line) {
                case 0: ray = diagAttacksOcc(pos.occupiedDiag, p); break;
                case 1: ray = antiAttacksOcc(pos.occupiedAnti, p); break;
                case 2: ray = rankAttacksOcc(occ, p); break;
                default: ray = fileAttacksOcc(pos.occupiedFile, p); break;
            }
            const Bitboard pinnerBit = ray & lineSliders[line];
            if (!pinnerBit) continue;
            pinned |= SquareBit[p];
            if (checks) continue;
            const Square pinner = bitScan(pinnerBit);
            const int piece = pos.board[p];
            const Bitboard along = (Between[k][pinner] | pinnerBit) & ~SquareBit[p];
            if (line < 2) {
                if (piece == Pawn) {
                    if (PawnAttacks[s][p] & pinnerBit) {
                        Move base = makeMoveWord(p, pinner, Pawn, pos.board[pinner]);
                        if (RankMask[s == White ? 7 : 0] & pinnerBit) addPromotions(list, base);
                        else addMove(list, base);
                    } else if (pos.epFile) {
                        const Square target = epTarget(pos);
                        if ((PawnAttacks[s][p] & SquareBit[target]) && (LineThrough[k][pinner] & SquareBit[target]) &&
                            !epExposesKing(pos, s, p, epCaptured(pos)))
                            addMove(list, makeMoveWord(p, target, Pawn, Pawn) | EnPassantFlag);
                    }
                } else if (piece == Bishop || piece == Queen) {
                    addPieceMoves(pos, list, p, piece, along);
                }
            } else if (line == 2) {
                if (piece == Rook || piece == Queen) addPieceMoves(pos, list, p, piece, along);
            } else {
                if (piece == Pawn) {
                    const Square one = s == White ? p + 8 : p - 8;
                    if (!(occ & SquareBit[one])) {
                        addMove(list, makeMoveWord(p, one, Pawn, 0));
                        const Square two = s == White ? p + 16 : p - 16;
                        if (rankOf(p) == (s == White ? 1 : 6) && !(occ & SquareBit[two]))
                            addMove(list, makeMoveWord(p, two, Pawn, 0) | DoubleStepFlag);
                    }
                } else if (piece == Rook || piece == Queen) {
                    addPieceMoves(pos, list, p, piece, along);
                }
            }
        }
    }

    if (!checks) {
        if (pos.castleRights & (5 << s)) {
            if (kingSideCastleOk(pos, s)) addMove(list, castleMove(s, Castle[s].kingSideTo));
            if (queenSideCastleOk(pos, s)) addMove(list, castleMove(s, Castle[s].queenSideTo));
        }
    }

    if (checks <= 1) {
        const Bitboard allowed = checks ? checkSquares : ~Bitboard(0);
        const Bitboard targets = ~own & allowed;
        const Bitboard free = own & ~pinned;

        if (pos.epFile && (!checks || epEvades)) {
            const Square target = epTarget(pos);
            Bitboard capturers = PawnAttacks[s ^ 1][target] & pos.pieces[Pawn] & free;
            while (capturers) {
                const Square from = popLowest(capturers);
                if (!epExposesKing(pos, s, from, epCaptured(pos)))
                    addMove(list, makeMoveWord(from, target, Pawn, Pawn) | EnPassantFlag);
            }
        }

        Bitboard pcs = pos.pieces[Knight] & free;
        while (pcs) {
            const Square from = popLowest(pcs);
            addPieceMoves(pos, list, from, Knight, KnightAttacks[from] & targets);
        }
        pcs = pos.pieces[Bishop] & free;
        while (pcs) {
            const Square from = popLowest(pcs);
            addPieceMoves(pos, list, from, Bishop, bishopAttacks(pos, from) & targets);
        }
        pcs = pos.pieces[Rook] & free;
        while (pcs) {
            const Square from = popLowest(pcs);
            addPieceMoves(pos, list, from, Rook, rookAttacks(pos, from) & targets);
        }
        pcs = pos.pieces[Queen] & free;
        while (pcs) {
            const Square from = popLowest(pcs);
            addPieceMoves(pos, list, from, Queen, queenAttacks(pos, from) & targets);
        }

        const Bitboard pawns = pos.pieces[Pawn] & free;
        const Bitboard victims = enemy & allowed;
        const Bitboard empty = ~occ;
        const Bitboard lastRank = RankMask[s == White ? 7 : 0];
        Bitboard caps7, caps9, single, dbl;
        int d7, d9, d8;
        if (s == White) {
            caps7 = ((pawns & ~FileMask[0]) << 7) & victims;
            caps9 = ((pawns & ~FileMask[7]) << 9) & victims;
            single = (pawns << 8) & empty;
            dbl = (((single & RankMask[2]) << 8) & empty) & allowed;
            d7 = 7, d9 = 9, d8 = 8;
        } else {
            caps7 = ((pawns & ~FileMask[7]) >> 7) & victims;
            caps9 = ((pawns & ~FileMask[0]) >> 9) & victims;
            single = (pawns >> 8) & empty;
            dbl = (((single & RankMask[5]) >> 8) & empty) & allowed;
            d7 = -7, d9 = -9, d8 = -8;
        }
        single &= allowed;
        addPawnShift(pos, list, caps7 & ~lastRank, d7, 0);
        addPawnShiftPromo(pos, list, caps7 & lastRank, d7);
        addPawnShift(pos, list, caps9 & ~lastRank, d9, 0);
        addPawnShiftPromo(pos, list, caps9 & lastRank, d9);
        addPawnShift(pos, list, single & ~lastRank, d8, 0);
        addPawnShiftPromo(pos, list, single & lastRank, d8);
        addPawnShift(pos, list, dbl, 2 * d8, DoubleStepFlag);
    }

    Bitboard kingTargets = KingAttacks[k] & ~own & ~kingForbidden;
    while (kingTargets) {
        const Square to = popLowest(kingTargets);
        if (!kingTargetAttacked(pos, s, to)) addMove(list, makeMoveWord(k, to, King, pos.board[to]));
    }
}

bool isMoveValid(const Position& pos, Move m, Bitboard o, Bitboard d) {
    const int s = pos.sideToMove;
    const Square from = moveFrom(m), to = moveTo(m);
    const int piece = movePiece(m);
    const Bitboard own = pos.bySide[s];
    const Bitboard fromBit = SquareBit[from], toBit = SquareBit[to];
    if (piece == NoPiece || pos.board[from] != piece || !(own & fromBit)) return false;

    if (isEnPassant(m)) {
        // Besides the file, the word must be this side's capture onto the
        // actual target square: a stored word may come from another position.
        if (piece != Pawn || !pos.epFile || fileOf(to) + 1 != pos.epFile || to != epTarget(pos)) return false;
        if (!(PawnAttacks[s][from] & toBit) || (o & fromBit)) return false;
        if ((d & fromBit) && !(d & toBit)) return false;
        return !epExposesKing(pos, s, from, epCaptured(pos));
    }
    if (isCastling(m)) {
        if (piece != King || from != Castle[s].king) return false;
        if (to == Castle[s].kingSideTo) return kingSideCastleOk(pos, s);
        if (to == Castle[s].queenSideTo) return queenSideCastleOk(pos, s);
        return false;
    }
    if ((own & toBit) || pos.board[to] != moveCaptured(m)) return false;
    const bool capture = moveCaptured(m) != 0;  // an enemy stands on `to` exactly then

    switch (piece) {
        case Pawn: {
            if (s == White ? to < from : to > from) return false;
            if (capture) {
                if (!(PawnAttacks[s][from] & toBit)) return false;
            } else if (isPromotion(m)) {
                if (pos.occupied & toBit) return false;
            } else {
                const Square front = s == White ? from + 8 : from - 8;
                if (pos.occupied & SquareBit[front]) return false;
                if (isDoubleStep(m) && (pos.occupied & toBit)) return false;
            }
            if ((o & fromBit) && !(o & toBit)) return false;
            if ((d & fromBit) && !(d & toBit)) return false;
            return true;
        }
        case Knight:
            return (KnightAttacks[from] & toBit) && !((o | d) & fromBit);
        case Bishop:
            if (!(bishopAttacks(pos, from) & toBit) || (o & fromBit)) return false;
            return !(d & fromBit) || (d & toBit);
        case Rook:
            if (!(rookAttacks(pos, from) & toBit) || (d & fromBit)) return false;
            return !(o & fromBit) || (o & toBit);
        case Queen:
            if (!(queenAttacks(pos, from) & toBit)) return false;
            if ((o | d) & fromBit) return (LineThrough[from][to] & SquareBit[pos.kingSquare[s]]) != 0;
            return true;
        case King: {
            if (!(KingAttacks[from] & toBit)) return false;
            const Bitboard enemy = pos.bySide[s ^ 1];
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

bool isCheckmated(const Position& pos, int checkCount, Bitboard checkers, Bitboard o, Bitboard d) {
    if (checkCount == 0) return false;
    MoveList scratch;
    scratch.count = 0;
    genEvasions(pos, scratch, o, d, checkers, checkCount);
    return scratch.count == 0;
}

Move findLegalMove(const Position& pos, const char* token) {
    if (!token) return MoveNone;
    const size_t length = strnlen(token, 6);
    if (length != 4 && length != 5) return MoveNone;
    MoveList list;
    list.count = 0;
    genRootMoves(pos, list);
    char text[8];
    for (uint32_t i = 0; i < list.count; ++i) {
        moveToText(list.moves[i], text);
        if (strcmp(text, token) == 0) return list.moves[i];
    }
    return MoveNone;
}
