// The report's "open_windows": the names of the screens open at the end of a run, front last.
#include "core/diag/report.h"
#include "ui/MainWindow_UI.h"

namespace {
[[maybe_unused]] const bool registered = [] {
    diag::add_report_field("open_windows", [] {
        nlohmann::json list = nlohmann::json::array();
        if (auto* m = MainWindow_UI::_MainWindow_UI)
            for (const auto& n : m->OpenWindows()) list.push_back(n);
        return list;
    });
    return true;
}();
} // namespace
