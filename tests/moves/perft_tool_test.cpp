// The tovrik-perft tool's Chess960 forms: a suite file whose counts are
// checked (a wrong count fails it), and the divide of one position, with
// castling written as the king taking its rook.
#include "moves/moves_test_util.h"

namespace {

TEST(PerftTool, Chess960FileAndDivide) {
    TempDir dir;
    const std::string good = dir.file("good.epd"), bad = dir.file("bad.epd");
    writeFile(good, "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1 ;D1 24 ;D2 576\n"
                    "1r2k3/8/8/8/8/8/8/qRK4R w KB - 0 1 ;D1 16\n");
    writeFile(bad, "r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1 ;D1 25\n");
    const std::string tool = toolBinary("tovrik-perft");
    int status = -1;
    std::string out = runCommand(tool + " --chess960 " + shellQuoted(good), status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("2 passed, 0 failed"), std::string::npos) << out;
    out = runCommand(tool + " --chess960 " + shellQuoted(bad) + " 1", status);
    EXPECT_NE(status, 0) << out;
    EXPECT_NE(out.find("depth 1 expected 25 got 24"), std::string::npos) << out;
    // Without --chess960 the file letters give no rights, and the counts differ.
    out = runCommand(tool + " " + shellQuoted(good), status);
    EXPECT_NE(status, 0) << out;

    out = "\n" + runCommand(tool + " --chess960 --fen " +
                                 shellQuoted("r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w KQkq - 0 1") + " 2",
                             status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\ng1h1: 24\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\ng1a1: 24\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\ntotal 576\n"), std::string::npos) << out;
}

}  // namespace
