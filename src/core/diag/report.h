#pragma once
// The JSON report a run writes at exit: counters game code bumps and fields each system adds
// from its own files. The app builds and writes it; nothing here knows the app.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace diag {

void add_report_field(const std::string& key, std::function<nlohmann::json()> value);
// Plain counters (missiles launched, planets hit ...), listed from their first use.
int64_t& report_counter(const std::string& key);
void reset_report_counters();
nlohmann::json build_report();

} // namespace diag
