#pragma once
// The number and time texts every screen shows.
#include <chrono>
#include <string>

namespace ui_format {

// Up to 1000 the plain number; above, the quotient by 10^3, 10^6, 10^9 or 10^12 cut (never
// rounded) to 5 characters, followed by "K", "M", "B" or "T".
std::string UnitConversion(float x);
// The time of day of that many seconds from 00:00:00 (negative counts as 0): form 0
// "HH:mm:ss", 1 "HH:mm", 2 "mm:ss"; another form logs "类型错误" and gives form 0.
std::string ToDate(float seconds, int form);
// Whole seconds, halves to even.
float ToSeconds(std::chrono::duration<double> span);
// Every backslash followed by 'n' becomes a line break.
std::string StrLineFeed(const std::string& s);

} // namespace ui_format
