// tools/measure/plots.py --check on the committed reports: each figure still finds
// the tables it draws (a reworded heading or a reshaped table in a report
// would otherwise leave a figure silently stale or the script broken).
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

TEST(PlotsScript, CommittedReportsGiveEveryFigureItsTables) {
    int status = 0;
    std::string out = runCommand("python3 " + shellQuoted(sourcePath("tools/measure/plots.py")) + " --check", status);
    EXPECT_EQ(status, 0) << out;
    for (const char* figure : {"threads, depth 13: 1,2,4,8 threads", "strength, 10 s + 0.1 s: levels",
                               "strength, 60 s + 0.6 s: levels", "spsa, stage1-summary.md", "spsa, stage2-summary.md",
                               "spsa, stage3-summary.md"})
        EXPECT_NE(out.find(figure), std::string::npos) << figure << "\n" << out;
}

}  // namespace
