/*
 * Keeps encrypted JSON texts as files in one folder. A load checks the name and key, reads the
 * bytes, lets decode_save_bytes decrypt and check them, and sorts the outcome into Loaded, Missing
 * or Damaged. A damaged file is moved aside by KeepAside; if that fails, its name goes into
 * stuck_, and ForceSaveJson must move it successfully before writing there. Saves encrypt first
 * and then go through WriteAtomically. RSAEncryption::key has to be loaded before either direction
 * works.
 */
#include "core/WriteReadDJsonData.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/paths.h"
#include "engine/world.h"

namespace {

// Built with an empty folder, so PathOf asks eng::data_dir() on each call instead of fixing the
// path during static initialisation.
WriteReadDJsonData g_store;
// Shared by all stores, and it stays armed until FailWriteAtForTests sets it back to None.
std::atomic<WriteReadDJsonData::WriteStep> g_fail_at{WriteReadDJsonData::WriteStep::None};

std::string errno_text(int e) {
    return std::strerror(e);
}

bool valid_key_loaded() {
    return RSAEncryption::key.size() == 32;
}

// Sets errno as a failed system call would, because the error paths in WriteAtomically build their
// message from it.
bool injected(WriteReadDJsonData::WriteStep step) {
    if (g_fail_at.load() != step) return false;
    errno = EIO;
    return true;
}

// Save names are plain file names chosen by the code; anything that could leave the folder is refused.
bool plain_name(const std::string& name) {
    // An embedded NUL is refused because c_str() would end the path there and address a different
    // file.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

// lstat does not follow links, so a dangling symbolic link still counts as something occupying the
// name.
bool exists_no_follow(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Rename that never replaces an existing file; EEXIST when `to` is taken.
int rename_no_replace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the flag: the game is single-threaded, so check then rename.
    if (exists_no_follow(to)) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

} // namespace

WriteReadDJsonData* WriteReadDJsonData::_instance = &g_store;

DecodedSave decode_save_bytes(std::string_view bytes, std::string_view key, jsonmap::Json* parsed) {
    // The mark is not white space, so it must go before trim; a file holding only the mark then
    // counts as Empty.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::string line = trim(bytes);
    if (line.empty()) return {DecodedSave::Kind::Empty, {}};
    CipherError err = CipherError::None;
    auto json = RSAEncryption::Decipher(line, key, &err);
    if (!json) return {DecodedSave::Kind::Damaged, cipher_error_text(err)};
    // With no `parsed` to fill, accept only checks the syntax, and a real parse runs just on
    // failure, to obtain the reason.
    if (parsed) {
        std::string why;
        if (!jsonmap::detail::parse(*json, parsed, &why)) return {DecodedSave::Kind::Damaged, why};
    } else if (!jsonmap::Json::accept(*json)) {
        std::string why;
        jsonmap::Json ignored;
        jsonmap::detail::parse(*json, &ignored, &why);
        return {DecodedSave::Kind::Damaged, why.empty() ? "decrypts to text that is not JSON" : why};
    }
    return {DecodedSave::Kind::Text, std::move(*json)};
}

WriteReadDJsonData::WriteReadDJsonData(std::string folder, Clock now)
    : folder_(std::move(folder)), now_(std::move(now)) {}

void WriteReadDJsonData::FailWriteAtForTests(WriteStep step) {
    g_fail_at.store(step);
}

std::string WriteReadDJsonData::PathOf(const std::string& name) const {
    return (folder_.empty() ? eng::data_dir() : folder_) + "/" + name;
}

// Creates, writes, flushes and closes a temporary file, then renames it over the target. Until the
// rename succeeds the target is untouched, and a failure removes the temporary file.
bool WriteReadDJsonData::WriteAtomically(const std::string& path, std::string_view bytes, std::string* why) {
    auto fail = [&](const std::string& what, int e) {
        if (why) *why = what + ": " + errno_text(e);
        return false;
    };
    auto slash = path.rfind('/');
    // "/a/b.json" gives "/a", "/b.json" gives "/", and "b.json" gives ".".
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));

