#pragma once
// The planet table and the planet under attack. Loads "Xml/星球表" in its first-frame hook,
// ahead of the player state's first-frame hook, and lives for the whole run.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/component.h"
#include "tables/DataStruct.h"

// Receives the progress changes of a planet row becoming current, in this order. The player
// state implements it, so this loader needs none of the player code.
class PlanetRowListener {
public:
    virtual ~PlanetRowListener() = default;
    virtual void InitPlanetHP(int64_t planet_hp) = 0;
    virtual void UpdateCurrentPlanetID(const std::string& id) = 0;
    virtual void UpdatePlanetNextID(const std::string& id) = 0;
};

class PlanentDataMaganer : public eng::Component {
public:
    static PlanentDataMaganer* _instance;

    std::string FilePath;
    std::vector<pugi::xml_node> PlanentDataStructXMLNode;
    std::vector<DataStruct::DynamicPlanentDataStruct> _data_list;
    DataStruct::DynamicPlanentDataStruct used_planet_data;

    // False when the table was missing or bad; the rows before a bad one are kept.
    bool ReadPlanetDataFile(const std::string& path);
    bool ReadPlanetDataText(std::string_view text, const std::string& label);
    // Whether the last load read the whole table. A planet missing from a table that stopped
    // early may be one of the rows it never reached.
    bool complete() const { return complete_; }

    const DataStruct::DynamicPlanentDataStruct* GetPlanetData(int id) const;
    // An id with no row is logged and changes nothing.
    void SetUsedPlanetData(int id);
    const std::vector<DataStruct::DynamicPlanentDataStruct>& GetAllData() const { return _data_list; }
    // Appends the pairs of `entries` by the pair-list rule; false on a part that is not a number.
    static bool JieXi(DataStruct::PairList& target, const std::vector<std::string_view>& entries);

    // The player state installs itself here (and removes itself when it goes).
    static void SetPlanetRowListener(PlanetRowListener* listener) { row_listener_ = listener; }
    static void RemovePlanetRowListener(const PlanetRowListener* listener) {
        if (row_listener_ == listener) row_listener_ = nullptr;
    }
    static PlanetRowListener* GetPlanetRowListener() { return row_listener_; }

    // Size class (0 small, 1 middle, 2 large, others none) of an airship row, or nothing when the
    // airship table lacks it. The airship table installs this in its creation hook; unset, the
    // size lists of every row stay empty.
    static std::function<std::optional<int>(int airship_id)> airship_size_lookup;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    bool Load(tables::TableReader& reader);

    static PlanetRowListener* row_listener_;
    std::shared_ptr<const pugi::xml_document> _document;
    bool complete_ = false;
};
