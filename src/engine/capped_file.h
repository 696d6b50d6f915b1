#pragma once
// A text file that lines are appended to, each written through at once, that never grows past
// a limit: the line that would pass it first turns the file into "<path>.1" (the one previous
// file kept) and starts a new one. Used by the log and by the analytics record.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace eng {

class CappedFile {
public:
    CappedFile() = default;
    ~CappedFile() { close(); }
    CappedFile(const CappedFile&) = delete;
    CappedFile& operator=(const CappedFile&) = delete;

    // Opens for appending; a file already at or past the limit is turned over first. False
    // (closed, `error()` set) when it cannot be opened.
    bool open(const std::string& path, uint64_t limit);
    // Writes head + tail + "\n" and flushes it. False (closed, `error()` set) when that fails;
    // the next open may try again.
    bool append(std::string_view head, std::string_view tail = {});
    void close();

    bool is_open() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    uint64_t size() const { return size_; }
    void set_limit(uint64_t bytes) { limit_ = bytes; }
    int error() const { return error_; } // errno of the last failure

private:
    bool reopen(const char* mode);
    void rotate();

    FILE* file_ = nullptr;
    std::string path_;
    uint64_t size_ = 0;
    uint64_t limit_ = UINT64_MAX;
    int error_ = 0;
};

} // namespace eng
