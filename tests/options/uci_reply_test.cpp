// The reply to "uci" byte for byte from the real binary through a pipe.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "options/announced_options.h"
#include "support/test_support.h"

namespace {

TEST(UciReply, ExactBytes) {
    // The engine writes its weights dump into its working directory.
    TempDir dir;
    std::ifstream weights(sourcePath("Parameters.txt"));
    if (weights) writeFile(dir.file("Parameters.txt"), readFile(sourcePath("Parameters.txt")));
    int status = 1;
    std::string out = runEngine("uci\nuci\nquit\n", status, 20000, dir.path);
    EXPECT_EQ(status, 0);
    if (!weights) {
        // Without a weights file the engine says so first; the reply follows.
        size_t first = out.find('\n');
        ASSERT_NE(first, std::string::npos);
        out = out.substr(first + 1);
    }
    // The version comes from the build date: digits, a point, digits.
    const std::string idName = "id name Tovrik ";
    ASSERT_EQ(out.compare(0, idName.size(), idName), 0) << out;
    const std::string version = out.substr(idName.size(), out.find('\n') - idName.size());
    size_t point = version.find('.');
    ASSERT_NE(point, std::string::npos) << version;
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
    EXPECT_GT(point, 0u);
    EXPECT_LT(point + 1, version.size());
    const std::string reply = idName + version +
                              "\n"
                              "id author Lemuan Tarvish\n" +
                              AnnouncedOptions + "uciok\n";
    EXPECT_EQ(out, reply + reply);
}

}  // namespace
