#pragma once
// A chest icon of the main window's chest bar: its countdown, the ready picture of a fragment
// chest whose time is up, and the tap that opens the chest's pop-up. The bar itself
// (MainWindow_UI::CloneBox and friends) makes and removes the icons.
//
// The pop-ups of the chests answer OpenPopUp. Until one does for a fragment chest, a tap on
// a ready one pays it and shows its cards in the opening screen, so the chest can be opened.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/signal.h"
#include "progression/ReadChestManage.h"

class BoxList : public eng::Component {
public:
    ChestData _chestData;
    eng::Ref<eng::Node> Clone_Obj;
    float remainingTime = 0.0f;
    bool is_Free = false;
    eng::Ref<eng::Node> Picture; // the chest's picture (child 0); the ready look goes there
    eng::Ref<eng::Node> TimeText;

    // A chest's pop-up, by its kind: the first answer opens it (true) and names its panel.
    static eng::Signal<const ChestData&, eng::Node*&> OpenPopUp;

    // The countdown an icon shows ("" for none): mm:ss under an hour, else HH:mm:ss.
    static std::string CountdownText(const ChestData& chest);

    void OpenBox();
    // One countdown step: the text, the ready picture, the end of a chest that ran out.
    void Step();
    void SelectMissile();

    void start() override;
    bool wants_update() const override { return false; }

private:
    eng::Routine Countdown();
};

// The dim mask behind the chest pop-ups: a tap closes the one in front, the way its chest's
// kind closes (a pop-up with a doubled reward takes it first).
class BoxMaskControl : public eng::Component {
public:
    eng::Ref<eng::Node> BoxPlane;
    ChestData _chestData;
    bool is_upgradeicon = false;
    bool is_HelpPlane = false;
    bool is_Clik = false;

    // The front pop-up's own close for kinds that pay on closing (1, 2, 6, 7): true when taken.
    static eng::Signal<const ChestData&, eng::Node&, bool&> CloseByKind;

    void Close();
    // A pop-up came up in front; the mask takes one close for it.
    void Cover(eng::Node* panel, const ChestData* chest);
    void start() override;
    bool wants_update() const override { return false; }
};

// Carries a chest's OnceID on a scene object; nothing else.
class TreasureBox : public eng::Component {
public:
    int64_t OnceID = 0;
    bool wants_update() const override { return false; }
};
