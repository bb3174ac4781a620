// tovrik-pipetest ENGINE.exe: drives the engine as a Windows GUI does, as a
// child process started with CreateProcess whose standard input and output
// are anonymous pipes, and checks its answers to the UCI commands a GUI
// sends, during a search as well as while idle. Built for Windows targets
// only; the engine's pending-input test is a different one when its input is
// a pipe from another Windows process, which a Linux driver cannot give it.
// Prints one line per check and exits with status 1 when any check fails.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Limits for answers that must come: generous, as the first starts under an
// emulator are slow. None of them measures speed.
constexpr DWORD StartLimit = 60000;
constexpr DWORD Limit = 30000;

const char* enginePath = nullptr;

struct Child {
    HANDLE process = nullptr;
    HANDLE toEngine = nullptr;    // our end of the engine's standard input
    HANDLE fromEngine = nullptr;  // our end of the engine's standard output
    std::string pending;          // read but not yet cut into lines
    bool ended = false;           // the engine closed its output
};

bool startEngine(Child& c) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr;
    if (!CreatePipe(&childIn, &c.toEngine, &sa, 0)) return false;
    if (!CreatePipe(&c.fromEngine, &childOut, &sa, 0)) return false;
    // Our ends must not be inherited, or the engine would never see the end
    // of its input when we close it.
    SetHandleInformation(c.toEngine, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(c.fromEngine, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = childIn;
    si.hStdOutput = childOut;
    si.hStdError = childOut;
    PROCESS_INFORMATION pi{};
    std::string command = std::string("\"") + enginePath + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    BOOL ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &si, &pi);
    CloseHandle(childIn);
    CloseHandle(childOut);
    if (!ok) return false;
    CloseHandle(pi.hThread);
    c.process = pi.hProcess;
    return true;
}

void send(Child& c, const char* text) {
    DWORD written = 0;
    WriteFile(c.toEngine, text, DWORD(strlen(text)), &written, nullptr);
}

void closeInput(Child& c) {
    if (c.toEngine) CloseHandle(c.toEngine);
    c.toEngine = nullptr;
}

// Next line of the engine's output without its line end, or false when none
// arrives within ms milliseconds or the engine has closed its output.
bool readLine(Child& c, std::string& line, DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        size_t end = c.pending.find('\n');
        if (end != std::string::npos) {
            line = c.pending.substr(0, end);
            c.pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        if (c.ended) return false;
        DWORD waiting = 0;
        if (!PeekNamedPipe(c.fromEngine, nullptr, 0, nullptr, &waiting, nullptr)) {
            c.ended = true;
            continue;
        }
        if (waiting > 0) {
            char buffer[4096];
            DWORD n = 0;
            if (!ReadFile(c.fromEngine, buffer, sizeof buffer, &n, nullptr) || n == 0) c.ended = true;
            else c.pending.append(buffer, n);
            continue;
        }
        if (GetTickCount() - start > ms) return false;
        Sleep(2);
    }
}

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

// Reads lines until one starts with prefix; every line read is kept in seen.
bool expect(Child& c, const char* prefix, std::vector<std::string>& seen, DWORD ms = Limit) {
    DWORD start = GetTickCount();
    std::string line;
    for (;;) {
        DWORD used = GetTickCount() - start;
        if (used > ms || !readLine(c, line, ms - used)) return false;
        seen.push_back(line);
        if (startsWith(line, prefix)) return true;
    }
}

bool expect(Child& c, const char* prefix, DWORD ms = Limit) {
    std::vector<std::string> seen;
    return expect(c, prefix, seen, ms);
}

// Waits for the process to end; its exit status must be 0.
bool exitsCleanly(Child& c, DWORD ms = Limit) {
    if (WaitForSingleObject(c.process, ms) != WAIT_OBJECT_0) return false;
    DWORD status = 1;
    return GetExitCodeProcess(c.process, &status) && status == 0;
}

