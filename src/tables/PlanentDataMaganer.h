#pragma once
// The planet table and the planet under attack. Loads "Xml/星球表" in its first-frame hook,
// ahead of the player state's first-frame hook, and lives for the whole run.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/component.h"
#include "engine/signal.h"
#include "tables/DataStruct.h"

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
    // An id with no row is logged and changes nothing. A row made current is announced to the
    // player state (PlayerDataManager::planet_row_current).
    void SetUsedPlanetData(int id);
    const std::vector<DataStruct::DynamicPlanentDataStruct>& GetAllData() const { return _data_list; }
    // Appends the pairs of `entries` by the pair-list rule; false on a part that is not a number.
    static bool JieXi(DataStruct::PairList& target, const std::vector<std::string_view>& entries);

    // Size class (0 small, 1 middle, 2 large, others none) of an airship row, or nothing when the
    // airship table lacks it. The airship table answers from its creation hook; with nobody
    // connected the size lists of every row stay empty.
    static eng::Signal<int, std::optional<int>&> airship_size;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    bool Load(tables::TableReader& reader);
    std::shared_ptr<const pugi::xml_document> _document;
    bool complete_ = false;
};
