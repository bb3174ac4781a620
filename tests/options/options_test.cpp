// UCI options: the announcement from the option table, setting options
// (names, values, clamps, what each option's function does and that only
// the option set acts), "uci" and "setoption" as the command loop runs
// them, and the version text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "board/position.h"
#include "options/announced_options.h"
#include "search/engine.h"
#include "search/thread_pool.h"
#include "uci/commands.h"
#include "uci/options.h"
#include "uci/protocol.h"

namespace {

// An engine record with only what the options touch: settings at their
// defaults and a table of the default size, as start-up leaves them.
struct Options : ::testing::Test {
    // Members are initialised in the order they are declared, so the engine has to come before the
    // reference that is bound to its settings. Swapping the two would dereference a pointer that
    // has not been constructed yet.
    std::unique_ptr<Engine> engine{new Engine()};
    const SearchSettings& settings = engine->shared.settings;

    // The size comes from the settings, not from a number written here. Tests that expect 16u <<
    // 16 entries without setting Hash therefore rely on the default of 16. Googletest builds a new
    // fixture for each test, so table contents and settings do not carry over.
    void SetUp() override { engine->shared.tt.resize(settings.hashMegabytes); }
    // Helper threads started by a test end with it.
    void TearDown() override { setSearchThreads(engine->shared, 1); }
    // Prints nothing, whatever it sets.
    void set(const char* name, const char* value) {
        // The capture has to start before the option is set, because the silence is itself
        // checked. Tests that expect a message call setOption directly instead of going through
        // this helper.
        testing::internal::CaptureStdout();
        setOption(*engine, name, value);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
    }
    // Stored entries serve as markers: a test plants a key, sets an option, then asks whether the
    // key is still there. The other arguments are fixed because holds() looks at nothing but hit
    // or miss.
    void store(uint64_t key) { engine->shared.tt.store(key, 0x40, 5, 3.0f, BoundExact); }
    bool holds(uint64_t key) {
        TranspositionHit hit;
        return engine->shared.tt.probe(key, hit);
    }
};

TEST_F(Options, AnnouncesOneLinePerRow) {
    testing::internal::CaptureStdout();
    announceOptions();
    const std::string announced = testing::internal::GetCapturedStdout();
    EXPECT_EQ(announced, AnnouncedOptions);
    // Whatever rows are added: no line ends in a blank.
    EXPECT_EQ(announced.find(" \n"), std::string::npos) << announced;
    ASSERT_EQ(UciOptionCount, 23);
    const UciOption* chess960 = findOption("UCI_Chess960");
    ASSERT_NE(chess960, nullptr);
    EXPECT_EQ(chess960->announced, 1);
    EXPECT_EQ(findOption("Hash")->type, OptionSpin);
    EXPECT_STREQ(findOption("Rate of play")->choices[findOption("Rate of play")->defaultValue], "normal");
}

TEST_F(Options, DefaultsAreTheSettingsStartValues) {
    for (int i = 0; i < UciOptionCount; ++i) {
        const UciOption& option = UciOptions[i];
        SCOPED_TRACE(option.name);
        if (option.type != OptionSpin) continue;
        EXPECT_LE(option.minimum, option.defaultValue);
        EXPECT_LE(option.defaultValue, option.maximum);
    }
    EXPECT_EQ(findOption("Hash")->defaultValue, DefaultSettings.hashMegabytes);
    EXPECT_EQ(findOption("MultiPV")->defaultValue, DefaultSettings.multiPv);
    EXPECT_EQ(findOption("MultiPV")->maximum, MaxMultiPv);
    EXPECT_EQ(findOption("Threads")->defaultValue, DefaultSearchThreads);
    EXPECT_EQ(findOption("Threads")->maximum, MaxSearchThreads);
    EXPECT_EQ(findOption("Rate of play")->defaultValue, DefaultSettings.rateOfPlay);
    EXPECT_EQ(findOption("Move Overhead")->defaultValue, DefaultSettings.moveOverhead);
    EXPECT_EQ(DefaultSettings.moveOverhead, 100);
    EXPECT_EQ(findOption("UCI_Elo")->defaultValue, DefaultSettings.uciElo);
    EXPECT_EQ(findOption("UCI_Elo")->minimum, MinStrengthElo);
    EXPECT_EQ(findOption("UCI_Elo")->maximum, MaxStrengthElo);
    EXPECT_EQ(DefaultSettings.limitStrength, 0);
    set("Move Overhead", "0");
    restoreOptionDefaults(*engine);
    EXPECT_EQ(settings.hashMegabytes, DefaultSettings.hashMegabytes);
    EXPECT_EQ(settings.multiPv, DefaultSettings.multiPv);
    EXPECT_EQ(settings.rateOfPlay, DefaultSettings.rateOfPlay);
    EXPECT_EQ(settings.moveOverhead, DefaultSettings.moveOverhead);
}

TEST_F(Options, HashRebuildsOnlyWhenTheValueChanges) {
    set("Hash", "100");
    // The table takes the largest power of two that fits, with 65,536 entries per megabyte: a
    // request for 100 gives 64 << 16 = 4,194,304 entries. The setting still keeps the 100 that was
    // asked for.
    EXPECT_EQ(engine->shared.tt.entryCount, 64u << 16);
    EXPECT_EQ(settings.hashMegabytes, 100);
    store(0x1234567);
    set("Hash", "100");
    // The marker survives because the same value was given again. The step to 64 then loses it
    // although the entry count stays equal, so what decides on a rebuild is the old setting, not
    // the old table size.
    EXPECT_TRUE(holds(0x1234567));
    set("Hash", "64");  // same size, new value: a new, empty table
    EXPECT_EQ(engine->shared.tt.entryCount, 64u << 16);
    EXPECT_FALSE(holds(0x1234567));

    // Values outside the announced range are clamped to it.
    struct Case {
        const char* value;
        // The setting holds the clamped request and megabytes the size really built, so the two
        // can differ: "1000" stays 1000 but builds 512, and "12" builds 8. Text without a number
        // ends at the minimum of 8 and does not keep the earlier value.
        int32_t setting;
        uint32_t megabytes;
    } cases[] = {{"4", 8, 8}, {"1000", 1000, 512}, {"junk", 8, 8}, {"12", 12, 8}, {" 32", 32, 32}, {"-5", 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        set("Hash", c.value);
        EXPECT_EQ(settings.hashMegabytes, c.setting);
        EXPECT_EQ(engine->shared.tt.entryCount, c.megabytes << 16);
    }
}

// A size whose memory cannot be had leaves the table as it was and says so.
TEST_F(Options, HashThatCannotBeHadKeepsTheTable) {
    set("Hash", "64");
    store(0x1234567);
    TranspositionMemoryLimit = 512;
    testing::internal::CaptureStdout();
    setOption(*engine, "Hash", "1024");  // within the range of 32-bit builds too
    std::string said = testing::internal::GetCapturedStdout();
    TranspositionMemoryLimit = 0;
    EXPECT_EQ(said, "info string hash table 1024 MB not available, keeping 64 MB\n");
    EXPECT_EQ(engine->shared.tt.entryCount, 64u << 16);
    EXPECT_TRUE(holds(0x1234567));
}

TEST_F(Options, OnlyTheOptionSetActs) {
    // Setting any other option keeps the table and its entries: no option
    // but Hash and Clear Hash touches it.
    store(0xC0FFEE);
    for (const char* name : {"MultiPV", "Threads", "Ponder", "Rate of play", "Move Overhead", "UCI_ShowCurrLine",
                             "UCI_EngineAbout", "UCI_LimitStrength", "UCI_Elo"}) {
        SCOPED_TRACE(name);
        set(name, name[0] == 'M' || name[0] == 'T' ? "3" : "true");
        EXPECT_TRUE(holds(0xC0FFEE));
        EXPECT_EQ(settings.hashMegabytes, 16);
    }
    // Names beginning with M or T were given "3", which is why both MultiPV and Move Overhead hold
    // 3 here. Rate of play was given "true", which contains none of its choices, so it is still
    // normal.
    EXPECT_EQ(settings.multiPv, 3);
    EXPECT_EQ(settings.moveOverhead, 3);
    EXPECT_EQ(settings.rateOfPlay, RateNormal);
}

TEST_F(Options, ValuesReadForTheOptionKind) {
    // A spin is clamped to its range (MultiPV to the root places' 16
    // places); a combo takes the last of its choices the text contains and
    // keeps its setting when the text contains none.
    struct Case {
        const char* name;
        const char* value;
        int32_t SearchSettings::*setting;
        int32_t expected;
    } cases[] = {
        {"MultiPV", "3", &SearchSettings::multiPv, 3},
        {"MultiPV", "16", &SearchSettings::multiPv, 16},
        {"MultiPV", "17", &SearchSettings::multiPv, 16},
        {"MultiPV", "0", &SearchSettings::multiPv, 1},
        {"MultiPV", "abc", &SearchSettings::multiPv, 1},
        {"MultiPV", " 5", &SearchSettings::multiPv, 5},
        {"MultiPV", "-2", &SearchSettings::multiPv, 1},
        {"MultiPV", "99999999999", &SearchSettings::multiPv, 16},
        {"Rate of play", "fast", &SearchSettings::rateOfPlay, RateFast},
        {"Rate of play", "junk text", &SearchSettings::rateOfPlay, RateFast},
        {"Rate of play", "slow", &SearchSettings::rateOfPlay, RateSlow},
        {"Rate of play", "", &SearchSettings::rateOfPlay, RateSlow},
        {"Rate of play", "normal", &SearchSettings::rateOfPlay, RateNormal},
        {"Rate of play", "slow fast", &SearchSettings::rateOfPlay, RateFast},
        {"Rate of play", "slow normal", &SearchSettings::rateOfPlay, RateNormal},
        {"Rate of play", "fast\r\n", &SearchSettings::rateOfPlay, RateFast},
        {"Rate of play", "Slow", &SearchSettings::rateOfPlay, RateFast},
        {"Move Overhead", "0", &SearchSettings::moveOverhead, 0},
        {"Move Overhead", "250", &SearchSettings::moveOverhead, 250},
        {"Move Overhead", "5000", &SearchSettings::moveOverhead, 5000},
        {"Move Overhead", "5001", &SearchSettings::moveOverhead, 5000},
        {"Move Overhead", "-1", &SearchSettings::moveOverhead, 0},
        {"Move Overhead", " 30\r\n", &SearchSettings::moveOverhead, 30},
        {"move overhead", "99999999999", &SearchSettings::moveOverhead, 5000},
        {"UCI_Elo", "1850", &SearchSettings::uciElo, 1850},
        {"UCI_Elo", "999", &SearchSettings::uciElo, 1000},
        {"UCI_Elo", "2601", &SearchSettings::uciElo, 2600},
        {"uci_elo", "junk", &SearchSettings::uciElo, 1000},
        {"UCI_Elo", "99999999999", &SearchSettings::uciElo, 2600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        set(c.name, c.value);
        EXPECT_EQ(settings.*c.setting, c.expected);
    }
    // Threads keeps no setting: what counts is the threads that search.
    for (const auto& [value, threads] : {std::pair<const char*, int>{"3", 3}, {"0", 1}, {"-4", 1}, {"2", 2}}) {
        SCOPED_TRACE(std::string("Threads=") + value);
        set("Threads", value);
        EXPECT_EQ(searchThreads(engine->shared), threads);
    }
    for (const char* value : {"true", "false", "tomorrow", "True"}) {
        SCOPED_TRACE(value);
        set("UCI_LimitStrength", value);
        EXPECT_EQ(settings.limitStrength, value[0] == 't' ? 1 : 0);
    }
}

// The helper threads start when the option is set, and end when fewer are asked for.
TEST_F(Options, ThreadsStartAndEndWithTheOption) {
    EXPECT_EQ(searchThreads(engine->shared), 1);
    for (int threads : {4, 2, 5, 1}) {
        SCOPED_TRACE(threads);
        set("Threads", std::to_string(threads).c_str());
        EXPECT_EQ(searchThreads(engine->shared), threads);
    }
}

// Threads the system refuses are named, and the search uses those it got.
TEST_F(Options, ThreadsRefusedAreNamed) {
    // With two helpers allowed to start, the main thread makes three, hence "3 of 5" in the
    // message and 3 from searchThreads. Like the memory limit, this outlives the fixture and is
    // reset straight after the call.
    HelperStartLimit = 2;
    testing::internal::CaptureStdout();
    setOption(*engine, "Threads", "5");
    const std::string said = testing::internal::GetCapturedStdout();
    HelperStartLimit = 0;
    EXPECT_EQ(said, "info string 3 of 5 threads started\n");
    EXPECT_EQ(searchThreads(engine->shared), 3);
}

TEST_F(Options, NamesMatchRegardlessOfCaseAndPadding) {
    struct Case {
        const char* name;
        const char* row;  // null: no row
    } cases[] = {
        {"hash", "Hash"},           {"HASH", "Hash"},
        {"Hash ", "Hash"},          {" Hash", "Hash"},
        {"\tHash \r", "Hash"},      {"Hash\n", "Hash"},
        {"Hash\nMultiPV", "Hash"},  {"MultiPv", "MultiPV"},
        {"rate OF play", "Rate of play"},
        {"Clear Hash ", "Clear Hash"},
        {"clear hash", "Clear Hash"},
        {"uci_chess960", "UCI_Chess960"},
        {"Multi PV", nullptr},      {"Rate  of play", nullptr},
        {"Nothing", nullptr},       {"", nullptr},
        {"   ", nullptr},           {"Hash Hash", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UciOption* row = findOption(c.name);
        if (!c.row) {
            EXPECT_EQ(row, nullptr);
        } else {
            ASSERT_NE(row, nullptr);
            EXPECT_STREQ(row->name, c.row);
        }
    }
    set("MultiPV ", "4\r\n");
    EXPECT_EQ(settings.multiPv, 4);
    // A name that matches no row is named back, without its padding, and
    // changes nothing.
    const struct {
        const char* name;
        const char* said;
    } unknown[] = {
        {"Nothing", "info string unknown option Nothing\n"},
        {" Hashh \r\n", "info string unknown option Hashh\n"},
        {"Multi PV", "info string unknown option Multi PV\n"},
        {"", "info string unknown option\n"},
    };
    for (const auto& u : unknown) {
        SCOPED_TRACE(u.name);
        testing::internal::CaptureStdout();
        setOption(*engine, u.name, "1");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), u.said);
    }
    EXPECT_EQ(settings.multiPv, 4);
    EXPECT_EQ(settings.hashMegabytes, 16);
    set("uci_chess960", "true");
    EXPECT_EQ(settings.chess960, 1);
    set("UCI_Chess960 ", "false\r\n");
    EXPECT_EQ(settings.chess960, 0);
}

TEST_F(Options, ClearHashButton) {
    // Pressed by a value that begins with "t"; the command loop gives
    // "true" to a setoption line without a value.
    struct Case {
        const char* name;
        const char* value;
        bool clears;
    } cases[] = {
        {"Clear Hash", "true", true},   {"clear hash", "true", true},  {"CLEAR HASH ", "true", true},
        {"Clear Hash", "tomorrow", true}, {"Clear Hash", "false", false}, {"Clear Hash", "True", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // The marker is stored afresh for each row, because a row that clears the table would
        // otherwise leave nothing for the next one to test.
        store(0xC0FFEE);
        set(c.name, c.value);
        EXPECT_EQ(holds(0xC0FFEE), !c.clears);
        // Clearing empties the table but keeps its size of 16 << 16 = 1,048,576 entries.
        EXPECT_EQ(engine->shared.tt.entryCount, 16u << 16);
    }
}

TEST_F(Options, LongNamesAndValuesOverflowNothing) {
    std::string longText(300, 'x');
    set("UCI_EngineAbout", longText.c_str());
    std::string longNumber = "3" + std::string(300, ' ');
    set("MultiPV", longNumber.c_str());
    EXPECT_EQ(settings.multiPv, 3);
    std::string longName(300, 'H');
    testing::internal::CaptureStdout();
    setOption(*engine, longName.c_str(), "1");  // matches nothing
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "info string unknown option " + longName + "\n");
    EXPECT_EQ(findOption(longName.c_str()), nullptr);
}

// "uci" and "setoption" as the command loop runs them.
struct OptionCommands : Options {
    Protocol protocol{};
    Position pos{};
    void SetUp() override {
        Options::SetUp();
        engine->shared.listener = protocolListener(protocol);
    }
    std::string run(const char* line) {
        std::string text = line;
        testing::internal::CaptureStdout();
        runCommand(&text[0], protocol, pos, *engine);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(OptionCommands, NothingAppliesBeforeTheFirstUci) {
    EXPECT_EQ(run("setoption name Hash value 100\n"), "");
    EXPECT_EQ(run("setoption name MultiPV value 4\n"), "");
    EXPECT_EQ(engine->shared.tt.entryCount, 16u << 16);
    EXPECT_EQ(settings.multiPv, 1);
    EXPECT_EQ(settings.hashMegabytes, 16);
    std::string reply = run("uci\n");
    // The text is searched for, not compared whole, because the reply to "uci" contains more than
    // the option lines.
    EXPECT_NE(reply.find(AnnouncedOptions), std::string::npos) << reply;
    // This is the same line that had no effect above, so the "uci" in between is what makes it
    // count.
    EXPECT_EQ(run("setoption name MultiPV value 4\n"), "");
    EXPECT_EQ(settings.multiPv, 4);
}

TEST_F(OptionCommands, SecondUciRestoresTheDefaults) {
    run("uci\n");
    store(0xC0FFEE);
    run("uci\n");  // the defaults again: the table is kept
    EXPECT_TRUE(holds(0xC0FFEE));
    run("setoption name Hash value 100\n");
    run("setoption name MultiPV value 4\n");
    run("setoption name Rate of play value fast\n");
    run("setoption name Move Overhead value 0\n");
    EXPECT_EQ(settings.rateOfPlay, RateFast);
    EXPECT_EQ(settings.moveOverhead, 0);
    run("setoption name Threads value 3\n");
    run("setoption name UCI_Chess960 value true\n");
    run("setoption name UCI_LimitStrength value true\n");
    run("setoption name UCI_Elo value 2000\n");
    EXPECT_EQ(settings.limitStrength, 1);
    EXPECT_EQ(settings.rateOfPlay, RateFast);
    EXPECT_EQ(searchThreads(engine->shared), 3);
    EXPECT_EQ(settings.chess960, 1);
    std::string reply = run("uci\n");
    EXPECT_NE(reply.find(AnnouncedOptions), std::string::npos) << reply;
    EXPECT_EQ(engine->shared.tt.entryCount, 16u << 16);
    EXPECT_EQ(settings.hashMegabytes, 16);
    EXPECT_EQ(settings.multiPv, 1);
    EXPECT_EQ(settings.rateOfPlay, RateNormal);
    EXPECT_EQ(settings.moveOverhead, 100);
    EXPECT_EQ(searchThreads(engine->shared), 1);
    EXPECT_EQ(settings.chess960, 0);
    EXPECT_EQ(settings.limitStrength, 0);
    EXPECT_EQ(settings.uciElo, 1500);
}

// UCI_ShowWDL is a setting like the others (the search's scored lines then
// carry what the rates need), and a mistyped name is said back on the line that sets it, after "uci" too.
TEST_F(OptionCommands, ShowWdlAndUnknownNames) {
    run("uci\n");
    EXPECT_EQ(settings.showWdl, 0);
    EXPECT_EQ(run("setoption name UCI_ShowWDL value true\n"), "");
    EXPECT_EQ(settings.showWdl, 1);
    EXPECT_EQ(run("setoption name Hashh value 64\n"), "info string unknown option Hashh\n");
    EXPECT_EQ(run("setoption name Hash Size\n"), "info string unknown option Hash Size\n");
    EXPECT_EQ(settings.hashMegabytes, 16);
    run("uci\n");
    EXPECT_EQ(settings.showWdl, 0);
}

TEST_F(OptionCommands, ButtonWithoutValueAndNameWithoutOne) {
    run("uci\n");
    store(0xC0FFEE);
    run("setoption name Clear Hash \n");
    EXPECT_FALSE(holds(0xC0FFEE));
    store(0xC0FFEE);
    run("setoption name value 5\n");  // no name at all
    run("setoption name Clear Hash value false\n");
    // One check covers both lines before it: a line with no name between "name" and "value"
    // changes nothing, and "false" does not press the button.
    EXPECT_TRUE(holds(0xC0FFEE));
    run("setoption name  MultiPV  value 5\n");
    EXPECT_EQ(settings.multiPv, 5);
}

TEST(EngineVersion, YearModuloThousandDotMonth) {
    struct Case {
        const char* date;
        const char* version;
    } cases[] = {{"Dec 25 2010", "10.12"}, {"Jan  1 2009", "9.1"}, {"Jun 11 2009", "9.6"},
                 {"Dec 31 2026", "26.12"}, {"Mar  3 2000", "0.3"}, {"Sep 30 1999", "999.9"}};
    // The year loses its thousands and gets no padding: 2010 gives 10, 2000 gives 0 and 1999 gives
    // 999. The month has no leading zero either, so January 2009 is "9.1". Single-digit days carry
    // a second blank, as in the compiler's __DATE__ text.
    for (const Case& c : cases) {
        char out[64];
        engineVersion(c.date, out);
        EXPECT_STREQ(out, c.version) << c.date;
    }
}

TEST(SpinRange, MinAndMax) {
    char out[256];
    // The text goes into a buffer the caller provides. The second call reuses it, so it must
    // overwrite the first result and not append to it.
    spinRangeText(8, 256, out);
    EXPECT_STREQ(out, "min 8 max 256");
    spinRangeText(-1, 0, out);
    EXPECT_STREQ(out, "min -1 max 0");
}

}  // namespace
