#pragma once
// Whole runs of the game binary for tests: a scratch folder per test, a script in, the exit
// code, the output and the JSON report out.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace orbit_test {

struct RunResult {
    int exit_code = -1;
    std::string output; // stdout and stderr together
    nlohmann::json report; // null when none was written
};

inline RunResult shell(const std::string& cmd) {
    RunResult r;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The game headless on `data_dir` with `script`; `extra` are more options ("--seed 3 --debug").
// Verbose, so the output holds every log line the tests look for.
// `env` goes before the command ("ORBITSTRIKE_ASSETS=/tmp/x"). A fresh data folder starts with
// the tutorial finished unless `extra` asks for "--tutorial-fresh" (which only drops the flag).
inline RunResult run_headless(const std::filesystem::path& work_dir, const std::filesystem::path& data_dir,
                              const std::string& script, std::string extra = "", const std::string& env = "") {
    std::filesystem::create_directories(data_dir);
    const std::string fresh = "--tutorial-fresh";
    if (auto at = extra.find(fresh); at != std::string::npos) extra.erase(at, fresh.size());
    else extra += " --tutorial-done";
    std::filesystem::path script_file = work_dir / "script.txt";
    std::filesystem::path report = work_dir / "report.json";
    std::ofstream(script_file) << script;
    std::filesystem::remove(report);
    RunResult r = shell((env.empty() ? "" : "env " + env + " ") + ORBIT_BINARY + " --headless --data-dir " + data_dir.string() + " --script " +
                        script_file.string() + " --report " + report.string() + " --verbose " + extra);
    std::ifstream in(report);
    if (in) r.report = nlohmann::json::parse(in, nullptr, false);
    return r;
}

// A scratch folder `dir` with a data folder "data", removed after the test.
class GameRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("orbit-run-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_suite()->name() + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    RunResult run_in(const std::string& data, const std::string& script, const std::string& extra = "",
                     const std::string& env = "") {
        return run_headless(dir, dir / data, script, extra, env);
    }
    std::filesystem::path dir;
};

} // namespace orbit_test
