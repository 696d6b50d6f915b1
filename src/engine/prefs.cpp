#include "engine/prefs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include <sqlite3.h>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

const char* kind_name(char k) {
    switch (k) {
    case 'i': return "int";
    case 'f': return "float";
    default: return "string";
    }
}

std::optional<float> parse_float(std::string_view s) {
    float v = 0.0f;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Whole decimal text, else a float text truncated toward zero when it fits.
std::optional<int> parse_int(std::string_view s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return v;
    auto f = parse_float(s);
    if (!f || !std::isfinite(*f) || *f < -2147483648.0f || *f >= 2147483648.0f) return std::nullopt;
    return static_cast<int>(*f);
}

std::string float_text(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v); // shortest text that reads back exactly
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string stamp_now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool is_damage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs a statement with no parameters to its end; the first column of the first row goes to `first`.
int query(sqlite3* db, const char* sql, std::string* first = nullptr) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool got = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (first && !got) {
            auto* txt = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            *first = txt ? txt : "";
            got = true;
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

constexpr std::string_view kMemoryPath = ":memory:";
const char* const kFileSuffixes[] = {"", "-wal", "-shm", "-journal"};

} // namespace

Prefs::~Prefs() { close(); }

bool Prefs::open(const std::string& path, Sync sync) {
    close();
    path_ = path;
    pending_.clear();
    clear_pending_ = false;
    sync_ = sync;
    open_ = true;
    if (path == kMemoryPath) { // asked for on purpose (tests, tools): nothing to report
        in_memory_ = true;
        return true;
    }
    std::string why;
    switch (open_file(path, &why)) {
    case OpenResult::Ok: return true;
    case OpenResult::Damaged:
        entries_.clear(); // nothing read from a damaged file is trusted
        return start_fresh_after_damage(why);
    case OpenResult::Unusable: break;
    }
    close_db(false);
    in_memory_ = true;
    // Starting the player from zero over a file that only could not be written would lose
    // everything at the next successful save: keep what it holds, and never write to it.
    size_t kept = entries_.empty() ? read_without_writing(path) : entries_.size();
    if (kept > 0)
        log_error("prefs: cannot write " + path_ + " (" + why + "); its " + std::to_string(kept) +
                  " values are kept in memory for this run only, read-only, and the file is left as it is");
    else
        log_error("prefs: cannot use " + path_ + " (" + why + "); settings are kept in memory for this run only");
    return false;
}

// Opens the file for reading only (then as immutable, which needs neither the log nor its index
// next to it) and loads its values. Nothing is created or written.
size_t Prefs::read_without_writing(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    const std::string tries[] = {uri + "?mode=ro", uri + "?mode=ro&immutable=1"};
    for (const std::string& t : tries) {
        if (sqlite3_open_v2(t.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            std::string why;
            entries_.clear();
            bool ok = load_entries(&why) == OpenResult::Ok;
            close_db(false);
            if (ok) return entries_.size();
        } else {
            close_db(false);
        }
    }
    entries_.clear();
    return 0;
}

void Prefs::close() {
    if (db_) flush();
    close_db(false);
    entries_.clear();
    open_ = false;
    in_memory_ = false;
    failing_ = false;
    in_frame_ = false;
    pending_.clear();
    clear_pending_ = false;
}

Prefs::OpenResult Prefs::open_file(const std::string& path, std::string* why) {
    auto fail = [&](int rc) {
        *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        bool damaged = is_damage(rc);
        close_db(damaged);
        return damaged ? OpenResult::Damaged : OpenResult::Unusable;
    };
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 1000);

    if (sqlite3_db_readonly(db_, "main") == 1) {
        // Keep what can be read so the player's progress shows; nothing can be stored.
        if (prepare_statements(why)) load_entries(why);
        *why = "the file is read-only";
        close_db(false);
        return OpenResult::Unusable;
    }

    // Everything that could find the file damaged or foreign runs before the switch to the
    // write-ahead log, which rewrites the header of a file in another journal mode.
    std::string check;
    if ((rc = query(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        *why = "integrity check: " + check;
        close_db(true);
        return OpenResult::Damaged;
    }
    rc = query(db_, sync_ == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return fail(rc);
    // Small pages for a small store: each set appends one page to the log, and a checkpoint
    // has to flush every page appended since the last one. Takes effect on a new file only.
    query(db_, "PRAGMA page_size=1024");
    rc = query(db_, "CREATE TABLE IF NOT EXISTS prefs("
                    "key TEXT PRIMARY KEY, type TEXT NOT NULL, value TEXT NOT NULL)");
    if (rc != SQLITE_OK) return fail(rc);
    if (!prepare_statements(why)) {
        // A database whose "prefs" table has another shape is not our store: treat it as damaged.
        int err = sqlite3_errcode(db_);
        bool foreign = (err & 0xff) == SQLITE_ERROR || is_damage(err);
        close_db(foreign);
        return foreign ? OpenResult::Damaged : OpenResult::Unusable;
    }
    std::string mode;
    if ((rc = query(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
    if (mode != "wal") log("prefs: write-ahead log not available for " + path + ", using a rollback journal");
    // A checkpoint runs inside some set and waits for the disk twice; checkpointing every 250
    // sets keeps that pause near a millisecond instead of tens of them with the default 1000
    // pages of 4 KiB, and bounds what a power cut can take under Sync::Normal.
    query(db_, "PRAGMA wal_autocheckpoint=250");

    OpenResult r = load_entries(why);
    if (r != OpenResult::Ok) close_db(r == OpenResult::Damaged);
    return r;
}

bool Prefs::prepare_statements(std::string* why) {
    struct Item {
        sqlite3_stmt** st;
        const char* sql;
    };
    const Item items[] = {
        {&upsert_, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        {&erase_all_, "DELETE FROM prefs"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& it : items) {
        if (sqlite3_prepare_v3(db_, it.sql, -1, SQLITE_PREPARE_PERSISTENT, it.st, nullptr) != SQLITE_OK) {
            *why = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

Prefs::OpenResult Prefs::load_entries(std::string* why) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto text = [&](int col) {
                auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
                return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
            };
            std::string type = text(1);
            Entry e;
            e.kind = type == "int" ? 'i' : type == "float" ? 'f' : 's';
            e.value = text(2);
            e.on_disk = true;
            entries_.try_emplace(text(0), std::move(e)); // what this run holds already wins
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) *why = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (rc == SQLITE_OK) return OpenResult::Ok;
    return is_damage(rc) ? OpenResult::Damaged : OpenResult::Unusable;
}

void Prefs::close_db(bool damaged) {
    for (auto** st : {&upsert_, &erase_, &erase_all_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (!db_) return;
    // A damaged file is left exactly as found: no checkpoint of its log into it on close.
    if (damaged) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Prefs::set_aside(const std::string& why) {
    std::error_code ec;
    const std::string base = ".damaged-" + stamp_now();
    std::string suffix = base;
    auto taken = [&](const std::string& sfx) {
        for (const char* f : kFileSuffixes)
            if (fs::exists(path_ + f + sfx, ec)) return true;
        return false;
    };
    for (int n = 2; taken(suffix); ++n) suffix = base + "-" + std::to_string(n);

    for (const char* f : kFileSuffixes) {
        const std::string from = path_ + f;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, from + suffix, ec);
        if (ec) {
            // Starting over next to a stale log would replay it into the new file, and deleting
            // anything of the player's is not an option: stay in memory instead.
            log_error("prefs: " + path_ + " is damaged (" + why + ") and could not be moved aside (" +
                      from + ": " + ec.message() + "); settings are kept in memory for this run only");
            return false;
        }
    }
    log_error("prefs: " + path_ + " is damaged (" + why + "); kept aside as " + path_ + suffix +
              ", starting a new store");
    return true;
}

bool Prefs::start_fresh_after_damage(const std::string& why) {
    close_db(true);
    if (!set_aside(why)) {
        in_memory_ = true;
        return false;
    }
    // Whatever this run still holds in memory goes into the new file. Entries stay where they
    // are (a set in progress holds an iterator to one).
    std::string why2;
    if (open_file(path_, &why2) != OpenResult::Ok) {
        fall_back_to_memory(why2);
        return false;
    }
    return entries_.empty() || rewrite_all();
}

void Prefs::fall_back_to_memory(const std::string& why) {
    close_db(false);
    in_memory_ = true;
    log_error("prefs: cannot use " + path_ + " (" + why + "); settings are kept in memory for this run only");
}

bool Prefs::rewrite_all() {
    if (!db_) return false;
    bool ok = step(begin_) == SQLITE_DONE;
    for (auto it = entries_.begin(); ok && it != entries_.end(); ++it) {
        bind(upsert_, it->first, it->second);
        ok = step(upsert_) == SQLITE_DONE;
    }
    ok = ok && step(commit_) == SQLITE_DONE;
    if (!ok) {
        note_failure(sqlite3_errcode(db_), "store the settings", "");
        step(rollback_);
    }
    for (auto& [k, e] : entries_) e.on_disk = ok;
    if (ok) {
        pending_.clear();
        clear_pending_ = false;
    }
    return ok;
}

int Prefs::step(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) last_error_ = sqlite3_errmsg(db_);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc;
}

void Prefs::bind(sqlite3_stmt* st, std::string_view key, const Entry& e) {
    // The strings outlive the step that follows, so SQLite need not copy them.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, kind_name(e.kind), -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, e.value.data(), static_cast<int>(e.value.size()), SQLITE_STATIC);
}

// Stores every key set or removed since the last commit in one transaction.
bool Prefs::flush() {
    if (!db_) {
        pending_.clear();
        clear_pending_ = false;
        return in_memory_ && path_ == kMemoryPath;
    }
    if (pending_.empty() && !clear_pending_) return true;
    int rc = step(begin_);
    bool ok = rc == SQLITE_DONE;
    if (ok && clear_pending_) ok = (rc = step(erase_all_)) == SQLITE_DONE;
    std::string_view failed_key;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        auto e = entries_.find(*it);
        if (e != entries_.end()) {
            bind(upsert_, e->first, e->second);
            rc = step(upsert_);
        } else {
            sqlite3_bind_text(erase_, 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
            rc = step(erase_);
        }
        ok = rc == SQLITE_DONE;
        if (!ok) failed_key = *it;
    }
    if (ok) ok = (rc = step(commit_)) == SQLITE_DONE;
    if (!ok) {
        const std::string err = last_error_;
        if (sqlite3_get_autocommit(db_) == 0) step(rollback_);
        last_error_ = err;
        // entries stay where they are (a set in progress holds an iterator to one)
        if (is_damage(rc)) return start_fresh_after_damage(err);
        note_failure(rc, "store", failed_key);
        return false;
    }
    for (const auto& k : pending_)
        if (auto e = entries_.find(k); e != entries_.end()) e->second.on_disk = true;
    pending_.clear();
    clear_pending_ = false;
    if (failing_) {
        failing_ = false;
        log("prefs: settings are stored again in " + path_);
    }
    return true;
}

void Prefs::touched(std::string_view key) {
    if (!db_) return;
    pending_.emplace(key);
    if (!in_frame_) flush();
}

bool Prefs::end_frame() {
    in_frame_ = false;
    return flush();
}

void Prefs::note_failure(int rc, const char* verb, std::string_view key) {
    if (failing_) return; // one line per outage, not one per hit
    failing_ = true;
    std::string what = verb;
    if (!key.empty()) what += " \"" + std::string(key) + "\"";
    log_error("prefs: could not " + what + " in " + path_ + ": " +
              (last_error_.empty() ? std::string(sqlite3_errstr(rc)) : last_error_) +
              " (kept in memory; further failures are not logged until a write works)");
}

void Prefs::set_entry(std::string_view key, char kind, std::string value) {
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.on_disk && it->second.kind == kind && it->second.value == value)
        return; // already stored exactly so
    if (it == entries_.end()) it = entries_.emplace(std::string(key), Entry{}).first;
    it->second.kind = kind;
    it->second.value = std::move(value);
    it->second.on_disk = false;
    touched(it->first);
}

void Prefs::set_string(std::string_view key, std::string_view value) { set_entry(key, 's', std::string(value)); }
void Prefs::set_int(std::string_view key, int value) { set_entry(key, 'i', std::to_string(value)); }
void Prefs::set_float(std::string_view key, float value) { set_entry(key, 'f', float_text(value)); }

std::string Prefs::get_string(std::string_view key, std::string_view def) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string(def) : it->second.value;
}

int Prefs::get_int(std::string_view key, int def) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return def;
    return parse_int(it->second.value).value_or(def);
}

float Prefs::get_float(std::string_view key, float def) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return def;
    return parse_float(it->second.value).value_or(def);
}

bool Prefs::has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

bool Prefs::has_value(std::string_view key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && !it->second.value.empty();
}

void Prefs::remove(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    const std::string name = it->first;
    entries_.erase(it); // first, so a recovery from damage does not bring it back
    touched(name);
}

void Prefs::clear_all() {
    entries_.clear();
    if (!db_) return;
    pending_.clear();
    clear_pending_ = true;
    if (!in_frame_) flush();
}

bool Prefs::sync_to_disk() {
    if (!db_) return false;
    if (!flush()) return false;
    int rc = query(db_, "PRAGMA wal_checkpoint(PASSIVE)");
    if (rc == SQLITE_OK) return true;
    last_error_ = sqlite3_errmsg(db_);
    if (is_damage(rc)) start_fresh_after_damage(last_error_);
    else note_failure(rc, "flush the settings", "");
    return false;
}

} // namespace eng
