// Cross-checks over the perft suite and the positions a ply or two beyond:
// the staged generators against the complete legal list, quiet checks and
// givesCheck against the made move, isMoveValid against legality, and
// make/unmake against a snapshot of every field.
#include "moves/moves_test_util.h"

namespace {

// Suite positions to two plies; every eighth entry to three.
void forSuitePositions(const std::function<void(Position&)>& visit) {
    const auto& suite = perftSuite();
    for (size_t i = 0; i < suite.size(); ++i) {
        auto pos = newPosition(suite[i].fen);
        walkPositions(*pos, i % 8 == 0 ? 3 : 2, visit);
    }
}

// Turns what a generator writes into a vector that the tests can sort, join and search. The count
// is set to zero first because the generators append at the current count.
std::vector<Move> run(const std::function<void(MoveList&)>& gen) {
    MoveList list;
    list.count = 0;
    gen(list);
    return std::vector<Move>(list.moves, list.moves + list.count);
}

TEST(StagedGenerators, UnionEqualsRootList) {
    int inCheck = 0, total = 0;
    forSuitePositions([&](Position& pos) {
        const NodeInfo n(pos);
        // The number of checks picks the branch below, so a wrong count would run the wrong
        // generators. ASSERT returns from this lambda only, not from the whole test.
        ASSERT_EQ(n.checks != 0, sideToMoveInCheck(pos));
        std::vector<Move> staged;
        if (n.checks) {
            ++inCheck;
            staged = run([&](MoveList& l) { genEvasions(pos, l, n.orthoPins, n.diagPins, n.checkers, n.checks); });
            // With the king in check, having no evasion is the same as being mated, so
            // isCheckmated has to agree with the empty list.
            EXPECT_EQ(isCheckmated(pos, n.checks, n.checkers, n.orthoPins, n.diagPins), staged.empty());
        } else {
            auto caps = run([&](MoveList& l) { genCaptures(pos, l, n.orthoPins, n.diagPins, ~Bitboard(0)); });
            auto quiets = run([&](MoveList& l) { genQuiets(pos, l, n.orthoPins, n.diagPins); });
            // A promotion without a capture belongs to genCaptures, and the next loop demands that
            // genQuiets leave it out. If both produced e7e8q, the joined list would hold it twice
            // and differ from the root list.
            for (Move m : caps) EXPECT_TRUE(isCapture(m) || isPromotion(m)) << moveText(m);
            for (Move m : quiets) EXPECT_FALSE(isCapture(m) || isPromotion(m)) << moveText(m);
            staged = caps;
            staged.insert(staged.end(), quiets.begin(), quiets.end());
            EXPECT_FALSE(isCheckmated(pos, 0, 0, n.orthoPins, n.diagPins));
        }
        const auto root = sorted(legalMoves(pos));
        // Equal neighbours in a sorted list are duplicates. The comparison below would not notice
        // a move that both lists hold twice.
        EXPECT_TRUE(std::adjacent_find(root.begin(), root.end()) == root.end()) << movesText(root);
        EXPECT_EQ(sorted(staged), root) << "staged: " << movesText(sorted(staged)) << "\nroot:   " << movesText(root);
        ++total;
    });
    // The lower bounds keep the test from passing after a walk that met few positions or hardly
    // any checks.
    EXPECT_GT(inCheck, 100);
    EXPECT_GT(total, 100000);
}

TEST(StagedGenerators, ValidQuietChecksGiveCheck) {
    int found = 0;
    forSuitePositions([&](Position& pos) {
        const NodeInfo n(pos);
        if (n.checks) return;
        const auto legal = legalMoves(pos);
        // The quiet checks may include moves that are not legal, and isMoveValid filters those out
        // first. What remains must be legal and must give check; nothing here demands that the
        // list be complete.
        for (Move m : run([&](MoveList& l) { genQuietChecks(pos, l, n.orthoDisc, n.diagDisc); })) {
            EXPECT_FALSE(isCapture(m)) << moveText(m);
            if (!isMoveValid(pos, m, n.orthoPins, n.diagPins)) continue;
            // Asserted before makeMove, so that leaving the lambda here does not leave a move made
            // on the shared position.
            ASSERT_TRUE(contains(legal, m)) << moveText(m);
            UndoRecord undo;
            makeMove(pos, m, undo);
            EXPECT_TRUE(sideToMoveInCheck(pos)) << moveText(m);
            unmakeMove(pos, m, undo);
            ++found;
        }
    });
    EXPECT_GT(found, 1000);
}

// Square of the piece that checks directly after the move: the moved piece,
// or the rook of a castling move.
Square directCheckerSquare(Move m, int mover) {
    if (!isCastling(m)) return moveTo(m);
    const Square to = moveTo(m);
    (void)mover;
    // The king's destination fixes the rook's: c1 (2) gives d1 (3), g1 (6) gives f1 (5), c8 (58)
    // gives d8 (59), and the remaining g8 gives f8 (61).
    return to == 2 ? 3 : to == 6 ? 5 : to == 58 ? 59 : 61;
}

TEST(GivesCheck, NeverClaimsAMissingCheckAndFindsDirectOnes) {
    int checks = 0, discovered = 0;
    forSuitePositions([&](Position& pos) {
        const NodeInfo n(pos);
        const int mover = pos.sideToMove;
        for (Move m : legalMoves(pos)) {
            // Asked before makeMove, because the discovery masks in n describe the position before
            // the move.
            const bool claimed = givesCheck(pos, m, n.orthoDisc, n.diagDisc);
            UndoRecord undo;
            makeMove(pos, m, undo);
            Bitboard checkers = 0;
            const bool check = findCheckers(pos, checkers) > 0;
            const bool direct = (checkers & SquareBit[directCheckerSquare(m, mover)]) != 0;
            unmakeMove(pos, m, undo);
            // The contract is one-sided: a claimed check must exist and a direct check must be
            // claimed, but a check given only by another piece may go unclaimed.
            EXPECT_TRUE(!claimed || check) << moveText(m);
            EXPECT_TRUE(!direct || claimed) << moveText(m);
            checks += check;
            discovered += check && !direct && claimed;
        }
    });
    EXPECT_GT(checks, 1000);
    EXPECT_GT(discovered, 10);
}

// Moves stored at the same side's earlier ply (killers, hash moves) and the
// other side's moves, tried on every position two plies on.
TEST(IsMoveValid, AgreesWithLegalityForForeignWords) {
    const auto& suite = perftSuite();
    int accepted = 0, rejected = 0;
    for (size_t i = 0; i < suite.size(); i += 2) {
        auto pos = newPosition(suite[i].fen);
        const auto rootMoves = legalMoves(*pos);
        for (Move m1 : rootMoves) {
            UndoRecord u1;
            makeMove(*pos, m1, u1);
            const auto replies = legalMoves(*pos);
            for (Move m2 : replies) {
                UndoRecord u2;
                makeMove(*pos, m2, u2);
                const NodeInfo n(*pos);
                // isMoveValid is given the pins but no checkers, so it is compared with legality
                // only where the king is not in check.
                if (!n.checks) {
                    const auto legal = legalMoves(*pos);
                    std::vector<Move> words = rootMoves;
                    words.insert(words.end(), replies.begin(), replies.end());
                    // The current legal moves are added so that acceptance is tried as well as
                    // refusal.
                    words.insert(words.end(), legal.begin(), legal.end());
                    words.push_back(MoveNull);
                    words.push_back(MoveNone);
                    for (Move w : words) {
                        const bool valid = isMoveValid(*pos, w, n.orthoPins, n.diagPins);
                        ASSERT_EQ(valid, contains(legal, w)) << suite[i].fen << " after " << moveText(m1) << " "
                                                             << moveText(m2) << ": " << moveText(w);
                        valid ? ++accepted : ++rejected;
                    }
                }
                unmakeMove(*pos, m2, u2);
            }
            unmakeMove(*pos, m1, u1);
        }
    }
    EXPECT_GT(accepted, 100000);
    EXPECT_GT(rejected, 100000);
}

// Every word a table entry can hold (24 bits) whose from square holds a
// piece of the side to move: a shared table may hand out any of them, and
// only the legal moves may pass.
TEST(IsMoveValid, AcceptsExactlyTheLegalMovesAmongAllWords) {
    const auto& suite = perftSuite();
    int positions = 0;
    for (size_t i = 0; i < suite.size(); ++i) {
        auto pos = newPosition(suite[i].fen);
        const NodeInfo n(*pos);
        if (n.checks) continue;
        ++positions;
        const auto legal = legalMoves(*pos);
        // One byte for each of the 16,777,216 words makes the legality test a plain lookup, which
        // matters because the loops below try 262,144 words for a single piece.
        std::vector<uint8_t> isLegal(1u << 24, 0);
        for (Move m : legal) isLegal[m] = 1;
        int accepted = 0;
        for (Bitboard own = pos->bySide[pos->sideToMove]; own; own &= own - 1) {
            const Move from = Move(bitScan(own));
            for (Move high = 0; high < (1u << 12); ++high) {
                for (Move to = 0; to < 64; ++to) {
                    // The from square fills bits 0 to 5, the destination bits 6 to 11 and the rest
                    // bits 12 to 23. From e2 (12) to e4 (28) gives 12 + 28 * 64 = 1804 before the
                    // high bits are added.
                    const Move w = from | to << 6 | high << 12;
                    const bool valid = isMoveValid(*pos, w, n.orthoPins, n.diagPins);
                    if (valid != (isLegal[w] != 0))
                        FAIL() << suite[i].fen << ": " << moveText(w) << " word " << std::hex << w
                               << (valid ? " accepted" : " rejected");
                    accepted += valid;
                }
            }
        }
        // Since each tried word already agrees with the table, the totals differ only if the legal
        // list repeats a move or holds one that starts from a square without an own piece.
        EXPECT_EQ(accepted, int(legal.size())) << suite[i].fen;
    }
    EXPECT_GT(positions, 10);
}

TEST(MakeUnmake, EveryFieldRestoredAndConsistentAfterMake) {
    auto before = std::unique_ptr<Position>(new Position);
    int moves = 0;
    forSuitePositions([&](Position& pos) {
        for (Move m : legalMoves(pos)) {
            std::memcpy(before.get(), &pos, sizeof(Position));
            UndoRecord undo;
            makeMove(pos, m, undo);
            ASSERT_TRUE(positionIsConsistent(pos)) << moveText(m);
            ASSERT_EQ(pos.historyCount, before->historyCount + 1);
            // The key from before the move goes to the old count's index, and the count then grows
            // by one. Repetition detection looks back through these keys.
            ASSERT_EQ(pos.keyHistory[before->historyCount], before->key);
            ASSERT_EQ(pos.sideToMove, before->sideToMove ^ 1);
            unmakeMove(pos, m, undo);
            // An empty string means that no difference was found; otherwise the text appears in
            // the failure message.
            ASSERT_EQ(positionDifference(pos, *before), "") << moveText(m);
            ++moves;
        }
    });
    EXPECT_GT(moves, 1000000);
}

}  // namespace
