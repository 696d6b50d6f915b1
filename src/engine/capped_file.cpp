/*
 * Every open goes through reopen, which takes the starting size from the file itself; append then
 * adds its own bytes and rotates first when a line would not fit. A failed open or write leaves
 * the file closed, so appends return false until open succeeds.
 */
#include "engine/capped_file.h"

#include <sys/stat.h>

#include <cerrno>

namespace eng {

bool CappedFile::reopen(const char* mode) {
    close();
    file_ = std::fopen(path_.c_str(), mode);
    if (!file_) {
        error_ = errno ? errno : EIO;
        return false;
    }
    struct stat st {};
    size_ = fstat(fileno(file_), &st) == 0 ? uint64_t(st.st_size) : 0;
    return true;
}

// A folder that refuses the rename still keeps the limit: the file starts over.
void CappedFile::rotate() {
    close();
    std::rename(path_.c_str(), (path_ + ".1").c_str());
    reopen("w");
}

bool CappedFile::open(const std::string& path, uint64_t limit) {
    path_ = path;
    limit_ = limit;
    if (!reopen("a")) return false;
    if (size_ >= limit_) rotate();
    return is_open();
}

bool CappedFile::append(std::string_view head, std::string_view tail) {
    if (!file_) return false;
    uint64_t bytes = head.size() + tail.size() + 1;
    // With limit 100 and size 90, nine characters plus the newline still fit, ten rotate. An empty
    // file takes even an overlong line, since rotating would gain nothing.
    if (size_ > 0 && size_ + bytes > limit_) {
        rotate();
        if (!file_) return false;
    }
    errno = 0;
    bool ok = std::fprintf(file_, "%.*s%.*s\n", int(head.size()), head.data(), int(tail.size()), tail.data()) >= 0;
    // The flush stands left of && so it runs even after a failed print.
    ok = std::fflush(file_) == 0 && ok;
    if (!ok) {
        error_ = errno ? errno : EIO;
        close();
        return false;
    }
    size_ += bytes;
    return true;
}

void CappedFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

} // namespace eng
