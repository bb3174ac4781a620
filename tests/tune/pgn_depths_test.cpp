// tools/measure/pgn-depths.py on a small match record: each player's moves 6 to 40
// are averaged apart, and a reply without a score (an engine that printed
// no info line) passes the turn without counting, so that the moves after
// it stay with their own player; the replies without a score are counted.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

TEST(PgnDepths, UnscoredReplyKeepsThePlayersApart) {
    TempDir dir;
    writeFile(dir.file("games.pgn"),
              "[Event \"t\"]\n[White \"A\"]\n[Black \"B\"]\n"
              "[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 6\"]\n\n"
              "6. Kd2 {/0 0.001s} Kd7 {-0.10/20 2.000s} 7. Kd3 {+0.10/4 0.010s} Kd6 {-0.10/20 2.000s}\n"
              "8. Ke3 {+0.10/6 0.030s} Ke6 {-0.10/22 4.000s} 1/2-1/2\n\n");
    int status = 0;
    std::string out = runCommand("python3 " + shellQuoted(sourcePath("tools/measure/pgn-depths.py")) + " " +
                                     shellQuoted(dir.file("games.pgn")),
                                 status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("A            moves      2  average depth 5.00  average time 0.020 s"), std::string::npos) << out;
    EXPECT_NE(out.find("B            moves      3  average depth 20.67  average time 2.667 s"), std::string::npos) << out;
    // Over all moves, the unscored reply is named.
    EXPECT_NE(out.find("A            replies      3  without a depth and score 1"), std::string::npos) << out;
    EXPECT_NE(out.find("B            replies      3  without a depth and score 0"), std::string::npos) << out;
}

}  // namespace
