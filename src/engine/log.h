#pragma once
// Plain UTF-8 log lines: stderr and "log.txt" in the data folder. Tests capture lines.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

void log(std::string_view line);
void log_error(std::string_view line);

// The log file is opened once the data folder is known; before that only stderr.
void log_open_file(const std::string& path);
void log_close_file();
void log_set_quiet(bool quiet); // stderr off (tests); capture and file stay on

// Lines since the last clear, for tests.
void log_capture(bool on);
const std::vector<std::string>& log_captured();
void log_clear_captured();
bool log_contains(std::string_view needle);

} // namespace eng
