// UCI options: the announcement, storing values, applying them to the
// engine (table size, MultiPV, rate of play, flags), and the version text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "search/engine.h"
#include "uci/options.h"

namespace {

// The Hash maximum depends on the address space of the build.
const std::string AnnouncedOptions =
    "option name Hash type spin default 16 min 8 max " + std::to_string(TranspositionMaxMegabytes) + "\n"
    "option name Clear Hash type button \n"
    "option name MultiPV type spin default 1 min 1 max 16\n"
    "option name Ponder type check default false \n"
    "option name Rate of play type combo default normal var slow var normal var fast\n"
    "option name UCI_ShowCurrLine type check default false \n"
    "option name UCI_EngineAbout type string default Tovrik by Tarvish Lemuan \n"
    "option name UCI_LimitStrength type check default false \n"
    "option name UCI_Elo type spin default 1500 min 1000 max 2600\n";

// An engine record with only what the options touch: settings at their
// defaults and a 16 MB table, as start-up leaves them.
struct Options : ::testing::Test {
    std::unique_ptr<Engine> engine{new Engine()};
    std::unique_ptr<UciOptionTable> table{new UciOptionTable()};

    void SetUp() override {
        engine->multiPv = 1;
        engine->rateOfPlay = 1;
        engine->tt.resize(16);
    }
    // What the command loop does for "uci" (without the id lines).
    std::string uci() {
        testing::internal::CaptureStdout();
        announceOptions(*table);
        applyOptions(*table, *engine);
        return testing::internal::GetCapturedStdout();
    }
    void set(const char* name, const char* value) {
        setOption(*table, name, value);
        applyOptions(*table, *engine);
    }
    const char* value(const char* name) { return findOption(*table, name)->value; }
    bool holds(uint64_t key) {
        TranspositionHit hit;
        return engine->tt.probe(key, hit);
    }
};

TEST_F(Options, AnnouncesTheSettableLinesAndHoldsEveryRow) {
    EXPECT_EQ(uci(), AnnouncedOptions);
    ASSERT_EQ(table->count, 10);
    const UciOption* chess960 = findOption(*table, "UCI_Chess960");
    ASSERT_NE(chess960, nullptr);
    EXPECT_EQ(chess960->settable, 0);
    EXPECT_STREQ(chess960->value, "false");
    EXPECT_STREQ(findOption(*table, "Rate of play")->range, "var slow var normal var fast");
    EXPECT_EQ(findOption(*table, "Hash")->type, OptionSpin);
    EXPECT_EQ(engine->tt.entryCount, 16u << 16);
    EXPECT_EQ(engine->multiPv, 1);
}

TEST_F(Options, HashRebuildsOnlyWhenTheValueChanges) {
    uci();
    set("Hash", "100");
    EXPECT_EQ(engine->tt.entryCount, 64u << 16);
    EXPECT_EQ(engine->settings.hashMegabytes, 100);
    engine->tt.store(0x1234567, 0x40, 5, 3.0f, BoundExact);
    set("Hash", "100");
    EXPECT_TRUE(holds(0x1234567));
    set("Ponder", "true");  // applying other options keeps the table too
    EXPECT_TRUE(holds(0x1234567));
    set("Hash", "64");  // same size, new value: a new, empty table
    EXPECT_EQ(engine->tt.entryCount, 64u << 16);
    EXPECT_FALSE(holds(0x1234567));

    struct Case {
        const char* value;
        int32_t setting;
        uint32_t megabytes;
    } cases[] = {{"4", 4, 8}, {"1000", 1000, 512}, {"junk", 0, 8}, {"12", 12, 8}, {" 32", 32, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        set("Hash", c.value);
        EXPECT_EQ(engine->settings.hashMegabytes, c.setting);
        EXPECT_EQ(engine->tt.entryCount, c.megabytes << 16);
    }
}

// A size whose memory cannot be had leaves the table as it was and says so.
TEST_F(Options, HashThatCannotBeHadKeepsTheTable) {
    uci();
    set("Hash", "64");
    engine->tt.store(0x1234567, 0x40, 5, 3.0f, BoundExact);
    TranspositionMemoryLimit = 1024;
    testing::internal::CaptureStdout();
    set("Hash", "2048");  // within the range of 32-bit builds too
    std::string said = testing::internal::GetCapturedStdout();
    TranspositionMemoryLimit = 0;
    EXPECT_EQ(said, "info string hash table 2048 MB not available, keeping 64 MB\n");
    EXPECT_EQ(engine->tt.entryCount, 64u << 16);
    EXPECT_TRUE(holds(0x1234567));
}

TEST_F(Options, MultiPvSearchCopyStaysWithinTheResultTable) {
    uci();
    struct Case {
        const char* value;
        int32_t setting;
        int32_t searchCopy;
    } cases[] = {{"3", 3, 3},   {"16", 16, 16}, {"17", 17, 16}, {"0", 0, 1},
                 {"abc", 0, 1}, {" 5", 5, 5},   {"-2", -2, 1},  {"99999999999", 2147483647, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        set("MultiPV", c.value);
        EXPECT_EQ(engine->settings.multiPv, c.setting);
        EXPECT_EQ(engine->multiPv, c.searchCopy);
    }
}

TEST_F(Options, EloStaysWithinItsRange) {
    uci();
    EXPECT_EQ(engine->settings.uciElo, 1500);
    struct Case {
        const char* value;
        int32_t elo;
    } cases[] = {{"1000", 1000}, {"1850", 1850}, {"2600", 2600}, {"999", 1000},
                 {"2601", 2600}, {"-5", 1000},   {"junk", 1000}, {"99999999999", 2600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        set("uci_elo", c.value);
        EXPECT_EQ(engine->settings.uciElo, c.elo);
    }
}

TEST_F(Options, RateOfPlayFromTheWordsInTheValue) {
    uci();
    struct Case {
        const char* value;
        int32_t rate;
    } cases[] = {{"fast", 2}, {"junk text", 2}, {"slow", 0}, {"", 0},
                 {"normal", 1}, {"slow fast", 2}, {"slow normal", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        set("Rate of play", c.value);
        EXPECT_EQ(engine->settings.rateOfPlay, c.rate);
        EXPECT_EQ(engine->rateOfPlay, c.rate);
    }
}

TEST_F(Options, NamesMatchRegardlessOfCaseAndOnlySettableRowsChange) {
    uci();
    struct Case {
        const char* name;
        const char* value;
        const char* row;
        const char* stored;
    } cases[] = {
        {"hash", "32", "Hash", "32"},
        {"Hash ", "100", "Hash", "32"},
        {"HASH", "16", "Hash", "16"},
        {"MultiPv", "3", "MultiPV", "3"},
        {"rate OF play", "fast", "Rate of play", "fast"},
        {"UCI_Chess960", "true", "UCI_Chess960", "false"},
        {"uci_chess960", "true", "UCI_Chess960", "false"},
        {"Multi PV", "5", "MultiPV", "3"},
        {"Nothing", "1", "Hash", "16"},
        {"Hash\n", "64\n", "Hash", "64"},
        {"MultiPV", "4\r\n", "MultiPV", "4"},
        {"Ponder", "true  \r", "Ponder", "true"},
        {"UCI_EngineAbout", "two words \nrest", "UCI_EngineAbout", "two words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        set(c.name, c.value);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_STREQ(value(c.row), c.stored);
    }
    EXPECT_EQ(engine->settings.chess960, 0);
    EXPECT_EQ(engine->settings.ponder, 1);
    EXPECT_EQ(engine->settings.rateOfPlay, 2);
    EXPECT_EQ(engine->multiPv, 4);
}

TEST_F(Options, ClearHashButtonInAnyCase) {
    uci();
    for (const char* name : {"clear hash", "CLEAR HASH", "Clear hash"}) {
        SCOPED_TRACE(name);
        engine->tt.store(0xC0FFEE, 0x40, 5, 3.0f, BoundExact);
        set(name, "true");
        EXPECT_FALSE(holds(0xC0FFEE));
        EXPECT_STREQ(value("Clear Hash"), "false");
    }
}

TEST_F(Options, LongValueIsCutAt127Characters) {
    uci();
    std::string longText(300, 'x');
    set("UCI_EngineAbout", longText.c_str());
    EXPECT_EQ(std::string(value("UCI_EngineAbout")), longText.substr(0, 127));
    std::string longName(300, 'H');
    set(longName.c_str(), "1");  // matches nothing, overflows nothing
    EXPECT_EQ(table->count, 10);
}

TEST_F(Options, FlagsFromTheFirstLetter) {
    uci();
    struct Case {
        const char* name;
        const char* value;
        uint8_t EngineSettings::*flag;
        uint8_t expected;
    } cases[] = {
        {"Ponder", "true", &EngineSettings::ponder, 1},
        {"Ponder", "false", &EngineSettings::ponder, 0},
        {"Ponder", "tomorrow", &EngineSettings::ponder, 1},
        {"Ponder", "True", &EngineSettings::ponder, 0},
        {"UCI_ShowCurrLine", "true", &EngineSettings::showCurrLine, 1},
        {"UCI_LimitStrength", "true", &EngineSettings::limitStrength, 1},
        {"UCI_LimitStrength", "false", &EngineSettings::limitStrength, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        set(c.name, c.value);
        EXPECT_EQ(engine->settings.*c.flag, c.expected);
    }
}

TEST_F(Options, ClearHashButtonEmptiesTheTableOnce) {
    uci();
    engine->tt.store(0xC0FFEE, 0x40, 5, 3.0f, BoundExact);
    set("Clear Hash", "true");
    EXPECT_FALSE(holds(0xC0FFEE));
    EXPECT_STREQ(value("Clear Hash"), "false");
    EXPECT_EQ(engine->tt.entryCount, 16u << 16);
    engine->tt.store(0xC0FFEE, 0x40, 5, 3.0f, BoundExact);
    set("MultiPV", "2");
    EXPECT_TRUE(holds(0xC0FFEE));
}

TEST_F(Options, NothingAppliesBeforeTheFirstUci) {
    set("Hash", "100");
    set("MultiPV", "4");
    EXPECT_EQ(engine->tt.entryCount, 16u << 16);
    EXPECT_EQ(engine->multiPv, 1);
    EXPECT_EQ(engine->rateOfPlay, 1);
    EXPECT_EQ(engine->settings.hashMegabytes, 16);
}

TEST_F(Options, SecondUciRestoresTheDefaults) {
    uci();
    set("Hash", "100");
    set("MultiPV", "4");
    set("Rate of play", "fast");
    set("UCI_LimitStrength", "true");
    set("UCI_Elo", "2000");
    EXPECT_EQ(uci(), AnnouncedOptions);
    EXPECT_EQ(engine->settings.limitStrength, 0);
    EXPECT_EQ(engine->settings.uciElo, 1500);
    EXPECT_EQ(engine->tt.entryCount, 16u << 16);
    EXPECT_EQ(engine->settings.hashMegabytes, 16);
    EXPECT_EQ(engine->multiPv, 1);
    EXPECT_EQ(engine->rateOfPlay, 1);
    EXPECT_STREQ(value("Hash"), "16");
}

TEST(EngineVersion, YearModuloThousandDotMonth) {
    struct Case {
        const char* date;
        const char* version;
    } cases[] = {{"Dec 25 2010", "10.12"}, {"Jan  1 2009", "9.1"}, {"Jun 11 2009", "9.6"},
                 {"Dec 31 2026", "26.12"}, {"Mar  3 2000", "0.3"}, {"Sep 30 1999", "999.9"}};
    for (const Case& c : cases) {
        char out[64];
        engineVersion(c.date, out);
        EXPECT_STREQ(out, c.version) << c.date;
    }
}

TEST(SpinRange, MinAndMax) {
    char out[256];
    spinRangeText(8, 256, out);
    EXPECT_STREQ(out, "min 8 max 256");
    spinRangeText(-1, 0, out);
    EXPECT_STREQ(out, "min -1 max 0");
}

}  // namespace
