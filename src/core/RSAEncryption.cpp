/*
 * Turns text into encrypted Base64 and back. Encrypt passes the text through run_cipher and then
 * base64_encode; Decipher goes the other way, base64_decode first and run_cipher second. The
 * overloads without a key argument use the shared static key, so it must be filled before they can
 * succeed. Failure comes back as an empty optional, and a caller who needs the reason must use the
 * Decipher overload with an error pointer.
 */
#include "core/RSAEncryption.h"

#include <array>
#include <climits>
#include <cstdint>
#include <memory>

#include <openssl/evp.h>

std::string RSAEncryption::key;

const char* cipher_error_text(CipherError e) {
    switch (e) {
    case CipherError::None:
        return "no error";
    case CipherError::BadKey:
        return "the save key is missing or not 32 bytes";
    case CipherError::BadBase64:
        return "not valid Base64";
    case CipherError::BadCipher:
        return "cannot be decrypted (wrong key or damaged data)";
    case CipherError::TooLarge:
        return "too large";
    }
    return "unknown error";
}

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps a character to its six-bit value, 'A' to 0, 'a' to 26, '/' to 63, and the rest to -1. '='
// is among the rest, which is how base64_decode refuses misplaced padding.
constexpr std::array<int8_t, 256> make_reverse() {
    std::array<int8_t, 256> r{};
    for (auto& v : r)
        v = -1;
    for (int i = 0; i < 64; ++i)
        r[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return r;
}
constexpr auto kReverse = make_reverse();

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Lets the early returns in run_cipher release the context without cleanup code.
struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// One pass through EVP in either direction; PKCS#7 padding is EVP's default.
std::optional<std::string> run_cipher(std::string_view in, std::string_view key, bool encrypt,
                                      CipherError* error) {
    auto fail = [&](CipherError e) -> std::optional<std::string> {
        if (error) *error = e;
        return std::nullopt;
    };
    // EVP takes the key as a bare pointer and reads 32 bytes from it, so the length must be
    // checked before that call.
    if (key.size() != 32) return fail(CipherError::BadKey);
    // EVP counts in int; the output may grow by one block.
    if (in.size() > static_cast<size_t>(INT_MAX) - 32) return fail(CipherError::TooLarge);
    // Padding adds at least one byte, so even an empty text encrypts to 16 bytes; empty or partial
    // blocks cannot be valid input.
    if (!encrypt && (in.empty() || in.size() % 16 != 0)) return fail(CipherError::BadCipher);

    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return fail(CipherError::BadCipher);
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        return fail(CipherError::BadCipher);

    // Room for one extra block: 16 bytes of text encrypt to 32, while 5 bytes need 16 of the 21
    // reserved.
    std::string out(in.size() + 16, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1)
        return fail(CipherError::BadCipher);
    // Encrypting, this writes the padded last block after the n1 bytes already there; decrypting,
    // it checks and strips the padding, so a wrong key usually fails here.
    if (EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1) return fail(CipherError::BadCipher);
    out.resize(static_cast<size_t>(n1) + static_cast<size_t>(n2));
    if (error) *error = CipherError::None;
    return out;
}

} // namespace

std::string base64_encode(std::string_view bytes) {
    // Rounds up to whole quads and prefills with '=', so the tail code writes only the real
    // characters: one byte gives two characters and "==".
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char* o = out.data();
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3, o += 4) {
        // Three bytes become four six-bit indexes: "Man" is 0x4D616E, giving 19, 22, 5, 46 and so
        // "TWFu". Reading through unsigned char keeps bytes above 0x7F from being sign-extended.
        uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        o[0] = kAlphabet[v >> 18 & 63];
        o[1] = kAlphabet[v >> 12 & 63];
        o[2] = kAlphabet[v >> 6 & 63];
        o[3] = kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = uint32_t(in[i]) << 16 | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
        o[0] = kAlphabet[v >> 18 & 63];
        o[1] = kAlphabet[v >> 12 & 63];
        if (rest == 2) o[2] = kAlphabet[v >> 6 & 63];
    }
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    if (text.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    // The size is a multiple of 4 here, so a non-empty text has at least four characters and size
    // - 2 is in range.
    if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;

    std::string out(text.size() / 4 * 3 - pad, '\0');
    char* o = out.data();
    const size_t quads = text.size() / 4;
    for (size_t q = 0; q < quads; ++q) {
        const char* c = text.data() + q * 4;
        // The last quad's padding slots count as zero bits; '=' anywhere else is refused below.
        size_t slots = (q + 1 == quads) ? 4 - pad : 4;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            // "TWE=" has three slots: 19, 22, 4 and a zero give 0x4D6100, of which only "Ma" is
            // written out.
            int8_t d = k < slots ? kReverse[static_cast<unsigned char>(c[k])] : 0;
            if (d < 0) return std::nullopt;
            v = v << 6 | static_cast<uint32_t>(d);
        }
        *o++ = static_cast<char>(v >> 16 & 0xff);
        if (slots > 2) *o++ = static_cast<char>(v >> 8 & 0xff);
        if (slots > 3) *o++ = static_cast<char>(v & 0xff);
    }
    return out;
}

std::optional<std::string> RSAEncryption::Encrypt(std::string_view text) {
    return Encrypt(text, key);
}

std::optional<std::string> RSAEncryption::Encrypt(std::string_view text, std::string_view explicit_key) {
    auto raw = run_cipher(text, explicit_key, true, nullptr);
    if (!raw) return std::nullopt;
    return base64_encode(*raw);
}

std::optional<std::string> RSAEncryption::Decipher(std::string_view text) {
    return Decipher(text, key, nullptr);
}

std::optional<std::string> RSAEncryption::Decipher(std::string_view text, std::string_view explicit_key) {
    return Decipher(text, explicit_key, nullptr);
}

std::optional<std::string> RSAEncryption::Decipher(std::string_view text, std::string_view explicit_key,
                                                   CipherError* error) {
    // Checked ahead of the Base64 step so that a bad key is reported as BadKey even when the text
    // is damaged too.
    if (explicit_key.size() != 32) {
        if (error) *error = CipherError::BadKey;
        return std::nullopt;
    }
    auto raw = base64_decode(text);
    if (!raw) {
        if (error) *error = CipherError::BadBase64;
        return std::nullopt;
    }
    return run_cipher(*raw, explicit_key, false, error);
}
