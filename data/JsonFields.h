// Strict readers for the "@" members of our JSON data files (level files, the tutorial list):
// each member must be present and be a JSON string holding the value's text form. A failure
// throws DataFormatError whose text names the member and what was expected.
// Internal to data/ sources: this header includes the JSON library and is never included by
// another header.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace JsonFields {

class DataFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "the number 3", "an object", "the text \"x\"": what was found instead of the expected value.
std::string Describe(const nlohmann::json& value);

[[noreturn]] void Fail(const std::string& path, const std::string& expected,
                       const nlohmann::json* found);

const nlohmann::json& Member(const nlohmann::json& object, const char* name,
                             const std::string& path);
const nlohmann::json& ObjectMember(const nlohmann::json& object, const char* name,
                                   const std::string& path);
std::string StringMember(const nlohmann::json& object, const char* name, const std::string& path);
int IntMember(const nlohmann::json& object, const char* name, const std::string& path);
float FloatMember(const nlohmann::json& object, const char* name, const std::string& path);
bool BoolMember(const nlohmann::json& object, const char* name, const std::string& path);

// Parses the whole text; a syntax error throws DataFormatError with the JSON reader's reason.
nlohmann::json ParseDocument(std::string_view text);

}  // namespace JsonFields
