// The rich-text subset captions use: colour, size and bold, nested.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/text/font_system.h"

namespace eng {
namespace {

// Turns a UTF-8 string into a flat list of characters that each carry their own size, colour and
// bold flag. One pass walks the bytes: in rich mode a '<' is first tried as a tag, which only
// changes the current style, and anything else is decoded and stamped with that style. The value
// parsers answer nullopt for text they cannot read, and that makes the parser keep the tag as
// literal characters.
constexpr char32_t kReplacement = 0xFFFD;

// One code point from s at i; advances i. Overlong forms, surrogates and stray bytes give U+FFFD.
char32_t decode_utf8(std::string_view s, size_t& i) {
    // The caller must pass i < s.size(). Every path moves i forward by at least one byte, which is
    // what lets the loop in parse_rich_text end.
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int len = 0;
    char32_t cp = 0;
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        cp = b & 0x07;
    } else {
        ++i;
        return kReplacement;
    }
    // A sequence cut off by the end of the string gives up one byte only, so E4 B8 at the end
    // yields two U+FFFD.
    if (i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        // Only the lead byte is skipped, so the byte that broke the sequence is read again and a
        // '<' or a letter there is not lost.
        if ((c & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest value each length may encode, indexed by len: C0 AF decodes to 0x2F, below 0x80,
    // and is rejected with both bytes consumed.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    i += static_cast<size_t>(len);
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<glm::vec4> parse_color(std::string_view v) {
    v = unquote(v);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 3 && v.size() != 4 && v.size() != 6 && v.size() != 8) return std::nullopt;
        int d[8];
        for (size_t k = 0; k < v.size(); ++k)
            if ((d[k] = hex_digit(v[k])) < 0) return std::nullopt;
        glm::vec4 c(1.0f);
        if (v.size() <= 4) {
            // Multiplying by 17 doubles the digit: F is 15 * 17 = 255 and 8 is 136. Without a
            // fourth digit alpha keeps the 1 set above.
            for (size_t k = 0; k < v.size(); ++k) c[static_cast<int>(k)] = static_cast<float>(d[k] * 17) / 255.0f;
        } else {
            for (size_t k = 0; k < v.size() / 2; ++k)
                c[static_cast<int>(k)] = static_cast<float>(d[2 * k] * 16 + d[2 * k + 1]) / 255.0f;
        }
        return c;
    }
    struct Named {
        const char* name;
        glm::vec4 c;
    };
    static const Named names[] = {
        {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},          {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},     {"lime", {0, 1, 0, 1}},           {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}},  {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},      {"grey", {0.5f, 0.5f, 0.5f, 1}},  {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}}, {"brown", {0.65f, 0.16f, 0.16f, 1}},
    };
    std::string l = lower(v);
    for (const auto& n : names)
        if (l == n.name) return n.c;
    return std::nullopt;
}

std::optional<float> parse_size(std::string_view v) {
    v = unquote(v);
    float f = 0.0f;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    // The whole value must be a number, so "24px" fails; !(f > 0.0f) also turns away NaN.
    if (ec != std::errc() || p != v.data() + v.size() || !(f > 0.0f) || f > 1000.0f) return std::nullopt;
    return f;
}

} // namespace

std::vector<StyledChar> parse_rich_text(const std::string& utf8, const TextStyle& style) {
    std::vector<StyledChar> out;
    out.reserve(utf8.size());
    // The caller's style sits at the bottom and is never popped, so back() is valid below.
    std::vector<glm::vec4> colors{style.color};
    std::vector<float> sizes{style.px};
    int bold = 0;
    std::string_view s(utf8);
    size_t i = 0;
    while (i < s.size()) {
        if (style.rich && s[i] == '<') {
            size_t close = s.find('>', i + 1);
            size_t reopen = s.find('<', i + 1);
            // A '<' counts as a tag start only if '>' follows within 64 bytes with no other '<'
            // between; in "a < b <b>" the first one stays text.
            if (close != std::string_view::npos && close - i <= 64 && (reopen == std::string_view::npos || reopen > close)) {
                std::string_view tag = s.substr(i + 1, close - i - 1);
                std::string name = lower(tag.substr(0, tag.find('=')));
                std::string_view value = tag.find('=') == std::string_view::npos ? std::string_view{} : tag.substr(tag.find('=') + 1);
                bool known = true;
                if (name == "b" && value.empty()) {
                    ++bold;
                } else if (name == "/b" && value.empty()) {
                    bold = std::max(bold - 1, 0);
                } else if (name == "color" && !value.empty()) {
                    auto c = parse_color(value);
                    // a label fading out fades its coloured words with it
                    if (c) colors.push_back(glm::vec4(glm::vec3(*c), c->a * style.color.a));
                    else known = false;
                } else if (name == "/color" && value.empty()) {
                    if (colors.size() > 1) colors.pop_back();
                } else if (name == "size" && !value.empty()) {
                    auto z = parse_size(value);
                    if (z) sizes.push_back(*z);
                    else known = false;
                } else if (name == "/size" && value.empty()) {
                    if (sizes.size() > 1) sizes.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // For a rejected tag this consumes just the '<'; the rest follows as ordinary characters
        // in later rounds.
        char32_t cp = decode_utf8(s, i);
        out.push_back({cp, sizes.back(), colors.back(), bold > 0});
    }
    return out;
}

} // namespace eng
