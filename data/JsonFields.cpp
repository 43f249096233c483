#include "data/JsonFields.h"

#include "data/NumberText.h"

namespace JsonFields {

using nlohmann::json;

std::string Describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case json::value_t::string: {
            std::string text = value.get<std::string>();
            if (text.size() > 40) text = text.substr(0, 40) + "...";
            return "the text " + json(text).dump(-1, ' ', false, json::error_handler_t::replace);
        }
        case json::value_t::discarded:
            return "nothing";
        default:
            return "the number " + value.dump();
    }
}

void Fail(const std::string& path, const std::string& expected, const json* found) {
    std::string message = "member " + path + ": expected " + expected;
    message += found ? ", found " + Describe(*found) : ", but it is missing";
    throw DataFormatError(message);
}

const json& Member(const json& object, const char* name, const std::string& path) {
    auto it = object.find(name);
    if (it == object.end()) Fail(path + "." + name, "a member", nullptr);
    return *it;
}

const json& ObjectMember(const json& object, const char* name, const std::string& path) {
    const json& value = Member(object, name, path);
    if (!value.is_object()) Fail(path + "." + name, "an object", &value);
    return value;
}

std::string StringMember(const json& object, const char* name, const std::string& path) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        Fail(path + "." + name, "a JSON string", it == object.end() ? nullptr : &*it);
    return it->get<std::string>();
}

namespace {
const json& StringValue(const json& object, const char* name, const std::string& path,
                        const char* expected) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        Fail(path + "." + name, expected, it == object.end() ? nullptr : &*it);
    return *it;
}
}  // namespace

int IntMember(const json& object, const char* name, const std::string& path) {
    static const char* expected = "a JSON string holding a decimal integer";
    const json& value = StringValue(object, name, path, expected);
    auto parsed = NumberText::ParseInt32(value.get_ref<const std::string&>());
    if (!parsed) Fail(path + "." + name, expected, &value);
    return *parsed;
}

float FloatMember(const json& object, const char* name, const std::string& path) {
    static const char* expected = "a JSON string holding a decimal number with a point";
    const json& value = StringValue(object, name, path, expected);
    auto parsed = NumberText::ParseFloat(value.get_ref<const std::string&>());
    if (!parsed) Fail(path + "." + name, expected, &value);
    return *parsed;
}

bool BoolMember(const json& object, const char* name, const std::string& path) {
    static const char* expected = "a JSON string holding true or false";
    const json& value = StringValue(object, name, path, expected);
    std::string text = value.get<std::string>();
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true") return true;
    if (text == "false") return false;
    Fail(path + "." + name, expected, &value);
}

json ParseDocument(std::string_view text) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // Syntax errors and numbers too large for a double alike; the reader's message carries
        // the byte position of the fault.
        std::string reason = e.what();
        auto start = reason.find("] ");
        throw DataFormatError("not valid JSON: " +
                              (start == std::string::npos ? reason : reason.substr(start + 2)));
    }
}

}  // namespace JsonFields
