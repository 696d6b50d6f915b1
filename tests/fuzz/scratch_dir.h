#pragma once
// Fuzz targets whose managers save at every change write into a scratch folder of their own,
// never the player's, removed when the run ends.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/paths.h"

namespace fuzzing {

inline void use_scratch_data_dir(const char* prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) std::abort();
    eng::set_data_dir(tmpl);
    static std::string scratch = tmpl;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    });
}

} // namespace fuzzing
