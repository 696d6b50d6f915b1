// The nickname dialog of the social login: typed and composed text, OK only with a name, the
// cancel paths, the game standing still behind it, and the field's text editing.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/node.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "services/SDKFuc.h"
#include "services/social.h"
#include "ui/NicknameDialog.h"
#include "ui/elements.h"

namespace {

using orbit_test::GameFixture;

// Checks the nickname text functions on their own, then the dialog in a booted scene, where a
// login through SDKFuc opens it and input events type into it. Editing counts whole characters,
// not bytes: a limit of 3 keeps three Chinese characters, which are nine bytes. The last
// erase_last runs on an already empty string and must leave it empty. In the scene tests, login()
// gathers the callback's codes in a shared list, so both the answer and the number of answers can
// be checked.
TEST(NicknameText, EditsByCodePoints) {
    struct Case {
        const char* name;
        std::string start, typed;
        size_t max;
        std::string want;
    };
    // The stray-byte row splits its literal in two because a hex escape takes every hex digit that
    // follows, and the b would become part of it. The cut sequence is the first two bytes of a
    // three-byte character.
    const Case cases[] = {
        {"latin", "", "Mo", 16, "Mo"},
        {"control characters dropped", "", "a\tb\nc\x7f", 16, "abc"},
        {"cut at the limit in characters, not bytes", "", "指挥官大人", 3, "指挥官"},
        {"full already", "abc", "d", 3, "abc"},
        {"hangul and kana", "", "사령관コマ", 16, "사령관コマ"},
        {"a stray continuation byte is no character", "", "a\x80" "b", 16, "ab"},
        {"a cut sequence is dropped", "", "ab\xe5\x8f", 16, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string t = c.start;
        nickname_text::append(t, c.typed, c.max);
        EXPECT_EQ(t, c.want);
    }
    std::string t = "ab司";
    nickname_text::erase_last(t);
    EXPECT_EQ(t, "ab") << "a whole three-byte character goes";
    nickname_text::erase_last(t);
    nickname_text::erase_last(t);
    nickname_text::erase_last(t);
    EXPECT_EQ(t, "");
    EXPECT_EQ(nickname_text::trimmed("  Mo Li  "), "Mo Li");
    EXPECT_EQ(nickname_text::trimmed("   "), "");
}

class NicknameDialogRun : public GameFixture {
protected:
    // The social service is set to null before the scene boots and again in TearDown, so each test
    // starts from the same setting. A failed ASSERT here makes gtest skip the test body, which is
    // why the tests use both pointers unchecked.
    void SetUp() override {
        GameFixture::SetUp();
        services::install_social(nullptr);
        boot_main_scene();
        dialog = NicknameDialog::_instance;
        sdk = SDKFuc::instance;
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(sdk, nullptr);
    }
    void TearDown() override {
        services::install_social(nullptr);
        GameFixture::TearDown();
    }
    // Each callback adds one code, so an empty list means that no login has answered. The wait
    // gives the dialog time to open.
    void login() {
        sdk->ClickSocialLogin([this](int code, const std::string&) { codes.push_back(code); });
        run_seconds(0.3);
    }
    // Sends finished text, as a keyboard or input method commits it; key() below sends named keys
    // such as backspace.
    void type(const std::string& text) {
        eng::world().input().text(text);
        run_seconds(0.05);
    }
    void key(const std::string& k) {
        eng::world().input().key(k);
        run_seconds(0.05);
    }
    std::string shown(const eng::Ref<eng::Node>& n) { return ui_elements::text_of(n.get())->text; }
    bool ok_enabled() { return dialog->OkButton->get_component<eng::ui::Button>()->is_interactable(); }

    NicknameDialog* dialog = nullptr;
    SDKFuc* sdk = nullptr;
    std::vector<int> codes;
};

TEST_F(NicknameDialogRun, TypedAndComposedTextMakeTheNickname) {
    login();
    ASSERT_TRUE(dialog->is_open());
    EXPECT_TRUE(dialog->NicknamePlane->active_in_hierarchy());
    EXPECT_TRUE(eng::world().input().text_wanted()) << "the keyboard's text is asked for";
    EXPECT_EQ(eng::world().clock.time_scale, 0.0f) << "the game stands still behind the dialog";
    EXPECT_FALSE(ok_enabled()) << "no name, no OK";
    EXPECT_TRUE(dialog->Placeholder->active_self());

    type("Cmdr ");
    // an input method composing: shown apart, and backspace is its own
    eng::world().input().composition("しれい", 3);
    // While a composition is open, backspace belongs to the input method, so the typed text must
    // keep even its trailing space.
    key("backspace");
    EXPECT_EQ(dialog->typed(), "Cmdr ");
    EXPECT_EQ(shown(dialog->Composing), "しれい");
    EXPECT_FALSE(dialog->Placeholder->active_self());
    type("司令");
    EXPECT_EQ(shown(dialog->Composing), "") << "committed text ends the composition";
    EXPECT_EQ(shown(dialog->Value), "Cmdr 司令");
    // With no composition left, backspace edits the value again: 司令 becomes 司, and typing 令官 makes
    // 司令官.
    key("backspace");
    type("令官");
    EXPECT_TRUE(ok_enabled());

    key("return");
    run_seconds(0.4);
    EXPECT_FALSE(dialog->is_open());
    EXPECT_FALSE(dialog->NicknamePlane->active_self()) << "closed once its close has played on real time";
    EXPECT_FALSE(eng::world().input().text_wanted());
    EXPECT_EQ(eng::world().clock.time_scale, 1.0f);
    ASSERT_TRUE(sdk->userData);
    EXPECT_EQ(sdk->userData->nickname, "Cmdr 司令官");
    // Exactly one callback with code 1 is expected, so a second answer would fail too.
    EXPECT_EQ(codes, (std::vector<int>{1}));
}

TEST_F(NicknameDialogRun, EveryWayOutButOkIsTheLoginsCancel) {
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    // The cases run on one scene and one dialog, so each must leave it closed for the next login.
    const Case cases[] = {
        {"cancel button", [this] { dialog->CancelButton->get_component<eng::ui::Button>()->click(); }},
        {"escape key", [this] { key("escape"); }},
        {"only spaces, then return and escape", [this] {
             type("   ");
             // Return is refused for a blank name and the dialog stays up, so this case still
             // needs escape to get out.
             key("return");
             EXPECT_TRUE(dialog->is_open()) << "a blank name is no name";
             key("escape");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the cancel message of an earlier case would satisfy the log check of a
        // later one.
        eng::log_clear_captured();
        login();
        ASSERT_TRUE(dialog->is_open());
        c.leave();
        run_seconds(0.4);
        EXPECT_FALSE(dialog->is_open());
        EXPECT_EQ(eng::world().clock.time_scale, 1.0f);
        EXPECT_FALSE(eng::world().input().text_wanted());
        EXPECT_TRUE(eng::log_contains("User cancelled login"));
    }
    EXPECT_TRUE(codes.empty()) << "a cancelled login never calls back";
    EXPECT_FALSE(sdk->userData);
}

// The second ask is turned away without its callback, while the first stays open and can still be
// answered. That is why two logins leave a single code 1.
TEST_F(NicknameDialogRun, ASecondLoginWhileOneIsAskedWaitsForNothing) {
    login();
    login(); // nobody else answers: the second ask is a cancel, the dialog keeps the first
    EXPECT_TRUE(dialog->is_open());
    EXPECT_TRUE(eng::log_contains("User cancelled login"));
    type("Mo");
    key("return");
    EXPECT_EQ(codes, (std::vector<int>{1}));
}

} // namespace
