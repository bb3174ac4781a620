// Move pickers: the hand-out order of every stage on small positions, and
// that each picker hands out exactly the legal moves (or the right subset)
// on every position of the perft suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/queries.h"
#include "search/movepick.h"
#include "search/root_moves.h"
#include "search/stack.h"
#include "support/test_support.h"

namespace {

// Drives the move pickers as a search node would. A Node holds one position with its own search
// stack and history tables; a test writes stored moves and scores into them, sets up the picker of
// one ply with searchNode or quiescenceNode, and drains it to compare the order or the set of
// moves handed out. Stored moves go into the ply record before the set-up call, because the
// picker's killer queue is already filled when that call returns. List selection, history
// bookkeeping and the stack's initial state are tested directly, without a picker. The initTables
// call runs once, from a global test environment, before the first test.
struct TablesOnce : ::testing::Environment {
    void SetUp() override { initTables(); }
};
// Registration happens during static initialisation, so the environment is known before the tests
// are run. GoogleTest takes ownership of the object and deletes it itself.
const auto* const tablesOnce = ::testing::AddGlobalTestEnvironment(new TablesOnce);

std::string text(Move m) {
    char buf[8];
    moveToText(m, buf);
    return buf;
}

std::vector<Move> legalMoves(const Position& pos) {
    MoveList list;
    list.count = 0;
    genLegalMoves(pos, list);
    return std::vector<Move>(list.moves, list.moves + list.count);
}

// Finds a move by its text, so that tests can name moves without building move words. An illegal
// token marks the test as failed but does not stop it: the caller goes on with MoveNone.
Move legal(const Position& pos, const char* token) {
    for (Move m : legalMoves(pos))
        if (text(m) == token) return m;
    ADD_FAILURE() << token << " is not legal here";
    return MoveNone;
}

// A search stack and history as the searches keep them, one position.
struct Node {
    std::unique_ptr<SearchStack> stack{new SearchStack()};
    std::unique_ptr<HistoryTables> history{new HistoryTables()};
    Position pos;

    explicit Node(const char* fen) {
        initSearchStack(*stack);
        pos = *newPosition(fen);
    }
    PlyRecord& at(int ply) { return stack->ply[ply]; }

