#pragma once
// The guide character's dialog: a panel with the name, the typed text and one next/close
// button, over a dim mask that takes the same press. Each page sets the button's caption,
// optionally types a text and binds the button (and for most pages the mask) to its handler.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

class Typer;

class NPCLayer : public eng::Component {
public:
    static NPCLayer* _instance;

    eng::Ref<eng::Node> panel, mask, npcButton, nextText, nameText, ThreeReward, typedText;
    int page = -1;         // the page shown; -1 none
    bool shown = false;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

    // False for a page that does not exist (nothing changes then).
    bool AddListenerButton(int page);
    void Show();
    void Close();
    void SetMaskAlpha(float a);
    void MovePanel(float dy);
    Typer* typer() const;

    // page handlers
    void OnCloseOne();
    void OnNextText();
    void OnCloseTwo();
    void OnNextTwo();
    void OnCloseThree();
    void onTwoCloseInTwo();
    void onTwoClowInThree();
    void onTreeCloseInOne();
    void onTreeCloseTwo();
    void onTreeNextOne();
    void onTreeNextTwo();
    void onTreeCloseThree();

private:
    void bind(void (NPCLayer::*handler)(), bool mask_too);
    void press_feedback();
    void type(const char* id);
    void report(int event);
    int button_listener_ = -1, mask_listener_ = -1;
};
