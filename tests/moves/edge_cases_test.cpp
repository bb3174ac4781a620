// Small fixtures for the corners of generation and the queries: exchange
// values, checkers, pins, en passant along the rank, double check, castling
// through attacked squares, mate and stalemate, promotion order, stored-move
// validation, check detection and rule draws.
#include "moves/moves_test_util.h"

namespace {

// Maps a square name to 0 to 63, with a1 as 0 and h8 as 63: "e4" gives 4 + 8 * 3 = 28. The name
// must be a lower-case file letter followed by a rank digit.
constexpr Square sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// Looks the text up among the legal moves and records a test failure naming it when there is no
// such move, so a mistyped fixture shows up by its own text.
Move legal(const Position& pos, const char* text) {
    Move m = findLegalMove(pos, text);
    EXPECT_NE(m, MoveNone) << text;
    return m;
}

std::vector<std::string> texts(const std::vector<Move>& moves) {
    std::vector<std::string> out;
    for (Move m : moves) out.push_back(moveText(m));
    return out;
}

bool hasText(const std::vector<Move>& moves, const std::string& text) {
    for (Move m : moves)
        if (moveText(m) == text) return true;
    return false;
}

// Builds the move list in stages: evasions alone when in check, otherwise captures followed by
// quiet moves appended to the same list. The tests compare it, sorted, with the complete legal
// list.
std::vector<Move> stagedMoves(const Position& pos) {
    const NodeInfo n(pos);
    MoveList l;
    l.count = 0;
    if (n.checks) {
        genEvasions(pos, l, n.orthoPins, n.diagPins, n.checkers, n.checks);
    } else {
        genCaptures(pos, l, n.orthoPins, n.diagPins, ~Bitboard(0));
        genQuiets(pos, l, n.orthoPins, n.diagPins);
    }
    return std::vector<Move>(l.moves, l.moves + l.count);
}

// The expected values are material balances for the moving side. A pawn taking a defended knight
// nets 330 - 100 = 230, and a queen taking a defended pawn nets 100 - 975 = -875. The promotion
// capture gains a rook (500) and the pawn's rise to a queen (975 - 100 = 875), then loses the
// queen (975), which leaves 400.
TEST(See, ExchangeValues) {
    struct Case {
        const char* fen;
        const char* move;
        int32_t expected;
    } cases[] = {
        {"4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 230},                // pawn takes defended knight
        {"4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -875},                // queen takes defended pawn
        {"4k3/8/8/3r4/8/4N3/8/4K3 w - - 0 1", "e3d5", 500},                  // undefended rook
        {"4k3/8/4p3/8/8/4N3/8/4K3 w - - 0 1", "e3d5", -330},                 // quiet move onto a pawn's square
        {"3r2k1/8/8/3p4/8/8/3R4/3R2K1 w - - 0 1", "d2d5", 100},              // rook behind rook counts
        {"3rk3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", 100 - 10000},           // king takes a defended pawn
        {"8/8/4k3/3p4/8/8/3R4/3R2K1 w - - 0 1", "d2d5", 100},                // king may not recapture
        {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", 500 + 875 - 975},      // promotion capture, the king retakes
    };
    for (const Case& c : cases) {
        auto pos = newPosition(c.fen);
        // The move is read with moveFromText and not looked up among the legal moves, because the
        // king's capture on d2 is illegal: the rook on d8 defends that pawn.
        Move m = moveFromText(c.move, *pos);
        EXPECT_EQ(see(*pos, m), c.expected) << c.fen << " " << c.move;
    }
}

TEST(Checkers, CountsAndSets) {
    struct Case {
        const char* fen;
        int count;
        std::vector<const char*> squares;
    } cases[] = {
        {"8/2Q5/8/4k3/8/2B5/8/4K3 b - - 0 1", 2, {"c3", "c7"}},  // bishop and queen on both diagonals
        {"4k3/8/3N4/8/8/8/8/4K3 b - - 0 1", 1, {"d6"}},
        {"4k3/3P4/8/8/8/8/8/4K3 b - - 0 1", 1, {"d7"}},
        {"4k3/8/8/8/8/8/8/4K2R b - - 0 1", 0, {}},
        {"4k2R/8/8/8/8/8/8/3NK3 b - - 0 1", 1, {"h8"}},
    };
    for (const Case& c : cases) {
        auto pos = newPosition(c.fen);
        Bitboard checkers = 0, expected = 0;
        // Builds the expected set from the square names, so that both the number of checkers and
        // their exact squares are compared. The empty list leaves it at zero for the position
        // without a check.
        for (const char* s : c.squares) expected |= SquareBit[sq(s)];
        EXPECT_EQ(findCheckers(*pos, checkers), c.count) << c.fen;
        EXPECT_EQ(checkers, expected) << c.fen;
    }
}

TEST(Pins, RaysAndPinnedPieceMoves) {
    // Knight pinned on a diagonal: no move in any generator.
    auto pos = newPosition("4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1");
    Bitboard o = 0, d = 0;
    // The second argument is the set of enemy pieces that must not count as pinners; zero leaves
    // none out. The two results hold the rank-and-file rays and the diagonal rays.
    findPins(*pos, 0, o, d);
    EXPECT_EQ(o, 0u);
    // A pin ray holds the pinner, the squares between and the pinned piece, but not the king's own
    // square e1. A pinned slider may therefore move to the squares of its ray, while a knight can
    // never stay on one.
    EXPECT_EQ(d, SquareBit[sq("b4")] | SquareBit[sq("c3")] | SquareBit[sq("d2")]);
    for (Move m : legalMoves(*pos)) EXPECT_NE(movePiece(m), Knight) << moveText(m);
    for (Move m : stagedMoves(*pos)) EXPECT_NE(movePiece(m), Knight) << moveText(m);

    // Rook pinned on a file: moves along the file, the pinner's capture included.
    pos = newPosition("4r2k/8/8/8/4R3/8/8/4K3 w - - 0 1");
    findPins(*pos, 0, o, d);
    // The variable still held the diagonal ray of the previous position, so this also shows that
    // findPins overwrites its results and does not add to them.
    EXPECT_EQ(d, 0u);
    // The e-file without e1 and e4, with e4 then put back, is e2 to e8: seven squares. The rook
    // stands on one of them, which leaves the six moves expected below.
    EXPECT_EQ(o, (FileMask[4] & ~(RankMask[0] | RankMask[3])) | SquareBit[sq("e4")]);
    std::vector<std::string> rook;
    for (Move m : legalMoves(*pos))
        if (movePiece(m) == Rook) rook.push_back(moveText(m));
    std::sort(rook.begin(), rook.end());
    EXPECT_EQ(rook, (std::vector<std::string>{"e4e2", "e4e3", "e4e5", "e4e6", "e4e7", "e4e8"}));
    EXPECT_EQ(sorted(stagedMoves(*pos)), sorted(legalMoves(*pos)));

    // Excluded pieces (the checkers) never pin.
    pos = newPosition("4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1");
    // The same board as in the first case, but with the bishop excluded the knight no longer
    // counts as pinned and the diagonal set stays empty.
    findPins(*pos, SquareBit[sq("b4")], o, d);
    EXPECT_EQ(d, 0u);
}

// In the first case the capture takes the pawns off both b5 and c5, so the rook on h5 attacks the
// king on a5. With two pawns between them neither is pinned in the ordinary sense, so the pin rays
// alone do not reveal this.
TEST(EnPassant, LegalityCases) {
    struct Case {
        const char* fen;
        const char* move;
        bool legal;
    } cases[] = {
        {"7k/8/8/KPp4r/8/8/8/8 w - c6 0 1", "b5c6", false},     // both pawns leave the king's rank
        {"7k/8/8/KPp5/8/8/8/8 w - c6 0 1", "b5c6", true},
        {"7k/8/8/1Pp4r/8/8/8/K7 w - c6 0 1", "b5c6", true},    // the king is not on that rank
        {"8/8/8/8/k1pP3R/8/8/4K3 b - d3 0 1", "c4d3", false},  // the same for Black
        {"8/8/3k4/2pP4/8/8/8/4K3 w - c6 0 1", "d5c6", true},
        {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", true},   // takes the pawn that gives check
        {"8/8/8/1k6/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", true},
        {"8/7k/8/8/3Pp3/8/8/1B2K3 b - d3 0 1", "e4d3", true},   // pinned on a diagonal, stays on it
        {"8/1k6/8/8/3Pp3/8/6B1/4K3 b - d3 0 1", "e4d3", false}, // pinned on a diagonal, leaves it
    };
    for (const Case& c : cases) {
        auto pos = newPosition(c.fen);
        // A set-up that dropped the en passant file would make the cases expecting an illegal move
        // pass for the wrong reason.
        EXPECT_NE(pos->epFile, 0) << c.fen;
        const auto moves = legalMoves(*pos);
        EXPECT_EQ(hasText(moves, c.move), c.legal) << c.fen;
        // The case with Black's king on c5 is in check from the d4 pawn, so here the staged list
        // comes from genEvasions, which must offer the en passant capture of the checking pawn.
        EXPECT_EQ(sorted(stagedMoves(*pos)), sorted(moves)) << c.fen;
    }
}

TEST(Evasions, DoubleCheckAndKingSteps) {
    auto pos = newPosition("8/2Q5/8/4k3/8/2B5/8/4K3 b - - 0 1");
    const auto moves = legalMoves(*pos);
    // Without this an empty list would let the loop below pass without checking a single move.
    ASSERT_FALSE(moves.empty());
    // Queen and bishop give check along different diagonals, and no single capture or block
    // answers both, so only king moves can be legal.
    for (Move m : moves) EXPECT_EQ(movePiece(m), King) << moveText(m);
    EXPECT_EQ(sorted(stagedMoves(*pos)), sorted(moves));

    // King on e2 in check from e8: not back to e1, not to e3; d1 is fine.
    pos = newPosition("4r2k/8/8/8/8/8/4K3/8 w - - 0 1");
    const NodeInfo n(*pos);
    MoveList l;
    l.count = 0;
    // The king itself shields e1 from the rook on e8. Attacks on the king's destinations have to
    // be worked out as if e2 were empty, or e2e1 would look like an escape.
    genEvasions(*pos, l, n.orthoPins, n.diagPins, n.checkers, n.checks);
    const std::vector<Move> ev(l.moves, l.moves + l.count);
    EXPECT_FALSE(hasText(ev, "e2e1"));
    EXPECT_FALSE(hasText(ev, "e2e3"));
    EXPECT_TRUE(hasText(ev, "e2d1"));
    EXPECT_EQ(sorted(ev), sorted(legalMoves(*pos)));
}

TEST(Castling, AttackedAndOccupiedSquares) {
    struct Case {
        const char* fen;
        bool kingSide, queenSide;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true},   // f1 attacked
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", false, true},  // g1 attacked
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},   // d1 attacked
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, false},  // c1 attacked
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", true, true},   // b1 attacked does not matter
        {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", false, false}, // b1 and g1 occupied
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},    // no rights
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", false, true},  // Black, queen side only
        {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", false, true},   // f8 attacked
    };
    for (const Case& c : cases) {
        auto pos = newPosition(c.fen);
        const bool white = pos->sideToMove == White;
        const char* ks = white ? "e1g1" : "e8g8";
        const char* qs = white ? "e1c1" : "e8c8";
        MoveList l;
        l.count = 0;
        // genCastling is called alone and the complete list is searched as well, so a rule applied
        // in only one of the two places makes a case fail.
        genCastling(*pos, l);
        const std::vector<Move> castles(l.moves, l.moves + l.count);
        const auto moves = legalMoves(*pos);
        EXPECT_EQ(hasText(castles, ks), c.kingSide) << c.fen;
        EXPECT_EQ(hasText(castles, qs), c.queenSide) << c.fen;
        EXPECT_EQ(hasText(moves, ks), c.kingSide) << c.fen;
        EXPECT_EQ(hasText(moves, qs), c.queenSide) << c.fen;
        for (Move m : castles) {
            EXPECT_TRUE(isCastling(m));
            // Nothing is pinned on the boards that allow castling, so zero masks are the correct
            // pin arguments.
            EXPECT_TRUE(isMoveValid(*pos, m, 0, 0)) << c.fen;
        }
        EXPECT_EQ(sorted(stagedMoves(*pos)), sorted(moves)) << c.fen;
    }
    // A castling word that the rights or the board do not allow is not valid.
    auto pos = newPosition("4kr2/8/8/8/8/8/8/R3K2R w Q - 0 1");
    // The word is put together by hand because no generator would produce it here: White has only
    // the queen-side right, and the rook on f8 attacks f1. makeMoveWord takes squares and piece
    // types, so the castling flag is added separately.
    const Move ks = makeMoveWord(sq("e1"), sq("g1"), King, 0) | CastlingFlag;
    EXPECT_FALSE(isMoveValid(*pos, ks, 0, 0));
}

TEST(Mate, CheckmateAndStalemate) {
    struct Case {
        const char* fen;
        bool mated;
        size_t moves;
    } cases[] = {
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", true, 0},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false, 0},  // stalemate
        {"R5k1/5pp1/8/8/8/8/8/6K1 b - - 0 1", false, 1},
    };
    for (const Case& c : cases) {
        auto pos = newPosition(c.fen);
        const NodeInfo n(*pos);
        // The stalemate case has no legal move and still expects false, so the answer must depend
        // on the number of checks and not only on the lack of moves. In the last case the king can
        // still step to h7.
        EXPECT_EQ(isCheckmated(*pos, n.checks, n.checkers, n.orthoPins, n.diagPins), c.mated) << c.fen;
        EXPECT_EQ(legalMoves(*pos).size(), c.moves) << c.fen;
    }
}

TEST(Promotions, OrderQueenKnightRookBishop) {
    auto pos = newPosition("3r4/4P3/8/8/8/8/k7/4K3 w - - 0 1");
    MoveList l;
    l.count = 0;
    // The full mask allows all destinations. The last argument is the set of pawns to promote; the
    // only pawn on this board is the white one on e7.
    genPromotions(*pos, l, ~Bitboard(0), pos->pieces[Pawn]);
    EXPECT_EQ(texts(std::vector<Move>(l.moves, l.moves + l.count)),
              (std::vector<std::string>{"e7d8q", "e7d8n", "e7d8r", "e7d8b", "e7e8q", "e7e8n", "e7e8r", "e7e8b"}));
    // The four promotions to one square stand together, so the position within the group gives the
    // piece: entry 5 has 5 % 4 = 1 and is the knight promotion e7e8n.
    for (uint32_t i = 0; i < l.count; ++i) EXPECT_EQ(promotionIndex(l.moves[i]), int(i % 4));
    EXPECT_EQ(moveCaptured(l.moves[0]), Rook);
    // The captured type is part of the move word. The first group takes the rook on d8, while the
    // second starts at entry 4 and only pushes to e8.
    EXPECT_EQ(moveCaptured(l.moves[4]), NoPiece);
}

// The complete list gives each pawn group (captures to one side, to the
// other, single pushes) in ascending order of the destination, promotions
// included: for Black the promotion squares come first. The order decides
// ties in the root ordering.
TEST(Promotions, RootListAscendingInEachPawnGroup) {
    struct Case {
        const char* fen;
        std::vector<std::string> pawnMoves;
    } cases[] = {
        {"k7/8/8/8/8/7p/1p6/4K3 b - - 0 1", {"b2b1q", "b2b1n", "b2b1r", "b2b1b", "h3h2"}},
        {"4k3/1P6/7P/8/8/8/8/K7 w - - 0 1", {"h6h7", "b7b8q", "b7b8n", "b7b8r", "b7b8b"}},
        {"7k/8/8/8/8/6p1/1p5N/2N1K3 b - - 0 1",
         {"b2c1q", "b2c1n", "b2c1r", "b2c1b", "g3h2", "b2b1q", "b2b1n", "b2b1r", "b2b1b", "g3g2"}},
        {"2n1k3/1P5n/6P1/8/8/8/8/7K w - - 0 1",
         {"g6h7", "b7c8q", "b7c8n", "b7c8r", "b7c8b", "g6g7", "b7b8q", "b7b8n", "b7b8r", "b7b8b"}},
    };
    for (const Case& c : cases) {
        auto pos = newPosition(c.fen);
        std::vector<Move> pawnMoves;
        // The pawn moves keep the order of the complete list and are not sorted. In the first case
        // b1 is square 1 and h2 is square 15, so Black's promotions come before the push; for
        // White h7 (55) comes before b8 (57).
        for (Move m : legalMoves(*pos))
            if (movePiece(m) == Pawn) pawnMoves.push_back(m);
        EXPECT_EQ(texts(pawnMoves), c.pawnMoves) << c.fen;
    }
}

// A word carries the moving type, the captured type and flags besides its two squares, and all of
// them must fit the board. The capture d2 to e3 is valid with a knight recorded as taken, but not
// with a bishop, because a knight stands on e3.
TEST(IsMoveValid, StoredWords) {
    struct Case {
        const char* fen;
        Move word;
        bool valid;
        const char* why;
    } cases[] = {
        {StartFen, MoveNull, false, "null move"},
        {StartFen, MoveNone, false, "no move"},
        {StartFen, makeMoveWord(sq("e2"), sq("e4"), Pawn, 0) | DoubleStepFlag, true, "double step"},
        {StartFen, makeMoveWord(sq("e7"), sq("e5"), Pawn, 0) | DoubleStepFlag, false, "other side's pawn"},
        {StartFen, makeMoveWord(sq("g1"), sq("e2"), Knight, 0), false, "onto an own piece"},
        {StartFen, makeMoveWord(sq("f1"), sq("c4"), Bishop, 0), false, "path blocked"},
        {StartFen, makeMoveWord(sq("b1"), sq("c3"), Bishop, 0), false, "wrong moving type"},
        {"4k3/8/8/8/8/4p3/4P3/4K3 w - - 0 1", makeMoveWord(sq("e2"), sq("e3"), Pawn, 0), false, "push onto a piece"},
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", makeMoveWord(sq("e2"), sq("e4"), Pawn, 0) | DoubleStepFlag, false,
         "double step over a piece"},
        {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", makeMoveWord(sq("d2"), sq("e3"), Pawn, Knight), false,
         "capture of a piece that is not there"},
        {"4k3/8/8/8/8/4n3/3P4/4K3 w - - 0 1", makeMoveWord(sq("d2"), sq("e3"), Pawn, Knight), true, "pawn capture"},
        {"4k3/8/8/8/8/4n3/3P4/4K3 w - - 0 1", makeMoveWord(sq("d2"), sq("e3"), Pawn, Bishop), false,
         "wrong captured type"},
        {"4k3/8/8/8/1b6/8/3N4/4K3 w - - 0 1", makeMoveWord(sq("d2"), sq("f3"), Knight, 0), false, "pinned knight"},
        {"4kr2/8/8/8/8/8/8/4K3 w - - 0 1", makeMoveWord(sq("e1"), sq("f1"), King, 0), false, "king onto an attacked square"},
        {"4k3/8/8/8/8/r7/8/4K3 w - - 0 1", makeMoveWord(sq("e1"), sq("e2"), King, 0), true, "king step"},
        {"4r2k/8/8/8/8/4Q3/8/4K3 w - - 0 1", makeMoveWord(sq("e3"), sq("e6"), Queen, 0), true, "queen along its pin"},
        {"4r2k/8/8/8/8/4Q3/8/4K3 w - - 0 1", makeMoveWord(sq("e3"), sq("e8"), Queen, Rook), true, "queen takes the pinner"},
        {"4r2k/8/8/8/8/4Q3/8/4K3 w - - 0 1", makeMoveWord(sq("e3"), sq("d4"), Queen, 0), false, "queen off its pin"},
        {"7k/8/5b2/8/8/2Q5/8/K7 w - - 0 1", makeMoveWord(sq("c3"), sq("e5"), Queen, 0), true, "queen along a diagonal pin"},
        {"7k/8/5b2/8/8/2Q5/8/K7 w - - 0 1", makeMoveWord(sq("c3"), sq("c4"), Queen, 0), false, "queen off a diagonal pin"},
        {"4k3/8/8/3pPp2/8/8/8/4K3 w - d6 0 1", makeMoveWord(sq("e5"), sq("d6"), Pawn, Pawn) | EnPassantFlag, true,
         "en passant on the right file"},
        {"4k3/8/8/3pPp2/8/8/8/4K3 w - d6 0 1", makeMoveWord(sq("e5"), sq("f6"), Pawn, Pawn) | EnPassantFlag, false,
         "en passant killer for another file"},
        {"4k3/8/8/3pPp2/8/8/8/4K3 w - - 0 1", makeMoveWord(sq("e5"), sq("d6"), Pawn, Pawn) | EnPassantFlag, false,
         "en passant without the double step"},
        {"7k/8/8/KPp4r/8/8/8/8 w - c6 0 1", makeMoveWord(sq("b5"), sq("c6"), Pawn, Pawn) | EnPassantFlag, false,
         "en passant that opens the rank"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", makeMoveWord(sq("e1"), sq("c1"), King, 0) | CastlingFlag, true, "castling"},
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", makeMoveWord(sq("e1"), sq("c1"), King, 0) | CastlingFlag, false,
         "castling without the right"},
        {"4k3/8/8/8/8/8/8/R2QK2R w KQ - 0 1", makeMoveWord(sq("e1"), sq("c1"), King, 0) | CastlingFlag, false,
         "castling through a piece"},
    };
    for (const Case& c : cases) {
        auto pos = newPosition(c.fen);
        const NodeInfo n(*pos);
        // Validation is only asked for outside check, so a fixture that puts the king in check is
        // stopped here.
        ASSERT_EQ(n.checks, 0) << c.fen;
        EXPECT_EQ(isMoveValid(*pos, c.word, n.orthoPins, n.diagPins), c.valid) << c.why;
        // The legal list must give the same answer, which guards against a wrong expectation in
        // the table as well as a wrong validation.
        EXPECT_EQ(contains(legalMoves(*pos), c.word), c.valid) << c.why;
    }
}

TEST(GivesCheck, Cases) {
    struct Case {
        const char* fen;
        const char* move;
        bool check;
    } cases[] = {
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", true},  // the pawn's own square does not block
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8r", true},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", false},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8b", false},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},   // the rook checks from f1
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},   // from d1
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false},
        {"8/8/8/R2pP2k/8/8/8/4K3 w - d6 0 1", "e5d6", true},  // en passant opens the rank
        {"4k3/8/8/8/8/8/4N3/4R1K1 w - - 0 1", "e2c3", true},  // discovered by a knight
        {"4k3/8/8/8/8/2N5/8/6K1 w - - 0 1", "c3d5", false},
        {"4k3/8/8/3N4/8/8/8/6K1 w - - 0 1", "d5c7", true},
        {"4k3/8/8/3N4/8/8/8/6K1 w - - 0 1", "d5f6", true},
        {"4k3/8/8/3N4/8/8/8/6K1 w - - 0 1", "d5b6", false},
        {"4k3/8/8/8/8/8/3N4/6K1 w - - 0 1", "d2f3", false},
        {"4k3/8/8/8/8/8/8/3Q2K1 w - - 0 1", "d1a4", true},
        {"4k3/8/8/8/8/8/8/3Q2K1 w - - 0 1", "d1d7", true},
        {"4k3/8/8/8/8/8/8/3Q2K1 w - - 0 1", "d1d6", false},
        {"4k3/8/8/8/8/8/2P5/6K1 w - - 0 1", "c2c3", false},
        {"4k3/8/8/8/8/8/3P4/6K1 w - - 0 1", "d2d4", false},
        {"4k3/8/8/5P2/8/8/8/6K1 w - - 0 1", "f5f6", false},
        {"4k3/8/5P2/8/8/8/8/6K1 w - - 0 1", "f6f7", true},
    };
    for (const Case& c : cases) {
        auto pos = newPosition(c.fen);
        const NodeInfo n(*pos);
        const Move m = legal(*pos, c.move);
        // Unlike the cross-check over the suite, this demands the exact answer in both directions,
        // discovered checks included. It has to come before makeMove, since the masks belong to
        // the position before the move.
        EXPECT_EQ(givesCheck(*pos, m, n.orthoDisc, n.diagDisc), c.check) << c.fen << " " << c.move;
        UndoRecord undo;
        makeMove(*pos, m, undo);
        // Tests the expectation itself against the board after the move. The move is not taken
        // back because the next case sets up its own position.
        EXPECT_EQ(sideToMoveInCheck(*pos), c.check) << c.fen << " " << c.move;
    }
}

