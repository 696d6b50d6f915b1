#pragma once
// The save-file cipher: AES-256-ECB with PKCS#7 padding, wrapped in one line of standard Base64.
// Despite the name it is symmetric; the name stays because every manager knows it by it.
#include <optional>
#include <string>
#include <string_view>

enum class CipherError {
    None,
    BadKey,    // not exactly 32 bytes, or no key loaded
    BadBase64, // not standard Base64 with '=' padding
    BadCipher, // not whole blocks, bad padding: wrong key or damaged data
    TooLarge,  // beyond what the cipher interface takes in one call
};

// A short English reason for logs and the save tool. Never contains key material.
const char* cipher_error_text(CipherError e);

class RSAEncryption {
  public:
    // The 32-character key from the settings (see core/settings.h). Empty until the settings
    // are loaded. Never log or print it.
    static std::string key;

    // Nothing on failure: a bad key or an oversized text.
    static std::optional<std::string> Encrypt(std::string_view text);
    static std::optional<std::string> Encrypt(std::string_view text, std::string_view explicit_key);

    static std::optional<std::string> Decipher(std::string_view text);
    static std::optional<std::string> Decipher(std::string_view text, std::string_view explicit_key);
    static std::optional<std::string> Decipher(std::string_view text, std::string_view explicit_key,
                                               CipherError* error);
};

// Plain Base64 (standard alphabet, '=' padding, no line breaks). Shared with the save tool.
std::string base64_encode(std::string_view bytes);
// Strict: whole quads, padding only at the end; surrounding ASCII white space is allowed.
std::optional<std::string> base64_decode(std::string_view text);
