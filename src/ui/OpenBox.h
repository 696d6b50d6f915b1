#pragma once
// The chest-opening screen: the chest opens as a skeleton and each tap shows the next missile
// fragment card; past the sixteenth card the card list scrolls back to show the new ones.
// The fragments are granted before the cards are shown: the cards only present the grant.
//
// Callers (chest pop-ups, the sign-in screen, the shop boxes) fill ID, type_ID and i = 0 on the
// enabled panel and call OnOpen (Show does the three).
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

class OpenBox : public eng::Component {
public:
    static OpenBox* _instance;

    eng::Ref<eng::Node> window;   // the screen itself, a window of the main canvas
    eng::Ref<eng::Node> _parent;  // card container (the scroll list's content)
    eng::Ref<eng::Node> _childen; // card template
    eng::Ref<eng::Node> bt_open;
    eng::Ref<eng::Node> tx_tap;   // the "tap to open" caption
    eng::Ref<eng::Node> scrollbar; // node of the card list's ScrollView
    std::vector<eng::Ref<eng::Node>> _unit;
    std::vector<int> ID;
    eng::Ref<eng::Node> Obj; // the shop box that started it
    int type_ID = 0;
    int i = 0;
    bool is_Click = false;
    // Routines "MoveCar" started so far (the report and tests see when the scroll begins).
    int scrolls_started = 0;

    void Show(const std::vector<int>& ids, int chest_id, eng::Node* from = nullptr);
    void OnOpen();
    void Close();
    void SetData() {}
    bool is_open() const;
    // The skeleton size of a chest row: 1 small, 2 middle, 3 max, 0 none.
    static int SizeOf(int chest_id);

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    eng::Routine MoveCar();
    void Caption();
};

// The chest skeleton of the opening screen, with the current missile's picture in its slot
// "wupin": "dakai" when it opens, "dianji" at each further card.
class BoxSkeletonController : public eng::Component {
public:
    static BoxSkeletonController* _instance;

    eng::Ref<eng::Node> ChestSkeleton_Small, ChestSkeleton_Middle, ChestSkeleton_Max;
    std::string Sprite_t1;
    int boxType = 1;

    void InitSource(int boxType_t, int sourceID);
    void ChangeSkin(int sourceID, bool bFirst);
    void Apply(const std::string& slot, const std::string& sprite);
    void DisableBoxSkeleton();
    void ClearResource() {} // skins are shared pointers: an unused one goes with its last user
    eng::Node* Active() const;

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
