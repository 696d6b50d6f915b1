/*
 * Sends each line to stderr, the open log file and a captured list, as the flags in one shared
 * state decide. The public log calls pass through write(), which takes the mutex; emit and the
 * file helpers run with it already held and must not take it again. A file failure closes the file
 * and is reported through emit, with the file left out for that message.
 */
#include "engine/log.h"

#include "engine/capped_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace eng {
namespace {

enum class Level { Info, Warning, Error };

struct LogState {
    std::mutex mu;
    CappedFile file;
    uint64_t limit = kLogFileLimit;
    bool file_trouble_said = false;
    bool quiet = false;
    bool verbose = false;
    bool capture = false;
    std::vector<std::string> lines;
};
LogState& state() {
    static LogState s;
    return s;
}

// Declared early because emit and file_trouble reach each other.
void emit(LogState& s, Level level, std::string_view prefix, std::string_view line, bool to_file);

// Once per opened file, so a full disk does not turn every line into a complaint.
void file_trouble(LogState& s, const char* what) {
    // Closing comes first so that later lines skip the file; the message below still needs path()
    // and error() after it.
    s.file.close();
    if (s.file_trouble_said) return;
    s.file_trouble_said = true;
    std::string msg = std::string("the log file ") + s.file.path() + " " + what + " (" + std::strerror(s.file.error()) +
                      "); this run's log goes on without it (--verbose shows every line here)";
    // Calling log_error here would lock the mutex a second time on the same thread.
    emit(s, Level::Error, "error: ", msg, false);
}

void write_file_locked(LogState& s, std::string_view prefix, std::string_view line) {
    if (!s.file.is_open()) return;
    if (!s.file.append(prefix, line)) file_trouble(s, "cannot be written");
}

void emit(LogState& s, Level level, std::string_view prefix, std::string_view line, bool to_file) {
    // Quiet wins over verbose. The views need not end in a zero byte, hence the explicit lengths.
    if (!s.quiet && (level != Level::Info || s.verbose))
        std::fprintf(stderr, "%.*s%.*s\n", int(prefix.size()), prefix.data(), int(line.size()), line.data());
    if (to_file) write_file_locked(s, prefix, line);
    // Capture comes last, so a line whose file write fails is listed after the complaint it
    // caused.
    if (s.capture) s.lines.emplace_back(std::string(prefix) + std::string(line));
}

void write(Level level, std::string_view prefix, std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    emit(s, level, prefix, line, true);
}

} // namespace

void log(std::string_view line) { write(Level::Info, "", line); }
void log_warning(std::string_view line) { write(Level::Warning, "warning: ", line); }
void log_error(std::string_view line) { write(Level::Error, "error: ", line); }

void log_open_file(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    // Cleared before opening, since a failed open reports through the same flag.
    s.file_trouble_said = false;
    if (!s.file.open(path, s.limit)) file_trouble(s, "cannot be opened");
}
void log_close_file() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    s.file.close();
}
void log_set_file_limit(uint64_t bytes) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    s.limit = bytes;
    s.file.set_limit(bytes);
}
void log_set_quiet(bool quiet) { state().quiet = quiet; }
void log_set_verbose(bool verbose) { state().verbose = verbose; }
void log_capture(bool on) { state().capture = on; }
const std::vector<std::string>& log_captured() { return state().lines; }
void log_clear_captured() { state().lines.clear(); }
bool log_contains(std::string_view needle) {
    for (auto& l : state().lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

} // namespace eng
