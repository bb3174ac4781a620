// The weights file: number-stream parsing, assignment rules, the dump, the
// check of the names, the inert weights and the loading fallbacks (missing
// file, short file, unwritable dump).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "board/position.h"
#include "eval/derived.h"
#include "eval/params.h"
#include "evalinputs/evalinputs_support.h"
#include "support/test_support.h"

namespace {

// One parser input with the numbers it must yield. The error flag stands for the message on
// stdout, not for an empty result: numbers read before the bad character stay in the list.
struct ParseCase {
    const char* text;
    std::vector<double> numbers;
    bool error;
};

TEST(ParameterParser, StreamRules) {
    // Some rows look odd but pin the scanner's exact behaviour. "1e3" gives 1000 and then 3,
    // because the exponent counts in the value while its digits are read again as a number. One
    // stray character right after a number is swallowed ("5x 7" gives 5 and 7); a second one stops
    // the reading with an error ("5xy 7" gives 5).
    const ParseCase cases[] = {
        {"<EG_DOUBLED_PAWN_PENALTY> -5", {-5}, false},
        {"-5 6", {-5, 6}, false},
        {"3,4", {3, 4}, false},
        {"3   4\n5\t6", {3, 4, 5, 6}, false},
        {".5", {}, false},
        {"1e3", {1000, 3}, false},
        {"- ", {0}, false},
        {"+5", {}, true},
        {"7 +5 8", {7}, true},
        {"5x 7", {5, 7}, false},
        {"5xy 7", {5}, true},
        {"#12 7", {7}, false},
        {"7 #12", {7}, false},
        {"<a><b> 5", {}, true},
        {"[a]<b> 5", {}, true},
        {"<a>[b] 5", {5}, false},
        {"<a> <b> 5", {5}, false},
        {"<unclosed 5", {}, false},
        {"[unclosed 5", {}, false},
        {"2.9 -2.9", {2.9, -2.9}, false},
        {"0x10", {0, 10}, false},  // decimal only, no hexadecimal
        {"inf", {}, true},
        {"", {}, false},
    };
    for (const ParseCase& c : cases) {
        // The capture has to surround the parse, since the error message on stdout is what tells a
        // stopped reading from a text that simply ended: "7 +5 8" and "7 #12" both yield just 7.
        testing::internal::CaptureStdout();
        auto list = parseText(c.text);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.error ? "error...\n" : "") << "text: " << c.text;
        // A wrong count ends the test here, so the loop below never compares entries that the
        // parser did not fill.
        ASSERT_EQ(list->count, int(c.numbers.size())) << "text: " << c.text;
        for (size_t i = 0; i < c.numbers.size(); ++i) EXPECT_DOUBLE_EQ(list->values[i], c.numbers[i]) << c.text;
    }
}

// Number i of the text has the value i, so the last kept entry equals its own index exactly when
// the surplus is dropped from the end. The check needs a capacity of at most 5000.
TEST(ParameterParser, KeepsAtMostTheListCapacity) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += std::to_string(i) + " ";
    auto list = parseText(text.c_str());
    ASSERT_EQ(list->count, MaxParsedNumbers);
    EXPECT_EQ(list->values[MaxParsedNumbers - 1], MaxParsedNumbers - 1);
}

// Ties the built-in text to Parameters.txt byte for byte: an edit to one without the other fails
// here, as does adding or removing a number without changing ParameterCount.
TEST(ParameterParser, ShippedFileIsValidAndComplete) {
    testing::internal::CaptureStdout();
    auto list = parseText(defaultParameterText());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(list->count, ParameterCount);
    EXPECT_EQ(std::string(defaultParameterText()), readFile(sourcePath("Parameters.txt")));
}

// Positions of a few weights in the stream.
constexpr int IndexOpPassedPawn = 11;
// These indices count single numbers, not weights: PIECE_ATT_WEIGHT takes 55 to 57, which puts
// SAFETY_RATIO at 58. A number inserted earlier in the stream shifts all that follow it.
constexpr int IndexSafetyRatio = 58;
constexpr int IndexMaxShelter = 59;
constexpr int IndexMinShelter = 60;
constexpr int IndexOpKnightMob = 64;
constexpr int IndexPieceAttWeight = 55;
constexpr int IndexKnightOpening = 102;

