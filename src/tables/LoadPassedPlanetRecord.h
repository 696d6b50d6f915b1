#pragma once
// The planet looks already shown, oldest first, kept in the save file "PassedPlanet.json" (one
// JSON array of look IDs). The planet change draws only looks not in the list; the last entry
// is the look of the planet in play. Loaded in the first-frame hook.
#include <string>
#include <vector>

#include "engine/component.h"

class LoadPassedPlanetRecord : public eng::Component {
public:
    static LoadPassedPlanetRecord* _instance;
    static constexpr const char* kFileName = "PassedPlanet.json";

    std::vector<std::string> passedPlanetList;

    // Empty list, then the save file's list when there is one (missing, empty or damaged: empty).
    void LoadPassedPlanet();
    // Exact, case-sensitive.
    bool ContainsPassedPlanet(const std::string& id) const;
    // Appends without a duplicate check (callers ask ContainsPassedPlanet first) and writes the
    // whole list at once. False when the file could not be written; the list keeps the ID.
    bool UpdatePassedPlanet(const std::string& id);

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