void finish(Child& c) {
    if (WaitForSingleObject(c.process, 0) != WAIT_OBJECT_0) {
        TerminateProcess(c.process, 1);
        WaitForSingleObject(c.process, Limit);
    }
    closeInput(c);
    CloseHandle(c.fromEngine);
    CloseHandle(c.process);
}

// "bestmove M" or "bestmove M ponder P" with moves in coordinate notation.
bool isMove(const std::string& m) {
    if (m.size() != 4 && m.size() != 5) return false;
    for (int i = 0; i < 4; i += 2)
        if (m[i] < 'a' || m[i] > 'h' || m[i + 1] < '1' || m[i + 1] > '8') return false;
    return m.size() == 4 || strchr("nbrq", m[4]);
}

std::string bestMoveOf(const std::string& line) {
    size_t start = strlen("bestmove ");
    size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool wellFormedBestMove(const std::string& line) {
    if (!startsWith(line, "bestmove ")) return false;
    return isMove(bestMoveOf(line));
}

// Each check starts its own engine; a message names what went wrong.
using Check = const char* (*)(Child&);

const char* checkUci(Child& c) {
    send(c, "uci\n");
    std::vector<std::string> seen;
    if (!expect(c, "uciok", seen, StartLimit)) return "no uciok";
    int names = 0, authors = 0, options = 0;
    for (const std::string& l : seen) {
        names += startsWith(l, "id name Tovrik");
        authors += startsWith(l, "id author ");
        options += startsWith(l, "option name ");
    }
    if (names != 1 || authors != 1) return "id lines missing";
    if (options == 0) return "no option lines";
    send(c, "isready\n");
    if (!expect(c, "readyok")) return "no readyok";
    send(c, "quit\n");
    return exitsCleanly(c) ? nullptr : "quit did not end the engine with status 0";
}

const char* checkGoDepth(Child& c) {
    send(c, "uci\nucinewgame\nisready\n");
    if (!expect(c, "readyok", StartLimit)) return "no readyok";
    // A back-rank mate in one, searched to a fixed depth.
    send(c, "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\ngo depth 5\n");
    std::vector<std::string> seen;
    if (!expect(c, "bestmove", seen)) return "no bestmove";
    if (bestMoveOf(seen.back()) != "d1d8") return "the mate in one was not played";
    bool depth5 = false, mate = false;
    for (const std::string& l : seen) {
        depth5 |= startsWith(l, "info depth 5");
        mate |= l.find("score mate 1 ") != std::string::npos;
    }
    if (!depth5) return "no info depth 5 line";
    if (!mate) return "no score mate 1";
    // A position given by moves from the start.
    send(c, "position startpos moves e2e4 e7e5 g1f3 b8c6\ngo depth 4\n");
    seen.clear();
    if (!expect(c, "bestmove", seen)) return "no bestmove after position startpos moves";
    if (!wellFormedBestMove(seen.back())) return "malformed bestmove";
    send(c, "quit\n");
    return exitsCleanly(c) ? nullptr : "quit did not end the engine with status 0";
}

// Searches bounded by the clock end by themselves, on the engine's own clock.
const char* checkTimed(Child& c) {
    send(c, "uci\nisready\n");
    if (!expect(c, "readyok", StartLimit)) return "no readyok";
    send(c, "position startpos\ngo movetime 300\n");
    std::vector<std::string> seen;
    if (!expect(c, "bestmove", seen)) return "no bestmove after go movetime";
    if (!wellFormedBestMove(seen.back())) return "malformed bestmove";
    send(c, "position startpos moves e2e4 c7c5\ngo wtime 2000 btime 2000 winc 10 binc 10\n");
    seen.clear();
    if (!expect(c, "bestmove", seen)) return "no bestmove after go wtime";
    if (!wellFormedBestMove(seen.back())) return "malformed bestmove";
    send(c, "quit\n");
    return exitsCleanly(c) ? nullptr : "quit did not end the engine with status 0";
}

const char* checkInfiniteStop(Child& c) {
    send(c, "uci\nisready\n");
    if (!expect(c, "readyok", StartLimit)) return "no readyok";
    send(c, "position startpos\ngo infinite\n");
    if (!expect(c, "info depth 3")) return "the search did not start";
    // Answered during the search, which goes on.
    send(c, "isready\n");
    std::vector<std::string> seen;
    if (!expect(c, "readyok", seen)) return "no readyok during the search";
    for (const std::string& l : seen)
        if (startsWith(l, "bestmove")) return "the search ended before stop";
    send(c, "stop\n");
    seen.clear();
    if (!expect(c, "bestmove", seen)) return "no bestmove after stop";
    if (!wellFormedBestMove(seen.back())) return "malformed bestmove";
    // Idle again: the next command is served.
    send(c, "isready\n");
    if (!expect(c, "readyok")) return "no readyok after the search";
    send(c, "quit\n");
    return exitsCleanly(c) ? nullptr : "quit did not end the engine with status 0";
}

const char* checkStopAtOnce(Child& c) {
    send(c, "uci\nisready\n");
    if (!expect(c, "readyok", StartLimit)) return "no readyok";
    // Everything in one write: the lines after "go infinite" are read along
    // with it and must still count as pending input for the search.
    send(c, "position startpos moves d2d4\ngo infinite\nisready\nstop\n");
    std::vector<std::string> seen;
    if (!expect(c, "bestmove", seen)) return "no bestmove after a stop sent with the go";
    bool ready = false;
    for (const std::string& l : seen) ready |= l == "readyok";
    if (!ready) return "the isready sent with the go was lost";
    if (!wellFormedBestMove(seen.back())) return "malformed bestmove";
    send(c, "quit\n");
    return exitsCleanly(c) ? nullptr : "quit did not end the engine with status 0";
}

// A command in two writes during a timed search: the first half waits in
// the engine while the search keeps its time, the whole line is answered.
const char* checkSplitLine(Child& c) {
    send(c, "uci\nisready\n");
    if (!expect(c, "readyok", StartLimit)) return "no readyok";
    send(c, "position startpos\ngo movetime 300\n");
    Sleep(50);
    send(c, "isre");
    std::vector<std::string> seen;
    // The second half comes long after the search's time.
    if (!expect(c, "bestmove", seen, 2500)) return "half a line held the search past its time";
    for (const std::string& l : seen)
        if (l == "readyok") return "readyok for half a line";
    Sleep(200);
    send(c, "ady\n");
    if (!expect(c, "readyok")) return "no readyok once the line was whole";
    send(c, "quit\n");
    return exitsCleanly(c) ? nullptr : "quit did not end the engine with status 0";
}

const char* checkPonderHit(Child& c) {
    send(c, "uci\nisready\n");
    if (!expect(c, "readyok", StartLimit)) return "no readyok";
    send(c, "position startpos moves e2e4\ngo ponder wtime 3000 btime 3000\n");
    if (!expect(c, "info depth 3")) return "the ponder search did not start";
    std::vector<std::string> seen;
    // A ponder search waits for the GUI, whatever its clock.
    if (expect(c, "bestmove", seen, 1500)) return "bestmove before ponderhit";
    send(c, "ponderhit\n");
    seen.clear();
    if (!expect(c, "bestmove", seen)) return "no bestmove after ponderhit";
    if (!wellFormedBestMove(seen.back())) return "malformed bestmove";
    send(c, "quit\n");
    return exitsCleanly(c) ? nullptr : "quit did not end the engine with status 0";
}

const char* checkQuitDuringSearch(Child& c) {
    send(c, "uci\nisready\n");
    if (!expect(c, "readyok", StartLimit)) return "no readyok";
    send(c, "position startpos\ngo infinite\n");
    if (!expect(c, "info depth 3")) return "the search did not start";
    send(c, "quit\n");
    if (!exitsCleanly(c)) return "quit during the search did not end the engine with status 0";
    std::string line;
    while (readLine(c, line, 1000))
        if (startsWith(line, "bestmove")) return "bestmove after quit";
    return nullptr;
}

// The GUI goes away: its end of the pipe closes. The pipe query then fails,
// and the engine must find the end of its input and exit.
const char* checkInputClosedDuringSearch(Child& c) {
    send(c, "uci\nisready\n");
    if (!expect(c, "readyok", StartLimit)) return "no readyok";
    send(c, "position startpos\ngo infinite\n");
    if (!expect(c, "info depth 3")) return "the search did not start";
    closeInput(c);
    return exitsCleanly(c) ? nullptr : "the engine did not exit with status 0 when its input closed";
}

const char* checkInputClosedIdle(Child& c) {
    send(c, "uci\nisready\n");
    if (!expect(c, "readyok", StartLimit)) return "no readyok";
    closeInput(c);
    return exitsCleanly(c) ? nullptr : "the engine did not exit with status 0 when its input closed";
}

// Four threads: a mate at its depth, a node limit, an infinite search
// stopped, one ended by quit; the helpers stay between the searches.
const char* checkThreads(Child& c) {
    send(c, "uci\nsetoption name Threads value 4\nisready\n");
    if (!expect(c, "readyok", StartLimit)) return "no readyok";
    send(c, "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\ngo depth 5\n");
    std::vector<std::string> seen;
    if (!expect(c, "bestmove", seen)) return "no bestmove on four threads";
    if (bestMoveOf(seen.back()) != "d1d8") return "the mate in one was not played on four threads";
    send(c, "position startpos\ngo nodes 100000\n");
    seen.clear();
    if (!expect(c, "bestmove", seen)) return "no bestmove after go nodes on four threads";
    if (!wellFormedBestMove(seen.back())) return "malformed bestmove";
    send(c, "position startpos moves e2e4\ngo infinite\n");
    if (!expect(c, "info depth 3")) return "the search on four threads did not start";
    send(c, "stop\n");
    seen.clear();
    if (!expect(c, "bestmove", seen)) return "no bestmove after stop on four threads";
    if (!wellFormedBestMove(seen.back())) return "malformed bestmove";
    send(c, "position startpos\ngo infinite\n");
    if (!expect(c, "info depth 3")) return "the second search on four threads did not start";
    send(c, "quit\n");
    return exitsCleanly(c) ? nullptr : "quit during a search on four threads did not end the engine with status 0";
}

struct NamedCheck {
    const char* name;
    Check run;
};

const NamedCheck Checks[] = {
    {"uci, isready, quit", checkUci},
    {"position and go depth", checkGoDepth},
    {"go movetime, go wtime", checkTimed},
    {"go infinite, isready, stop", checkInfiniteStop},
    {"stop and isready in the same write as go", checkStopAtOnce},
    {"a line in two writes during go movetime", checkSplitLine},
    {"go ponder, ponderhit", checkPonderHit},
    {"quit during a search", checkQuitDuringSearch},
    {"input closed during a search", checkInputClosedDuringSearch},
    {"input closed while idle", checkInputClosedIdle},
    {"four threads: mate, go nodes, stop, quit", checkThreads},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        printf("usage: tovrik-pipetest ENGINE.exe\n");
        return 2;
    }
    setvbuf(stdout, nullptr, _IONBF, 0);
    enginePath = argv[1];
    int failed = 0, passed = 0;
    for (const NamedCheck& check : Checks) {
        Child c;
        const char* problem = startEngine(c) ? check.run(c) : "CreateProcess failed";
        if (c.process) finish(c);
        if (problem) {
            ++failed;
            printf("FAIL %s: %s\n", check.name, problem);
        } else {
            ++passed;
            printf("ok   %s\n", check.name);
        }
    }
    printf("pipe driver on %s: %d of %d checks passed\n", enginePath, passed, passed + failed);
    return failed ? 1 : 0;
}
