// The weights through UCI on the real binary: EvalFile loads a file from
// another folder and the next search uses it, a bad path keeps the weights,
// a weight set by "setoption" searches and evaluates as the same number in
// the file does,
// the group sliders at 100 are the engine as it starts, and "tovrik tuning"
// announces the numbers for match runners.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const char* const Fixture = "r1bq1rk1/pp3ppp/2n1pn2/3p4/1bPP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8";

// The searches of an output with what depends on the clock taken out: the
// principal-variation lines without their time and speed, and the reply.
std::string searches(const std::string& out) {
    std::string kept;
    for (const std::string& line : splitLines(out)) {
        if (line.compare(0, 13, "info multipv ") != 0 && line.compare(0, 9, "bestmove ") != 0) continue;
        std::istringstream words(line);
        std::string word, dropped;
        while (words >> word) {
            if (word == "time" || word == "nps") words >> dropped;
            else kept += word + " ";
        }
        kept += "\n";
    }
    return kept;
}

// What follows the reply to "uci".
std::string afterUciok(const std::string& out) {
    const size_t at = out.find("uciok\n");
    return at == std::string::npos ? out : out.substr(at + 6);
}

// A search of the fixture on a cleared table.
std::string search() { return "ucinewgame\nposition fen " + std::string(Fixture) + "\ngo depth 6\nisready\n"; }
// A session: "uci", the options, the search.
std::string session(const std::string& options) { return "uci\n" + options + search() + "quit\n"; }

// The shipped file with one number replaced, by the text of its name line.
std::string shippedWith(const std::string& nameLine, const std::string& replacement) {
    std::string text = readFile(sourcePath("Parameters.txt"));
    const size_t at = text.find(nameLine);
    EXPECT_NE(at, std::string::npos) << nameLine;
    if (at != std::string::npos) text.replace(at, nameLine.size(), replacement);
    return text;
}

// Everything the engine prints for the input; after each "go" it waits for
// the reply, so that the lines after it (the end of input above all) do not
// stop the search.
std::string run(const std::string& input, const std::string& workDir = "") {
    EngineProcess engine(workDir);
    std::string all, line;
    for (const std::string& command : splitLines(input)) {
        engine.send(command);
        if (command.compare(0, 3, "go ") != 0) continue;
        while (engine.readLine(line, 30000)) {
            all += line + "\n";
            if (line.compare(0, 9, "bestmove ") == 0) break;
        }
    }
    engine.closeInput();
    while (engine.readLine(line, 30000)) all += line + "\n";
    EXPECT_EQ(engine.waitExit(10000), 0);
    return all;
}

