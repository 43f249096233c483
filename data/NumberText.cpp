/*
 * Turns text into numbers without touching the locale, answering nothing instead of a partial or
 * doubtful value. The integer and float readers share one path: trim white space, drop one leading
 * plus, then let `from_chars` read the rest, which must use up the whole text. Empty or blank text
 * yields nothing.
 */
#include "data/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace NumberText {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// from_chars takes no "+"; a leading plus is part of the decimal rules our files follow.
std::string_view DropPlus(std::string_view text) {
    // "+5" becomes "5", but "+-5" keeps its plus so that `from_chars` refuses it instead of
    // reading -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    text = DropPlus(Trim(text));
    if (text.empty()) return std::nullopt;
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    // Unread characters fail ("12abc" stops at "a"), and so does overflow: 2147483648 is no
    // int32_t.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int32_t> ParseInt32(std::string_view text) {
    return ParseWhole<int32_t>(text);
}

std::optional<int64_t> ParseInt64(std::string_view text) {
    return ParseWhole<int64_t>(text);
}

std::optional<float> ParseFloat(std::string_view text) {
    text = DropPlus(Trim(text));
    if (text.empty()) return std::nullopt;
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // `from_chars` accepts "inf" and "nan" without an error, hence the extra test.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace NumberText
