// Fuzzing harness for the command loop: the input is split into lines and
// each runs as the loop runs it, from a fresh empty position. Lines that
// would end the process ("quit") or resize the hash table are left out, and
// every search is held to a few thousand nodes by putting a node and depth
// limit first on its "go" line (the first occurrence of a keyword counts).
#include <cstdint>
#include <string>

#include "board/position.h"
#include "fuzz/fuzz_support.h"
#include "uci/commands.h"
#include "uci/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    Engine& engine = fuzzEngine();
    static Position pos;
    static Protocol protocol;
    clearPosition(pos);
    protocol = Protocol();
    const std::string input(reinterpret_cast<const char*>(data), size);
    int searches = 0;
    std::string line;
    for (size_t at = 0; at < input.size();) {
        size_t end = input.find('\n', at);
        if (end == std::string::npos) end = input.size();
        line.assign(input, at, end - at);
        at = end + 1;
        if (line.compare(0, 4, "quit") == 0 || line.find("Hash") != std::string::npos) continue;
        if (line.compare(0, 2, "go") == 0) {
            if (++searches > 4) continue;
            line.insert(2, " nodes 3000 depth 4 ");
        }
        line += '\n';
        runCommand(&line[0], protocol, pos, engine);
        FUZZ_CHECK(!isPlayable(pos) || positionIsConsistent(pos));
    }
    return 0;
}
