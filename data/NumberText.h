// Numbers written as text in our data files (level files, the tutorial list, the save store):
// decimal integers with an optional sign and surrounding white space, and floats with a point as
// the decimal separator, read the same whatever the process locale is.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace NumberText {

std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
// Finite values only: "nan" and "inf" are not numbers a designer or a save writes.
std::optional<float> ParseFloat(std::string_view text);

}  // namespace NumberText
