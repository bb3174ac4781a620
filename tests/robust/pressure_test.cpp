// The engine under pressure, on the real binary: an address-space limit
// while threads start and while the table changes size (set from outside
// on the running process), a command split in two during a timed search,
// and a flood of long lines during a search. The address-space limits mean
// nothing under AddressSanitizer, whose shadow memory is larger than any of
// them, so those tests are skipped there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Generous = 30000;  // ms, sanitizer builds included

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressLimitsWork = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressLimitsWork = false;
#else
constexpr bool AddressLimitsWork = true;
#endif
#else
constexpr bool AddressLimitsWork = true;
#endif

int msSince(Clock::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

size_t countLines(const std::vector<std::string>& lines, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& l : lines) n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
}

// Threads 256 in a shell whose address space is limited: the threads and
// workers that cannot be had are refused, said, and the search goes on
// with the rest; never an abort from an allocation that throws.
TEST(MemoryPressure, ThreadsBeyondTheAddressSpaceAreRefusedAndSaid) {
    if (!AddressLimitsWork) GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
    // Every other megabyte: where the last allocation fails moves with the
    // limit, and a throwing one showed at about one limit in four.
    for (int megabytes = 40; megabytes <= 140; megabytes += 2) {
        SCOPED_TRACE(megabytes);
        const std::string input = "uci\\nsetoption name Threads value 256\\nisready\\nposition startpos\\ngo depth 3\\n";
        int status = -1;
        const std::string out = runCommand("(ulimit -v " + std::to_string(megabytes * 1024) + "; printf '" + input +
                                               "' | " + shellQuoted(engineBinary()) + ")",
                                           status);
        EXPECT_EQ(status, 0) << out;
        std::vector<std::string> lines = splitLines(out);
        EXPECT_EQ(countLines(lines, "readyok"), 1u) << out;
        EXPECT_EQ(countLines(lines, "bestmove "), 1u) << out;
        int started = 0, asked = 0;
        for (const std::string& l : lines) sscanf(l.c_str(), "info string %d of %d threads started", &started, &asked);
        EXPECT_EQ(asked, 256) << out;
        EXPECT_GE(started, 1) << out;
        EXPECT_LT(started, 256) << out;
    }
}

// The running engine's address-space limit, set from outside as prlimit does.
struct LimitedEngine {
    EngineProcess engine;
    rlimit original{};

    LimitedEngine() { getrlimit(RLIMIT_AS, &original); }
    // Soft limit this many megabytes above what the process maps now
    // (negative: back to the limit it started with).
    void limitAbove(int megabytes) {
        rlimit r = original;
        if (megabytes >= 0) r.rlim_cur = rlim_t(mappedKilobytes() + uint64_t(megabytes) * 1024) * 1024;
        ASSERT_EQ(prlimit(engine.pid, RLIMIT_AS, &r, nullptr), 0) << strerror(errno);
    }
    uint64_t mappedKilobytes() {
        const std::string status = readFile("/proc/" + std::to_string(engine.pid) + "/status");
        const size_t at = status.find("VmSize:");
        return at == std::string::npos ? 0 : std::stoull(status.substr(at + 7));
    }
    // What setting the option says, up to the readyok after it.
    std::string setHash(int megabytes) {
        engine.send("setoption name Hash value " + std::to_string(megabytes));
        engine.send("isready");
        std::vector<std::string> seen;
        EXPECT_TRUE(engine.waitFor("readyok", Generous, &seen));
        std::string said;
        for (const std::string& l : seen)
            if (l != "readyok") said += l + "\n";
        return said;
    }
};

// Hash under a limit: a refused size is said and kept out, and tried again
// when asked for again (also once the limit is lifted); a smaller table
// is had after the larger one is freed, so that shrinking works when the
// memory is short because of the table itself.
TEST(MemoryPressure, HashKnowsWhatItHoldsAndShrinksWhenMemoryIsShort) {
    if (!AddressLimitsWork) GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
    LimitedEngine limited;
    EngineProcess& engine = limited.engine;
    engine.send("uci");
    ASSERT_TRUE(engine.waitFor("uciok", Generous));

    limited.limitAbove(200);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(limited.setHash(512), "info string hash table 512 MB not available, keeping 16 MB\n");
    }
    const uint64_t before = limited.mappedKilobytes();
    limited.limitAbove(-1);
    EXPECT_EQ(limited.setHash(512), "");
    EXPECT_GE(limited.mappedKilobytes(), before + 400 * 1024);

    // Too little room for a second table beside this one.
    limited.limitAbove(4);
    EXPECT_EQ(limited.setHash(32), "");
    EXPECT_LT(limited.mappedKilobytes(), before + 100 * 1024);
    limited.limitAbove(-1);

    engine.send("position startpos");
    engine.send("go depth 4");
    EXPECT_TRUE(engine.waitFor("bestmove", Generous));
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(Generous), 0);
}

