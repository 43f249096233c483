// Base64 as the save files write it (standard alphabet, with padding), through Nettle.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Utilities {

std::string EncodeBase64(std::string_view bytes);
// None when the text is not valid Base64.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace Utilities
