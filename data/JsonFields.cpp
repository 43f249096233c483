/*
 * Reads typed members out of parsed JSON and turns every mismatch into one exception with a
 * readable message. The typed readers share a path: find the member, insist that it is a JSON
 * string, then convert its text. Callers pass the path of the enclosing object, and each reader
 * appends the member's name to it, so a message points to the exact place in the file. File
 * reading differs: it reports failure in its result instead of throwing.
 */
#include "data/JsonFields.h"

#include <algorithm>
#include <vector>

#include "data/NumberText.h"
#include "engine/Application.h"
#include "engine/Files.h"

namespace JsonFields {

using JsonReader::Kind;

std::string Describe(const Value& value) {
    switch (value.kind) {
        case Kind::Null:
            return "null";
        case Kind::Object:
            return "an object";
        case Kind::Array:
            return "an array";
        case Kind::Boolean:
            return value.boolean ? "true" : "false";
        case Kind::Number:
            return "the number " + std::string(value.text.substr(0, 40));
        // Control characters, quotes and backslashes become '?', which keeps the message on one
        // line and its quoting unambiguous. The text is cut after 40 bytes, with dots added only
        // when something was cut.
        case Kind::String: {
            std::string shown;
            for (char c : value.text.substr(0, 40)) {
                if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') {
                    shown += '?';
                } else {
                    shown += c;
                }
            }
            return "the text \"" + shown + (value.text.size() > 40 ? "...\"" : "\"");
        }
    }
    return "something else";
}

// A null `found` means the member is absent. A bare number 3 for "@world" in the first entry gives
// "member TutorialList.Tutorial[0].@world: expected a JSON string holding a decimal integer, found
// the number 3".
void Fail(const std::string& path, const std::string& expected, const Value* found) {
    std::string message = "member " + path + ": expected " + expected;
    message += found ? ", found " + Describe(*found) : ", but it is missing";
    throw DataFormatError(message);
}

// The reference points into the parsed document and is valid only as long as that is.
const Value& Member(const Value& object, const char* name, const std::string& path) {
    const Value* value = object.Find(name);
    if (!value) Fail(path + "." + name, "a member", nullptr);
    return *value;
}

const Value& ObjectMember(const Value& object, const char* name, const std::string& path) {
    const Value& value = Member(object, name, path);
    if (!value.IsObject()) Fail(path + "." + name, "an object", &value);
    return value;
}

namespace {

// The view borrows the document's text, so callers convert or copy it before the document goes
// away. `Fail` never returns, which is why `value` can be dereferenced after the check.
std::string_view StringText(const Value& object, const char* name, const std::string& path,
                            const char* expected) {
    const Value* value = object.Find(name);
    if (!value || !value->IsString()) Fail(path + "." + name, expected, value);
    return value->text;
}

}  // namespace

std::string StringMember(const Value& object, const char* name, const std::string& path) {
    return std::string(StringText(object, name, path, "a JSON string"));
}

int IntMember(const Value& object, const char* name, const std::string& path) {
    static const char* expected = "a JSON string holding a decimal integer";
    auto parsed = NumberText::ParseInt32(StringText(object, name, path, expected));
    // The member is looked up again because the message needs the whole value, while `StringText`
    // gave only its text.
    if (!parsed) Fail(path + "." + name, expected, object.Find(name));
    return *parsed;
}

float FloatMember(const Value& object, const char* name, const std::string& path) {
    static const char* expected = "a JSON string holding a decimal number with a point";
    auto parsed = NumberText::ParseFloat(StringText(object, name, path, expected));
    if (!parsed) Fail(path + "." + name, expected, object.Find(name));
    return *parsed;
}

bool BoolMember(const Value& object, const char* name, const std::string& path) {
    static const char* expected = "a JSON string holding true or false";
    std::string text(StringText(object, name, path, expected));
    // Lowercasing lets "True" and "FALSE" pass, but spaces are not trimmed. The cast to unsigned
    // char is needed because `std::tolower` is undefined for negative values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true") return true;
    if (text == "false") return false;
    // No return is needed after this, as `Fail` always throws.
    Fail(path + "." + name, expected, object.Find(name));
}

// Checks the direct members of `object` only; nested objects need their own call.
void RejectDuplicateMembers(const Value& object, const std::string& path) {
    std::vector<std::string_view> names;
    names.reserve(object.Size());
    for (const Value* member = object.First(); member; member = member->Next())
        names.push_back(member->key);
    // Sorting brings equal names side by side, where `adjacent_find` sees them. With several
    // duplicates, the one reported is thus first in byte order, not in the file.
    std::sort(names.begin(), names.end());
    const auto twice = std::adjacent_find(names.begin(), names.end());
    if (twice == names.end()) return;
    std::string shown;
    for (char c : twice->substr(0, 40)) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    throw DataFormatError("member " + path + "." + shown +
                          ": given twice (expected each member once)");
}

engine::FileRead ReadDataFile(const std::string& name, size_t maxBytes, std::string& path) {
    path = engine::Application::AssetsPath() + "/" + name + ".json";
    engine::FileRead read = engine::ReadRegularFile(path, maxBytes);
    // The fallback runs only when the first file is missing. On another failure, such as a file
    // over `maxBytes`, that result and its path are kept, so the caller's message names the file
    // that has the problem.
    if (read.failure == engine::ReadFailure::Missing) {
        const std::string resolved = engine::Resources::ResolvePath(name);
        if (!resolved.empty()) {
            path = resolved;
            read = engine::ReadRegularFile(path, maxBytes);
        }
    }
    return read;
}

void ParseDocument(std::string_view text, JsonReader::Document& document) {
    std::string reason;
    if (!document.Parse(text, reason)) throw DataFormatError("not valid JSON: " + reason);
}

}  // namespace JsonFields
