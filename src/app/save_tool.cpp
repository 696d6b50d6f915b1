/*
 * Reads, makes and checks the game's encrypted save files from the command line. The public entry
 * drops a leading "save", checks the arguments, makes sure a key is set and then hands over to one
 * worker per command, so the workers can take the key as given. Decoding and checking both rely on
 * decode_save_bytes, which sorts a file's bytes into empty, damaged or text. The workers' return
 * values become the exit code.
 */
#include "app/save_tool.h"

#include <filesystem>
#include <iostream>
#include <iterator>
#include <sstream>

#include "core/RSAEncryption.h"
#include "core/WriteReadDJsonData.h"
#include "core/settings.h"
#include "engine/paths.h"

namespace orbit {

namespace fs = std::filesystem;

// Shared by the help command, which prints it to out with code 0, and by usage(), which sends it
// to err with code 2.
const char* save_tool_usage() {
    return "usage: save decode FILE          print the JSON text held in a save file\n"
           "       save encode FILE|- [-o OUT] encrypt the JSON text of FILE (or standard input for -)\n"
           "                                 and print the save-file line; with -o, write it to OUT\n"
           "                                 instead (replacing OUT safely)\n"
           "       save check DIR            tell for each save file of the game in the data folder DIR\n"
           "                                 whether it is valid, missing or damaged (and why)\n"
           "The key is the game's: \"save_key\" in settings.json or $ORBITSTRIKE_SAVE_KEY.\n"
           "Exit codes: 0 ok, 1 a file is invalid, 2 wrong usage or no usable key.\n";
}

namespace {

int usage(std::ostream& err, const std::string& problem) {
    err << "save: " << problem << "\n" << save_tool_usage();
    return 2;
}

// A key of 32 bytes counts as already set and is kept; the settings are loaded only for any other
// length. On false the reason is already on err, so callers just return 2.
bool ensure_key(std::ostream& err) {
    if (RSAEncryption::key.size() == 32) return true;
    std::string error;
    if (load_settings(&error)) return true;
    err << "save: " << error << "\n";
    return false;
}

int decode(const std::string& file, std::ostream& out, std::ostream& err) {
    auto bytes = eng::read_file(file);
    if (!bytes) {
        err << file << ": cannot be read\n";
        return 1;
    }
    // What d.text holds depends on the kind: the JSON text for Text, the reason for Damaged.
    DecodedSave d = decode_save_bytes(*bytes, RSAEncryption::key);
    switch (d.kind) {
    case DecodedSave::Kind::Empty:
        // An empty file fails here because there is nothing to print, whereas check() counts it as
        // missing and leaves its exit code alone.
        err << file << ": empty, holds no data\n";
        return 1;
    case DecodedSave::Kind::Damaged:
        err << file << ": damaged (" << d.text << ")\n";
        return 1;
    case DecodedSave::Kind::Text:
        break;
    }
    out << d.text << "\n";
    return 0;
}

// Takes the text through reading, the JSON test and encryption before any output, so a failure in
// those steps leaves an existing out_path as it was.
int encode(const std::string& file, const std::string& out_path, std::istream& in, std::ostream& out,
           std::ostream& err) {
    std::string text;
    if (file == "-") {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        auto bytes = eng::read_file(file);
        if (!bytes) {
            err << file << ": cannot be read\n";
            return 1;
        }
        text = std::move(*bytes);
    }
    // Drops a UTF-8 byte order mark, which some editors put first. Searching backwards from
    // position 0 can match only at the very start, so the same bytes later in the text stay.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // The game would set such a file aside as damaged, so it is not made at all.
    if (!jsonmap::Json::accept(text)) {
        err << (file == "-" ? std::string("standard input") : file) << ": not JSON text\n";
        return 1;
    }
    auto line = RSAEncryption::Encrypt(text);
    if (!line) {
        err << "save: cannot encrypt (text too large)\n";
        return 1;
    }
    if (out_path.empty()) {
        out << *line << "\n";
        return 0;
    }
    std::string why;
    if (!WriteReadDJsonData::WriteAtomically(out_path, *line, &why)) {
        err << out_path << ": " << why << "\n";
        return 1;
    }
    out << "wrote " << out_path << "\n";
    return 0;
}

// Goes on after a bad file so that one run reports on the whole folder. Only damage turns rc to 1:
// with one save damaged and the others missing the result is 1, with all of them missing it is 0.
int check(const std::string& dir, std::ostream& out) {
    int rc = 0;
    for (const char* name : kGameSaveFiles) {
        std::string path = dir + "/" + name;
        std::error_code ec;
        out << name << ": ";
        // symlink_status looks at the link itself, so a link whose target is gone counts as
        // present and is reported below as unreadable, not as missing.
        if (!fs::exists(fs::symlink_status(path, ec))) {
            out << "missing\n";
            continue;
        }
        auto bytes = eng::read_file(path);
        // A folder bearing a save's name is damage too, even if the read gave something back.
        if (!bytes || fs::is_directory(path, ec)) {
            out << "damaged (cannot be read)\n";
            rc = 1;
            continue;
        }
        DecodedSave d = decode_save_bytes(*bytes, RSAEncryption::key);
        switch (d.kind) {
        case DecodedSave::Kind::Empty:
            out << "missing (empty file)\n";
            break;
        case DecodedSave::Kind::Text:
            out << "valid\n";
            break;
        case DecodedSave::Kind::Damaged:
            out << "damaged (" << d.text << ")\n";
            rc = 1;
            break;
        }
    }
    // Files set aside earlier are counted for information and don't change rc.
    size_t aside = 0;
    std::error_code ec;
    // With ec given, a folder that can't be opened yields an empty loop instead of an exception,
    // and the count stays 0.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) ++aside;
    if (aside) out << aside << " damaged file(s) kept aside in " << dir << "\n";
    return rc;
}

} // namespace

int run_save_tool(const std::vector<std::string>& args) {
    return run_save_tool(args, std::cin, std::cout, std::cerr);
}

int run_save_tool(const std::vector<std::string>& all, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    std::vector<std::string> args = all;
    // Works on a copy because the optional first word is removed; from here on args[0] is the
    // command.
    if (!args.empty() && args.front() == "save") args.erase(args.begin());
    if (args.empty()) return usage(err, "no command");
    const std::string& cmd = args[0];
    if (cmd == "-h" || cmd == "--help" || cmd == "help") {
        out << save_tool_usage();
        return 0;
    }
    if (cmd == "decode" || cmd == "check") {
        if (args.size() != 2) return usage(err, cmd + " takes one argument");
        if (cmd == "check") {
            std::error_code ec;
            // Tested before the key, so a mistyped folder is reported as such even where no key is
            // set up.
            if (!fs::is_directory(args[1], ec)) return usage(err, args[1] + " is not a folder");
        }
        if (!ensure_key(err)) return 2;
        return cmd == "decode" ? decode(args[1], out, err) : check(args[1], out);
    }
    if (cmd == "encode") {
        std::string file, out_path;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "-o") {
                // A filled out_path means -o was given before, so "-o a -o b" is refused, as is a
                // final -o with no name after it.
                if (i + 1 >= args.size() || !out_path.empty()) return usage(err, "-o takes one file");
                // Steps over the file name as well, or the next round would take it for the input.
                out_path = args[++i];
            } else if (file.empty()) {
                file = args[i];
            } else {
                return usage(err, "encode takes one input");
            }
        }
        if (file.empty()) return usage(err, "encode needs FILE or -");
        if (!ensure_key(err)) return 2;
        return encode(file, out_path, in, out, err);
    }
    return usage(err, "unknown command \"" + cmd + "\"");
}

} // namespace orbit
