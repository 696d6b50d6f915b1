#pragma once
// Loaders of the buff, overlord, overlord-project, galaxy-map, event and event-action tables.
// Each is a singleton component of the object that lives for the whole run and loads its table
// in its creation hook, so every row is there before any first-frame hook asks for it.
//
// A bad row logs one line naming the table, the row and the attribute and ends the load: the
// rows before it stay, the rest are absent.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/component.h"
#include "engine/log.h"
#include "tables/DataStruct_progression.h"
#include "tables/table_reader.h"

namespace tables {

// What the six loaders share: the path, the rows, and the read with its two log lines.
template <class Rec>
class RowTable : public eng::Component {
public:
    std::string FilePath;
    std::vector<Rec> _data_list;

    bool wants_update() const override { return false; }

protected:
    using Fill = bool (*)(Row&, Rec&);
    bool LoadFrom(TableReader& reader, const char* title, Fill fill) {
        _data_list.clear();
        _document = reader.document();
        if (!reader.ok()) return false;
        eng::log(std::string(title) + " BEGIN");
        if (!reader.read_rows(_data_list, fill)) return false;
        eng::log(std::string(title) + " COMPLETE");
        return true;
    }
    template <class Pred> const Rec* First(Pred&& pred) const {
        for (const auto& rec : _data_list)
            if (pred(rec)) return &rec;
        return nullptr;
    }

private:
    std::shared_ptr<const pugi::xml_document> _document;
};

} // namespace tables

class ReadBuffData : public tables::RowTable<DataStruct::BUFFDataStruct> {
public:
    static ReadBuffData* _instance;
    static constexpr const char* kPath = "Xml/Buff表";

    bool ReadBuffDataFile();
    bool ReadBuffDataText(std::string_view text, const std::string& label);
    const DataStruct::BUFFDataStruct* GetDataByID(int ID) const;

    void awake() override;
    void on_destroy() override;
};

class ReadOverlordData : public tables::RowTable<DataStruct::OverlordDataStruct> {
public:
    static ReadOverlordData* _instance;
    static constexpr const char* kPath = "Xml/霸主表";

    bool ReadOverlordDataFile();
    bool ReadOverlordDataText(std::string_view text, const std::string& label);
    // Nothing past the last level: that is how the top level shows.
    const DataStruct::OverlordDataStruct* GetDataByLevel(int level) const;
    const std::vector<DataStruct::OverlordDataStruct>& GetAllOverlord() const { return _data_list; }

    void awake() override;
    void on_destroy() override;
};

class ReadOverlordProjectData : public tables::RowTable<DataStruct::OverlordProjectDataStruct> {
public:
    static ReadOverlordProjectData* _instance;
    static constexpr const char* kPath = "Xml/霸主选项表";

    bool ReadOverlordProjectDataFile();
    bool ReadOverlordProjectDataText(std::string_view text, const std::string& label);
    const DataStruct::OverlordProjectDataStruct* GetDataByID(int ID) const;

    void awake() override;
    void on_destroy() override;
};

class ReadGalaxyMapData : public tables::RowTable<DataStruct::GalaxyMapDataStruct> {
public:
    static ReadGalaxyMapData* _instance;
    static constexpr const char* kPath = "Xml/图鉴表";

    bool ReadGalaxyMapDataFile();
    bool ReadGalaxyMapDataText(std::string_view text, const std::string& label);
    const DataStruct::GalaxyMapDataStruct* GetDataByID(int ID) const;
    // Document order matters: fragments fill the constellations in this order.
    const std::vector<DataStruct::GalaxyMapDataStruct>& GetAllData() const { return _data_list; }
    // The constellation whose pictures the collection screens show for a planet ordinal.
    static int GetGalaxyID(int ordinal);

    void awake() override;
    void on_destroy() override;
};

class ReadEventData : public tables::RowTable<DataStruct::EventDataStruct> {
public:
    static ReadEventData* _instance;
    static constexpr const char* kPath = "Xml/事件触发表";

    // The event loaders share the overlord loader's method name.
    bool ReadOverlordDataFile();
    bool ReadEventDataText(std::string_view text, const std::string& label);
    const DataStruct::EventDataStruct* GetData(int ID) const;

    void awake() override;
    void on_destroy() override;
};

class ReadEventActionData : public tables::RowTable<DataStruct::EventActionDataStruct> {
public:
    static ReadEventActionData* _instance;
    static constexpr const char* kPath = "Xml/事件行为表";

    bool ReadOverlordDataFile();
    bool ReadEventActionDataText(std::string_view text, const std::string& label);
    const DataStruct::EventActionDataStruct* GetData(int ID) const;

    void awake() override;
    void on_destroy() override;
};
