/*
 * Checks how disabled buttons and badges look, and that input still goes where it should. The
 * button tests share one scene: a button with a DisabledLook, and a plain one for comparison. They
 * take the quads inside a button's rect before and after switching it off and compare them by
 * index, which relies on a stable draw order of face, icon, then caption glyphs. The scroll test
 * drags over disabled rows with one frame per input step, and the badge test follows a count from
 * hidden through to zero again.
 */
#include <gtest/gtest.h>

#include "engine/render_components.h"
#include "engine/ui/ui_fixture.h"

namespace {

using orbit_test::UiFixture;
using orbit_test::EngineUi;
using eng::vec2;
using eng::vec4;

// A red button with a caption and an icon, and the same without a look; a 4 x 4 red picture on
// the first one's icon.
const char* kButtons = R"(
  <node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
    <node name="Buy"><c type="RectTransform" size="200 100" pos="0 100"/><c type="Image" color="1 0.2 0.2 1"/>
      <c type="Button"/><c type="DisabledLook" tint="0.5 0.5 0.5 1" alpha="0.5"/>
      <node name="Icon"><c type="RectTransform" size="40 40" pos="-60 0"/><c type="Image"/></node>
      <node name="Caption"><c type="RectTransform" size="100 40"/><c type="Text" text="Buy" color="1 0.9 0.1 1"/></node>
    </node>
    <node name="Plain"><c type="RectTransform" size="200 100" pos="0 -100"/><c type="Image" color="1 0.2 0.2 1"/>
      <c type="Button"/>
      <node name="Caption"><c type="RectTransform" size="100 40"/><c type="Text" text="Go" color="1 0.9 0.1 1"/></node>
    </node>
  </node>)";

// Both buttons add to the same click counter, so a count of zero proves that neither of them
// fired. The button pointers belong to the scene loaded in SetUp and are of no use once the world
// is reset.
class EngineUiLooks : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        scene(kButtons);
        buy = comp<eng::ui::Button>("C/Buy");
        plain = comp<eng::ui::Button>("C/Plain");
        buy->add_listener([this] { ++clicks; });
        plain->add_listener([this] { ++clicks; });
        auto red = std::make_shared<eng::ImageData>();
        red->width = red->height = 4;
        // Sixteen RGBA pixels for the 4 x 4 picture. The colour channels differ, so a grey copy
        // can be told from the original.
        for (int i = 0; i < 16; ++i) red->rgba.insert(red->rgba.end(), {230, 40, 30, 255});
        picture = red;
        comp<eng::ui::Image>("C/Buy/Icon")->set_sprite(picture);
    }
    // Quads drawn inside a node's rect.
    std::vector<eng::QuadDraw> quads_in(const std::string& path) {
        // Draws a new frame on each call and keeps the quads whose centre lies in the rect, edges
        // included, in draw order. Children inside the rect are picked up along with the node's
        // own graphic.
        vec4 r = comp<eng::ui::RectTransform>(path)->pixel_rect();
        std::vector<eng::QuadDraw> v;
        for (auto& q : draw().overlay) {
            vec2 c = q.pos + q.size * 0.5f;
            if (c.x >= r.x && c.x <= r.x + r.z && c.y >= r.y && c.y <= r.y + r.w) v.push_back(q);
        }
        return v;
    }
    // Equal channels count as grey, so white passes too, and alpha is ignored. That is why the
    // white icon is left out of the check on the enabled button.
    static bool grey(vec4 c) { return std::abs(c.r - c.g) < 1e-4f && std::abs(c.g - c.b) < 1e-4f; }
    eng::ui::Button *buy = nullptr, *plain = nullptr;
    eng::ImagePtr picture;
    int clicks = 0;
};

