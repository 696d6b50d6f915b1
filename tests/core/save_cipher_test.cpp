/*
 * Pins down the text format of encrypted saves: a block cipher with 16-byte blocks, PKCS#7 padding
 * and a 32-character key, wrapped in standard Base64. Encrypting and deciphering are checked as a
 * pair, against a known answer and by output length. Refusals are checked by reason, in the order
 * the data passes through: key, Base64, then cipher. The padded length and the fixed answer matter
 * most when changing this code, because existing save files depend on them.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/RSAEncryption.h"
#include "save_test_util.h"

using savetest::kKey;
using savetest::kOtherKey;

TEST(SaveCipher, DecipherOfEncryptGivesTheTextBack) {
    // The lengths cover no data, less than a block, exactly one block and many blocks. The text
    // with a zero byte gives its length of 10 explicitly, as the string would otherwise end after
    // "nul".
    const std::string cases[] = {
        "",
        "x",
        "0123456789abcdef",
        "[{\"Key\":\"1001\",\"Level\":2,\"Piece\":5}]",
        "星球已经通过了，存档测试：中文文本",
        std::string("nul\0inside", 10),
        std::string(5000, 'q'),
    };
    for (const auto& text : cases) {
        auto enc = RSAEncryption::Encrypt(text, kKey);
        ASSERT_TRUE(enc) << text.size();
        auto dec = RSAEncryption::Decipher(*enc, kKey);
        ASSERT_TRUE(dec) << text.size();
        EXPECT_EQ(*dec, text);
    }
}

TEST(SaveCipher, OutputIsOneLineOfPaddedStandardBase64OfWholeBlocks) {
    const std::regex b64("^[A-Za-z0-9+/]*={0,2}$");
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        auto enc = RSAEncryption::Encrypt(std::string(n, 'a'), kKey);
        ASSERT_TRUE(enc);
        EXPECT_TRUE(std::regex_match(*enc, b64)) << *enc;
        // PKCS#7 always adds padding: the next multiple of 16 strictly above n.
        size_t cipher_bytes = (n / 16 + 1) * 16;
        EXPECT_EQ(enc->size(), (cipher_bytes + 2) / 3 * 4) << n;
    }
}

TEST(SaveCipher, SixteenBytesGiveAFullPaddingBlockAndFortyFourCharacters) {
    // Known answer, made with the openssl command line (key "A" x 32).
    const std::string key(32, 'A');
    auto enc = RSAEncryption::Encrypt("0123456789abcdef", key);
    ASSERT_TRUE(enc);
    EXPECT_EQ(enc->size(), 44u);
    EXPECT_EQ(*enc, "BG47TuuXWjTFHsQLrkBnm5jMLz9Ha0C36gMvM68CO2E=");
    auto raw = base64_decode(*enc);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->size(), 32u);
    // Sixteen bytes of UTF-8 that are not sixteen characters behave the same.
    auto zh = RSAEncryption::Encrypt("中文存档测x", key); // 5 x 3 bytes + 1
    ASSERT_TRUE(zh);
    EXPECT_EQ(zh->size(), 44u);
}

TEST(SaveCipher, TheKeySettingIsUsedByTheShortForms) {
    // The key is a static setting shared by the whole test program. It is cleared again below, so
    // no later test finds a key left over from here.
    RSAEncryption::key = kKey;
    auto enc = RSAEncryption::Encrypt("abc");
    ASSERT_TRUE(enc);
    EXPECT_EQ(RSAEncryption::Decipher(*enc, kKey), "abc");
    RSAEncryption::key.clear();
    EXPECT_FALSE(RSAEncryption::Encrypt("abc")) << "no key loaded must not encrypt with an empty key";
    EXPECT_FALSE(RSAEncryption::Decipher(*enc));
}

TEST(SaveCipher, BadInputIsRefusedWithTheRightReason) {
    // Seven bytes fill one padded block, 24 characters of Base64. Character 20 begins the last
    // group, which holds only the sixteenth byte, so changing it alters the single block that also
    // carries the padding.
    const std::string good = *RSAEncryption::Encrypt("{\"a\":1}", kKey);
    struct Case {
        const char* label;
        std::string text;
        std::string key;
        CipherError expected;
    } cases[] = {
        {"short key", good, std::string(kKey).substr(0, 31), CipherError::BadKey},
        {"long key", good, std::string(kKey) + "x", CipherError::BadKey},
        {"not the alphabet", "@@@@", kKey, CipherError::BadBase64},
        {"length not a multiple of four", good.substr(1), kKey, CipherError::BadBase64},
        {"padding in the middle", "QQ==" + good, kKey, CipherError::BadBase64},
        {"line break inside", good.substr(0, 8) + "\n" + good.substr(8), kKey, CipherError::BadBase64},
        {"not whole blocks", "QUJD", kKey, CipherError::BadCipher},
        {"nothing at all", "", kKey, CipherError::BadCipher},
        {"wrong key", good, kOtherKey, CipherError::BadCipher},
        {"a flipped byte in the padding block",
         good.substr(0, 20) + (good[20] == 'A' ? 'B' : 'A') + good.substr(21), kKey, CipherError::BadCipher},
    };
    for (const auto& c : cases) {
        // Reset for each case, so a refusal that forgets to set a reason is caught and cannot pass
        // on the previous one.
        CipherError err = CipherError::None;
        EXPECT_FALSE(RSAEncryption::Decipher(c.text, c.key, &err)) << c.label;
        EXPECT_EQ(err, c.expected) << c.label;
    }
}

TEST(SaveCipher, Base64MatchesTheStandardVectors) {
    // The three bytes in the last pair give the values 63, 63, 59 and 61, which covers the slash
    // that the plain words do not reach.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
    };
    for (auto [plain, coded] : vectors) {
        EXPECT_EQ(base64_encode(plain), coded);
        EXPECT_EQ(base64_decode(coded), plain) << coded;
    }
    EXPECT_EQ(base64_decode("  Zm9v\r\n"), "foo") << "white space around the line is allowed";
    // In turn: a wrong length, a space inside, data after padding, too much padding twice, and the
    // two characters of the URL variant, which are not part of the standard alphabet.
    for (const char* bad : {"Zm9", "Zm 9v", "Zg=a", "Z===", "====", "Zm9v-A==", "Zm9v_A=="})
        EXPECT_FALSE(base64_decode(bad)) << bad;
}
