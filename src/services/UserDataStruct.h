#pragma once
// The logged-in social user; only the nickname is filled.
#include <string>

struct UserDataStruct {
    std::string nickname;
    std::string email;
    std::string picURL;
    std::string picLocalPath;
    std::string language;
    std::string country;
};
