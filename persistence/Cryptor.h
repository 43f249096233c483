// The SDK's small text scrambler: disguises a text as a marker, filler and Base64, and turns it
// back. Not encryption; nothing of the game's own relies on it.
#pragma once

#include <string>
#include <string_view>

namespace Vorta {
namespace Cryptor {

class SimpleEncryptDecrypt {
  public:
    static inline std::string tempTextBegin = "hjWyr";
    static inline int tempTextEndLength = 5;
    static inline std::string tempTextList =
        "qWeRtYuIoPaSdFgHjKlZxCvBnMmNbVcXzLkJhGfDsApOiUyTrEw73";
    static inline int deep = 0;

    // Marker, filler, the Base64 of the text (without its "=" padding) followed by the same
    // filler, then the padding.
    static std::string Encrypt(std::string_view text);
    // The original text; a text without the marker, or one that does not decode, comes back
    // unchanged.
    static std::string Decrypt(std::string_view text);
    static bool HasEncrypt(std::string_view text);

    static int GetTotalEqualAtEnd(std::string_view text);
    static std::string RemoveEqualAtEnd(std::string_view text);
    static std::string AppendEqualAtEnd(std::string_view text, int count);
    static std::string Encrypt2(std::string_view text);
    static std::string Decrypt2(std::string_view text);
};

}  // namespace Cryptor
}  // namespace Vorta