TEST_F(EngineUiLooks, ADisabledButtonIgnoresPressesAndDrawsItsWholeFaceGrey) {
    auto before = quads_in("C/Buy");
    ASSERT_GE(before.size(), 3u); // face, icon, caption glyphs
    for (size_t i = 0; i < before.size(); ++i) {
        if (i == 1) continue; // the icon is white, its picture red
        EXPECT_FALSE(grey(before[i].color)) << i;
    }
    buy->set_interactable(false);
    plain->set_interactable(false);
    // The button centres: positions of 100 and -100 units at scale 1 give y = 480 - 100 = 380 and
    // 480 + 100 = 580.
    tap({270, 380});
    tap({270, 580});
    EXPECT_EQ(clicks, 0);
    auto after = quads_in("C/Buy");
    // The quad counts must match before the loop pairs the two lists by index.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_TRUE(grey(after[i].color)) << i;
        // The look's alpha of 0.5 scales each quad's own alpha, and its tint darkens the colour.
        EXPECT_NEAR(after[i].color.a, before[i].color.a * 0.5f, 1e-4f) << i;
        EXPECT_LT(after[i].color.r, before[i].color.r) << i;
    }
    // the icon draws a grey copy of its picture, made once
    eng::ImagePtr icon_tex = after[1].texture;
    ASSERT_TRUE(icon_tex);
    // A separate image, so the shared picture keeps its red for other users.
    EXPECT_NE(icon_tex.get(), picture.get());
    EXPECT_EQ(icon_tex->rgba[0], icon_tex->rgba[1]);
    EXPECT_EQ(icon_tex->rgba[1], icon_tex->rgba[2]);
    // Drawing again must give the same image, not a new copy each frame. Since icon_tex still
    // holds the first one, an equal address can't be a reused one.
    EXPECT_EQ(quads_in("C/Buy")[1].texture.get(), icon_tex.get());
    // without a look only the button's own graphic takes the disabled colour; the caption stays
    auto p = quads_in("C/Plain");
    // Plain has no icon, so quad 0 is its face and quad 1 the first caption glyph.
    EXPECT_EQ(p[0].color, vec4(1, 0.2f, 0.2f, 1) * plain->disabled_color);
    EXPECT_FALSE(grey(p[1].color));
    // pressable again: the colours come back
    buy->set_interactable(true);
    tap({270, 380});
    EXPECT_EQ(clicks, 1);
    auto back = quads_in("C/Buy");
    // The colours match exactly, so the disabled tint was not left behind in the components.
    for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i].color, before[i].color) << i;
}

TEST_F(EngineUiLooks, ALookMayNameItsOwnPicture) {
    auto* look = comp<eng::ui::DisabledLook>("C/Buy");
    look->sprite = "Test/grey_button";
    look->grey = false;
    auto grey_button = std::make_shared<eng::ImageData>();
    grey_button->width = grey_button->height = 2;
    grey_button->rgba.assign(16, 128);
    // The picture is registered under the name before the button is disabled and drawn, so the
    // look can find it without a file.
    eng::AssetLibrary::get().add_image("Test/grey_button", grey_button);
    buy->set_interactable(false);
    auto q = quads_in("C/Buy");
    EXPECT_EQ(q[0].texture.get(), grey_button.get());
    EXPECT_EQ(q[1].texture.get(), picture.get()); // the icon keeps its own
    buy->set_interactable(true);
    // The face has no sprite of its own, so enabling the button returns it to an untextured quad.
    EXPECT_EQ(quads_in("C/Buy")[0].texture, nullptr);
}

