#pragma once
// Where the game finds its shipped assets and keeps the player's files.
#include <initializer_list>
#include <optional>
#include <string>

namespace eng {

// The data folder: --data-dir, else $XDG_DATA_HOME/orbitstrike, else ~/.local/share/orbitstrike.
std::string default_data_dir();
void set_data_dir(const std::string& dir); // creates it
const std::string& data_dir();
std::string data_path(const std::string& name); // data_dir() + "/" + name

// The assets folder: $ORBITSTRIKE_ASSETS, next to the binary, or the source tree.
// Returns the folders it looked in when none is found.
bool locate_assets(const std::string& exe_path, std::string* looked_in);
void set_assets_dir(const std::string& dir);
const std::string& assets_dir();

// Text resources by path without extension ("Xml/星球表" -> assets/Xml/星球表.xml).
// Nothing for a missing resource.
std::optional<std::string> load_text_resource(const std::string& path);
// The file a resource path resolves to, if any (tried extensions: none, .xml, .json, .txt).
std::optional<std::string> resource_file(const std::string& path);
// The same for a kind of resource that comes in other formats (sounds: none, .ogg, .wav).
std::optional<std::string> resource_file(const std::string& path, std::initializer_list<const char*> extensions);

std::optional<std::string> read_file(const std::string& path);

} // namespace eng
