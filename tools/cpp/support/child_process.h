// A program run as a child process with its standard input and output on
// pipes, read line by line with timeouts: how tovrik-selfplay drives the
// engines it pairs and how the tests drive the real binary. POSIX only.
#pragma once
#include <string>
#include <vector>

struct ChildProcess {
    int pid = -1;
    int toChild = -1;
    int fromChild = -1;
    std::string pending;  // read but not yet returned
    bool ended = false;   // the output has ended or the input pipe broke

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { finish(5000); }

    // Runs path in workDir (the current directory when empty); false when
    // no pipe or process could be made. A broken pipe no longer raises
    // SIGPIPE in this process.
    bool start(const std::string& path, const std::string& workDir);
    void send(const std::string& line);  // a line feed is appended
    void closeInput();
    // Next output line without its line feed (at the end of output also a
    // last line without one); false on timeout or end of output.
    bool readLine(std::string& line, int timeoutMs);
    // Reads lines until one starts with prefix; all lines read go to seen.
    bool waitFor(const std::string& prefix, int timeoutMs, std::vector<std::string>* seen = nullptr);
    // Waits for the process to end; returns its exit status (128 + signal
    // when a signal ended it), or -1 on timeout, when the process is killed.
    int waitExit(int timeoutMs);
    // Closes the input, waits as waitExit does and closes the output.
    int finish(int timeoutMs);
};
