// A strict, fast reader for the JSON of our data files (RFC 8259: objects, arrays, strings,
// numbers, true, false, null; UTF-8 only). The catalogue reads 300 level files at start-up, which
// a general-purpose JSON library does several times slower than we need: here every value of a
// document is one entry of a single array, and strings without escapes point into the text, so
// the text must outlive the document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace JsonReader {

enum class Kind : uint8_t { Null, Boolean, Number, String, Array, Object };

class Value {
  public:
    Kind kind = Kind::Null;
    bool boolean = false;
    // The string's content, or the number's text as written.
    std::string_view text;
    // The member's name when this value belongs to an object.
    std::string_view key;

    bool IsObject() const { return kind == Kind::Object; }
    bool IsArray() const { return kind == Kind::Array; }
    bool IsString() const { return kind == Kind::String; }

    // Items of an array or members of an object, in file order.
    size_t Size() const { return _count; }
    const Value* First() const { return _first ? this + _first : nullptr; }
    const Value* Next() const { return _next ? this + _next : nullptr; }
    // The member of that name (the last one when a name is given twice), or null.
    const Value* Find(std::string_view name) const;

  private:
    friend class Parser;
    uint32_t _count = 0;
    // Offsets to the first child and the next sibling within the document's array; 0 for none.
    int32_t _first = 0;
    int32_t _next = 0;
};

// A parsed text. Decoded strings that held escapes live here.
class Document {
  public:
    const Value& Root() const { return _values.front(); }

    // Parses the whole text; false with the reason (and its line and column) in `error`.
    bool Parse(std::string_view text, std::string& error);

  private:
    friend class Parser;
    std::vector<Value> _values;
    std::vector<std::unique_ptr<std::string>> _decoded;
};

}  // namespace JsonReader
