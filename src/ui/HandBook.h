#pragma once
// The collection book: constellations with their star maps, and the planet and airship grids
// (recycling lists) whose collected entries open a 3D viewer. The book only reads the galaxy
// map, the tables and the passed planets; it owns nothing that is saved.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "ui/ScrollLoopController.h"

// A star map (template "TreasureBox_UI/UIPrefab/<constellation>"): stars are the images with
// child nodes (the first one named by its number), links the images without.
class Constellation : public eng::Component {
public:
    std::vector<eng::Ref<eng::Node>> ConstellationList;
    std::string star; // the lit star's picture
    int number = 0;   // fragments collected
    void SetData();
    bool wants_update() const override { return false; }
};

class ConstellationView : public eng::Component {
public:
    struct Data {
        int ID = 0;
        int number = 0;      // fragments needed
        int colorNumber = 0; // row number from 1
    };
    eng::Ref<eng::Node> sp_backGround, sp_sidebar, sp_constellation, sp_gogo, tx_sidebar, tx_name, tx_describe;
    eng::Ref<eng::Node> StarMap;
    std::string backGround_1, backGround_2, sidebar_1, sidebar_2;
    Data _data;
    // fragments this row's constellation holds now
    int fragments() const;
    void SetData();
    bool wants_update() const override { return false; }
};

// How a planet or airship entry looks (see the cells).
enum class StateLook : int { UNLOOCKED = 0, UNLOOCKING = 1, LOOCK = 2 };

// What the planet and airship cells share: their numbers, background pair and lock cover.
class BookCell : public ScrollCell {
public:
    struct Data {
        int ID = 0;
        int key = 0;
        int colorNumber = 0;
    };
    Data _data;
    StateLook state = StateLook::LOOCK;
    eng::Ref<eng::Node> sp_backGround, mark, sidebar;
    std::string backGround_1, backGround_2;

protected:
    // copies the item's numbers, puts the cell at x 0 in its slot, draws the background
    void take(int id, int key, int colorNumber);
    void paint_state(const std::vector<eng::Ref<eng::Node>>& texts, const std::vector<eng::Ref<eng::Node>>& extras);
};

class PlanetsView : public BookCell {
public:
    eng::Ref<eng::Node> sp_planetsPicture, tx_name, tx_galxcy_name, sp_constellation, sp_alien, tx_population_number;
    // 0 collected, 1 in play, 2 ahead
    static StateLook StateOf(int planet_id);
    void configureCellData() override;
    void SetData();
    void OnPlanets();
    void start() override;
};

class SpacecagtView : public BookCell {
public:
    eng::Ref<eng::Node> sp_spacecraftPicture, tx_name, tx_durability, tx_durabilityNnumber, sp_gold, tx_gold;
    static StateLook StateOf(int key);
    void configureCellData() override;
    void SetData();
    void OnSpacecagt();
    void start() override;
};

class HandBook : public eng::Component {
public:
    static HandBook* _instence;

    eng::Ref<eng::Node> window; // the book's window on the main canvas's stack
    eng::Ref<eng::Node> _mask, constellationLayer, plantsLayer, spacecragtLayer, constellationUnit;
    std::vector<eng::Ref<eng::Node>> constellationList;
    eng::Ref<eng::Node> bt_galaxy, bt_planets, bt_spacecragt, bt_close;
    eng::Ref<eng::Node> tx_atlas, tx_galaxy, tx_planets, tx_spacecraft;
    eng::Ref<eng::Node> ic_galaxy, ic_planets, ic_spacecragt; // the tab icons
    eng::Ref<eng::Node> planetList, spacecraftList;             // the two recycling lists
    std::string sp_button, sp_button_1, sp_galaxy, sp_galaxy_1, sp_planets, sp_planets_1, sp_spacecragt, sp_spacecragt_1;
    std::string viewers = "UI/Book/BookViewers"; // the viewers' own canvas, made with the book
    bool is_click_01 = false, is_click_02 = false;
    int tab = 0; // 0 constellations, 1 planets, 2 airships

    void OnGalaxy();
    void OnPlanets();
    void OnSpacecragt();
    void OnClose();
    void SetData();
    // The main window's collection button: the book on its constellation page.
    void Open();
    bool IsOpen() const;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    void switch_tab(int t);
    void build();
    bool built_ = false;
};
