// The HUD in phone and desktop windows, upright and on its side: the pop-ups stay whole inside
// the window and their buttons can be pressed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/PlanetView.h"
#include "core/PlayerDataManager.h"
#include "engine/node.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "ui/OfflineOffer.h"
#include "ui/SuccessScreen.h"
#include "ui/UIManagerData.h"

namespace {

// Boots the main scene anew at each window size, brings up the offline pop-up and then the success
// screen, and checks where their elements land. One helper walks a subtree and compares each drawn
// rectangle with the window, the other asks the UI system whether a button can be pressed. The
// size has to be set between the world reset and the boot, so that the scene is laid out for it.
struct WindowSize {
    int w, h;
};
// The four upright sizes share the shape 9:16 and differ only in scale; the last is the first one
// turned on its side.
const WindowSize kSizes[] = {{540, 960}, {720, 1280}, {1080, 1920}, {360, 640}, {960, 540}};

class HudFit : public orbit_test::GameFixture {
protected:
    void boot_at(WindowSize s) {
        eng::reset_world();
        eng::world().set_screen_size(s.w, s.h);
        boot_main_scene();
        ASSERT_NE(SuccessScreen::_instance, nullptr);
    }
    // Every drawn element below `root` lies inside the window (a pixel of rounding allowed).
    static void expect_inside(eng::Node& root, WindowSize s, const std::string& what) {
        std::vector<eng::Node*> todo{&root};
        while (!todo.empty()) {
            eng::Node* n = todo.back();
            todo.pop_back();
            // An inactive node is dropped before its children are queued, so its whole subtree
            // goes unchecked.
            if (!n->active_self()) continue;
            for (size_t i = 0; i < n->child_count(); ++i) todo.push_back(n->child(i));
            auto* r = n->get_component<eng::ui::RectTransform>();
            if (!r || !n->get_component<eng::ui::Graphic>()) continue;
            // a spinning glow (the rays) reaches past its rect with its see-through corners
            if (std::abs(n->local_rotation().w) < 0.9999f) continue;
            eng::vec4 px = r->pixel_rect();
            bool inside = px.x >= -1 && px.y >= -1 && px.x + px.z <= s.w + 1 && px.y + px.w <= s.h + 1;
            EXPECT_TRUE(inside) << what << " at " << s.w << "x" << s.h << ": " << n->path() << " at " << px.x << ","
                                << px.y << " " << px.z << "x" << px.w;
        }
    }
    static void expect_pressable(const eng::Ref<eng::Node>& button, WindowSize s) {
        eng::ui::PressCheck c = eng::ui::system().check_press(*button);
        EXPECT_TRUE(c.ok()) << button->path() << " at " << s.w << "x" << s.h << ": " << c.why;
    }
};

TEST_F(HudFit, PopUpsStayInsideEveryWindow) {
    for (WindowSize s : kSizes) {
        boot_at(s);
        auto* offer = OfflineOffer::_instance;
        offer->OfflineRevenue(1234);
        run_seconds(0.5);
        expect_inside(*offer->OfflinePlane, s, "offline pop-up");
        expect_pressable(offer->OfflineReceive, s);
        offer->ReceiveOfflineGold();
        run_seconds(0.3);

        auto* player = PlayerDataManager::_instance;
        // The argument is added to the hit points: with 500 left it is -499, which leaves 1 for
        // the blow below to finish.
        player->UpdatePlanetHP(-(player->CurrentPlanetHP - 1));
        PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0, 0, -4.5f), false);
        run_seconds(0.8);
        auto* screen = SuccessScreen::_instance;
        ASSERT_TRUE(screen->next_button_shown());
        expect_inside(*screen->NextPlanetRoot, s, "success screen");
        expect_pressable(screen->NextButton, s);
        expect_pressable(screen->Close_Button_01, s);
        expect_inside(*eng::world().find_path("HUD/TopBar"), s, "top bar");
    }
}

} // namespace
