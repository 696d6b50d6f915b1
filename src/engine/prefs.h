#pragma once
// The preferences store: small typed values kept in one SQLite file in the data folder.
// Reads come from an in-memory copy loaded at open. Sets made between begin_frame() and
// end_frame() are stored together in one transaction at the end of the frame (the game writes
// gold and hit points on every hit: one commit a frame instead of one a set), so an abrupt end
// loses at most the frame in progress and never leaves half of one; reads within the frame see
// its sets. Sets outside a frame are stored at once.
#include <map>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class Prefs {
public:
    // How hard a set waits for the disk before it returns.
    //   Normal: the commit is handed to the kernel before the call returns, so it survives the
    //           process being killed at any point; a power cut may lose the last sets since the
    //           last checkpoint (the file itself never ends up damaged).
    //   Full:   the write-ahead log is flushed to the device at every commit; survives a power
    //           cut too, at the cost of one fsync (hundreds of microseconds) per commit.
    enum class Sync { Normal, Full };

    Prefs() = default;
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Opens or creates the store at `path` (full path of "prefs.sqlite3"). A damaged file is kept
    // aside as "<path>.damaged-<timestamp>" and a new store is started. True when a file-backed
    // store is open; false when the file could not be used and the values live in memory only
    // (the store still works for this run). Such a file (a read-only folder, a full disk) is read
    // without writing anything to it, so the player's values are there for the run, and it is
    // never written to later. ":memory:" asks for a store in memory on purpose (tests) and
    // returns true. Any earlier store is closed first; sets of an open frame are stored first.
    bool open(const std::string& path, Sync sync = Sync::Normal);
    void close();

    bool is_open() const { return open_; }
    bool in_memory() const { return in_memory_; }
    const std::string& path() const { return path_; }

    // Reading a key stored with another type converts: an int or float reads as its decimal
    // text; decimal text reads as a number when all of it parses (a float read as int truncates
    // toward zero); anything else gives the default.
    std::string get_string(std::string_view key, std::string_view def = "") const;
    int get_int(std::string_view key, int def = 0) const;
    float get_float(std::string_view key, float def = 0.0f) const;

    void set_string(std::string_view key, std::string_view value);
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);

    // Sets and removals from here to end_frame() are stored in one transaction by end_frame().
    void begin_frame() { in_frame_ = true; }
    // Stores the frame's sets; true when they are on disk (or there were none). A failed commit
    // is tried again with the next one.
    bool end_frame();
    bool in_frame() const { return in_frame_; }

    bool has(std::string_view key) const;       // an entry of any type is present
    bool has_value(std::string_view key) const; // present and not empty: what the game calls "stored"
    void remove(std::string_view key);
    void clear_all();

    // Stores the sets of an open frame and flushes everything written so far to the device (a
    // checkpoint); for the app going to the background or quitting. True on success.
    bool sync_to_disk();

private:
    struct Entry {
        char kind = 's'; // 's' string, 'i' int, 'f' float
        std::string value;
        bool on_disk = false; // false after a failed write, so the same set is tried again
    };
    enum class OpenResult { Ok, Damaged, Unusable };

    OpenResult open_file(const std::string& path, std::string* why);
    bool prepare_statements(std::string* why);
    OpenResult load_entries(std::string* why);
    void close_db(bool damaged);
    bool set_aside(const std::string& why);
    bool start_fresh_after_damage(const std::string& why);
    void fall_back_to_memory(const std::string& why);
    bool rewrite_all();
    size_t read_without_writing(const std::string& path);

    void set_entry(std::string_view key, char kind, std::string value);
    void touched(std::string_view key);
    bool flush();
    int step(sqlite3_stmt* st);
    void bind(sqlite3_stmt* st, std::string_view key, const Entry& e);
    void note_failure(int rc, const char* verb, std::string_view key);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* erase_all_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::string path_;
    Sync sync_ = Sync::Normal;
    bool open_ = false;
    bool in_memory_ = false;
    bool failing_ = false; // the last write failed; logged once until writes work again
    bool in_frame_ = false;
    bool clear_pending_ = false;                      // clear_all() not stored yet
    std::set<std::string, std::less<>> pending_;      // keys set or removed, not stored yet
    std::string last_error_;
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace eng
