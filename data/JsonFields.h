// Strict readers for the "@" members of our JSON data files (level files, the tutorial list):
// each member must be present and be a JSON string holding the value's text form. A failure
// throws DataFormatError whose text names the member and what was expected.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/JsonReader.h"
#include "engine/Files.h"

namespace JsonFields {

using JsonReader::Value;

class DataFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// "the number 3", "an object", "the text \"x\"": what was found instead of the expected value.
std::string Describe(const Value& value);

[[noreturn]] void Fail(const std::string& path, const std::string& expected, const Value* found);

const Value& Member(const Value& object, const char* name, const std::string& path);
const Value& ObjectMember(const Value& object, const char* name, const std::string& path);
std::string StringMember(const Value& object, const char* name, const std::string& path);
int IntMember(const Value& object, const char* name, const std::string& path);
float FloatMember(const Value& object, const char* name, const std::string& path);
bool BoolMember(const Value& object, const char* name, const std::string& path);

// Throws when a member name occurs twice in `object`: a reader would silently take the last one.
void RejectDuplicateMembers(const Value& object, const std::string& path);

// The data file of resource `name` under the assets folder ("<name>.json" first, then whatever
// the engine's resource lookup finds), when it is a regular file of at most `maxBytes`. `path`
// receives the file tried.
engine::FileRead ReadDataFile(const std::string& name, size_t maxBytes, std::string& path);

// Parses the whole text into `document`; a syntax error throws DataFormatError with the reason.
void ParseDocument(std::string_view text, JsonReader::Document& document);

}  // namespace JsonFields
