#include "persistence/Cryptor.h"

#include "persistence/Base64.h"

#include <chrono>
#include <optional>
#include <random>

namespace Vorta {
namespace Cryptor {
namespace {

// Filler only disguises the text, so it draws from its own clock-seeded generator and leaves
// the game's seeded random source alone.
std::mt19937& Rnd() {
    static std::mt19937 rnd(static_cast<std::mt19937::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    return rnd;
}

}  // namespace

int SimpleEncryptDecrypt::GetTotalEqualAtEnd(std::string_view text) {
    int count = 0;
    while (!text.empty() && text.back() == '=') {
        text.remove_suffix(1);
        ++count;
    }
    return count;
}

std::string SimpleEncryptDecrypt::RemoveEqualAtEnd(std::string_view text) {
    return std::string(text.substr(0, text.size() - GetTotalEqualAtEnd(text)));
}

std::string SimpleEncryptDecrypt::AppendEqualAtEnd(std::string_view text, int count) {
    return std::string(text) + std::string(count > 0 ? count : 0, '=');
}

// The extra passes drop their "=" padding and Decrypt2 restores it from the length: padding
// left inside would be taken for the outer text's own at the end and break the way back.
std::string SimpleEncryptDecrypt::Encrypt2(std::string_view text) {
    std::string out(text);
    for (int i = 0; i < deep; ++i) out = RemoveEqualAtEnd(Utilities::EncodeBase64(out));
    return out;
}

std::string SimpleEncryptDecrypt::Decrypt2(std::string_view text) {
    std::string out(text);
    for (int i = 0; i < deep; ++i) {
        auto decoded = Utilities::DecodeBase64(
            AppendEqualAtEnd(out, static_cast<int>((4 - out.size() % 4) % 4)));
        if (!decoded) return out;
        out = *decoded;
    }
    return out;
}

bool SimpleEncryptDecrypt::HasEncrypt(std::string_view text) {
    return text.substr(0, tempTextBegin.size()) == tempTextBegin;
}

std::string SimpleEncryptDecrypt::Encrypt(std::string_view text) {
    const std::string encoded = Utilities::EncodeBase64(text);
    const int equals = GetTotalEqualAtEnd(encoded);
    std::string filler;
    if (!tempTextList.empty()) {
        std::uniform_int_distribution<size_t> pick(0, tempTextList.size() - 1);
        for (int i = 0; i < tempTextEndLength; ++i) filler += tempTextList[pick(Rnd())];
    }
    const std::string middle = Encrypt2(RemoveEqualAtEnd(encoded) + filler);
    return AppendEqualAtEnd(tempTextBegin + filler + middle, equals);
}

std::string SimpleEncryptDecrypt::Decrypt(std::string_view text) {
    if (!HasEncrypt(text)) return std::string(text);
    const int equals = GetTotalEqualAtEnd(text);
    const std::string stripped = RemoveEqualAtEnd(text);
    const size_t head = tempTextBegin.size() + static_cast<size_t>(std::max(tempTextEndLength, 0));
    if (stripped.size() < head) return std::string(text);
    std::string middle = Decrypt2(std::string_view(stripped).substr(head));
    if (middle.size() < static_cast<size_t>(tempTextEndLength)) return std::string(text);
    middle.resize(middle.size() - tempTextEndLength);
    auto decoded = Utilities::DecodeBase64(AppendEqualAtEnd(middle, equals));
    return decoded ? *decoded : std::string(text);
}

}  // namespace Cryptor
}  // namespace Vorta