TEST(PassedPawnPush, Cases) {
    struct Case {
        const char* fen;
        const char* move;
        bool passed;
    } cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", true},
        {"4k3/3p4/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", false},  // enemy pawn on an adjacent file ahead
        {"4k3/8/8/8/4P3/8/4P3/4K3 w - - 0 1", "e2e3", false},  // own pawn ahead on the file
        {"4k3/8/8/8/8/3p4/4P3/4K3 w - - 0 1", "e2e4", true},   // the enemy pawn is behind
        {"4k3/8/8/8/8/2N5/8/4K3 w - - 0 1", "c3d5", false},
        {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "e7e5", true},
        {"4k3/4p3/8/8/8/3P4/8/4K3 b - - 0 1", "e7e5", false},
    };
    for (const Case& c : cases) {
        auto pos = newPosition(c.fen);
        // The question is asked before the move is made, but the answer concerns the destination.
        // With a black pawn on d3, a white pawn on e2 is not yet passed; after e2e4 the enemy pawn
        // is behind it, so the push counts.
        EXPECT_EQ(isPassedPawnPush(*pos, legal(*pos, c.move)), c.passed) << c.fen << " " << c.move;
    }
}

TEST(RuleDraw, FiftyMovesAndRepetition) {
    auto pos = newPosition(StartFen);
    EXPECT_FALSE(isRuleDraw(*pos));  // right after a set-up
    UndoRecord undo[4];
    const char* shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < 4; ++i) {
        makeMove(*pos, legal(*pos, shuffle[i]), undo[i]);
        // The fourth ply brings all knights home with the same side to move, so the key equals the
        // one stored at the start. A single earlier occurrence is enough for a draw.
        EXPECT_EQ(isRuleDraw(*pos), i == 3) << "after ply " << i + 1;
    }
    // The scan stops at the last irreversible move.
    pos->fiftyCount = 3;
    EXPECT_FALSE(isRuleDraw(*pos));

    // At exactly 100 a king in check holds back the fifty-move draw, but a repeated key still
    // draws, and at 101 the check no longer matters.
    struct Case {
        const char* fen;  // White to move, in check or not
        int fifty;
        bool repeated;    // the key two plies back equals the current one
        bool draw;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 99, false, false},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 100, false, true},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 101, false, true},
        {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", 100, false, false},  // in check at exactly 100
        {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", 100, true, true},
        {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", 101, false, true},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 1, true, false},     // too recent an irreversible move
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 2, true, true},
    };
    for (const Case& c : cases) {
        auto p = newPosition(c.fen);
        p->historyCount = 200;
        // XOR with i + 1, which is never zero here, makes each filler key differ from the current
        // one, so no repetition can arise by accident.
        for (int i = 0; i < 200; ++i) p->keyHistory[i] = p->key ^ uint64_t(i + 1);
        // With 200 keys stored, index 198 is two plies back, where the same side was to move. A
        // fifty count of 2 just reaches it and a count of 1 does not.
        if (c.repeated) p->keyHistory[198] = p->key;
        p->fiftyCount = uint8_t(c.fifty);
        EXPECT_EQ(isRuleDraw(*p), c.draw) << c.fen << " fifty " << c.fifty;
    }
}

}  // namespace
