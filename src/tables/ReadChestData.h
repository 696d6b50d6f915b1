/*
 * Declares the chest table as a component reached through _instance; its lookups hand out pointers
 * and references into _data_list, which hold until the next load replaces the rows.
 */
#pragma once
// The chest table. Loads "Xml/宝箱表" in its creation hook.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/component.h"
#include "tables/DataStruct.h"

class ReadChestData : public eng::Component {
public:
    static ReadChestData* _instance;

    std::string FilePath;
    // Handles into _document, not copies of the XML, so they are usable just while that document
    // is held.
    std::vector<pugi::xml_node> ChestDataXMLNode;
    std::vector<DataStruct::ChestDataStruct> _data_list;

    bool ReadChestDataFile(const std::string& path);
    bool ReadChestDataText(std::string_view text, const std::string& label);

    const DataStruct::ChestDataStruct* GetDataByID(int ID) const;
    const std::vector<DataStruct::ChestDataStruct>& GetAllData() const { return _data_list; }

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    bool Load(tables::TableReader& reader);

    std::shared_ptr<const pugi::xml_document> _document;
};
