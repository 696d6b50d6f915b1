/*
 * Runs the settings window: volumes, caption language, interface scale, and the buttons for
 * statistics and the store page. The controls are filled from stored values in start and again in
 * Open, and their handlers write back through the sound service or the preferences. A language
 * change goes to ReadTextConfig; its LanguageChanged signal comes back to the handler connected in
 * awake, which rewrites captions on the canvases. The end of the code adds report fields and a
 * script action that sets the language by the same SetLanguage call as the buttons.
 */
#include "ui/SettingPopUp.h"

#include <cstdlib>

#include "core/PrefKeys.h"
#include "core/StartOrder.h"
#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/SDKFuc.h"
#include "services/sound.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/Statistics.h"
#include "ui/UIManagerData.h"
#include "ui/elements.h"

SettingPopUp* SettingPopUp::_instance = nullptr;

static eng::TypeBuilder<SettingPopUp> reg("SettingPopUp", [](auto& t) {
// Each field is registered under the member's own spelling, so renaming a member also renames its
// registered field.
#define F(name) t.field(#name, &SettingPopUp::name);
    F(window) F(bt_open) F(mask) F(name) F(music) F(soundEffects) F(bt_close) F(bt_rightButton) F(bt_comments)
    F(tx_close) F(tx_comments) F(tx_music) F(tx_effect) F(tx_language) F(tx_scale) F(tx_scaleValue)
    F(bt_scaleDown) F(bt_scaleUp) F(bt_zh) F(bt_en) F(bt_ja) F(bt_ko) F(bt_stats) F(tx_stats) F(sp_langOn) F(sp_langOff)
#undef F
    t.method("Open", &SettingPopUp::Open)
        .method("OnClose", &SettingPopUp::OnClose)
        .method("OnComments", &SettingPopUp::OnComments)
        .method("OnMusic", &SettingPopUp::OnMusic)
        .method("OnEffect", &SettingPopUp::OnEffect)
        .method("UpdateSound", &SettingPopUp::UpdateSound)
        .method("OnStatistics", &SettingPopUp::OnStatistics)
        .order(StartOrder::Hud);
});

using namespace ui_elements;
using services::AudioGroup;

namespace {

std::string ui_text(const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); }

eng::ui::Slider* slider_of(const eng::Ref<eng::Node>& n) {
    return n.get() ? n.get()->get_component<eng::ui::Slider>() : nullptr;
}
// Without a slider the middle value 0.5 is returned, the same number the first-move branches below
// store.
float slider_value(const eng::Ref<eng::Node>& n) {
    auto* s = slider_of(n);
    return s ? s->get_value() : 0.5f;
}
// Only tells whether some text is stored under the key; the text itself is not checked.
bool has_pref(const char* key) { return !eng::world().prefs().get_string(key).empty(); }

// One row ties the code given to SetLanguage to its button member and caption id. Click handlers,
// captions and highlighting all loop over this table, so a further language needs a row here
// besides its member and field registration.
struct LanguageButton {
    const char* code;
    eng::Ref<eng::Node> SettingPopUp::*button;
    const char* caption;
};
constexpr LanguageButton kLanguageButtons[] = {{"zh", &SettingPopUp::bt_zh, text_ids::ui::lang_zh},
                                               {"en", &SettingPopUp::bt_en, text_ids::ui::lang_en},
                                               {"ja", &SettingPopUp::bt_ja, text_ids::ui::lang_ja},
                                               {"ko", &SettingPopUp::bt_ko, text_ids::ui::lang_ko}};

// A button's caption is its child "Text".
void set_caption(const eng::Ref<eng::Node>& button, const std::string& s) {
    if (eng::Node* t = button.get() ? button.get()->find_child("Text") : nullptr) set_text(t->ref(), s);
}

} // namespace

// The whole text has to be a decimal number within kScaleMin..kScaleMax, or the result is 100.
// "120" gives 120; "120%" stops strtol at the percent sign and "160" is above the maximum, so both
// give 100.
int SettingPopUp::StoredScale() {
    std::string s = eng::world().prefs().get_string(kScaleKey);
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < kScaleMin || v > kScaleMax) return 100;
    return int(v);
}

// Percent becomes a factor: 125 is passed on as 1.25. Nothing is stored here; StepScale does that.
void SettingPopUp::ApplyScale(int percent) { eng::ui::system().set_ui_scale(float(percent) / 100.0f); }

