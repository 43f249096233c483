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
}

// The filler is drawn at random, so each character it may hold is tried here as the whole
// filler: one that Base64 or the padding count could take for its own (such as "=") would not
// come back.
TEST(SimpleEncryptDecrypt, EveryFillerCharacterComesOff) {
    for (const std::string text : {"a", "ab", "abc"}) {
        const std::string scrambled = SimpleEncryptDecrypt::Encrypt(text);
        const int padding = SimpleEncryptDecrypt::GetTotalEqualAtEnd(scrambled);
        const std::string stripped = SimpleEncryptDecrypt::RemoveEqualAtEnd(scrambled);
        const std::string base64 = stripped.substr(10, stripped.size() - 15);
        for (char c : SimpleEncryptDecrypt::tempTextList) {
            const std::string filler(5, c);
            const std::string made = SimpleEncryptDecrypt::AppendEqualAtEnd(
                SimpleEncryptDecrypt::tempTextBegin + filler + base64 + filler, padding);
            EXPECT_EQ(SimpleEncryptDecrypt::Decrypt(made), text) << "filler " << c;
        }
    }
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