// Parses afresh on each call, so a test may overwrite entries without affecting the next case.
std::unique_ptr<NumberList> shippedNumbers() { return parseText(defaultParameterText()); }

// Fractions are cut toward zero, so -2.9 becomes -2. The ratio and the two shelter values also
// have a floor of 1: 0.5 is cut to 0 and then raised to 1. Being raised to that floor does not
// count as a clamp, even for NaN, whereas NaN in an ordinary weight becomes 0 and is reported.
TEST(ParameterAssignment, ScalarsTruncateAndClamp) {
    struct Case {
        int index;
        double value;
        // A pointer to member lets one loop check a different field per row.
        int32_t EvalParams::*field;
        int32_t expected;
        bool clamped;  // reported as clamped (at least one never is)
    } cases[] = {
        {IndexSafetyRatio, 0.5, &EvalParams::SAFETY_RATIO, 1, false},
        {IndexSafetyRatio, 2.9, &EvalParams::SAFETY_RATIO, 2, false},
        {IndexMaxShelter, -7, &EvalParams::MAX_SHELTER_VALUE, 1, false},
        {IndexMinShelter, std::nan(""), &EvalParams::MIN_SHELTER_VALUE, 1, false},
        {0, -2.9, &EvalParams::EG_DOUBLED_PAWN_PENALTY, -2, false},
        {0, 2.9, &EvalParams::EG_DOUBLED_PAWN_PENALTY, 2, false},
        {0, 1e300, &EvalParams::EG_DOUBLED_PAWN_PENALTY, WeightLimit, true},
        {0, -1e300, &EvalParams::EG_DOUBLED_PAWN_PENALTY, -WeightLimit, true},
        {0, std::nan(""), &EvalParams::EG_DOUBLED_PAWN_PENALTY, 0, true},
    };
    for (const Case& c : cases) {
        auto numbers = shippedNumbers();
        // The other numbers keep their shipped values, which clamp nothing, so a report of one
        // clamp can come from this number alone.
        numbers->values[c.index] = c.value;
        EvalParams params{};
        const ClampReport report = assignParameters(params, *numbers);
        EXPECT_EQ(params.*c.field, c.expected) << "index " << c.index << " value " << c.value;
        // Each assignment reports its own clamps: nothing carries over from the last.
        EXPECT_EQ(report.weights, c.clamped ? 1 : 0) << "index " << c.index << " value " << c.value;
        // The fixed name is enough because the clamped rows all use index 0. Without a clamp the
        // report's name must be null, which EXPECT_STREQ matches only against another null.
        EXPECT_STREQ(report.first, c.clamped ? "EG_DOUBLED_PAWN_PENALTY" : nullptr);
    }
}

TEST(ParameterAssignment, DerivedTableExamples) {
    auto numbers = shippedNumbers();
    numbers->values[IndexOpPassedPawn] = 0.5;
    numbers->values[IndexOpPassedPawn + 1] = -0.25;
    numbers->values[IndexOpKnightMob] = 10;
    numbers->values[IndexOpKnightMob + 1] = 0.5;
    numbers->values[IndexPieceAttWeight] = 6;
    numbers->values[IndexPieceAttWeight + 1] = 0;
    numbers->values[IndexPieceAttWeight + 2] = 3;
    numbers->values[IndexKnightOpening] = 0;
    numbers->values[IndexKnightOpening + 1] = 0;
    EvalParams p{};
    assignParameters(p, *numbers);

    // One number scales a fixed ramp of 0, 0, 0, 10, 30, 60, 100, 100, and the products are cut
    // toward zero: -0.25 times 10 is -2.5 and is stored as -2.
    const int32_t half[8] = {0, 0, 0, 5, 15, 30, 50, 50};
    const int32_t quarter[8] = {0, 0, 0, -2, -7, -15, -25, -25};
    // The curve is 10 times the square root of n, cut to whole numbers: 0, 10, 14, 17, 20, 22, 24,
    // 26, 28. Their sum 161 divided by 9 gives 17, which is then taken off each entry, so entry 4
    // is 20 - 17 = 3.
    const int32_t mobility[9] = {-17, -7, -3, 0, 3, 5, 7, 9, 11};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.OP_PASSED_PAWN[i], half[i]) << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.EG_PASSED_PAWN[i], quarter[i]) << i;
    for (int i = 0; i < 9; ++i) EXPECT_EQ(p.OP_KNIGHT_MOB_1[i], mobility[i]) << i;
    EXPECT_EQ(p.PIECE_ATT_WEIGHT[0], 0);
    EXPECT_EQ(p.PIECE_ATT_WEIGHT[1], 0);
    // With an exponent of 0 the curve is flat, so these entries hold 6 + 3 = 9. Entries 0 and 1
    // stay zero and do not receive the added 3.
    for (int i = 2; i < 16; ++i) EXPECT_EQ(p.PIECE_ATT_WEIGHT[i], 9) << i;
    // With both numbers at 0 a fixed -100 on squares 0 and 7 remains. The mean is -200 / 64, cut
    // to -3, and taking it off leaves -97 on those two squares and 3 elsewhere.
    for (int t = 0; t < 64; ++t) EXPECT_EQ(p.KnightOpening[t], (t == 0 || t == 7) ? -97 : 3) << t;
    for (int t = 0; t < 64; ++t) EXPECT_EQ(p.RookEndgame[t], 0) << t;
}

