#pragma once
// The localized text table: every caption, name and description a screen shows, by table name
// and ID, in the one language picked from the device language when the table is loaded.
// Loads "Xml/文本表" in its first-frame hook; look nothing up before that has run.
#include <map>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/signal.h"

class ReadTextConfig : public eng::Component {
public:
    static ReadTextConfig* _instance;

    std::string path;
    // Lower-case device language code ("zh-hans", "en", ...), taken in the creation hook.
    // Traditional Chinese until then.
    std::string SystemLanguage = "zh-hant";
    // table name -> (ID -> text in the chosen language), stored as written in the table.
    std::map<std::string, std::map<std::string, std::string>> TextTableDic;

    // Replaces TextTableDic with the table at that resource path. False when the resource is
    // missing or broken, or loading stopped at a duplicate; tables read before that stay.
    bool ReadTextConfigFile(const std::string& resource_path);
    // The same from XML text (tests, tools); `label` names the source in log lines.
    bool ReadTextConfigText(std::string_view xml, std::string_view label = "inline");

    // The row's text ready for display ("[" "]" become "<" ">", a backslash-n a line break),
    // or TableName + ID with one error line when the table, the row or the text is missing.
    std::string GetText(const std::string& TableName, const std::string& ID) const;

    // GetText on the live table; the same fallback while there is none.
    static std::string Text(const std::string& TableName, const std::string& ID);

    // The caption language the player chose in the settings ("zh", "en", "ja", "ko"): stored
    // under kLanguageKey, it wins over the device language from the next creation hook on.
    static constexpr const char* kLanguageKey = "language";
    static constexpr const char* kLanguages[] = {"zh", "en", "ja", "ko"};
    static bool IsLanguageCode(std::string_view code);
    // The chosen code, or the device language's code when none is stored.
    std::string LanguageCode() const;
    // Stores the choice and reloads the table in it at once; the old texts go out with
    // LanguageChanged so open screens can put the new ones in. False for an unknown code.
    bool SetLanguage(const std::string& code);
    // Told after a language switch, with the tables as they were before it.
    static eng::Signal<const std::map<std::string, std::map<std::string, std::string>>&> LanguageChanged;

    // The row attribute read for a device language: "Chinese", "Japanese", "Korean" or "English".
    static std::string_view LanguageAttribute(std::string_view system_language);
    // The three display replacements of GetText.
    static std::string PrepareText(std::string_view stored);

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
