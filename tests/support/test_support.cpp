// Shared test helpers (see test_support.h).
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "board/position.h"
#include "search/engine.h"

TempDir::TempDir() {
    // Under the system's temporary folder ($TMPDIR where it is set).
    std::string templ = (std::filesystem::temp_directory_path() / "tovrik-test-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so it needs the string's own writable buffer; path
    // is set only once the folder exists.
    char* p = mkdtemp(templ.data());
    if (!p) throw std::runtime_error("mkdtemp failed");
    path = p;
}

TempDir::~TempDir() {
    std::string cmd = "rm -rf '" + path + "'";
    // A failed removal is dropped, since a destructor must not throw; at worst the folder stays
    // behind.
    if (system(cmd.c_str()) != 0) {
    }
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// A file that can't be opened gives "", the same as an empty one; the weights test relies on this
// to see that no dump was written.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void ensureTables() {
    // The static's initialiser runs on the first call only, so later calls cost nothing.
    static const bool done = (initTables(), true);
    (void)done;
}

const PieceSquareTable* newPositionTable = nullptr;

// A rejected FEN fails the test without stopping it, and the position is still returned. The table
// is whatever newPositionTable holds at the time of the call, so a test must set it beforehand.
std::unique_ptr<Position> newPosition(const std::string& fen, bool chess960) {
    ensureTables();
    std::unique_ptr<Position> pos(new Position);
    clearPosition(*pos);
    EXPECT_TRUE(setFromFen(*pos, fen.c_str(), nullptr, chess960)) << fen;
    usePieceSquareTable(*pos, newPositionTable);
    return pos;
}

std::string engineBinary() { return TOVRIK_BINARY; }
std::string sourcePath(const std::string& relative) { return std::string(TOVRIK_SOURCE_DIR) + "/" + relative; }
std::string dataPath(const std::string& name) { return std::string(TOVRIK_DATA_DIR) + "/" + name; }

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Empty lines are kept, but a final newline adds none: "a\n\nb" and "a\n\nb\n" both give "a", "",
// "b".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

std::string toolBinary(const std::string& name) {
    const std::string engine = engineBinary();
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, leaving the bare name.
    return engine.substr(0, engine.rfind('/') + 1) + name;
}

std::string runCommand(const std::string& command, int& status) {
    std::string out;
    // In a pipeline the redirection applies to the last command, so that program's error output is
    // mixed into the result.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, got);
    const int raw = pclose(p);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

std::string engineProgram() {
    // The first variable that is set and not empty wins; an empty one counts as unset.
    for (const char* name : {"TOVRIK_TEST_ENGINE", "TOVRIK_SOAK_ENGINE"})
        if (const char* program = getenv(name); program && *program) return program;
    return TOVRIK_BINARY;
}

EngineProcess::EngineProcess(const std::string& workDir, const std::string& program) {
    const std::string path = program.empty() ? engineProgram() : program;
    if (!start(path, workDir.empty() ? std::string(TOVRIK_SOURCE_DIR) : workDir))
        throw std::runtime_error("the engine did not start");
}

std::string runEngine(const std::string& input, int& exitStatus, int timeoutMs, const std::string& workDir) {
    EngineProcess engine(workDir);
    for (const std::string& line : splitLines(input)) engine.send(line);
    // Input is closed before any reading, so an engine not told to quit still meets the end of its
    // input.
    engine.closeInput();
    std::string all, line;
    // One deadline covers all the reading: with 5000 ms, a line arriving after 4000 leaves 1000
    // for the next.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0 || !engine.readLine(line, left)) break;
        all += line + "\n";
    }
    // Even with the deadline spent, the engine gets 100 ms to exit.
    exitStatus = engine.waitExit(std::max(100, int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     deadline - std::chrono::steady_clock::now()).count())));
    return all;
}

// Started on first use and then shared by all callers in the process, so state one test leaves in
// it is seen by the next.
Engine& testEngine() {
    static Engine* engine = startEngine();
    return *engine;
}

SearchWorker& testWorker() { return *testEngine().worker; }
