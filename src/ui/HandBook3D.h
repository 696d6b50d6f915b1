#pragma once
// The collection book's two 3D viewers: a collected planet with its people, or a destroyed
// airship, drawn live by an inset camera into the viewer's screen and turned with a drag.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"

// What both viewers share: the camera, the layer, the main canvas put away while open, the
// drag that turns the model, and closing.
class BookViewer : public eng::Component {
public:
    static constexpr int kModelLayer = 20; // the layer only the viewer camera draws

    eng::Ref<eng::Node> camara, thisLayer, MainCavanse, bt_close;
    eng::Ref<eng::Node> view;       // the SceneView the camera draws into
    eng::Ref<eng::Node> tx_caption; // what the number below the model counts
    std::string rig = "UI/Book/ViewerRig"; // the camera and the stage, a 3D root of their own
    float axisX = 0.0f, axisY = 0.0f;
    eng::vec2 startPos{0.0f}, nowPos{0.0f};

    void OnClose();
    bool IsShown() const;
    // The turn of one drag step: pointer moved from `from` to `to` (window pixels, y down) on
    // a screen `screen_h` high over `dt` seconds. Nothing below 188 pixels from the bottom.
    static eng::vec2 DragTurn(eng::vec2 from, eng::vec2 to, float screen_h, float dt);

    void start() override;
    bool wants_update() const override { return false; }

protected:
    // the model's root: the first clone under the stage
    eng::Node* model() const { return model_.get(); }
    eng::Node* stage();
    // a template cloned onto the stage, every node on the viewer's layer
    eng::Node* place(const std::string& resource, eng::vec3 pos, eng::vec3 euler, float scale);
    void show();
    virtual void clear_models();
    eng::Ref<eng::Node> model_;

private:
    eng::Routine Drag();
    eng::Ref<eng::Node> stage_;
};

class Planets3D : public BookViewer {
public:
    static Planets3D* _instence;
    eng::Ref<eng::Node> name, debrisBoxName, alienNumber, debrisBox;
    std::string planetModel = "UI/Book/PlanetModel";
    eng::Ref<eng::Node> plantObject, alienObject;

    void ShowThisLayer(int ID, int key, int number);
    void awake() override;
    void on_destroy() override;
};

class Spacecaht3D : public BookViewer {
public:
    static Spacecaht3D* _instence;
    eng::Ref<eng::Node> name, blood, gold;
    eng::Ref<eng::Node> AirShipObj;

    // the size a model of this key is shown at
    static float ScaleForKey(int key);
    void OnShow(int ID, int key) { ShowThisLayer(ID, key); }
    void ShowThisLayer(int ID, int key);
    void awake() override;
    void on_destroy() override;
};
