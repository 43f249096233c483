/*
 * Converts between bytes and Base64 text, sizing each buffer beforehand because Nettle writes into
 * memory the caller provides.
 */
#include "persistence/Base64.h"

#include <nettle/base64.h>

#include <cstdint>

namespace Utilities {

std::string EncodeBase64(std::string_view bytes) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    return out;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string out(BASE64_DECODE_LENGTH(text.size()) + 1, '\0');
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    // Nettle replaces this with the count of bytes decoded, to which the buffer is cut: "TQ=="
    // gets 4 bytes and keeps 1.
    size_t length = out.size();
    if (!base64_decode_update(&ctx, &length, reinterpret_cast<uint8_t*>(out.data()), text.size(),
                              text.data()) ||
        !base64_decode_final(&ctx))
        return std::nullopt;
    out.resize(length);
    return out;
}

}  // namespace Utilities
