// Shared test helpers (see test_support.h).
#include "support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "uci/engine.h"

TempDir::TempDir() {
    char templ[] = "/tmp/tovrik-test-XXXXXX";
    char* p = mkdtemp(templ);
    if (!p) throw std::runtime_error("mkdtemp failed");
    path = p;
}

TempDir::~TempDir() {
    std::string cmd = "rm -rf '" + path + "'";
    if (system(cmd.c_str()) != 0) {
    }
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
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

std::string toolBinary(const std::string& name) {
    const std::string engine = engineBinary();
    return engine.substr(0, engine.rfind('/') + 1) + name;
}

std::string runCommand(const std::string& command, int& status) {
    std::string out;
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

EngineProcess::EngineProcess(const std::string& workDir, const std::string& program) {
    const std::string path = program.empty() ? std::string(TOVRIK_BINARY) : program;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    signal(SIGPIPE, SIG_IGN);
    pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]); close(in[1]); close(out[0]); close(out[1]);
        std::string dir = workDir.empty() ? std::string(TOVRIK_SOURCE_DIR) : workDir;
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl(path.c_str(), path.c_str(), (char*)nullptr);
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toEngine = in[1];
    fromEngine = out[0];
}

EngineProcess::~EngineProcess() {
    closeInput();
    if (pid > 0) {
        if (waitExit(5000) == -1) {
        }
    }
    if (fromEngine >= 0) close(fromEngine);
}

void EngineProcess::send(const std::string& line) {
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(toEngine, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

void EngineProcess::closeInput() {
    if (toEngine >= 0) close(toEngine);
    toEngine = -1;
}

bool EngineProcess::readLine(std::string& line, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t nl = pending.find('\n');
        if (nl != std::string::npos) {
            line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            return true;
        }
        if (fromEngine < 0) return false;
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) return false;
        pollfd p{fromEngine, POLLIN, 0};
        int r = poll(&p, 1, left);
        if (r <= 0) continue;
        char buf[4096];
        ssize_t n = read(fromEngine, buf, sizeof buf);
        if (n <= 0) {
            close(fromEngine);
            fromEngine = -1;
            if (!pending.empty()) {
                line = pending;
                pending.clear();
                return true;
            }
            return false;
        }
        pending.append(buf, size_t(n));
    }
}

bool EngineProcess::waitFor(const std::string& prefix, int timeoutMs, std::vector<std::string>* seen) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) return false;
        if (!readLine(line, left)) return false;
        if (seen) seen->push_back(line);
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    }
}

int EngineProcess::waitExit(int timeoutMs) {
    if (pid <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            pid = -1;
            return -1;
        }
        usleep(2000);
    }
}

std::string runEngine(const std::string& input, int& exitStatus, int timeoutMs, const std::string& workDir) {
    EngineProcess engine(workDir);
    size_t start = 0;
    while (start < input.size()) {
        size_t nl = input.find('\n', start);
        if (nl == std::string::npos) nl = input.size();
        engine.send(input.substr(start, nl - start));
        start = nl + 1;
    }
    engine.closeInput();
    std::string all, line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0 || !engine.readLine(line, left)) break;
        all += line + "\n";
    }
    exitStatus = engine.waitExit(std::max(100, int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     deadline - std::chrono::steady_clock::now()).count())));
    return all;
}

Engine& testEngine() {
    static Engine* engine = [] {
        Engine* e = startEngine();
        e->quiet = 1;
        return e;
    }();
    return *engine;
}