TEST(WeightOptions, EvalFileFromAnotherFolderIsWhatTheNextSearchUses) {
    TempDir dir, work;
    // Pawns twice as keen on the centre change the fixture's search.
    writeFile(dir.file("Parameters.txt"), shippedWith("<PawnOpening> 7.15", "<PawnOpening> 14.3"));
    writeFile(work.file("Parameters.txt"), readFile(sourcePath("Parameters.txt")));
    const std::string inFolder = searches(run(session(""), dir.path));
    const std::string shipped = searches(run(session(""), work.path));
    ASSERT_NE(inFolder, shipped);

    const std::string out =
        run(session("setoption name EvalFile value " + dir.file("Parameters.txt") + "\n"), work.path);
    EXPECT_NE(out.find("info string EvalFile " + dir.file("Parameters.txt") + ": 126 numbers read, 0 weights clamped\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(searches(out), inFolder);
    // The dump follows the file, as at start-up.
    // The dump follows the file, as a start with it writes it.
    EXPECT_EQ(readFile(work.file("PERSON INIT.txt")), readFile(dir.file("PERSON INIT.txt")));
    // Back to the working directory's file by the default name.
    EXPECT_EQ(searches(run(session("setoption name EvalFile value " + dir.file("Parameters.txt") +
                                   "\nsetoption name evalfile value Parameters.txt\n"),
                           work.path)),
              shipped);
}

TEST(WeightOptions, FileProblemsAreSaidInOneLine) {
    TempDir dir;
    const std::string shipped = readFile(sourcePath("Parameters.txt"));
    struct Case {
        const char* name;
        std::string file;    // none written for "missing"
        std::string says;    // the info line's tail after "info string EvalFile PATH"
        bool searchesAsShipped;
    } cases[] = {
        {"missing", "", " cannot be read: the weights stay as they were", true},
        {"misnamed", shippedWith("<STORM_CHAIN>", "<STORM_CHAINS>"),
         ": 126 numbers read, 0 weights clamped, line 58: <STORM_CHAINS> is not the name of a weight; "
         "the numbers are read by their order",
         true},
        {"clamped", shippedWith("<PawnOpening> 7.15", "<PawnOpening> 9999"),
         ": 126 numbers read, 1 weights clamped to -5000..5000, the first PawnOpening", false},
        // Fewer numbers than the weights take, none included: refused, as
        // loading would put the built-in weights in place of those loaded.
        {"short", "<EG_DOUBLED_PAWN_PENALTY> -30.306 <EG_ISOLATED_PAWN_PENALTY> -5.086",
         " gives 2 numbers of the 126 a weights file holds: not loaded, the weights stay as they were", true},
        {"one short", shipped.substr(0, shipped.rfind("<EG_KING_ZONE_PENALTY>")),
         " gives 125 numbers of the 126 a weights file holds: not loaded, the weights stay as they were", true},
        {"empty", "", " gives 0 numbers of the 126 a weights file holds: not loaded, the weights stay as they were", true},
        {"text", "hello world\n",
         " gives 0 numbers of the 126 a weights file holds: not loaded, the weights stay as they were", true},
    };
    const std::string shippedSearch = searches(run(session("")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".txt");
        if (std::string(c.name) != "missing") writeFile(path, c.file);
        const std::string out = run(session("setoption name EvalFile value " + path + "\n"));
        EXPECT_NE(out.find("info string EvalFile " + path + c.says + "\n"), std::string::npos) << out;
        EXPECT_EQ(searches(out) == shippedSearch, c.searchesAsShipped);
    }
    // A refused file leaves the weights loaded before it, not the built-in ones.
    const std::string clamped = "setoption name EvalFile value " + dir.file("clamped.txt") + "\n";
    const std::string loaded = searches(run(session(clamped)));
    ASSERT_NE(loaded, shippedSearch);
    for (const char* refused : {"empty", "text", "one short"})
        EXPECT_EQ(searches(run(session(clamped + "setoption name EvalFile value " + dir.file(std::string(refused) + ".txt") +
                                       "\n"))),
                  loaded)
            << refused;
}

TEST(WeightOptions, SetoptionSearchesAsTheSameNumberInTheFile) {
    struct Case {
        const char* options;
        const char* nameLine;
        const char* replacement;
    } cases[] = {
        {"setoption name PawnOpening.0 value 14.3\n", "<PawnOpening> 7.15", "<PawnOpening> 14.3"},
        // ASCII case does not count; decimals are taken as the file takes them.
        {"setoption name knightopening.0 value 12.5\n", "<KnightOpening> 6.255", "<KnightOpening> 12.5"},
        // The integer form of a fractional number is over its scale.
        {"setoption name OP_PASSED_PAWN_x1000 value 1250\n", "<OP_PASSED_PAWN> 0.589", "<OP_PASSED_PAWN> 1.25"},
        // The loader's clamp applies to both.
        {"setoption name PawnOpening.0 value 9999\n", "<PawnOpening> 7.15", "<PawnOpening> 9999"},
    };
    const std::string shipped = searches(run(session("")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        TempDir dir;
        writeFile(dir.file("Parameters.txt"), shippedWith(c.nameLine, c.replacement));
        const std::string fromFile = searches(run(session(""), dir.path));
        ASSERT_NE(fromFile, shipped);
        const std::string out = run(session(c.options));
        EXPECT_EQ(searches(out), fromFile);
        EXPECT_EQ(out.find("info string"), std::string::npos) << "a weight is set silently";
        // "eval" takes the number at once, as a search does.
        // Kings apart and a passed pawn: no term cancels by symmetry.
        const std::string position =
            "position fen r1b2r1k/pp3ppp/2n5/3PN3/2B5/8/PP3PPP/R2Q1RK1 w - - 0 1\neval\nquit\n";
        const std::string evalFromFile = afterUciok(run("uci\n" + position, dir.path));
        ASSERT_NE(evalFromFile, afterUciok(run("uci\n" + position)));
        EXPECT_EQ(afterUciok(run("uci\n" + std::string(c.options) + position)), evalFromFile);
    }
    // Names and values that are not a weight's change nothing; a value
    // that is not a finite number is said as such, not as an unknown name.
    const std::string out = run(session("setoption name PawnOpening.2 value 33\n"
                                        "setoption name PawnOpening.0 value lots\n"
                                        "setoption name EG_DOUBLED_PAWN_PENALTY_x1000 value -300\n"
                                        "setoption name KingOpening.0 value 1e400\n"
                                        "setoption name KingOpening.0 value nan\n"
                                        "setoption name OP_PASSED_PAWN_x1000 value -inf\n"
                                        "weights\n"));
    EXPECT_EQ(searches(out), shipped);
    for (const char* said : {"info string unknown option PawnOpening.2\n",
                             "info string PawnOpening.0 takes a finite number, not lots: unchanged\n",
                             "info string unknown option EG_DOUBLED_PAWN_PENALTY_x1000\n",
                             "info string KingOpening.0 takes a finite number, not 1e400: unchanged\n",
                             "info string KingOpening.0 takes a finite number, not nan: unchanged\n",
                             "info string OP_PASSED_PAWN_x1000 takes a finite number, not -inf: unchanged\n",
                             "\nKingOpening.0, float, 13.282, "})
        EXPECT_NE(out.find(said), std::string::npos) << said << out;
}

// A path as long as the system takes (past 4,000 characters, in folders of
// 200) is loaded whole; a setoption line cut at the line limit sets nothing
// and says so, since its value would name another file.
TEST(WeightOptions, LongPathsLoadAndACutValueIsSaid) {
    TempDir root;
    std::string folder = root.path;
    while (folder.size() < 3800) {
        folder += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder.size();
    }
    const std::string path = folder + "/" + std::string(4050 - folder.size(), 'w') + ".txt";
    writeFile(path, shippedWith("<PawnOpening> 7.15", "<PawnOpening> 14.3"));
    const std::string shipped = searches(run(session("")));
    const std::string out = run(session("setoption name EvalFile value " + path + "\n"));
    EXPECT_NE(out.find("info string EvalFile " + path + ": 126 numbers read, 0 weights clamped\n"), std::string::npos);
    EXPECT_NE(searches(out), shipped);

    const std::string cut = run(session("setoption name EvalFile value " + path + std::string(70000, 'x') + "\n"));
    EXPECT_NE(cut.find("info string setoption longer than 65535 characters, its value cut: nothing set\n"),
              std::string::npos);
    EXPECT_EQ(cut.find("info string EvalFile"), std::string::npos);
    EXPECT_EQ(searches(cut), shipped);
}

TEST(WeightOptions, SlidersAtTheirDefaultAreTheEngineAsItStarts) {
    const std::string shipped = searches(run(session("")));
    const std::string steeper = session("setoption name King Attack value 150\n");
    ASSERT_NE(searches(run(steeper)), shipped);
    // Every slider away and back: the search is the shipped one (a search
    // in between would leave its history behind, weights or not).
    std::string away, back;
    for (const char* slider : {"Piece Squares", "Mobility", "King Attack", "Shelter and Storm", "Pawn Structure",
                               "Passed Pawns", "Rooks and Queens", "Minor Pieces", "Endgame King"}) {
        away += std::string("setoption name ") + slider + " value 37\n";
        back += std::string("setoption name ") + slider + " value 100\n";
    }
    EXPECT_NE(searches(run(session(away))), shipped);
    EXPECT_EQ(searches(run(session(away + back))), shipped);
    // "uci" again also brings every slider back.
    EXPECT_EQ(searches(run(session(away + "uci\n"))), shipped);
}

// "tovrik tuning" announces a string option per tunable number (with its
// value) and a spin per number that has an integer form; sent back as
// "setoption", every announced default keeps the engine as it is.
TEST(WeightOptions, TuningAnnouncesEveryNumberAndItsDefaultsChangeNothing) {
    int status = -1;
    const std::string reply =
        runCommand("cd " + shellQuoted(sourcePath("")) + " && printf 'uci\\nquit\\n' | " +
                       shellQuoted(engineBinary()) + " tuning",
                   status);
    EXPECT_EQ(status, 0);
    std::string options;
    int strings = 0, spins = 0;
    for (const std::string& line : splitLines(reply)) {
        std::istringstream words(line);
        std::string option, name, label, type, kind, dflt, value;
        if (!(words >> option >> name >> label >> type >> kind >> dflt >> value) || type != "type" ||
            dflt != "default")
            continue;
        // The options a GUI sees have names of their own.
        bool shown = false;
        for (const char* other : {"Hash", "Threads", "MultiPV", "UCI_Elo", "UCI_EngineAbout", "EvalFile", "Mobility"})
            shown |= label == other;
        if (shown) continue;
        strings += kind == "string";
        spins += kind == "spin";
        options += "setoption name " + label + " value " + value + "\n";
    }
    EXPECT_NE(reply.find("option name PIECE_ATT_WEIGHT.0 type string default 16.472\n"), std::string::npos);
    EXPECT_NE(reply.find("option name OP_PASSED_PAWN_x1000 type spin default 589 min -3000 max 3000\n"),
              std::string::npos);
    EXPECT_GT(strings, 100);
    EXPECT_GT(spins, 50);
    EXPECT_EQ(searches(run(session(options))), searches(run(session(""))));
}

}  // namespace