    // It sits beside the target because rename cannot cross file systems. mkostemp overwrites the
    // X's in place, so tmp holds the real name afterwards.
    std::string tmp = path + ".tmp-XXXXXX";
    int fd = injected(WriteStep::Open) ? -1 : ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot create a temporary file in " + dir, errno);
    auto abandon = [&](const std::string& what) {
        // Saved first, since close and unlink may change errno before the message is built.
        int e = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return fail(what, e);
    };

    // The replacement keeps the old file's permissions; a new file is private to the player.
    struct stat old;
    // The rename brings the new file's mode with it, so the old one is copied first; the mask
    // drops the file-type bits. Without an old file, mkostemp's owner-only mode remains.
    if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop advances by n; an interrupted call is
        // simply repeated.
        ssize_t n = injected(WriteStep::Write) ? -1 : ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write " + tmp);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a power loss could leave the name
    // pointing at incomplete contents.
    if (injected(WriteStep::Sync) || ::fsync(fd) != 0) return abandon("cannot flush " + tmp);
    int closed = ::close(fd);
    // Cleared even when close failed, so abandon does not close the same descriptor again.
    fd = -1;
    if (closed != 0) return abandon("cannot close " + tmp);
    if (injected(WriteStep::Rename) || ::rename(tmp.c_str(), path.c_str()) != 0)
        return abandon("cannot replace " + path);

    // A run killed mid-write leaves its temporary file behind; it never held a complete state
    // (the rename is what completes one), so the next good write clears those away.
    {
        // For "PassedPlanet.json" this matches names starting "PassedPlanet.json.tmp-". The rename
        // has already consumed this call's own temporary file, and errors here do not change the
        // result.
        std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp-";
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
             it.increment(ec))
            if (it->path().filename().string().rfind(prefix, 0) == 0) std::filesystem::remove(it->path(), ec);
    }

    // Make the rename itself durable. The new file is in place whatever happens here.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        // EINVAL is ignored because some file systems do not support flushing a folder.
        if (::fsync(dfd) != 0 && errno != EINVAL)
            eng::log_error("cannot flush folder " + dir + ": " + errno_text(errno));
        ::close(dfd);
    }
    return true;
}

bool WriteReadDJsonData::KeepAside(const std::string& name, std::string* aside) {
    std::string path = PathOf(name);
    std::time_t t = static_cast<std::time_t>(now_ ? now_() : eng::world().wall.now());
    std::tm local{};
    ::localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + ".damaged-" + stamp;
    // Tries the plain stamp, then "-1" up to "-999". Only a taken name moves on to the next;
    // another error ends the search, and *aside then carries the reason instead of a name.
    for (int i = 0; i < 1000; ++i) {
        std::string candidate = i == 0 ? base : base + "-" + std::to_string(i);
        if (rename_no_replace(path, candidate) == 0) {
            *aside = candidate;
            return true;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) {
            *aside = errno_text(errno);
            return false;
        }
    }
    *aside = "too many damaged copies already";
    return false;
}

// Records whether the file could be moved: stuck_ holds the name exactly when it is still in
// place. LoadRecord also comes here when valid JSON does not fit its record.
LoadResult WriteReadDJsonData::Damaged(const std::string& name, const std::string& reason, std::string* why) {
    if (why) *why = reason;
    std::string path = PathOf(name);
    std::string aside;
    if (KeepAside(name, &aside)) {
        stuck_.erase(name);
        eng::log_error("damaged save file " + path + " (" + reason + "), kept aside as " + aside);
    } else {
        stuck_.insert(name);
        eng::log_error("damaged save file " + path + " (" + reason + "), cannot move it aside (" + aside +
                       "), it will not be overwritten");
    }
    return LoadResult::Damaged;
}

