// The engine's live weights: a number set by name builds exactly the tables
// of a file that holds it, the group percentages at their default build the
// start-up tables, what is not a number or not a name changes nothing, and
// the tuner listings read back to the file's numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "eval/live_weights.h"
#include "evalinputs/evalinputs_support.h"
#include "support/test_support.h"

namespace {

// The shipped numbers as a load reports them, and the live record of them.
struct Live {
    std::unique_ptr<LoadReport> loaded{new LoadReport()};
    std::unique_ptr<LiveWeights> live{new LiveWeights()};
    std::unique_ptr<EvalTables> tables{new EvalTables()};
    Live() {
        auto numbers = parseText(defaultParameterText());
        for (int i = 0; i < ParameterCount; ++i) loaded->numbers[i] = numbers->values[i];
        initLiveWeights(*live, *loaded);
        assignParameters(tables->weights, *numbers);
        buildEvalTables(*tables);
    }
    LiveSet result(const char* name, const char* value) {
        return setLiveNumber(*live, name, int(std::strlen(name)), value);
    }
    bool set(const char* name, const char* value) { return result(name, value) == LiveSet::Set; }
    // The tables as the next search would build them.
    const EvalTables& rebuilt() {
        rebuildFromLive(*live, *tables);
        return *tables;
    }
};

// The tables of a weights text, built as start-up builds them.
std::unique_ptr<EvalTables> tablesOfText(const std::string& text) {
    std::unique_ptr<EvalTables> tables(new EvalTables());
    assignParameters(tables->weights, *parseText(text.c_str()));
    buildEvalTables(*tables);
    return tables;
}

bool sameTables(const EvalTables& a, const EvalTables& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string shippedWith(const std::string& nameLine, const std::string& replacement) {
    std::string text = defaultParameterText();
    const size_t at = text.find(nameLine);
    EXPECT_NE(at, std::string::npos) << nameLine;
    if (at != std::string::npos) text.replace(at, nameLine.size(), replacement);
    return text;
}

std::vector<std::string> listing(const LiveWeights& live, TunerForm form) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    printTunerLines(live, form, out);
    std::fclose(out);
    std::vector<std::string> lines = splitLines(std::string(buffer, size));
    free(buffer);
    return lines;
}

TEST(LiveWeights, SetNumberBuildsTheTablesOfTheFileThatHoldsIt) {
    const std::unique_ptr<EvalTables> shipped = tablesOfText(defaultParameterText());
    struct Case {
        const char* name;
        const char* value;
        const char* nameLine;
        const char* replacement;
    } cases[] = {
        {"PawnOpening.0", "14.3", "<PawnOpening> 7.15", "<PawnOpening> 14.3"},
        {"kingendgame.1", " 2.5 ", "<KingEndgame> 5.844 4.346", "<KingEndgame> 5.844 2.5"},
        {"EG_DOUBLED_PAWN_PENALTY", "-12", "<EG_DOUBLED_PAWN_PENALTY> -30.306", "<EG_DOUBLED_PAWN_PENALTY> -12"},
        {"OP_PASSED_PAWN_x1000", "1250", "<OP_PASSED_PAWN> 0.589", "<OP_PASSED_PAWN> 1.25"},
        {"CENTRAL_SHELTER.2", "3e1", "<CENTRAL_SHELTER> 47.603 34.061 25.246", "<CENTRAL_SHELTER> 47.603 34.061 30"},
        // Past the loader's bound: clamped the same way.
        {"PIECE_ATT_WEIGHT.0", "99999", "<PIECE_ATT_WEIGHT> 16.472", "<PIECE_ATT_WEIGHT> 99999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Live live;
        ASSERT_TRUE(sameTables(live.rebuilt(), *shipped));
        ASSERT_TRUE(live.set(c.name, c.value));
        EXPECT_TRUE(live.live->stale);
        const std::unique_ptr<EvalTables> fromFile = tablesOfText(shippedWith(c.nameLine, c.replacement));
        EXPECT_FALSE(sameTables(*fromFile, *shipped));
        EXPECT_TRUE(sameTables(live.rebuilt(), *fromFile));
        EXPECT_FALSE(live.live->stale);
    }
}

TEST(LiveWeights, WhatIsNotANumberOrANameChangesNothing) {
    const std::unique_ptr<EvalTables> shipped = tablesOfText(defaultParameterText());
    const struct {
        const char* name;
        const char* value;
        LiveSet result;
    } cases[] = {
        {"PawnOpening.2", "1", LiveSet::UnknownName},  // the table takes two numbers
        {"PawnOpening", "1", LiveSet::UnknownName},    // a weight of several numbers is named by each
        {"PawnOpening.0", "lots", LiveSet::NotANumber},
        {"PawnOpening.0", "1.5x", LiveSet::NotANumber},  // a number with more after it
        {"PawnOpening.0", "", LiveSet::NotANumber},      // no value
        {"PawnOpening.0", "nan", LiveSet::NotANumber},
        {"PawnOpening.0", "inf", LiveSet::NotANumber},
        {"PawnOpening.0", "1e400", LiveSet::NotFinite},  // beyond a double
        {"PawnOpening.0", "-1e400", LiveSet::NotFinite},
        {"PawnOpening.0_x1000", "1e400", LiveSet::NotFinite},
        {"EG_DOUBLED_PAWN_PENALTY_x1000", "-300", LiveSet::UnknownName},  // a whole weight has no scaled form
        {"Hash", "64", LiveSet::UnknownName},
    };
    Live live;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value);
        EXPECT_EQ(live.result(c.name, c.value), c.result);
    }
    EXPECT_FALSE(live.live->stale);
    EXPECT_TRUE(sameTables(live.rebuilt(), *shipped));
}

