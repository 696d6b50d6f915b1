#pragma once
// The airship table. Loads "Xml/飞船表" in its creation hook, so the planet table (read in a
// first-frame hook) can sort every row's group ships by size while it reads them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/component.h"
#include "tables/DataStruct.h"

class ReadAirshipData : public eng::Component {
public:
    static ReadAirshipData* _instance;

    std::string FilePath;
    std::vector<pugi::xml_node> AirshipDataXMLNode;
    std::vector<DataStruct::AirShipDataStruct> _data_list;

    // The loader's own name for reading the airship table. False when the table was missing or
    // bad; the rows before a bad one are kept.
    bool ReadPlanetDataFile(const std::string& path);
    bool ReadPlanetDataText(std::string_view text, const std::string& label);

    const DataStruct::AirShipDataStruct* SelectAirshipDataWithID(int ID) const;
    const std::vector<DataStruct::AirShipDataStruct>& GetAllData() const { return _data_list; }

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    bool Load(tables::TableReader& reader);

    std::shared_ptr<const pugi::xml_document> _document;
};
