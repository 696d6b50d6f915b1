#pragma once
// The missile table: every missile kind at every level. Loads "Xml/导弹表" in its first-frame
// hook, before anything of the main scene asks for a missile row.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/component.h"
#include "tables/DataStruct.h"

class ReadDFData : public eng::Component {
public:
    static ReadDFData* _instance;

    std::string FilePath;
    std::vector<pugi::xml_node> DFDataNodeList;
    std::vector<DataStruct::DFDataStruct> _data_list;

    // False when the table was missing or bad; the rows before a bad one are kept.
    bool ReadDFDataFile(const std::string& path);
    bool ReadDFDataText(std::string_view text, const std::string& label);

    // First row of that kind at that level.
    const DataStruct::DFDataStruct* GetData(const std::string& key, int level) const;
    // First row with that row ID.
    const DataStruct::DFDataStruct* GetData(int ID) const;
    // First row marked Default = 1.
    const DataStruct::DFDataStruct* GetInitDFData() const;
    const std::vector<DataStruct::DFDataStruct>& GetAllData() const { return _data_list; }

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    bool Load(tables::TableReader& reader);

    std::shared_ptr<const pugi::xml_document> _document;
};