// A negative base with a fractional exponent takes |b|^z with b's sign, and
// absurd inputs (infinities, NaN, huge values) still give clamped integers.
TEST(ParameterAssignment, NearnessCurveWithFractionalExponent) {
    auto numbers = shippedNumbers();
    const int index = 78;  // OP_QUEEN_MOB_2: x, y, z
    numbers->values[index] = 10;
    numbers->values[index + 1] = 2.5;
    numbers->values[index + 2] = 0.5;
    EvalParams p{};
    assignParameters(p, *numbers);
    // The expected curve needs two passes, since the mean is known only after all 15 entries have
    // been cut to integers. Here the sum is -238 and the mean -15, so entry 0 becomes 15 + 15 = 30
    // and entry 14 becomes -33 + 15 = -18.
    int32_t raw[15];
    int sum = 0;
    for (int n = 0; n < 15; ++n) {
        double b = n - 2.5;
        // The sign is taken out before the root because the square root of a negative number is
        // NaN.
        double power = b < 0 ? -std::sqrt(-b) : std::sqrt(b);
        raw[n] = int32_t(-(10 * power));
        sum += raw[n];
    }
    for (int n = 0; n < 15; ++n) EXPECT_EQ(p.OP_QUEEN_MOB_2[n], raw[n] - sum / 15) << n;
}

TEST(ParameterAssignment, AbsurdNumbersStayDefined) {
    const double fills[] = {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan(""), -0.5};
    for (double fill : fills) {
        NumberList numbers{};
        numbers.count = ParameterCount;
        for (int i = 0; i < ParameterCount; ++i) numbers.values[i] = fill;
        std::unique_ptr<EvalTables> t(new EvalTables());
        const ClampReport first = assignParameters(t->weights, numbers);
        // The tables are built as well, so the clamped weights must also be usable by the code
        // that derives tables from them.
        buildEvalTables(*t);
        EXPECT_GE(t->weights.SAFETY_RATIO, 1);
        // Assigning the same numbers again reports the same clamps.
        const ClampReport again = assignParameters(t->weights, numbers);
        EXPECT_EQ(again.weights, first.weights);
        // This compares the pointers, not the characters, so the report has to point at the same
        // stored name both times, or be null both times.
        EXPECT_EQ(again.first, first.first);
        // The fill of -0.5 is small enough that a clamp is not required of it; the other fills
        // must cause at least one.
        if (fill != -0.5) {
            EXPECT_GT(first.weights, 0) << fill;
        }
    }
    // A list that runs short reads zeros for the missing numbers.
    NumberList empty{};
    // This holds for assignParameters called directly. initParameters and the file loaders fill
    // the gap from the shipped numbers instead, as the tests further down show.
    EvalParams p{};
    assignParameters(p, empty);
    EXPECT_EQ(p.EG_DOUBLED_PAWN_PENALTY, 0);
    EXPECT_EQ(p.SAFETY_RATIO, 1);
}

