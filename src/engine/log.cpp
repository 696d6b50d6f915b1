#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
struct LogState {
    std::mutex mu;
    FILE* file = nullptr;
    bool quiet = false;
    bool capture = false;
    std::vector<std::string> lines;
};
LogState& state() {
    static LogState s;
    return s;
}
void write(std::string_view prefix, std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    if (!s.quiet) std::fprintf(stderr, "%.*s%.*s\n", int(prefix.size()), prefix.data(), int(line.size()), line.data());
    if (s.file) {
        std::fprintf(s.file, "%.*s%.*s\n", int(prefix.size()), prefix.data(), int(line.size()), line.data());
        std::fflush(s.file);
    }
    if (s.capture) s.lines.emplace_back(std::string(prefix) + std::string(line));
}
} // namespace

void log(std::string_view line) { write("", line); }
void log_error(std::string_view line) { write("error: ", line); }

void log_open_file(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
}
void log_close_file() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}
void log_set_quiet(bool quiet) { state().quiet = quiet; }
void log_capture(bool on) { state().capture = on; }
const std::vector<std::string>& log_captured() { return state().lines; }
void log_clear_captured() { state().lines.clear(); }
bool log_contains(std::string_view needle) {
    for (auto& l : state().lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

} // namespace eng