    // The set-up of an alpha-beta node before its first nextMove call.
    int checks = 0;
    // The order matters: the reset comes first because it would wipe later results, and
    // findCheckers fills the checkers that findPins reads. preparePicker gets the whole ply array
    // and not one record, since killers may also come from the ply two nearer the root.
    MovePicker& searchNode(int ply) {
        MovePicker& p = at(ply).picker;
        resetPicker(p);
        checks = findCheckers(pos, p.checkers);
        findPins(pos, p.checkers, p.orthoPinRays, p.diagPinRays);
        preparePicker(stack->ply, ply, checks);
        findDiscoveryRays(pos, p.orthoDiscoveryRays, p.diagDiscoveryRays);
        // In check only the evasion stage runs, and it covers captures and quiet moves alike.
        // Otherwise the five ordinary stages are enabled together.
        p.stageMask = checks ? stageBit(StageEvasions)
                             : stageBit(StageHashMove) | stageBit(StageMateKiller) | stageBit(StageCaptures) |
                                   stageBit(StageKillers) | stageBit(StageQuiets);
        return p;
    }
    // A quiescence node: no killers, its own mask.
    MovePicker& quiescenceNode(int ply, bool withChecks) {
        MovePicker& p = at(ply).picker;
        resetPicker(p);
        checks = findCheckers(pos, p.checkers);
        findPins(pos, p.checkers, p.orthoPinRays, p.diagPinRays);
        // Set by hand, as preparePicker is not called for a quiescence node.
        p.checkerCount = checks;
        // withChecks has no effect in check, where all evasions are wanted anyway.
        p.stageMask = checks ? stageBit(StageEvasions)
                             : stageBit(StageCaptures) | (withChecks ? stageBit(StageQuietChecks) : 0);
        return p;
    }
    // Collects moves until the picker answers MoveNone. The bound of 600 lies far above the number
    // of legal moves a chess position can have, so a picker that never ends makes a test fail on
    // its list instead of hanging.
    std::vector<std::string> drain(MovePicker& p, bool quiescence = false) {
        std::vector<std::string> out;
        for (int guard = 0; guard < 600; ++guard) {
            Move m = quiescence ? nextQuiescenceMove(p, pos, *history) : nextMove(p, pos, *history);
            if (m == MoveNone) break;
            out.push_back(text(m));
        }
        return out;
    }
    // Overwrites the score of the move for the side to move. The token must be legal in the
    // position, as the slot is derived from the move that legal finds.
    void setHistory(const char* token, int32_t value) {
        history->historyScore[historyIndex(legal(pos, token), pos.sideToMove)] = value;
    }
};

// Stops at the end of a short list, so that too few moves show up as a failed comparison and not
// as a read past the end.
std::vector<std::string> prefix(const std::vector<std::string>& v, size_t n) {
    return std::vector<std::string>(v.begin(), v.begin() + std::min(n, v.size()));
}

// ---------------------------------------------------------------- order

TEST(PickerOrder, HashMoveFirstAndNeverAgain) {
    Node n("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    Move nf3 = legal(n.pos, "g1f3");
    n.at(2).hashMove = nf3;
    n.at(2).killer1 = nf3;
    n.at(2).killer2 = legal(n.pos, "b1c3");
    // The hash move is also killer1 and has the best history score, so each later stage that could
    // repeat it is tempted to. It must still appear once among the 20 moves of the starting
    // position.
    n.setHistory("g1f3", 900);
    auto moves = n.drain(n.searchNode(2));
    ASSERT_EQ(moves.size(), 20u);
    EXPECT_EQ(prefix(moves, 2), (std::vector<std::string>{"g1f3", "b1c3"}));
    EXPECT_EQ(std::count(moves.begin(), moves.end(), "g1f3"), 1);
    EXPECT_EQ(std::count(moves.begin(), moves.end(), "b1c3"), 1);
}

TEST(PickerOrder, CaptureThenQuietsByHistory) {
    Node n("7k/8/8/3q4/4P3/8/7K/8 w - - 0 1");
    const char* quiets[] = {"e4e5", "h2g1", "h2g2", "h2g3", "h2h1", "h2h3"};
    const int32_t scores[] = {5, 30, 10, 25, 20, 15};
    for (int i = 0; i < 6; ++i) n.setHistory(quiets[i], scores[i]);
    // Flipping one bit of e4e5 gives a word that matches no legal move. Were it accepted as a
    // killer, a move would come out ahead of h2g1; instead the real e4e5 comes last with its score
    // of 5, after 30, 25, 20, 15 and 10.
    n.at(6).killer1 = legal(n.pos, "e4e5") ^ 1;  // words that are not legal here
    n.at(6).killer2 = 0x123456;
    EXPECT_EQ(n.drain(n.searchNode(6)),
              (std::vector<std::string>{"e4d5", "h2g1", "h2g3", "h2h1", "h2h3", "h2g2", "e4e5"}));
}

// Three knight-takes-knight captures of one score, generated a4, e4, b5:
// the front entry wins the tie, then the removal brings b5 to the front.
TEST(PickerOrder, EqualCapturesFrontFirst) {
    Node n("7k/8/8/1n6/n3n3/2N5/8/7K w - - 0 1");
    // Taking a4 from [a4, e4, b5] leaves [b5, e4]. The two still tie, the front entry wins again,
    // and so b5 comes before e4 although it was generated later.
    EXPECT_EQ(prefix(n.drain(n.searchNode(1)), 3), (std::vector<std::string>{"c3a4", "c3b5", "c3e4"}));
    Node q("7k/8/8/1n6/n3n3/2N5/8/7K w - - 0 1");
    EXPECT_EQ(q.drain(q.quiescenceNode(1, false), true), (std::vector<std::string>{"c3a4", "c3b5", "c3e4"}));
}

// RxN defended by a pawn loses material: after every other capture, before
// the killers; the quiescence picker drops it.
TEST(PickerOrder, LosingCaptureAfterOthersBeforeKillers) {
    const char* fen = "7k/8/p6p/1b1p2n1/4P3/2N5/8/6RK w - - 0 1";
    Node n(fen);
    n.at(5).killer1 = legal(n.pos, "h1h2");
    n.at(3).killer1 = legal(n.pos, "c3e2");
    auto moves = n.drain(n.searchNode(5));
    // The bishop on b5 is the best victim; of the two captures on d5 the pawn's comes before the
    // knight's. RxN on g5 is answered by hxg5 and waits until these are done. Then follow the
    // killer of ply 5 and the one of ply 3.
    EXPECT_EQ(prefix(moves, 6),
              (std::vector<std::string>{"c3b5", "e4d5", "c3d5", "g1g5", "h1h2", "c3e2"}));
    // Putting the losing capture off must not lose it: the whole list still has as many moves as
    // are legal.
    EXPECT_EQ(moves.size(), legalMoves(n.pos).size());

    Node q(fen);
    EXPECT_EQ(q.drain(q.quiescenceNode(5, false), true),
              (std::vector<std::string>{"c3b5", "e4d5", "c3d5"}));
}

// In check: hash move, winning captures by SEE, quiet evasions by history,
// losing captures last.
TEST(PickerOrder, EvasionsInCheck) {
    const char* fen = "7k/8/3p4/Q3r3/2N5/8/8/4K3 w - - 0 1";
    Node n(fen);
    // e1d1 has no history score, so only its being the hash move can bring it to the front.
    n.at(3).hashMove = legal(n.pos, "e1d1");
    n.setHistory("e1f2", 50);
    n.setHistory("c4e3", 40);
    n.setHistory("e1d2", 30);
    n.setHistory("e1f1", 20);
    MovePicker& p = n.searchNode(3);
    // Nxe5 wins a rook for a knight and leads the rest. The quiet evasions follow by their scores
    // 50, 40, 30 and 20. Qxe5 gives the queen for a rook after dxe5, so it comes after even the
    // quiet moves.
    EXPECT_EQ(n.drain(p), (std::vector<std::string>{"e1d1", "c4e5", "e1f2", "c4e3", "e1d2", "e1f1", "a5e5"}));
    EXPECT_EQ(p.evasionCount, 7);

    // The quiescence picker gives the hash move no bonus.
    Node q(fen);
    q.at(3).hashMove = legal(q.pos, "e1d1");
    q.setHistory("e1f2", 50);
    q.setHistory("c4e3", 40);
    q.setHistory("e1d2", 30);
    q.setHistory("e1f1", 20);
    // A score of 10 places e1d1 behind e1f1 with 20, where a bonus for the hash move would be
    // plain to see.
    q.setHistory("e1d1", 10);
    EXPECT_EQ(q.drain(q.quiescenceNode(3, true), true),
              (std::vector<std::string>{"c4e5", "e1f2", "c4e3", "e1d2", "e1f1", "e1d1", "a5e5"}));
}

TEST(PickerOrder, KillersFirstFourthThirdSecond) {
    Node n("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    n.at(5).killer1 = legal(n.pos, "g1f3");
    n.at(5).killer2 = legal(n.pos, "b1c3");
    n.at(3).killer1 = legal(n.pos, "e2e4");
    n.at(3).killer2 = legal(n.pos, "d2d4");
    auto moves = n.drain(n.searchNode(5));
    // The queue holds this ply's killers g1f3 and b1c3, then e2e4 and d2d4 from two plies nearer
    // the root. The order is that of a queue whose last entry fills the freed front: [f3, c3, e4,
    // d4], then [d4, c3, e4], then [e4, c3], then [c3].
    EXPECT_EQ(prefix(moves, 4), (std::vector<std::string>{"g1f3", "d2d4", "e2e4", "b1c3"}));
    EXPECT_EQ(std::set<std::string>(moves.begin(), moves.end()).size(), 20u);
    EXPECT_EQ(moves.size(), 20u);
}

// Killers of the ply two nearer the root count only from ply 4 on; a
// duplicate candidate is queued once.
TEST(PickerOrder, KillersOfThePlyTwoNearerTheRoot) {
    struct Case {
        int ply;
        std::vector<std::string> first;
    } cases[] = {
        {2, {"g1f3", "a2a3"}},
        {3, {"g1f3", "a2a3"}},
        {4, {"g1f3", "d2d4", "e2e4", "a2a3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ply);
        Node n("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        n.at(c.ply).killer1 = legal(n.pos, "g1f3");
        n.at(c.ply - 2).killer1 = legal(n.pos, "e2e4");
        n.at(c.ply - 2).killer2 = legal(n.pos, "d2d4");
        // At ply 4 e2e4 is a killer of both plies. Queued once, it leaves [f3, e4, d4], which is
        // handed out as f3, d4, e4.
        if (c.ply == 4) n.at(c.ply).killer2 = legal(n.pos, "e2e4");
        // The best quiet move by history marks where the killers end: at plies 2 and 3 it comes
        // straight after g1f3.
        n.setHistory("a2a3", 100);
        MovePicker& p = n.searchNode(c.ply);
        if (c.ply < 4) {
            // Entries 2 and 3 are those for the ply two nearer the root, and below ply 4 they stay
            // empty.
            EXPECT_EQ(p.killers[2], MoveNone);
            EXPECT_EQ(p.killers[3], MoveNone);
        }
        auto moves = n.drain(p);
        EXPECT_EQ(prefix(moves, c.first.size()), c.first);
        EXPECT_EQ(moves.size(), 20u);
    }
}

TEST(PickerOrder, MateKillerAfterHashMoveAndOnlyOnce) {
    Node n("7k/8/p6p/1b1p2n1/4P3/2N5/8/6RK w - - 0 1");
    n.at(7).hashMove = legal(n.pos, "h1h2");
    n.at(7).mateKiller = legal(n.pos, "c3d5");
    n.at(7).killer1 = legal(n.pos, "h1h2");
    auto moves = n.drain(n.searchNode(7));
    // c3d5 would be the third capture by the usual order, but as mate killer it moves ahead of all
    // of them. h1h2 is also killer1 and must not return after g1g5.
    EXPECT_EQ(prefix(moves, 5), (std::vector<std::string>{"h1h2", "c3d5", "c3b5", "e4d5", "g1g5"}));
    EXPECT_EQ(moves.size(), legalMoves(n.pos).size());
}

TEST(PickerOrder, NoLegalMoveGivesNoneAtOnce) {
    struct Case {
        const char* fen;
        bool quiescence;
    } cases[] = {
        {"7k/5KQ1/8/8/8/8/8/8 b - - 0 1", false},  // mated
        {"7k/5KQ1/8/8/8/8/8/8 b - - 0 1", true},
        {"7k/5K2/6Q1/8/8/8/8/8 b - - 0 1", false},  // stalemate
        {"7k/5K2/6Q1/8/8/8/8/8 b - - 0 1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Node n(c.fen);
        n.at(4).hashMove = 0x2C3;  // some word, legal nowhere here
        MovePicker& p = c.quiescence ? n.quiescenceNode(4, true) : n.searchNode(4);
        // An exhausted picker must keep answering MoveNone, so it is asked three times and not
        // once.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.quiescence ? nextQuiescenceMove(p, n.pos, *n.history) : nextMove(p, n.pos, *n.history),
                      MoveNone);
    }
}

// ---------------------------------------------------------------- lists

TEST(MoveListOrdering, SelectBestTiesAndSortIsStable) {
    struct Case {
        std::vector<int32_t> scores;
        Move front;
    } cases[] = {{{4, 7, 7, 2}, 102}, {{5, 5, 1}, 100}, {{1, 3, 2, 3}, 103}, {{-70}, 100}};
    // If the front entry has the best score it stays, as in {5, 5, 1}. Otherwise the last of the
    // equal best entries comes to the front: {4, 7, 7, 2} gives the entry at index 2, not the one
    // at 1. A single negative score shows that the search for the best does not start from zero.
    for (const Case& c : cases) {
        MoveList list;
        list.count = uint32_t(c.scores.size());
        for (uint32_t i = 0; i < list.count; ++i) {
            list.scores[i] = c.scores[i];
            list.moves[i] = 100 + i;
        }
        selectBest(list);
        EXPECT_EQ(list.moves[0], c.front);
    }

    // The root order: best key first, equal keys in their earlier order.
    static RootMoves root;
    // The two 9s stand at indices 3 and 6, the 5s at 0 and 2, the 3s at 1 and 4, and -1 at 5,
    // which gives the expected order read from left to right.
    const int32_t keys[] = {5, 3, 5, 9, 3, -1, 9};
    root.count = 7;
    for (uint32_t i = 0; i < 7; ++i) {
        root.moves[i].orderKey = keys[i];
        root.moves[i].move = i;
    }
    sortRootMoves(root);
    std::vector<Move> order;
    for (uint32_t i = 0; i < 7; ++i) order.push_back(root.moves[i].move);
    EXPECT_EQ(order, (std::vector<Move>{3, 6, 0, 2, 1, 4, 5}));
}

// The quiet stage's tracked picker against the plain full-rescan selection on
// random lists: after every pick the same move and the same remaining list.
// Narrow score ranges make ties the common case (tie order is where the two
// could part); lists over 64 entries start on the plain path and cross over.
TEST(MoveListOrdering, TrackedPickMatchesPlainSelection) {
    // The fixed seed makes a failure repeatable, and the trace names its round.
    std::mt19937 rng(38);
    // A spread of 1 leaves only the scores -1, 0 and 1, so long lists are nearly all ties; 100000
    // makes ties rare.
    const int32_t spreads[] = {1, 3, 12, 100000};
    for (int round = 0; round < 2000; ++round) {
        const int32_t spread = spreads[round % 4];
        std::uniform_int_distribution<int32_t> score(-spread, spread);
        MoveList plain;
        plain.count = 1 + rng() % 100;
        for (uint32_t i = 0; i < plain.count; ++i) {
            plain.scores[i] = score(rng);
            plain.moves[i] = Move(100 + i);
        }
        MoveList tracked = plain;
        // The mask is carried from pick to pick and belongs to one list, so each new list starts
        // with 0.
        uint64_t topMask = 0;
        while (plain.count) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << plain.count << " left");
            const Move expected = takeBest(plain);
            ASSERT_EQ(takeBestTracked(tracked, topMask), expected);
            ASSERT_EQ(tracked.count, plain.count);
            // The remaining entries must agree in their places too, as places decide later ties.
            ASSERT_TRUE(std::equal(plain.moves, plain.moves + plain.count, tracked.moves));
            ASSERT_TRUE(std::equal(plain.scores, plain.scores + plain.count, tracked.scores));
        }
    }
}

// ---------------------------------------------------------------- suite

std::vector<std::string> suiteFens() {
    // Keeps what stands before the first semicolon of each line. On a line without one, find gives
    // npos and substr takes the whole line. Blank lines are skipped.
    std::vector<std::string> fens;
    for (const std::string& line : readLines(dataPath("perft.epd"))) {
        size_t cut = line.find(';');
        std::string fen = line.substr(0, cut);
        while (!fen.empty() && fen.back() == ' ') fen.pop_back();
        if (!fen.empty()) fens.push_back(fen);
    }
    return fens;
}

// After makeMove the opponent is to move, so findCheckers reports the pieces that attack the
// opponent's king. The move is taken back with the same undo record, which leaves the position as
// it was for the caller.
bool givesCheckAfter(Position& pos, Move m) {
    UndoRecord undo;
    makeMove(pos, m, undo);
    Bitboard checkers;
    bool check = findCheckers(pos, checkers) != 0;
    unmakeMove(pos, m, undo);
    return check;
}

std::string describe(const std::vector<Move>& moves) {
    std::string s;
    for (Move m : moves) s += text(m) + " ";
    return s;
}

// Every legal move exactly once, whatever the stored moves hold: legal
// quiet and capture words, words of other positions, 0 and 1.
TEST(PickerSuite, SearchPickerHandsOutEveryLegalMoveOnce) {
    std::vector<std::string> fens = suiteFens();
    // Without this an empty or cut suite file would let the loop below pass with little or nothing
    // tested.
    ASSERT_GT(fens.size(), 100u);
    std::vector<Move> foreign = {0, 1, 0xFFFFFF};
    size_t positions = 0, handedOut = 0;
    for (const std::string& fen : fens) {
        Node n(fen.c_str());
        std::vector<Move> legalList = legalMoves(n.pos);
        // A multiset shows a move handed out twice as well as one left out; a set would hide the
        // repetition.
        std::multiset<Move> expected(legalList.begin(), legalList.end());
        std::vector<Move> quiet, noisy;
        for (Move m : legalList) (isCapture(m) || isPromotion(m) ? noisy : quiet).push_back(m);
        // The index wraps round, so short lists repeat moves and fill several slots with the same
        // one. An empty list gives MoveNone.
        auto pick = [&](const std::vector<Move>& v, size_t i) { return v.empty() ? MoveNone : v[i % v.size()]; };
        auto foreignWord = [&](size_t i) { return foreign[i % foreign.size()]; };

        for (int variant = 0; variant < 6; ++variant) {
            SCOPED_TRACE(fen + " variant " + std::to_string(variant));
            const int ply = 2 + variant * 2;  // 2..12: both killer rules
            PlyRecord& r = n.at(ply);
            PlyRecord& up = n.at(ply - 2);
            switch (variant) {
            case 0:
                break;  // everything none
            case 1:
                r.hashMove = pick(quiet, 0), r.mateKiller = pick(noisy, 0);
                r.killer1 = pick(quiet, 0), r.killer2 = pick(quiet, 1);
                break;
            // Here the mate killer is also killer1, and both killers of the nearer ply are one
            // move, so duplicates across the stages and within the killer queue are covered.
            case 2:
                r.hashMove = pick(noisy, 1), r.mateKiller = pick(quiet, 2);
                r.killer1 = pick(quiet, 2), r.killer2 = foreignWord(1);
                up.killer1 = pick(quiet, 3), up.killer2 = pick(quiet, 3);
                break;
            default:
                r.hashMove = foreignWord(variant), r.mateKiller = foreignWord(variant + 1);
                r.killer1 = foreignWord(variant + 2), r.killer2 = pick(quiet, variant);
                up.killer1 = foreignWord(variant), up.killer2 = pick(quiet, variant + 5);
                break;
            }
            // Every seventh slot gets a score, for instance 259 at slot 7 and 36 at slot 28 (1036
            // % 1000). The slots between stay 0, so scored and tied quiet moves mix.
            for (int h = 0; h < 768; h += 7) n.history->historyScore[h] = (h * 37) % 1000;
            MovePicker& p = n.searchNode(ply);
            std::vector<Move> got;
            Move m;
            while ((m = nextMove(p, n.pos, *n.history)) != MoveNone && got.size() < 300) got.push_back(m);
            EXPECT_EQ(std::multiset<Move>(got.begin(), got.end()), expected)
                << "got " << describe(got) << "\nlegal " << describe(legalList);
            EXPECT_EQ(nextMove(p, n.pos, *n.history), MoveNone);
            handedOut += got.size();
            if (n.checks) {
                EXPECT_EQ(p.evasionCount, int32_t(legalList.size()));
            }
        }
        // Quiet words of this position become the foreign words of the next
        // (killers are always quiet words).
        foreign.assign({0, 1, 0xFFFFFF});
        // Real move words of another position are harder to reject than plain garbage: they are
        // well formed, and some may even be legal in the next position.
        for (size_t i = 0; i < quiet.size(); i += 3) foreign.push_back(quiet[i]);
        ++positions;
    }
    EXPECT_EQ(positions, fens.size());
    EXPECT_GT(handedOut, 10000u);  // the suite holds many small endgames
}

// Captures and promotions that keep material, each once; quiet checks only
// legal, checking, not losing; in check every evasion.
TEST(PickerSuite, QuiescencePickerHandsOutTheRightSubset) {
    for (const std::string& fen : suiteFens()) {
        SCOPED_TRACE(fen);
        Node n(fen.c_str());
        std::vector<Move> legalList = legalMoves(n.pos);
        std::set<Move> legalSet(legalList.begin(), legalList.end());
        for (bool withChecks : {false, true}) {
            MovePicker& p = n.quiescenceNode(9, withChecks);
            std::vector<Move> got;
            Move m;
            while ((m = nextQuiescenceMove(p, n.pos, *n.history)) != MoveNone && got.size() < 300) got.push_back(m);
            EXPECT_EQ(nextQuiescenceMove(p, n.pos, *n.history), MoveNone);
            if (n.checks) {
                EXPECT_EQ(std::multiset<Move>(got.begin(), got.end()),
                          std::multiset<Move>(legalList.begin(), legalList.end()));
                continue;
            }
            std::multiset<Move> noisyGot, expectedNoisy;
            // Taking a piece of at least equal rank passes without an exchange count, such as
            // knight takes knight. Other captures and promotions need a see result of 0 or more.
            for (Move l : legalList)
                if ((isCapture(l) || isPromotion(l)) && (movePiece(l) <= moveCaptured(l) || see(n.pos, l) >= 0))
                    expectedNoisy.insert(l);
            for (Move g : got) {
                if (isCapture(g) || isPromotion(g)) {
                    noisyGot.insert(g);
                    continue;
                }
                EXPECT_TRUE(withChecks) << text(g);
                EXPECT_TRUE(legalSet.count(g)) << text(g) << " is not legal";
                // An illegal move has already been reported; it must not go on to givesCheckAfter,
                // which would make it on the board.
                if (!legalSet.count(g)) continue;
                EXPECT_TRUE(givesCheckAfter(n.pos, g)) << text(g);
                EXPECT_GE(see(n.pos, g), 0) << text(g);
            }
            EXPECT_EQ(noisyGot, expectedNoisy) << "got " << describe(got);
        }
    }
}

// ---------------------------------------------------------------- history

Move word(Square from, Square to, int piece, int captured = 0) { return makeMoveWord(from, to, piece, captured); }

TEST(History, CutoffUpdatesKillersMateKillerAndScores) {
    std::unique_ptr<HistoryTables> h(new HistoryTables());
    PlyRecord ply;
    ply.killer1 = ply.killer2 = ply.mateKiller = MoveNone;
    const Move quietA = word(6, 21, Knight), quietB = word(1, 18, Knight);
    const Move capture = word(21, 38, Knight, Bishop);
    const Move promotion = word(52, 60, Pawn) | PromotionFlag;

    // The steps share one ply record and one set of tables, so each row's expected killers build
    // on the rows before it. quietB, for example, pushes quietA down to killer2, and the last row
    // swaps them back. That row also shows that a mate score counts with either sign.
    struct Step {
        Move move;
        int score;
        float depth;
        Move killer1, killer2, mateKiller;
    } steps[] = {
        {quietA, 10, 2.5f, quietA, MoveNone, MoveNone},
        {quietA, 10, 3.0f, quietA, MoveNone, MoveNone},  // equal to killer1: unchanged
        {quietB, 10, 1.0f, quietB, quietA, MoveNone},
        {capture, 32690, 4.0f, quietB, quietA, capture},  // mate score, not quiet
        {promotion, 5, 4.0f, quietB, quietA, capture},
        {quietA, -32650, 1.0f, quietA, quietB, quietA},
    };
    for (const Step& s : steps) {
        recordCutoff(ply, *h, White, s.move, s.score, s.depth);
        EXPECT_EQ(ply.killer1, s.killer1);
        EXPECT_EQ(ply.killer2, s.killer2);
        EXPECT_EQ(ply.mateKiller, s.mateKiller);
    }
    // quietA: 2.5² truncated = 6, then 9, then 1.
    EXPECT_EQ(h->historyScore[historyIndex(quietA, White)], 16);
    EXPECT_EQ(h->cutoffCount[historyIndex(quietA, White)], 3);
    EXPECT_EQ(h->historyScore[historyIndex(quietA, Black)], 0);
    EXPECT_EQ(h->historyScore[historyIndex(capture, White)], 0);
    EXPECT_EQ(h->cutoffCount[historyIndex(capture, White)], 0);
    EXPECT_EQ(h->historyScore[historyIndex(promotion, White)], 0);

    // Words without a real moving piece have no slot: nothing is touched.
    std::unique_ptr<HistoryTables> before(new HistoryTables(*h));
    for (Move garbage : {MoveNull, MoveNone, Move(0xFFFFFF)}) {
        recordCutoff(ply, *h, Black, garbage, 0, 5.0f);
        recordTried(*h, Black, garbage);
        EXPECT_FALSE(historyReducible(*h, Black, garbage));
    }
    EXPECT_EQ(memcmp(before.get(), h.get(), sizeof(HistoryTables)), 0);
}

TEST(History, ScoresHalveAtThirtyTwoThousand) {
    std::unique_ptr<HistoryTables> h(new HistoryTables());
    PlyRecord ply;
    ply.killer1 = ply.killer2 = ply.mateKiller = MoveNone;
    const Move m = word(12, 28, Pawn);
    const int slot = historyIndex(m, Black);
    h->historyScore[slot] = 31999;
    h->historyScore[0] = 32001;
    h->historyScore[1] = 1;
    h->historyScore[767] = 7;
    // Depth 1 adds 1, and 31999 becomes 32000, which halves every slot and not just this one.
    // Halves round up: 32001 gives 16001, 7 gives 4, and a score of 1 stays 1 and never fades to
    // 0.
    recordCutoff(ply, *h, Black, m, 0, 1.0f);
    EXPECT_EQ(h->historyScore[slot], 16000);
    EXPECT_EQ(h->historyScore[0], 16001);
    EXPECT_EQ(h->historyScore[1], 1);
    EXPECT_EQ(h->historyScore[2], 0);
    EXPECT_EQ(h->historyScore[767], 4);

    // Below the threshold nothing halves.
    h->historyScore[slot] = 31998;
    recordCutoff(ply, *h, Black, m, 0, 1.0f);
    EXPECT_EQ(h->historyScore[slot], 31999);
    EXPECT_EQ(h->historyScore[0], 16001);
}

TEST(History, TriedCountsHalveTheirOwnSlot) {
    std::unique_ptr<HistoryTables> h(new HistoryTables());
    const Move m = word(3, 35, Queen);
    const int slot = historyIndex(m, White);
    h->triedCount[slot] = 31998;
    h->cutoffCount[slot] = 7;
    // The first call stops at 31999; the second reaches 32000 and halves. The cutoff count is
    // halved along with it, 7 to 4 rounding up, so the ratio that the pruning and reduction tests
    // use stays about the same.
    recordTried(*h, White, m);
    EXPECT_EQ(h->triedCount[slot], 31999);
    EXPECT_EQ(h->cutoffCount[slot], 7);
    recordTried(*h, White, m);
    EXPECT_EQ(h->triedCount[slot], 16000);
    EXPECT_EQ(h->cutoffCount[slot], 4);
    EXPECT_EQ(h->triedCount[historyIndex(m, Black)], 0);
}

TEST(History, PruningAndReductionTests) {
    std::unique_ptr<HistoryTables> h(new HistoryTables());
    const Move m = word(6, 21, Knight);
    const int slot = historyIndex(m, White);
    struct Case {
        int32_t cutoffs, tried;
        float depth;
        bool prunable, reducible;
    } cases[] = {
        {2, 23, 9.0f, true, true},   // 2 >= 2, 2*11 < 23
        {2, 22, 9.0f, false, true},  // 22 < 22 fails
        {1, 23, 9.0f, false, true},  // 1 < 9/4.5
        {0, 1, 2.0f, true, true},    // 0 >= 0, 0*2 < 1
        {0, 0, 2.0f, false, false},
        {10, 3, 1.0f, false, false},  // 10*30/100 = 3, not < 3
        {10, 4, 1.0f, false, true},
        {3, 1, 4.4f, false, true},    // 3*5 >= 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cutoffs << "/" << c.tried << " at " << c.depth);
        h->cutoffCount[slot] = c.cutoffs;
        h->triedCount[slot] = c.tried;
        EXPECT_EQ(historyPrunable(*h, White, m, c.depth, 4.5f), c.prunable);
        EXPECT_EQ(historyReducible(*h, White, m), c.reducible);
    }
}

TEST(SearchStackInit, MovesNoneLinesEmptyPickersReset) {
    std::unique_ptr<SearchStack> stack(new SearchStack());
    // Filling the memory with a pattern first makes sure that the values below come from
    // initSearchStack and not from freshly zeroed memory.
    memset(static_cast<void*>(stack.get()), 0xA5, sizeof(SearchStack));
    initSearchStack(*stack);
    for (const PlyRecord& r : stack->ply) {
        EXPECT_EQ(r.pvLength, 0u);
        EXPECT_EQ(r.currentMove, MoveNone);
        EXPECT_EQ(r.hashMove, MoveNone);
        EXPECT_EQ(r.mateKiller, MoveNone);
        EXPECT_EQ(r.killer1, MoveNone);
        EXPECT_EQ(r.killer2, MoveNone);
        EXPECT_TRUE(std::all_of(r.pv, r.pv + MaxPly, [](Move m) { return m == MoveNone; }));
        EXPECT_EQ(r.picker.list.count, 0u);
        EXPECT_EQ(r.picker.stageMask, 0u);
        // 0 would be a real count, that of a mated side, so the reset value is -1.
        EXPECT_EQ(r.picker.evasionCount, -1);
        // All bits set means that captures are not limited to certain squares.
        EXPECT_EQ(r.picker.captureTargets, ~Bitboard(0));
        EXPECT_EQ(r.picker.hashMove, MoveNone);
        EXPECT_EQ(r.picker.current, MoveNone);
    }
}

}  // namespace