TEST(ParameterDump, FormatAndOrder) {
    TempDir dir;
    // Declared after dir, so it is destroyed first and the process leaves the directory before dir
    // goes away. The dump is written to the working directory, hence the switch.
    ScopedWorkDir cwd(dir.path);
    std::string text =
        "<EG_DOUBLED_PAWN_PENALTY> -12.7 -20 -10 -8 -16 -14 -4 -8 -6 -12 -10 0.5 1 600 0.15 0.3 0.4 10 0.1 "
        "0.3 0.07 0.15 0.1 0.2 0.15 0.3 36 24 10 4";
    EvalParams p{};
    initParameters(p, text.c_str());  // the rest comes from the shipped numbers
    std::string dump = readFile(dir.file("PERSON INIT.txt"));
    // Searching backwards from position 0 makes this a prefix test. The dump shows the weight as
    // assigned, so -12.7 from the text appears as -12.
    EXPECT_EQ(dump.rfind("\nEG_DOUBLED_PAWN_PENALTY\n-12\n\nEG_ISOLATED_PAWN_PENALTY\n-20\n", 0), 0u);
    // Entries are three wide with a space after each. A name starts with its own line feed, and a
    // row of eight ends with another, so a blank line follows this table but not the four entries
    // of CENTRAL_SHELTER below.
    EXPECT_NE(dump.find("\nOP_PASSED_PAWN\n  0   0   0   5  15  30  50  50 \n\nEG_PASSED_PAWN\n"), std::string::npos);
    EXPECT_NE(dump.find("\nCENTRAL_SHELTER\n 36  24  10   4 \nINNER_SIDE_SHELTER\n"), std::string::npos);
    // Nine entries break after the eighth only; the next name follows at once.
    size_t knight = dump.find("\nOP_KNIGHT_MOB_1\n");
    ASSERT_NE(knight, std::string::npos);
    std::string knightBlock = dump.substr(knight, dump.find("\nEG_KNIGHT_MOB_1") - knight);
    // The three line feeds are the one before the name, the one after it and the break after the
    // eighth entry. The ninth entry ends in a space, as the block is cut just before the next
    // name's line feed.
    EXPECT_EQ(std::count(knightBlock.begin(), knightBlock.end(), '\n'), 3);
    EXPECT_EQ(knightBlock.back(), ' ');
    // Every weight of the table, in stream order, each taking its share of the numbers.
    int count, numbers = 0;
    const WeightSpec* specs = weightSpecs(count);
    EXPECT_EQ(count, 95);
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = specs[i].name;
        // Searching on from the previous hit makes a name that is out of order fail. The line
        // feeds on both sides stop a name from matching inside a longer one, such as
        // EG_PASSED_PAWN in EG_PASSED_PAWN_ROOK_PUSHER.
        size_t found = dump.find("\n" + name + "\n", at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found + 1;
        numbers += rawNumberCount(specs[i]);
    }
    EXPECT_EQ(numbers, ParameterCount);
    const std::string tail = "index = 126";
    // Without this check a shorter dump would wrap the unsigned subtraction below, and substr
    // would throw.
    ASSERT_GE(dump.size(), tail.size());
    EXPECT_EQ(dump.substr(dump.size() - tail.size()), tail);
}

// A format error stops the reading; the dump is still written and the
// numbers not given come from the built-in defaults.
TEST(ParameterDump, FormatErrorStillDumps) {
    TempDir dir;
    ScopedWorkDir cwd(dir.path);
    EvalParams p{};
    testing::internal::CaptureStdout();
    // The 55 after the bad word is never read, so the third weight keeps its shipped value. The
    // text holds no names, so no complaint about names joins the error message.
    initParameters(p, "-33 -44 oops 55");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error...\n");
    auto expected = shippedParams();
    expected->EG_DOUBLED_PAWN_PENALTY = -33;
    expected->EG_ISOLATED_PAWN_PENALTY = -44;
    EXPECT_TRUE(sameWeights(p, *expected));
    std::string dump = readFile(dir.file("PERSON INIT.txt"));
    EXPECT_EQ(dump.rfind("\nEG_DOUBLED_PAWN_PENALTY\n-33\n", 0), 0u);
}

