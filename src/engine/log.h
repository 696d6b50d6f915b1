#pragma once
// Plain UTF-8 log lines. Every line goes to "log.txt" in the data folder; warnings and errors
// also go to stderr, and every line does when verbose. Tests capture lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

void log(std::string_view line);         // progress: the file (stderr only when verbose)
void log_warning(std::string_view line); // "warning: " + line, also on stderr
void log_error(std::string_view line);   // "error: " + line, also on stderr

// The log file is opened once the data folder is known; before that lines reach stderr by
// the rules above. A file at or past the limit becomes "<path>.1" (the one previous file
// kept) and a new one starts; the same happens when a run writes past the limit. A file that
// cannot be opened or written is said once on stderr, and the run goes on without it.
inline constexpr uint64_t kLogFileLimit = 4u << 20;
void log_open_file(const std::string& path);
void log_close_file();
void log_set_file_limit(uint64_t bytes); // tests
void log_set_quiet(bool quiet);     // stderr off (tests); capture and file stay on
void log_set_verbose(bool verbose); // every line on stderr too

// Lines since the last clear, for tests.
void log_capture(bool on);
const std::vector<std::string>& log_captured();
void log_clear_captured();
bool log_contains(std::string_view needle);

} // namespace eng
