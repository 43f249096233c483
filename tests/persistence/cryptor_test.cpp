#include <gtest/gtest.h>

#include "persistence/Cryptor.h"

using Vorta::Cryptor::SimpleEncryptDecrypt;

TEST(SimpleEncryptDecrypt, RoundTripsAndCarriesTheMarkerAndFiller) {
    for (const std::string text :
         {"", "a", "ab", "abc", "hello world", "ünïcödé ; : \\", "hjWyr"}) {
        const std::string scrambled = SimpleEncryptDecrypt::Encrypt(text);
        EXPECT_TRUE(SimpleEncryptDecrypt::HasEncrypt(scrambled));
        EXPECT_EQ(SimpleEncryptDecrypt::Decrypt(scrambled), text) << scrambled;
        // The five filler characters stand right behind the marker and again before the "=".
        const std::string stripped = SimpleEncryptDecrypt::RemoveEqualAtEnd(scrambled);
        const std::string filler = stripped.substr(5, 5);
        EXPECT_EQ(stripped.substr(stripped.size() - 5), filler);
        for (char c : filler)
            EXPECT_NE(SimpleEncryptDecrypt::tempTextList.find(c), std::string::npos);
    }
    EXPECT_EQ(SimpleEncryptDecrypt::tempTextList.size(), 53u);
}

TEST(SimpleEncryptDecrypt, TextsItDidNotMakeComeBackUnchanged) {
    for (const std::string text :
         {"plain text", "hjWy", "hjWyr", "hjWyrabcde", "hjWyrabcde!!!abcde=="})
        EXPECT_EQ(SimpleEncryptDecrypt::Decrypt(text), text);
}

// Extra Base64 passes over the middle section must not confuse their padding with the text's.
TEST(SimpleEncryptDecrypt, RoundTripsWithExtraPasses) {
    for (int deep : {1, 2, 3}) {
        SimpleEncryptDecrypt::deep = deep;
        for (const std::string text : {"a", "ab", "abc", "abcd", "hello world", "xyz12"})
            EXPECT_EQ(SimpleEncryptDecrypt::Decrypt(SimpleEncryptDecrypt::Encrypt(text)), text)
                << "deep " << deep;
    }
    SimpleEncryptDecrypt::deep = 0;
}