TEST_F(EngineUiLooks, ADisabledRowOfAListStillScrollsIt) {
    // This test needs its own scene, so the one from SetUp is dropped and the window size is set
    // again on the new world.
    eng::reset_world();
    eng::world().set_screen_size(540, 960);
    std::string rows;
    // Six rows of 100 units in a view 200 high leave ample room for the drag, so the offset isn't
    // cut short by the end of the list.
    for (int i = 0; i < 6; ++i)
        rows += "<node name=\"R" + std::to_string(i) +
                "\"><c type=\"RectTransform\" size=\"300 100\"/><c type=\"Image\"/><c type=\"Button\" interactable=\"false\"/>"
                "<c type=\"DisabledLook\"/></node>";
    scene(R"(<node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
        <node name="List"><c type="RectTransform" size="300 200"/><c type="ScrollView" content="./Content" inertia="false"/>
          <node name="Content"><c type="RectTransform" anchor_min="0 1" anchor_max="1 1" pivot="0.5 1" size="0 0"/>
            <c type="ListLayout" fit_content="true"/>)" + rows + "</node></node></node>");
    eng::world().input().press({270, 450});
    eng::world().step_frame(0.02f);
    // The first move, from 450 to 430, only starts the drag; the offset counts from there, giving
    // 430 - 350 = 80. With inertia off, the release adds nothing.
    for (float y : {430.0f, 400.0f, 350.0f}) {
        eng::world().input().move({270, y});
        eng::world().step_frame(0.02f);
    }
    eng::world().input().release({270, 350});
    eng::world().step_frame(0.02f);
    EXPECT_NEAR(comp<eng::ui::ScrollView>("C/List")->offset().y, 80.0f, 1e-3f); // from 430 to 350
}

TEST_F(EngineUi, ABadgeShowsItsCountAndHidesAtZero) {
    scene(R"(<node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
        <node name="Upgrade"><c type="RectTransform" size="120 120"/><c type="Image"/><c type="Button"/>
          <node name="Badge" active="false"><c type="RectTransform" size="36 36" pos="50 50"/><c type="Badge"/></node>
          <node name="Dot"><c type="RectTransform" size="20 20" pos="-50 50"/><c type="Badge" show_count="false" count="1"/></node>
        </node></node>)");
    auto* badge = comp<eng::ui::Badge>("C/Upgrade/Badge");
    eng::Node* n = node("C/Upgrade/Badge");
    // Both helpers look their component up again on each call, so they read the current state. The
    // Count child is not in the markup; the badge supplies it.
    auto width = [&] { return comp<eng::ui::RectTransform>("C/Upgrade/Badge")->size().x; };
    auto caption = [&] { return comp<eng::ui::Text>("C/Upgrade/Badge/Count")->text; };
    EXPECT_FALSE(n->active_self());
    badge->set_count(3);
    EXPECT_TRUE(n->active_self());
    EXPECT_EQ(caption(), "3");
    EXPECT_FLOAT_EQ(width(), 36.0f); // round
    badge->set_count(12);
    EXPECT_EQ(caption(), "12");
    EXPECT_GT(width(), 36.0f); // a pill
    badge->set_count(150);
    EXPECT_EQ(caption(), "99+");
    // it draws a round picture, and a press on it is its button's
    int clicks = 0;
    comp<eng::ui::Button>("C/Upgrade")->add_listener([&] { ++clicks; });
    // The badge's centre, 50 units right of and above the button's. The button's rect reaches 60
    // units each way, so this point lies inside it as well.
    tap({270 + 50, 480 - 50});
    EXPECT_EQ(clicks, 1);
    // This is the picture on the counted badge, not on the Dot node. The markup gives that node no
    // Image, so the badge adds one.
    auto* dot = comp<eng::ui::Image>("C/Upgrade/Badge");
    ASSERT_TRUE(dot->texture());
    EXPECT_EQ(dot->texture()->rgba[3], 0);                               // a transparent corner
    EXPECT_GT(dot->texture()->rgba[(32 * 64 + 32) * 4], 200);            // red in the middle
    EXPECT_LT(dot->texture()->rgba[(32 * 64 + 32) * 4 + 1], 120);
    badge->set_count(0);
    EXPECT_FALSE(n->active_self());
    // the plain dot: shown, no text
    EXPECT_TRUE(node("C/Upgrade/Dot")->active_self());
    // With show_count off, no caption node is created at all, even though the count is 1.
    EXPECT_EQ(node("C/Upgrade/Dot")->find_child("Count"), nullptr);
}

} // namespace