// Works from what the elements show: `before` holds the old rows by table and id, and each
// element's present text is looked up among them. A caption put together in code, such as "105%",
// matches only if a row holds exactly that text, so captions of that kind need a refresh of their
// own.
void SettingPopUp::Retranslate(const std::map<std::string, std::map<std::string, std::string>>& before) {
    auto* table = ReadTextConfig::_instance;
    if (!table) return;
    // an old caption as shown -> the same row in the new language
    std::map<std::string, std::string> now;
    // The keys go through PrepareText so that they compare equal to the text as displayed. emplace
    // keeps the first entry: when two rows share one old text, the first in map order decides the
    // new text for every element showing it. Empty rows are left out, or blank elements would
    // match them.
    for (const auto& [table_name, rows] : before)
        for (const auto& [id, text] : rows)
            if (!text.empty()) now.emplace(ReadTextConfig::PrepareText(text), table->GetText(table_name, id));
    int changed = 0;
    for (eng::ui::Canvas* c : eng::ui::system().canvases()) {
        std::vector<eng::ui::Text*> texts;
        c->node().get_components_in_children(texts, true);
        for (auto* t : texts)
            if (auto it = now.find(t->text); it != now.end() && it->second != t->text) {
                t->set_text(it->second);
                ++changed;
            }
    }
    eng::log("captions changed to the new language: " + std::to_string(changed));
}

// The stored scale is applied in awake, so it holds whether or not the player ever opens this
// window.
void SettingPopUp::awake() {
    _instance = this;
    ApplyScale(StoredScale());
    // The order matters: Retranslate goes by displayed text, then Captions sets this window's
    // labels by id, which settles any label whose old text was shared with another row.
    ReadTextConfig::LanguageChanged.connect(*this, [this](const auto& before) {
        Retranslate(before);
        Captions();
        LanguageLook();
    });
}

// Only the current holder clears the pointer, so destroying an older instance leaves a newer one
// registered.
void SettingPopUp::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

void SettingPopUp::start() {
    Captions();
    on_click(bt_open, *this, [this] { Open(); });
    on_click(bt_close, *this, [this] { OnClose(); });
    on_click(bt_rightButton, *this, [this] { OnClose(); });
    on_click(bt_comments, *this, [this] { OnComments(); });
    on_click(bt_stats, *this, [this] { OnStatistics(); });
    on_click(bt_scaleDown, *this, [this] { StepScale(-1); });
    on_click(bt_scaleUp, *this, [this] { StepScale(1); });
    for (const auto& l : kLanguageButtons) {
        std::string code = l.code;
        on_click(this->*l.button, *this, [this, code] { OnLanguage(code); });
    }
    // the sliders show what is stored; nothing is stored until the player moves one
    if (auto* s = slider_of(music)) {
        // Filled without notifying, and before the listener is added. Otherwise showing the stored
        // volume would run OnMusic, which on a fresh install stores the default.
        s->set_value_without_notify(services::Sound::stored_volume(AudioGroup::Music));
        s->add_listener([this](float) { OnMusic(); });
    }
    if (auto* s = slider_of(soundEffects)) {
        s->set_value_without_notify(services::Sound::stored_volume(AudioGroup::Effect));
        s->add_listener([this](float) { OnEffect(); });
    }
    LanguageLook();
    ScaleLook();
}

void SettingPopUp::Captions() {
    set_text(tx_close, ui_text(text_ids::ui::cancel));
    set_text(tx_comments, ui_text(text_ids::ui::comments));
    set_text(name, ui_text(text_ids::ui::option));
    set_text(tx_music, ui_text(text_ids::ui::setting_music));
    set_text(tx_effect, ui_text(text_ids::ui::setting_effect));
    set_text(tx_language, ui_text(text_ids::ui::setting_language));
    set_text(tx_scale, ui_text(text_ids::ui::setting_scale));
    set_text(tx_stats, ui_text(text_ids::ui::setting_stats));
    for (const auto& l : kLanguageButtons) set_caption(this->*l.button, ui_text(l.caption));
}

// With no text table the code is empty and equals none of the rows, so each button gets the off
// sprite.
void SettingPopUp::LanguageLook() {
    std::string code = ReadTextConfig::_instance ? ReadTextConfig::_instance->LanguageCode() : "";
    for (const auto& l : kLanguageButtons) set_sprite(this->*l.button, code == l.code ? sp_langOn : sp_langOff);
}

// The down button goes dead at 75 and the up button at 150, the same limits StepScale clamps to.
void SettingPopUp::ScaleLook() {
    int s = StoredScale();
    set_text(tx_scaleValue, std::to_string(s) + "%");
    set_pressable(bt_scaleDown, s > kScaleMin);
    set_pressable(bt_scaleUp, s < kScaleMax);
}

// Sliders, language and scale are read again at each opening, so a change made while the window
// was closed shows up. The sliders are set without notifying, so opening stores nothing.
void SettingPopUp::Open() {
    if (auto* s = slider_of(music)) s->set_value_without_notify(services::Sound::stored_volume(AudioGroup::Music));
    if (auto* s = slider_of(soundEffects))
        s->set_value_without_notify(services::Sound::stored_volume(AudioGroup::Effect));
    LanguageLook();
    ScaleLook();
    UIManagerData::ButtonAnimation(bt_open.get());
    services::sound().play("EFFECTBUTTONTWO");
    open_window(window);
}

