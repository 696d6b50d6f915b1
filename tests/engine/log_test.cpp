// The log: which lines reach stderr, the size cap of log.txt with one previous file kept, and
// a file the folder cannot hold said once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace {

class EngineLog : public ::testing::Test {
protected:
    // The log is process-wide state, so the capture is switched on and emptied for each test.
    // mkdtemp replaces the XXXXXX in the string's own buffer, which is why tmpl is a writable
    // string and dir is taken from it afterwards.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "orbit-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
    }
    // Undoes the settings the tests change, since they would leak into the next test. The file is
    // closed before its folder is removed.
    void TearDown() override {
        eng::log_close_file();
        eng::log_set_file_limit(eng::kLogFileLimit);
        eng::log_set_verbose(false);
        eng::log_set_quiet(true);
        eng::log_capture(false);
        eng::log_clear_captured();
        fs::remove_all(dir);
    }
    static std::vector<std::string> lines_of(const fs::path& p) {
        std::ifstream in(p);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    static int captured_with(const std::string& needle) {
        int n = 0;
        // The comparison binds tighter than +=, so a line adds 1 when it holds the needle, however
        // often it occurs in that line.
        for (const auto& l : eng::log_captured()) n += l.find(needle) != std::string::npos;
        return n;
    }
    fs::path dir;
};

TEST_F(EngineLog, StderrCarriesWarningsAndErrorsUnlessVerbose) {
    eng::log_open_file((dir / "log.txt").string());
    // SetUp made the log quiet; stderr has to be live here for the capture to see it.
    eng::log_set_quiet(false);
    struct Case {
        bool verbose;
        const char* stderr_text;
    } cases[] = {{false, "warning: w\nerror: e\n"}, {true, "plain\nwarning: w\nerror: e\n"}};
    // Both passes write to the same open file. The file therefore ends with six lines, while
    // stderr gets two lines in the first pass and three in the second.
    for (const auto& c : cases) {
        eng::log_set_verbose(c.verbose);
        ::testing::internal::CaptureStderr();
        eng::log("plain");
        eng::log_warning("w");
        eng::log_error("e");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderr_text) << "verbose " << c.verbose;
    }
    EXPECT_EQ(lines_of(dir / "log.txt"),
              (std::vector<std::string>{"plain", "warning: w", "error: e", "plain", "warning: w", "error: e"}))
        << "the file has every line as it was written";
}

TEST_F(EngineLog, TheFileStaysUnderItsCapWithOnePreviousFileKept) {
    const fs::path log = dir / "log.txt";
    // A line takes 36 to 38 bytes with its newline, so 200 lines come to about 7500 bytes. That is
    // several times the 1000-byte cap, so the file has to be moved aside repeatedly and older
    // previous files have to be dropped.
    eng::log_set_file_limit(1000);
    eng::log_open_file(log.string());
    std::vector<std::string> written;
    for (int i = 0; i < 200; ++i) {
        std::string line = "line " + std::to_string(i) + " of the run, padded to a size";
        written.push_back(line);
        eng::log(line);
        // The size is checked after each line, so a file that passed the cap even briefly would
        // fail, and the move has to come before the line that would not fit.
        ASSERT_LE(fs::file_size(log), 1000u) << "after line " << i;
    }
    ASSERT_TRUE(fs::exists(dir / "log.txt.1"));
    EXPECT_LE(fs::file_size(dir / "log.txt.1"), 1000u);
    EXPECT_FALSE(fs::exists(dir / "log.txt.2"));
    // the two files hold the newest lines, in order, with nothing missing between them
    std::vector<std::string> kept = lines_of(dir / "log.txt.1");
    for (const auto& l : lines_of(log)) kept.push_back(l);
    // Guards the comparison below: with nothing kept, an empty tail would match an empty list.
    ASSERT_GT(kept.size(), 20u);
    // Takes as many of the newest written lines as the two files hold together. A line lost or
    // doubled at the join would shift the two lists against each other.
    std::vector<std::string> tail(written.end() - long(kept.size()), written.end());
    EXPECT_EQ(kept, tail);

    // a run that starts on a file already at the cap moves it aside first
    eng::log_close_file();
    // With its newline the file is 1501 bytes, above the cap of 1000 still in force. It is moved
    // whole, not cut down to the cap.
    std::string big(1500, 'x');
    std::ofstream(log, std::ios::trunc) << big << "\n";
    eng::log_open_file(log.string());
    eng::log("fresh");
    EXPECT_EQ(lines_of(log), std::vector<std::string>{"fresh"});
    EXPECT_EQ(lines_of(dir / "log.txt.1"), std::vector<std::string>{big}) << "the previous file is the one moved";
}

TEST_F(EngineLog, AFileTheFolderCannotHoldIsSaidOnce) {
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {(dir / "no-such-folder" / "log.txt").string(), "cannot be opened"},
        {"/dev/full", "cannot be written"}, // every write fails: a full disk
    };
    for (const auto& c : cases) {
        // The device file does not exist on every platform, so its case is skipped where it is
        // missing.
        if (c.path == "/dev/full" && !fs::exists("/dev/full")) continue;
        eng::log_clear_captured();
        eng::log_set_quiet(false);
        ::testing::internal::CaptureStderr();
        eng::log_open_file(c.path);
        for (int i = 0; i < 5; ++i) eng::log("line " + std::to_string(i));
        std::string err = ::testing::internal::GetCapturedStderr();
        eng::log_set_quiet(true);
        EXPECT_EQ(captured_with(c.says), 1) << c.path;
        // Verbose is off, so the five plain lines stay out of stderr and the single newline
        // counted here belongs to the error report.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.path << ": " << err;
        EXPECT_NE(err.find(c.path), std::string::npos) << err;
        // The last line still reaches the capture, so a failed file does not stop the rest of the
        // log.
        EXPECT_EQ(captured_with("line 4"), 1) << "the run goes on";
    }
}

} // namespace