TEST(ParameterFile, MissingFileGivesTheShippedWeights) {
    TempDir dir;
    ScopedWorkDir cwd(dir.path);

    // Located as nothing (the test binary's own folder may hold a copy).
    std::unique_ptr<EvalTables> missing(new EvalTables());
    testing::internal::CaptureStdout();
    loadParameterFileAt("", missing->weights);
    buildEvalTables(*missing);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "info string no weights file Parameters.txt found: using the built-in weights\n");
    struct stat st;
    // This must be checked before the second load, which does find a file and writes the dump into
    // the same directory.
    EXPECT_NE(stat(dir.file("PERSON INIT.txt").c_str(), &st), 0) << "no dump without a weights file";

    writeFile(dir.file("Parameters.txt"), readFile(sourcePath("Parameters.txt")));
    std::unique_ptr<EvalTables> shipped(new EvalTables());
    testing::internal::CaptureStdout();
    loadEvalTables(*shipped);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(sameWeights(missing->weights, shipped->weights));
    // Both ways of loading must agree in the derived tables too, not just in the weights. The
    // comparison takes in every byte, padding included, so both objects have to start from the
    // same state.
    EXPECT_EQ(std::memcmp(missing.get(), shipped.get(), sizeof(EvalTables)), 0);
    EXPECT_EQ(stat(dir.file("PERSON INIT.txt").c_str(), &st), 0);
    // Rules out that the two sets of tables match merely because both are empty.
    EXPECT_NE(shipped->pst.value[White][Knight - 1][makeSquare(4, 3)][0], 0);
}

TEST(ParameterFile, ShortFileTakesTheRestFromTheDefaults) {
    TempDir dir;
    ScopedWorkDir cwd(dir.path);
    // The bracketed words are skipped, so the three numbers go to the first three weights in
    // stream order.
    writeFile(dir.file("Parameters.txt"), "[three numbers only] -1 -2 -3\n");
    EvalParams p{};
    loadParameterFile(p);
    auto expected = shippedParams();
    expected->EG_DOUBLED_PAWN_PENALTY = -1;
    expected->EG_ISOLATED_PAWN_PENALTY = -2;
    expected->EG_ISOLATED_DOUBLED_PAWN_PENALTY = -3;
    EXPECT_TRUE(sameWeights(p, *expected));
}

TEST(ParameterFile, UnwritableDumpStillLoads) {
    TempDir dir;
    ScopedWorkDir cwd(dir.path);
    writeFile(dir.file("Parameters.txt"), readFile(sourcePath("Parameters.txt")));
    // A directory of the dump's name makes creating the file fail, also for root.
    ASSERT_EQ(mkdir(dir.file("PERSON INIT.txt").c_str(), 0755), 0);
    EvalParams p{};
    // The dump is a by-product: failing to create it must neither stop the load nor alter a
    // weight.
    loadParameterFile(p);
    auto expected = shippedParams();
    EXPECT_TRUE(sameWeights(p, *expected));
}

TEST(ParameterFile, OverlongFileUsesTheFirstNumbers) {
    TempDir dir;
    ScopedWorkDir cwd(dir.path);
    // The added line feed keeps the first 99 from running into the last shipped number. The 6000
    // extra numbers exceed the list's capacity as well as the number of weights.
    std::string text = readFile(sourcePath("Parameters.txt")) + "\n";
    for (int i = 0; i < 6000; ++i) text += "99 ";
    writeFile(dir.file("Parameters.txt"), text);
    EvalParams p{};
    loadParameterFile(p);
    auto expected = shippedParams();
    EXPECT_TRUE(sameWeights(p, *expected));
}

}  // namespace

