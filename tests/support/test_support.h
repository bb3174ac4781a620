// Shared test helpers: a scratch directory, the engine binary driven through
// pipes, and the suite data files.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tools/cpp/support/child_process.h"

struct Engine;
struct SearchWorker;
struct Position;
struct PieceSquareTable;

// Sets up the move tables once (the engine's start-up does it too).
void ensureTables();
// The position of FEN text the test expects to be accepted (the test fails
// otherwise), on the heap so that AddressSanitizer sees writes past its key
// history. The tables are set up first. It sums newPositionTable, when a
// test has set one (see ScopedTestPst), else no piece-square table.
std::unique_ptr<Position> newPosition(const std::string& fen, bool chess960 = false);
extern const PieceSquareTable* newPositionTable;

// A fresh empty directory under /tmp, removed with its content on destruction.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    std::string file(const std::string& name) const { return path + "/" + name; }
};

void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);

// Paths of the engine binary, the source tree and the shared test data.
std::string engineBinary();
std::string sourcePath(const std::string& relative);
std::string dataPath(const std::string& name);

// A program built beside the engine (tovrik-bench, tovrik-tune, ...).
std::string toolBinary(const std::string& name);
// Output (standard output and error) of a shell command line and its exit status.
std::string runCommand(const std::string& command, int& status);
std::string shellQuoted(const std::string& s);

// Lines of a data file without their line ends (CR and LF stripped).
std::vector<std::string> readLines(const std::string& path);
// The lines of a text split at line feeds; a final line feed ends the last line.
std::vector<std::string> splitLines(const std::string& text);

// The program the pipe tests start as the engine: that of this build, or
// the one TOVRIK_TEST_ENGINE names (TOVRIK_SOAK_ENGINE, its older name),
// run without arguments: a script that starts a cross-built engine under
// its emulator, or the Windows engine under wine.
std::string engineProgram();

// The engine as a child process with its standard input and output on pipes,
// started in workDir (the source tree by default, where Parameters.txt lives).
// A non-empty program path runs that program instead (an adapter in front
// of the engine), without arguments; else engineProgram().
struct EngineProcess : ChildProcess {
    explicit EngineProcess(const std::string& workDir = "", const std::string& program = "");
};

// Runs the engine on the whole input (then end of input) and returns
// everything it printed; exitStatus gets the status (-1: killed on timeout).
std::string runEngine(const std::string& input, int& exitStatus, int timeoutMs = 20000,
                      const std::string& workDir = "");

// One engine per test binary, built with the program's start-up routine
// (weights from the working directory, built-in defaults without). It has
// no protocol: its searches print nothing and read no input.
Engine& testEngine();
// Its worker.
SearchWorker& testWorker();
