#pragma once
// The save-file store: one encrypted JSON text per manager in the data folder, read and written
// whole.
//
// A write never loses the old file: the new text goes to a temporary file in the same folder,
// is flushed to disk, and only then renamed over the old one.
// A file that cannot be read, decoded, decrypted or parsed is never overwritten: it is moved
// aside as "<name>.damaged-YYYYmmdd-HHMMSS" (local time, "-1", "-2"... if that exists), one log
// line names it and the reason, and the manager starts from its initial state.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/RSAEncryption.h"
#include "core/json_map.h"
#include "engine/log.h"

// Every save file of the game, by owner: missiles, skills, chests, overlord, galaxy map, timed
// buffs, event offers, events in progress, used planet looks.
inline constexpr const char* kGameSaveFiles[] = {
    "DFJsonData.json",
    "SkillJsonData.json",
    "ChestJsonData.json",
    "OverlordJsonData.json",
    "GalaxyMapJsonData.json",
    "EventJsonData.json",
    "EventActionDataJsonData.json",
    "EventCompleteDataJsonData.json",
    "PassedPlanet.json",
};

enum class LoadResult {
    Loaded,  // the text (or record) is there
    Missing, // no file, or an empty one: a fresh start for that manager
    Damaged, // something was there but unusable; it has been kept aside (see above)
};

// What a file's bytes hold, without touching the file: shared by the store and the save tool.
struct DecodedSave {
    enum class Kind { Text, Empty, Damaged } kind = Kind::Empty;
    std::string text; // the JSON text for Text; the reason for Damaged
};
// Skips a leading UTF-8 byte-order mark; white space around the Base64 line is allowed.
// With `parsed`, the JSON is also handed back parsed (saves a second parse).
DecodedSave decode_save_bytes(std::string_view bytes, std::string_view key, jsonmap::Json* parsed = nullptr);

class WriteReadDJsonData {
  public:
    // Seconds since 1970 UTC.
    using Clock = std::function<int64_t()>;

    // The game's store, over eng::data_dir().
    static WriteReadDJsonData* _instance;

    // `folder` empty means eng::data_dir() at the time of each call. `now` stamps the names of
    // damaged files; empty means the engine's wall clock.
    explicit WriteReadDJsonData(std::string folder = {}, Clock now = {});

    // Encrypts the text and replaces the file atomically; logs "保存文件成功:" + the full path.
    // False (with an error line) when it could not: the old file is then untouched.
    bool ForceSaveJson(std::string_view json, const std::string& name);

    // The decrypted text, or nothing (missing, empty or damaged: see Load).
    std::optional<std::string> LoadJsonFromFile(const std::string& name);

    // The same with the reason told apart; *why gets the damage reason.
    LoadResult Load(const std::string& name, std::string* json, std::string* why = nullptr);

    // Load + parse into `record`, which is changed only when everything fitted. A file that
    // decrypts but does not fit the record counts as damaged and is kept aside too.
    template <class T> LoadResult LoadRecord(const std::string& name, T& record, std::string* why = nullptr);

    // Serialises, logs "SAVE DATA:" + the JSON (as every manager's save does) and writes.
    template <class T> bool SaveRecord(const T& record, const std::string& name);

    std::string PathOf(const std::string& name) const;

    // Writes `bytes` to `path` through a temporary file in the same folder, fsync of the file,
    // rename, fsync of the folder. False with *why when the old file was left as it was.
    static bool WriteAtomically(const std::string& path, std::string_view bytes, std::string* why);

    // Test hook: fail the atomic write at one step, to show the old file survives.
    enum class WriteStep { None, Open, Write, Sync, Rename };
    static void FailWriteAtForTests(WriteStep step);

  private:
    // Moves the file aside; the chosen name in *aside. False if it could not be moved.
    bool KeepAside(const std::string& name, std::string* aside);
    LoadResult Damaged(const std::string& name, const std::string& reason, std::string* why);
    LoadResult LoadImpl(const std::string& name, std::string* json, jsonmap::Json* parsed, std::string* why);

    std::string folder_;
    Clock now_;
    // Damaged files that could not be moved aside: they must not be overwritten either.
    std::set<std::string> stuck_;
};

template <class T>
LoadResult WriteReadDJsonData::LoadRecord(const std::string& name, T& record, std::string* why) {
    jsonmap::Json parsed;
    LoadResult r = LoadImpl(name, nullptr, &parsed, why);
    if (r != LoadResult::Loaded) return r;
    T fresh = record;
    std::string problem;
    if (!from_json_value(parsed, fresh, &problem)) return Damaged(name, problem, why);
    record = std::move(fresh);
    eng::log(name + "数据读取成功");
    return LoadResult::Loaded;
}

template <class T> bool WriteReadDJsonData::SaveRecord(const T& record, const std::string& name) {
    std::string json = to_json_text(record);
    eng::log("SAVE DATA:" + json);
    return ForceSaveJson(json, name);
}