LoadResult WriteReadDJsonData::Load(const std::string& name, std::string* json, std::string* why) {
    return LoadImpl(name, json, nullptr, why);
}

LoadResult WriteReadDJsonData::LoadImpl(const std::string& name, std::string* json, jsonmap::Json* parsed,
                                        std::string* why) {
    if (why) why->clear();
    // With both folders empty, PathOf would yield "/" plus the name, a path in the root folder.
    if (!plain_name(name) || (folder_.empty() && eng::data_dir().empty())) {
        eng::log_error("cannot load save file \"" + name + "\": not a file name in the data folder");
        return LoadResult::Missing;
    }
    if (!valid_key_loaded()) {
        // A setup fault, not the file's: leave the file alone (saves are refused as well).
        eng::log_error("cannot load " + name + ": no save key loaded");
        return LoadResult::Missing;
    }
    std::string path = PathOf(name);
    if (!exists_no_follow(path)) {
        // Nothing is left to protect under this name, so later saves may write it again.
        stuck_.erase(name);
        eng::log("文件不存在");
        return LoadResult::Missing;
    }
    struct stat st;
    // stat follows links, so a link to a folder is caught as well.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Damaged(name, "a folder, not a file", why);
    // Cleared so an earlier failure's code is not reported; EIO stands in when the read leaves
    // none.
    errno = 0;
    auto bytes = eng::read_file(path);
    if (!bytes) return Damaged(name, "cannot be read: " + errno_text(errno ? errno : EIO), why);
    DecodedSave d = decode_save_bytes(*bytes, RSAEncryption::key, parsed);
    switch (d.kind) {
    case DecodedSave::Kind::Empty:
        // An empty file holds nothing worth keeping, so it is left in place and the next save may
        // replace it.
        stuck_.erase(name);
        eng::log(name + "文件内无数据");
        return LoadResult::Missing;
    case DecodedSave::Kind::Damaged:
        return Damaged(name, d.text, why);
    case DecodedSave::Kind::Text:
        break;
    }
    stuck_.erase(name);
    // A record load says so once the record has been filled (LoadRecord).
    if (!parsed) eng::log(name + "数据读取成功");
    if (json) *json = std::move(d.text);
    return LoadResult::Loaded;
}

std::optional<std::string> WriteReadDJsonData::LoadJsonFromFile(const std::string& name) {
    std::string json;
    if (Load(name, &json) != LoadResult::Loaded) return std::nullopt;
    return json;
}

bool WriteReadDJsonData::ForceSaveJson(std::string_view json, const std::string& name) {
    if (!plain_name(name) || (folder_.empty() && eng::data_dir().empty())) {
        eng::log_error("cannot save \"" + name + "\": not a file name in the data folder");
        return false;
    }
    std::string path = PathOf(name);
    // Retries the move that failed during loading, as the obstacle may be gone; if it still fails,
    // the save is refused and the damaged file stays.
    if (stuck_.count(name)) {
        std::string aside;
        if (!KeepAside(name, &aside)) {
            eng::log_error("保存文件失败:" + path +
                           " (a damaged file there could not be moved aside: " + aside + ")");
            return false;
        }
        stuck_.erase(name);
        eng::log_error("damaged save file " + path + " kept aside as " + aside);
    }
    // Encryption comes before WriteAtomically, so a missing key or oversized text fails without
    // creating a temporary file.
    auto enc = RSAEncryption::Encrypt(json);
    if (!enc) {
        eng::log_error("保存文件失败:" + path + " (" +
                       (valid_key_loaded() ? "text too large" : "no save key loaded") + ")");
        return false;
    }
    std::string why;
    if (!WriteAtomically(path, *enc, &why)) {
        eng::log_error("保存文件失败:" + path + " (" + why + ")");
        return false;
    }
    eng::log("保存文件成功:" + path);
    return true;
}
