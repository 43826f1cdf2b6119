/*
 * Starts the server as a child process with its stderr on a pipe, and ends it with SIGTERM when
 * the object goes. The constructor blocks until the log names the port or kTimeout has passed. A
 * failed start throws nothing and leaves Port() at 0, so a test must check that first. Text read
 * from the pipe gathers in m_Log, which serves both the port search and Log().
 */
#pragma once

// The real parkour-server binary, run on a free port of 127.0.0.1 for a test.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; passing it on gives the child the test's
// environment.
extern char** environ;

namespace servertest {

// Generous: the sanitizer build is several times slower.
inline constexpr auto kTimeout = std::chrono::seconds(20);

// Runs parkour-server on a free port and reads the port from its log line.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> extraArgs = {}) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> args = {PARKOUR_SERVER_BINARY, "--port", "0"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        // The pointers borrow the strings' own buffers, so they are taken only after the last
        // insert into args, which could move the strings.
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            // Marks that there is no child: ReadPort then returns at once and the destructor sends
            // no signal.
            m_Pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, the pipe reports its end once the server has exited.
        close(fds[1]);
        m_Err = fds[0];
        ReadPort();
    }
    ~ServerProcess() {
        if (m_Pid > 0) {
            kill(m_Pid, SIGTERM);
            int status = 0;
            waitpid(m_Pid, &status, 0);
        }
        if (m_Err >= 0) {
            close(m_Err);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    uint16_t Port() const { return m_Port; }

    // Resident memory of the server in bytes, from /proc; 0 when unknown.
    size_t ResidentBytes() const {
        std::ifstream status("/proc/" + std::to_string(m_Pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            // Matches only at the start of the line. The value is in kB, and stoull skips the
            // blanks and stops at the unit: "VmRSS: 2000 kB" gives 2,048,000.
            if (line.rfind("VmRSS:", 0) == 0) {
                return std::stoull(line.substr(6)) * 1024;
            }
        }
        return 0;
    }

    // Everything the server has logged so far.
    const std::string& Log() {
        ReadLog(0);
        return m_Log;
    }

private:
    void ReadLog(int waitMs) {
        pollfd p{m_Err, POLLIN, 0};
        while (m_Err >= 0 && poll(&p, 1, waitMs) > 0) {
            char buffer[4096];
            const ssize_t n = read(m_Err, buffer, sizeof buffer);
            // At the end of the pipe poll keeps reporting it ready, so without this return the
            // loop would spin.
            if (n <= 0) {
                return;
            }
            m_Log.append(buffer, static_cast<size_t>(n));
        }
    }

    void ReadPort() {
        const std::string marker = "listening on 127.0.0.1:";
        const auto end = std::chrono::steady_clock::now() + kTimeout;
        while (m_Pid > 0 && std::chrono::steady_clock::now() < end) {
            ReadLog(100);
            const size_t at = m_Log.find(marker);
            const size_t eol = at == std::string::npos ? at : m_Log.find('\n', at);
            if (eol != std::string::npos) {
                m_Port = static_cast<uint16_t>(std::stoi(m_Log.substr(at + marker.size())));
                return;
            }
        }
    }

    pid_t m_Pid = -1;
    int m_Err = -1;
    uint16_t m_Port = 0;
    std::string m_Log;
};

} // namespace servertest