TEST(LiveWeights, GroupsAtTheirDefaultBuildTheStartUpTables) {
    const std::unique_ptr<EvalTables> shipped = tablesOfText(defaultParameterText());
    Live live;
    for (int g = 0; g < WeightGroupCount; ++g) {
        setGroupPercent(*live.live, g, 0);
        EXPECT_FALSE(sameTables(live.rebuilt(), *shipped)) << WeightGroups[g].key;
        setGroupPercent(*live.live, g, GroupPercentMax);
    }
    EXPECT_FALSE(sameTables(live.rebuilt(), *shipped));
    for (int g = 0; g < WeightGroupCount; ++g) setGroupPercent(*live.live, g, GroupPercentDefault);
    EXPECT_TRUE(live.live->stale);
    EXPECT_TRUE(sameTables(live.rebuilt(), *shipped));
    // Every group has members, and no number is in two.
    int member = 0;
    for (int i = 0; i < ParameterCount; ++i) {
        const uint16_t mask = live.live->groups[i];
        EXPECT_EQ(mask & (mask - 1), 0) << i;
        member |= mask;
    }
    EXPECT_EQ(member, (1 << WeightGroupCount) - 1);
}

TEST(LiveWeights, TunerListingsReadBackToTheFileNumbers) {
    Live live;
    const std::unique_ptr<EvalTables> shipped = tablesOfText(defaultParameterText());
    auto numbers = parseText(defaultParameterText());
    std::map<int, int> listed;  // raw index: times listed
    for (const std::string& line : listing(*live.live, TunerForm::OpenBench)) {
        std::istringstream fields(line);
        std::string name, type, value, lo, hi, c, r;
        std::getline(fields, name, ',');
        fields >> type >> value >> lo >> hi >> c >> r;
        SCOPED_TRACE(line);
        const int index = rawNumberIndex(name.c_str(), int(name.size()));
        ASSERT_GE(index, 0);
        ++listed[index];
        EXPECT_EQ(type, "float,");
        EXPECT_EQ(std::stod(value), numbers->values[index]);
        EXPECT_LE(std::stod(lo), std::stod(value));
        EXPECT_GE(std::stod(hi), std::stod(value));
        EXPECT_GT(std::stod(c), 0.0);
        EXPECT_EQ(r, "0.002");
    }
    // Every number that a tuner may move, once; no inert one, no whole exponent.
    int count;
    const WeightSpec* specs = weightSpecs(count);
    int at = 0, tunable = 0;
    for (int s = 0; s < count; ++s)
        for (const char* k = specs[s].kinds; *k; ++k, ++at)
            if (!specs[s].inert && *k != 'W') {
                ++tunable;
                EXPECT_EQ(listed[at], 1) << specs[s].name;
            }
    EXPECT_EQ(int(listed.size()), tunable);

    // The spin lines, sent back with their defaults, build the same tables.
    int spins = 0;
    for (const std::string& line : listing(*live.live, TunerForm::Spin)) {
        std::istringstream words(line);
        std::string option, name, label, type, spin, dflt, value;
        words >> option >> name >> label >> type >> spin >> dflt >> value;
        ASSERT_EQ(spin, "spin") << line;
        ASSERT_TRUE(live.set(label.c_str(), value.c_str())) << line;
        ++spins;
    }
    EXPECT_EQ(spins, tunable);
    EXPECT_TRUE(sameTables(live.rebuilt(), *shipped));
}

}  // namespace
