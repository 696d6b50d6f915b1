#pragma once
// The owned missile kinds and their auto launchers: one launcher per owned kind whose level has
// a missile table row, all on this manager's object (whose children are the spawn points).
// The list lives in "DFJsonData.json", rewritten whole at every change.
#include <string>
#include <vector>

#include "core/json_map.h"
#include "engine/component.h"
#include "engine/signal.h"
#include "tables/DataStruct.h"

namespace DataStruct {
ORBIT_JSON_RECORD(DFJsonDataStruct, Key, Level, Piece)
}

class UnlockDF_28Controller;

class UnlockDFManager : public eng::Component {
public:
    static UnlockDFManager* _instance;
    static constexpr const char* kSaveFile = "DFJsonData.json";
    // Demonstration launchers of guide mode: these kinds at this level.
    static constexpr int kGuideFirstKey = 1001;
    static constexpr int kGuideKeyCount = 21;
    static constexpr int kGuideLevel = 20;

    // Debug runs (--debug): the window's keys "g" (unlock or level the next kind) and "f"
    // (10 fragments of the first kind) reach the real operations. Set by the app.
    static bool debug_enabled;

    std::vector<DataStruct::DFJsonDataStruct> dFJsonDataStructs;
    std::vector<UnlockDF_28Controller*> unlockDF_28ControllerList;
    bool is_guide = false;
    std::vector<UnlockDF_28Controller*> GuideDataStructs;

    // Unlocks the kind or raises it by one level, updates its launcher and saves. Nothing at
    // the kind's highest table level. Fragments and diamonds are the caller's business.
    void UpDFLevel(const std::string& key);
    // Adds (or, negative, takes) fragments; a kind not owned gets a level-0 record. Does not
    // save: the caller calls SaveData after its last change.
    void AddDFFragment(const std::string& key, int number);
    // Creates or updates the launcher of `key` with the table row (key, level).
    void AddUnlockDF_28Controller(const std::string& key, int level);
    bool IsDFMax(const std::string& key) const;
    UnlockDF_28Controller* GetDFData(const std::string& key) const;
    const std::vector<UnlockDF_28Controller*>& GetDFDataStructList() const;
    std::vector<DataStruct::DFJsonDataStruct>& GetAllDFData() { return dFJsonDataStructs; }
    // Key of a random live launcher; empty when there is none.
    std::string GetRandomDFData();
    void ShowGuideDF();
    void OutGuideDF();
    void StopShootUnlockDF();
    void RestartShootUnlockDF();
    void SaveData();
    void LoadData();

    // True once the save file has been read (first-frame hook): changes before that would be
    // overwritten by the stored list.
    bool loaded() const { return loaded_; }

    // A launcher going away (its object or the scene ends) leaves the lists.
    void Forget(UnlockDF_28Controller* launcher);

    // `MainWindow_UI.SetNewPriceShow`: the upgrade button's new-item mark (the main window listens).
    static eng::Signal<bool> SetNewPriceShow;

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;

private:
    UnlockDF_28Controller* CreateLauncher(const DataStruct::DFDataStruct& row);
    void DestroyLauncher(UnlockDF_28Controller* launcher);
    void DebugKeys();
    bool loaded_ = false;
};