// A command that arrives in two pieces during a timed search: the first
// piece waits, the search and its clock go on, and the command runs once
// its line is whole. The second piece comes long after the search's time,
// so a search held by the first piece would answer after it.
TEST(SplitInput, APartLineWaitsWhileTheSearchKeepsItsTime) {
    struct Case {
        int threads;
        const char* head;
        const char* tail;
        const char* answer;  // what the whole line brings, after the reply
    } cases[] = {
        {1, "isre", "ady\n", "readyok"},
        {1, "sto", "p\nisready\n", "readyok"},
        {3, "isre", "ady\n", "readyok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " " + c.head);
        EngineProcess engine;
        engine.send("uci");
        engine.send("setoption name Threads value " + std::to_string(c.threads));
        engine.send("isready");
        ASSERT_TRUE(engine.waitFor("readyok", Generous));
        engine.send("position startpos");
        const auto start = Clock::now();
        engine.send("go movetime 500");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(write(engine.toChild, c.head, strlen(c.head)), ssize_t(strlen(c.head)));
        std::vector<std::string> seen;
        // The reply comes on the search's own time, while the line is still half.
        EXPECT_TRUE(engine.waitFor("bestmove", 2500, &seen)) << "no reply before the rest of the line";
        EXPECT_LT(msSince(start), 2900);
        EXPECT_EQ(countLines(seen, "readyok"), 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(3000 - msSince(start)));
        ASSERT_EQ(write(engine.toChild, c.tail, strlen(c.tail)), ssize_t(strlen(c.tail)));
        EXPECT_TRUE(engine.waitFor(c.answer, Generous));
        engine.send("quit");
        EXPECT_EQ(engine.waitExit(Generous), 0);
    }
}

// More than the engine keeps for after a search, sent during one: long
// lines of every length (some too long to be taken whole) go on being
// read, "stop" and "isready" behind them are answered, what cannot be kept
// is dropped and said, and the engine serves the next search.
TEST(InputFlood, LongLinesDuringASearchAreReadAndStopIsAnswered) {
    EngineProcess engine;
    engine.send("uci");
    engine.send("isready");
    ASSERT_TRUE(engine.waitFor("readyok", Generous));
    engine.send("position startpos");
    engine.send("go infinite");
    std::thread writer([&engine] {
        for (int i = 0; i < 24; ++i) {
            const size_t length = i % 6 == 5 ? 100000 : 62000;
            engine.send("x" + std::string(length, char('a' + i % 26)));
        }
        engine.send("stop");
        engine.send("isready");
    });
    std::vector<std::string> seen;
    const bool replied = engine.waitFor("bestmove", Generous, &seen);
    const bool ready = replied && engine.waitFor("readyok", Generous, &seen);
    if (!ready) engine.finish(0);  // a stuck engine is killed, which ends the writer's wait
    writer.join();
    ASSERT_TRUE(replied) << "no reply to the stop behind the flood";
    ASSERT_TRUE(ready);
    EXPECT_GE(countLines(seen, "info string too many commands waiting: one was dropped"), 1u);
    engine.send("go depth 2");
    EXPECT_TRUE(engine.waitFor("bestmove", Generous));

    // The tail of a line too long to be taken whole, arriving while the
    // search polls, is thrown away: its "stop" stops nothing.
    engine.send("go infinite");
    engine.send("x" + std::string(70000, 'x') + " stop");
    engine.send("isready");
    seen.clear();
    ASSERT_TRUE(engine.waitFor("readyok", Generous, &seen));
    EXPECT_EQ(countLines(seen, "bestmove"), 0u);
    engine.send("stop");
    EXPECT_TRUE(engine.waitFor("bestmove", Generous));
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(Generous), 0);
}

}  // namespace

namespace {

// A backlog of lines behind a running search, within what the engine keeps
// for after it: the poll reads all that has arrived, not a line a time, so
// the "stop" behind 100,000 lines is answered while the lines still run
// after the reply, in order (the position they end with is the one searched
// next). A line a poll took about 2 ms a line, minutes for this backlog.
TEST(InputFlood, StopBehindAQueuedBacklogIsAnswered) {
    EngineProcess engine;
    engine.send("isready");
    ASSERT_TRUE(engine.waitFor("readyok", Generous));
    engine.send("position startpos");
    engine.send("go infinite");
    std::string backlog;
    for (int i = 0; i < 100000; ++i) backlog += "xyz\n";
    backlog += "position startpos moves e2e4\nstop\nisready";
    std::thread writer([&engine, &backlog] { engine.send(backlog); });
    std::vector<std::string> seen;
    const bool replied = engine.waitFor("bestmove", Generous, &seen);
    const bool ready = replied && engine.waitFor("readyok", Generous, &seen);
    if (!ready) engine.finish(0);  // a stuck engine is killed, which ends the writer's wait
    writer.join();
    ASSERT_TRUE(replied) << "no reply to the stop behind the backlog";
    ASSERT_TRUE(ready);
    EXPECT_EQ(countLines(seen, "info string too many commands waiting"), 0u);
    engine.send("go depth 3");
    ASSERT_TRUE(engine.waitFor("bestmove", Generous, &seen));
    // Every Black move after 1. e4 starts on rank 7 or 8, no White one does.
    const std::string& reply = seen.back();
    EXPECT_TRUE(reply.size() > 10 && (reply[10] == '7' || reply[10] == '8'))
        << "not a Black reply after e2e4: " << seen.back();
    engine.send("quit");
    EXPECT_EQ(engine.waitExit(Generous), 0);
}

}  // namespace
