// parkour-server's command line: the same exit codes and one-line messages
// as the game's.
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// One row of the table. args is pasted into a shell command, so quotes in it are the shell's: 'a
// b' reaches the server as one argument with a space inside.
struct OptionCase {
    const char* name;
    std::string args;
    std::string line; // the one line on stderr
};

class ServerOptionsTest : public testing::TestWithParam<OptionCase> {};

TEST_P(ServerOptionsTest, ExitTwoWithOneReadableLine) {
    // The row's name is part of the file name, so two rows never write to the same file.
    const fs::path err =
        fs::path(testing::TempDir()) / (std::string("server-options-") + GetParam().name + ".txt");
    const std::string command = std::string(PARKOUR_SERVER_BINARY) + " " + GetParam().args +
                                " >/dev/null 2>" + err.string();
    // std::system waits for the command to end, so each row must make the server quit by itself;
    // one that starts serving would block the test here.
    const int status = std::system(command.c_str());
    // The result is a wait status, not an exit code. WEXITSTATUS only has a meaning once WIFEXITED
    // is true.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << GetParam().args;
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    // Compares the whole of stderr, so an extra line before or after the message fails too.
    EXPECT_EQ(text.str(), GetParam().line + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerOptionsTest,
    testing::Values(
        OptionCase{"port_too_big", "--port 70000",
                   "--port: 70,000 is not in 0 to 65,535 (--help lists the options)"},
        OptionCase{"port_text", "--port http",
                   "--port: \"http\" is not a whole number from 0 to 65,535 (--help lists the "
                   "options)"},
        OptionCase{"max_peers_zero", "--max-peers 0",
                   "--max-peers: 0 is not in 1 to 4,095 peers (--help lists the options)"},
        OptionCase{"listen_space", "--listen 'a b'",
                   "--listen: \"a b\" is not a host name or IPv4 address (--help lists the "
                   "options)"},
        OptionCase{"regions_none", "--regions ,,",
                   "--regions: \",,\" names no region (--help lists the options)"},
        OptionCase{"unknown_option", "--fly",
                   "The following argument was not expected: --fly (--help lists the options)"},
        // A documentation address: never one of this machine's, so binding fails.
        OptionCase{"cannot_bind", "--listen 192.0.2.1 --port 0",
                   "server: cannot listen on 192.0.2.1:0 (in use?)"}),
    testing_support::CaseName<OptionCase>);

// Asking for help is not an error, so it exits with 0 where the rows above exit with 2.
TEST(ServerOptionsHelpTest, HelpExitsZero) {
    const std::string command = std::string(PARKOUR_SERVER_BINARY) + " --help >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
