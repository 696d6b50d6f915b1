#pragma once
// The attribution service's standard event and parameter names, for events it understands
// without setup. The game sends none of them; they are here for whoever adds one.
struct InAppEventNames {
    static constexpr const char* LEVEL_ACHIEVED = "level_achieved";
    static constexpr const char* TUTORIAL_COMPLETION = "tutorial_completion";
    static constexpr const char* ACHIEVEMENT_UNLOCKED = "achievement_unlocked";
    static constexpr const char* SPENT_CREDIT = "spent_credits";
    static constexpr const char* PURCHASE = "purchase";
    static constexpr const char* RATE = "rate";
    static constexpr const char* SHARE = "share";
    static constexpr const char* INVITE = "invite";
    static constexpr const char* LOGIN = "login";

    static constexpr const char* LEVEL = "level";
    static constexpr const char* SCORE = "score";
    static constexpr const char* SUCCESS = "success";
    static constexpr const char* CONTENT_ID = "content_id";
    static constexpr const char* DESCRIPTION = "description";
    static constexpr const char* PRICE = "price";
    static constexpr const char* CURRENCY = "currency";
    static constexpr const char* RATING_VALUE = "rating_value";
};
