/*
 * Checks the save format against a second implementation of AES, the openssl command line, in both
 * directions. In one test the store writes a file and the tool has to decrypt it to the same JSON;
 * in the other the tool encrypts a plain file and the store has to load it. Both hand the key over
 * as hex digits, collect the tool's standard output through a pipe, and are skipped where the
 * program cannot be executed.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/WriteReadDJsonData.h"
#include "save_test_util.h"

extern char** environ;

namespace {

using savetest::kKey;
using savetest::slurp;
using savetest::spit;

constexpr const char* kOpenssl = "/usr/bin/openssl";

// Runs a program with fixed arguments (no shell) and returns its exit code and standard output.
int run_capture(const std::vector<std::string>& args, std::string* out) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The actions run in the child in this order, so the write end must become standard output
    // before the original descriptors are closed.
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addclose(&fa, fds[1]);
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which therefore have to stay alive and unchanged
    // until the spawn call returns.
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return -1;
    }
    char buf[4096];
    // End of file arrives only because the parent has closed its own write end. Reading everything
    // before waitpid matters too: a child with more output than the pipe holds would block, and
    // both sides would wait forever.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out->append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, the same value as a failed pipe or spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string hex(const std::string& bytes) {
    std::string h;
    char b[3];
    // The unsigned type keeps bytes above 0x7f from being sign-extended to more than two digits. A
    // 32-byte key gives 64 digits, starting with 30 for the character 0.
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x", c);
        h += b;
    }
    return h;
}

using SaveOutsideReader = savetest::SaveFixture;

TEST_F(SaveOutsideReader, TheOpensslCommandLineReadsWhatTheGameWrites) {
    if (::access(kOpenssl, X_OK) != 0)
        GTEST_SKIP() << kOpenssl << " is not installed (Debian package openssl)";
    const std::string json =
        R"({"Overlord_Level":3,"Project_Level_list":{"5":1,"12":0},"名字":"星球","list":[1.5,true,null]})";
    WriteReadDJsonData store(dir.string(), [] { return int64_t{0}; });
    ASSERT_TRUE(store.ForceSaveJson(json, "OverlordJsonData.json"));

    std::string out;
    int code = run_capture({kOpenssl, "enc", "-d", "-aes-256-ecb", "-base64", "-A", "-K", hex(kKey), "-in",
                            (dir / "OverlordJsonData.json").string()},
                           &out);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(out, json);
    // With exceptions turned off a parse error yields a discarded value, which the next check
    // turns into a test failure.
    auto parsed = nlohmann::json::parse(out, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    EXPECT_EQ(parsed["Project_Level_list"]["12"], 0);
    EXPECT_EQ(parsed["名字"], "星球");
}

TEST_F(SaveOutsideReader, TheGameReadsWhatTheOpensslCommandLineWrites) {
    if (::access(kOpenssl, X_OK) != 0)
        GTEST_SKIP() << kOpenssl << " is not installed (Debian package openssl)";
    const std::string json = R"([{"Key":"1001","Level":2,"Piece":5}])";
    spit(dir / "plain.json", json);
    std::string line;
    ASSERT_EQ(run_capture({kOpenssl, "enc", "-e", "-aes-256-ecb", "-base64", "-A", "-K", hex(kKey), "-in",
                           (dir / "plain.json").string()},
                          &line),
              0);
    spit(dir / "DFJsonData.json", line); // with the tool's trailing line break
    WriteReadDJsonData store(dir.string(), [] { return int64_t{0}; });
    EXPECT_EQ(store.LoadJsonFromFile("DFJsonData.json"), json);
}

} // namespace
