#pragma once
// The JSON report a run writes at exit. Each system adds its own counters here.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orbit {

void add_report_field(const std::string& key, std::function<nlohmann::json()> value);
nlohmann::json build_report();
// Plain counters that game code bumps (missiles launched, planets destroyed ...).
int64_t& report_counter(const std::string& key);
void reset_report_counters();

} // namespace orbit