namespace {

// The names of a weights text checked against the table: one line about the
// first name out of place, whatever follows; the numbers still read by order.
TEST(ParameterNames, FirstBadNameIsReportedOnce) {
    const std::string tail = "; the numbers are read by their order\n";
    const std::string shipped = readFile(sourcePath("Parameters.txt"));
    // The labels of the second and third weights are exchanged together with their values, so
    // reading by name and reading by order would give different results.
    const std::string swapped =
        "<EG_DOUBLED_PAWN_PENALTY> -30\n<EG_ISOLATED_DOUBLED_PAWN_PENALTY> -19\n<EG_ISOLATED_PAWN_PENALTY> -5\n";
    const int lastLine = int(std::count(shipped.begin(), shipped.end(), '\n')) + 2;  // after one more line feed
    // Names are checked only if the text has some outside brackets, so bare numbers pass silently.
    // A missing name is reported at the line of the first number that lacks it, and a line feed
    // inside a name is printed as a question mark, which keeps the message on one line.
    struct Case {
        std::string text, output;
    } cases[] = {
        {shipped, ""},
        {"1 2 3", ""},
        {"[no <names> here] 1 2", ""},
        {"<EG_DOUBLED_PAWN_PENALTY> -30\n<EG_ISOLATED_PAWN_PENALTY> -5\n", ""},
        {"<EG_DOUBLED_PAWN_PENALTY> -30\n<EG_ISOLATED_PAWN_PENALTI> -5\n",
         "info string Parameters.txt line 2: <EG_ISOLATED_PAWN_PENALTI> is not the name of a weight" + tail},
        {"<EG_DOUBLED_PAWN_PENALTY> -30\n<EXTRA> 1\n<EG_ISOLATED_PAWN_PENALTY> -5\n",
         "info string Parameters.txt line 2: <EXTRA> is not the name of a weight" + tail},
        {"<two\nlines> -30\n", "info string Parameters.txt line 1: <two?lines> is not the name of a weight" + tail},
        {"<EG_DOUBLED_PAWN_PENALTY> -30\n\n-5\n<EG_ISOLATED_DOUBLED_PAWN_PENALTY> -19\n",
         "info string Parameters.txt line 3: the name <EG_ISOLATED_PAWN_PENALTY> is missing before its numbers" +
             tail},
        {"<EG_DOUBLED_PAWN_PENALTY> -30 -5\n",
         "info string Parameters.txt line 1: the name <EG_ISOLATED_PAWN_PENALTY> is missing before its numbers" +
             tail},
        {swapped,
         "info string Parameters.txt line 2: <EG_ISOLATED_DOUBLED_PAWN_PENALTY> stands where the numbers of "
         "<EG_ISOLATED_PAWN_PENALTY> are read" + tail},
        {shipped + "\n<EG_KING_ZONE_PENALTY> 9",
         "info string Parameters.txt line " + std::to_string(lastLine) +
             ": <EG_KING_ZONE_PENALTY> stands after the numbers of every weight" + tail},
    };
    for (const Case& c : cases) {
        // initParameters writes its dump on each call, so each case gets a directory of its own.
        TempDir dir;
        ScopedWorkDir cwd(dir.path);
        EvalParams p{};
        testing::internal::CaptureStdout();
        initParameters(p, c.text.c_str());
        // The whole output is compared, so a second complaint about the same text would fail the
        // case. The failure message is cut short because some cases contain the entire shipped
        // file.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.text.substr(0, 200);
    }
    // Reading stays positional: the swapped names change nothing.
    TempDir dir;
    ScopedWorkDir cwd(dir.path);
    EvalParams p{};
    testing::internal::CaptureStdout();
    initParameters(p, swapped.c_str());
    testing::internal::GetCapturedStdout();
    // -19 is the second number of the text and goes to the second weight, although the label in
    // front of it names the third.
    EXPECT_EQ(p.EG_ISOLATED_PAWN_PENALTY, -19);
    EXPECT_EQ(p.EG_ISOLATED_DOUBLED_PAWN_PENALTY, -5);
}

// The weights no term reads, as the table marks them (the tuner leaves them).
TEST(WeightTable, InertWeights) {
    int count;
    const WeightSpec* specs = weightSpecs(count);
    std::vector<std::string> inert;
    for (int i = 0; i < count; ++i)
        if (specs[i].inert) inert.push_back(specs[i].name);
    // The vectors are compared in table order. A weight that gains or loses its inert mark must be
    // changed here too, and the mark also decides whether the tuner listings offer its numbers.
    const std::vector<std::string> expected = {
        "EG_BACKWARD_PAWN_PENALTY",      "OP_BACKWARD_PAWN_PENALTY", "EG_WEAK_BACKWARD_PAWN_PENALTY",
        "OP_WEAK_BACKWARD_PAWN_PENALTY", "EG_PASSED_PAWN_ROOK_PUSHER", "STORM_SHELTER_BONUS_1",
        "STORM_SHELTER_PENALTY_1",       "EG_PASSED_PAWN_ATTACKER_2", "EG_PASSED_PAWN_OP_ROOK_BEHIND_PENALTY"};
    EXPECT_EQ(inert, expected);
}

}  // namespace
