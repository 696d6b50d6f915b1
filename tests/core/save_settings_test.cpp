/*
 * Checks how settings are loaded from JSON text or a file, and how the save key is chosen and
 * refused. A key in the environment variable wins over the one in the file, and an accepted key
 * ends up in the global RSAEncryption::key. Because settings, key and environment are shared by
 * the whole process, the fixture clears them before each test, and tests that load repeatedly
 * reset in between. Refused input must leave no key behind and give an error that names the source
 * without showing the key.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/RSAEncryption.h"
#include "core/settings.h"
#include "save_test_util.h"

namespace {

using savetest::kKey;
using savetest::kOtherKey;

// Clears the key variable for the test and puts back what the shell had.
class SaveSettings : public savetest::SaveFixture {
  protected:
    void SetUp() override {
        SaveFixture::SetUp();
        // The base fixture has just put a test key in place. Clearing it here means a later key
        // check can pass only if the load itself set the key.
        reset_settings();
        // The value is copied into a string because the pointer from getenv may not survive the
        // unsetenv that follows.
        if (const char* e = std::getenv(kSaveKeyEnv)) saved_env = e;
        ::unsetenv(kSaveKeyEnv);
    }
    void TearDown() override {
        // The optional tells a variable that was set but empty from one that was not set, so both
        // states are restored exactly.
        if (saved_env)
            ::setenv(kSaveKeyEnv, saved_env->c_str(), 1);
        else
            ::unsetenv(kSaveKeyEnv);
        SaveFixture::TearDown();
    }
    // The key goes into the JSON text unescaped, so a backslash sequence in it is left for the
    // JSON parser to turn into a character.
    static std::string with_key(const std::string& key) { return R"({"save_key":")" + key + R"("})"; }
    std::optional<std::string> saved_env;
};

TEST_F(SaveSettings, TheKeyComesFromTheFileAndTheRestIsOptional) {
    std::string error;
    ASSERT_TRUE(load_settings_text(with_key(kKey), "settings.json", &error)) << error;
    EXPECT_TRUE(settings_loaded());
    EXPECT_EQ(RSAEncryption::key, kKey);
    EXPECT_EQ(app_settings().sdk.Channel, "GooglePlay");
    // The text held nothing but the key, so the channel above and this empty list are defaults.
    EXPECT_TRUE(app_settings().ads.AndroidVideoID.empty());
}

TEST_F(SaveSettings, AdAndServiceSettingsAreRead) {
    std::string error;
    ASSERT_TRUE(load_settings_text(R"({"save_key":")" + std::string(kKey) + R"(",
        "ads":{"AndroidVideoID":["u1","u2"],"iOSBannerID":"b","TimeOut":12,"Repeatime":2.5,"OffAutoRequest":true},
        "sdk":{"AnalyticsAppKey":"0123456789abcdef01234567","Channel":"Other"}})",
                                   "settings.json", &error))
        << error;
    const AppSettings& s = app_settings();
    EXPECT_EQ(s.ads.AndroidVideoID, (std::vector<std::string>{"u1", "u2"}));
    EXPECT_EQ(s.ads.iOSBannerID, "b");
    EXPECT_EQ(s.ads.TimeOut, 12);
    EXPECT_FLOAT_EQ(s.ads.Repeatime, 2.5f);
    EXPECT_TRUE(s.ads.OffAutoRequest);
    EXPECT_EQ(s.sdk.AnalyticsAppKey, "0123456789abcdef01234567");
    EXPECT_EQ(s.sdk.Channel, "Other");
}

TEST_F(SaveSettings, TheEnvironmentOverridesTheFile) {
    ::setenv(kSaveKeyEnv, kOtherKey, 1);
    std::string error;
    ASSERT_TRUE(load_settings_text(with_key(kKey), "settings.json", &error)) << error;
    EXPECT_EQ(RSAEncryption::key, kOtherKey);

    // No file at all is fine when the environment has the key.
    reset_settings();
    ASSERT_TRUE(load_settings_from((dir / "absent.json").string(), &error)) << error;
    EXPECT_EQ(RSAEncryption::key, kOtherKey);

    // An empty variable counts as not set.
    reset_settings();
    ::setenv(kSaveKeyEnv, "", 1);
    ASSERT_TRUE(load_settings_text(with_key(kKey), "settings.json", &error)) << error;
    EXPECT_EQ(RSAEncryption::key, kKey);
}

TEST_F(SaveSettings, AKeyThatIsNot32AsciiCharactersIsRefusedInOneLineWithoutShowingIt) {
    const std::string k(kKey);
    // Length is counted in bytes. In the third row 30 characters plus the two bytes C3 A9 make
    // exactly 32, so a length check alone would accept it.
    struct Case {
        const char* label;
        std::string file_key;
        const char* env_key; // null: not set
        const char* names;   // where the error says the key came from
    } cases[] = {
        {"31 characters", k.substr(0, 31), nullptr, "save_key"},
        {"33 characters", k + "W", nullptr, "save_key"},
        {"32 bytes that are not ASCII", k.substr(0, 30) + "\xC3\xA9", nullptr, "save_key"},
        {"a control character", k.substr(0, 31) + "\\t", nullptr, "save_key"}, // JSON escape: 32 with a tab
        {"a wrong environment key wins over a good file key", k, "short-key", kSaveKeyEnv},
        {"no key anywhere", "", nullptr, kSaveKeyEnv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        reset_settings();
        // The variable is set or removed for every row, otherwise the key of one row would carry
        // over into the next.
        if (c.env_key)
            ::setenv(kSaveKeyEnv, c.env_key, 1);
        else
            ::unsetenv(kSaveKeyEnv);
        // An empty file_key stands for a file with no save_key entry at all, not for an entry
        // holding an empty string.
        std::string json = c.file_key.empty() ? "{}" : with_key(c.file_key);
        std::string error;
        EXPECT_FALSE(load_settings_text(json, "settings.json", &error));
        EXPECT_FALSE(settings_loaded());
        EXPECT_TRUE(RSAEncryption::key.empty());
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        // The guard is needed for the row without a key: searching for an empty string succeeds at
        // position 0 and would fail the check. Looking for just the first 16 characters also
        // catches a message that cuts the key short.
        if (c.file_key.size() > 4) {
            EXPECT_EQ(error.find(c.file_key.substr(0, 16)), std::string::npos) << error;
        }
        if (c.env_key) {
            EXPECT_EQ(error.find(c.env_key), std::string::npos) << error;
        }
    }
}

TEST_F(SaveSettings, ABrokenFileIsRefusedWithoutQuotingIt) {
    // The rows are an unterminated string, a raw control character inside a string, a number where
    // text is expected, and an array where an object is expected.
    const std::string broken[] = {
        R"({"save_key":")" + std::string(kKey), // cut off inside the key
        R"({"save_key":")" + std::string(kKey) + "\x01\"}",
        R"({"save_key":12345})",
        R"(["save_key"])",
    };
    for (const auto& text : broken) {
        SCOPED_TRACE(text);
        reset_settings();
        std::string error;
        EXPECT_FALSE(load_settings_text(text, "settings.json", &error));
        EXPECT_NE(error.find("settings.json"), std::string::npos) << error;
        // JSON parser messages tend to quote the text read last, which here would be the key, so
        // even its first 8 characters must not appear.
        EXPECT_EQ(error.find(std::string(kKey).substr(0, 8)), std::string::npos) << error;
        EXPECT_TRUE(RSAEncryption::key.empty());
    }
}

TEST_F(SaveSettings, TheShippedSettingsFileIsValid) {
    std::string error;
    // The macro has to be a string literal, since it is joined with the file name at compile time.
    // SetUp removed the environment variable, so the key checked below comes from the file.
    EXPECT_TRUE(load_settings_from(ORBIT_SOURCE_ASSETS "/settings.json", &error)) << error;
    EXPECT_TRUE(valid_save_key(RSAEncryption::key));
}

} // namespace