bool SettingPopUp::is_open() const {
    auto* w = window_of(window);
    return w && w->is_open();
}

void SettingPopUp::OnClose() {
    UIManagerData::ButtonAnimation(bt_close.get());
    close_window(window);
    services::sound().play("EFFECTBUTTONTWO");
}

void SettingPopUp::OnComments() {
    // Stored before the store page is tried, so the flag is set even in a scene with no SDKFuc
    // instance.
    eng::world().prefs().set_string(PrefKeys::Comments, "1");
    UIManagerData::ButtonAnimation(bt_comments.get());
    services::sound().play("EFFECTBUTTONTWO");
    if (SDKFuc::instance) SDKFuc::instance->Comment();
    else eng::log_warning("store page: no store front in this scene; nothing opened");
}

// The first move on a fresh install only stores the default: the slider goes back to it.
void SettingPopUp::OnMusic() {
    // With nothing stored, a drag to 0.8 saves 0.5 and puts the slider back there; the next move
    // to 0.8 finds the key and saves 0.8.
    if (!has_pref(PrefKeys::music)) {
        services::sound().set_volume(AudioGroup::Music, 0.5f);
        if (auto* s = slider_of(music)) s->set_value_without_notify(0.5f);
        return;
    }
    services::sound().set_volume(AudioGroup::Music, slider_value(music));
}

void SettingPopUp::OnEffect() {
    if (!has_pref(PrefKeys::effect)) {
        services::sound().set_volume(AudioGroup::Effect, 0.5f);
        return;
    }
    services::sound().set_volume(AudioGroup::Effect, slider_value(soundEffects));
}

// The sound front keeps every sounding source at its group's stored volume.
void SettingPopUp::UpdateSound() {
    // Each group is set to the value already stored, so the player's setting stays the same while
    // the sound service applies it again.
    services::sound().set_volume(AudioGroup::Music, services::Sound::stored_volume(AudioGroup::Music));
    services::sound().set_volume(AudioGroup::Effect, services::Sound::stored_volume(AudioGroup::Effect));
}

// Nothing is redrawn here: the window relies on LanguageChanged and the handler connected in
// awake.
void SettingPopUp::OnLanguage(const std::string& code) {
    services::sound().play("EFFECTBUTTONTWO");
    if (auto* t = ReadTextConfig::_instance) t->SetLanguage(code);
}

void SettingPopUp::OnStatistics() {
    services::sound().play("EFFECTBUTTONTWO");
    if (auto* s = StatisticsScreen::_instance) s->OpenStatistics();
}

// Steps from the stored size and clamps: one step up from 100 gives 105, and 150 stays 150. The
// preference is written before ScaleLook, which reads it back for the label and the two buttons.
void SettingPopUp::StepScale(int steps) {
    int s = std::clamp(StoredScale() + steps * kScaleStep, kScaleMin, kScaleMax);
    eng::world().prefs().set_string(kScaleKey, std::to_string(s));
    ApplyScale(s);
    ScaleLook();
    services::sound().play("EFFECTBUTTONTWO");
}

// ---------------------------------------------------------------- scripts and the report

namespace {

// The lambda runs during static initialisation for the sake of its registrations; the bool only
// gives it something to initialise. The report callbacks are called later and test for the text
// table themselves.
[[maybe_unused]] const bool registered = [] {
    diag::add_report_field("volumes", [] {
        return nlohmann::json{{"music", services::Sound::stored_volume(AudioGroup::Music)},
                              {"effect", services::Sound::stored_volume(AudioGroup::Effect)}};
    });
    diag::add_report_field("language", [] {
        return ReadTextConfig::_instance ? ReadTextConfig::_instance->LanguageCode() : std::string();
    });
    diag::add_report_field("ui_scale", [] { return SettingPopUp::StoredScale(); });
    diag::register_script_action(
        "language", {1, 1, false,
                     [](const std::vector<std::string>& args, std::string* why) {
                         // A bad code is turned down here with a reason, so the action below can
                         // pass its argument straight to SetLanguage.
                         if (ReadTextConfig::IsLanguageCode(args[0])) return true;
                         *why = "language takes zh, en, ja or ko";
                         return false;
                     },
                     [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                         // Waits until the text table exists and has rows, so a script may set the
                         // language before loading is done.
                         diag::when_ready(
                             a, s, "the text table", [] { return ReadTextConfig::_instance && !ReadTextConfig::_instance->TextTableDic.empty(); },
                             [code = a.args[0]] { ReadTextConfig::_instance->SetLanguage(code); });
                     },
                     "T language zh|en|ja|ko (as the settings' language buttons)"});
    return true;
}();

} // namespace
