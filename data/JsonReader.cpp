/*
 * Turns JSON text into one flat array of values in a single recursive pass. Document::Parse
 * empties its storage and gives it to a Parser, whose cursor `_pos` moves forward over the text
 * while each value found fills an entry; entry 0 is the root. Containers reach their children by
 * the distance between entries, not by pointer, so the links survive when the array grows and
 * moves. A step that fails stores a reason and returns false, which its callers hand straight up
 * to Run, where the cursor's position becomes a line and column.
 */
#include "data/JsonReader.h"

namespace JsonReader {

// The scan goes on after a match, so a later duplicate overwrites `found` and each lookup costs a
// walk over all members.
const Value* Value::Find(std::string_view name) const {
    // Refusing an empty name is what makes `name[0]` valid below; with equal sizes `candidate[0]`
    // is valid too. A member whose own name is empty can therefore not be found.
    if (kind != Kind::Object || name.empty()) return nullptr;
    const Value* found = nullptr;
    // Member names are short and mostly differ in length or first letter: test those before
    // comparing the rest.
    for (const Value* member = First(); member; member = member->Next()) {
        const std::string_view candidate = member->key;
        if (candidate.size() == name.size() && candidate[0] == name[0] &&
            std::char_traits<char>::compare(candidate.data(), name.data(), name.size()) == 0)
            found = member;
    }
    return found;
}

namespace {

// Deep enough for any data file; keeps a hostile file from overflowing the stack.
constexpr int MAX_DEPTH = 64;

// Bytes that end a run of plain string characters: the quote, the backslash, control
// characters and the start of a multi-byte UTF-8 sequence.
struct StringStops {
    // Indexed by the byte as unsigned char; a plain char may be negative from 0x80 on and would
    // index before the table.
    bool stop[256] = {};
    constexpr StringStops() {
        for (int c = 0; c < 0x20; ++c) stop[c] = true;
        for (int c = 0x80; c < 0x100; ++c) stop[c] = true;
        stop[static_cast<unsigned char>('"')] = true;
        stop[static_cast<unsigned char>('\\')] = true;
    }
};
constexpr StringStops kStringStops;

}  // namespace

class Parser {
  public:
    Parser(std::string_view text, Document& document)
        : _text(text), _document(document), _values(document._values) {}

    bool Run(std::string& error) {
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (_text.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;
        // `_pos` must be at the first character of the value before ParseValue looks at it, so
        // space is skipped here and, inside containers, after each ':' and ','.
        SkipSpace();
        // A guess of one value per 12 bytes, to avoid most regrowth: 1200 bytes reserve 104
        // entries. A denser text only makes the array grow later.
        _values.reserve(_text.size() / 12 + 4);
        // The root entry has to exist before ParseValue(0, 0) writes to it.
        _values.emplace_back();
        if (!ParseValue(0, 0)) return Report(error);
        SkipSpace();
        // Only space may follow the root value: `{} x` stops with the cursor on the x and is
        // reported at column 4.
        if (_pos != _text.size()) {
            _reason = "unexpected text after the end of the document";
            return Report(error);
        }
        return true;
    }

  private:
    // Lines are counted from the start of the text only once parsing has failed, which spares the
    // parser from tracking them. Columns count bytes, so a two-byte character advances the column
    // by two.
    bool Report(std::string& error) const {
        size_t line = 1, column = 1;
        for (size_t i = 0; i < _pos && i < _text.size(); ++i) {
            if (_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        error = _reason + " at line " + std::to_string(line) + ", column " + std::to_string(column);
        return false;
    }

    bool Fail(const char* reason) {
        _reason = reason;
        return false;
    }

    void SkipSpace() {
        size_t pos = _pos;
        const size_t end = _text.size();
        while (pos < end) {
            const char c = _text[pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos;
        }
        _pos = pos;
    }

    // Tests only that the word comes next. In `[truex]` the word passes and the container then
    // refuses the x, as it expects a comma or the closing bracket.
    bool Literal(std::string_view word) {
        if (_text.substr(_pos, word.size()) != word) return Fail("unknown literal");
        _pos += word.size();
        return true;
    }

    // Parses the value at `_pos` into entry `index` of the document.
    bool ParseValue(size_t index, int depth) {
        // The value is addressed by index throughout, because parsing children can reallocate
        // `_values` and would leave a reference to the entry dangling.
        if (_pos >= _text.size()) return Fail("unexpected end of the text, expected a value");
        switch (_text[_pos]) {
            case '{':
                // The root container gets depth 1, so 64 nested containers are accepted and the
                // 65th is refused.
                return ParseContainer(index, depth + 1, '}');
            case '[':
                return ParseContainer(index, depth + 1, ']');
            case '"':
                _values[index].kind = Kind::String;
                // Passing a reference into the array is fine here because ParseString adds no
                // entry to `_values`; the same holds for ParseNumber below.
                return ParseString(_values[index].text);
            case 't':
                _values[index].kind = Kind::Boolean;
                _values[index].boolean = true;
                return Literal("true");
            case 'f':
                _values[index].kind = Kind::Boolean;
                return Literal("false");
            case 'n':
                _values[index].kind = Kind::Null;
                return Literal("null");
            default:
                // Whatever starts no other kind is tried as a number, so a stray character ends up
                // with ParseNumber's "expected a value".
                _values[index].kind = Kind::Number;
                return ParseNumber(_values[index].text);
        }
    }

    // An object (`close` '}') or an array (']'): each child is appended to the document and
    // linked to the one before it.
    bool ParseContainer(size_t index, int depth, char close) {
        if (depth > MAX_DEPTH) return Fail("nested too deep");
        const bool object = close == '}';
        _values[index].kind = object ? Kind::Object : Kind::Array;
        ++_pos;
        SkipSpace();
        // An empty container keeps the default zeros for its count and first child.
        if (_pos < _text.size() && _text[_pos] == close) {
            ++_pos;
            return true;
        }
        // 0 can stand for "no child yet" because entry 0 is the root and so is never a child.
        size_t previous = 0;
        uint32_t count = 0;
        while (true) {
            std::string_view name;
            if (object) {
                if (_pos >= _text.size() || _text[_pos] != '"')
                    return Fail("expected a member name");
                if (!ParseString(name)) return false;
                SkipSpace();
                if (_pos >= _text.size() || _text[_pos] != ':') return Fail("expected ':'");
                ++_pos;
                SkipSpace();
            }
            // The child's entry is added before its value is parsed, so its own descendants land
            // behind it. For `[1,[2],3]` the entries are root 0, 1 at 1, the inner array at 2, its
            // 2 at 3 and 3 at 4; the root's `_first` is 1 and the inner array's `_next` is 2,
            // stepping over its child.
            const size_t child = _values.size();
            _values.emplace_back();
            _values[child].key = name;
            if (previous) {
                _values[previous]._next = static_cast<int32_t>(child - previous);
            } else {
                _values[index]._first = static_cast<int32_t>(child - index);
            }
            previous = child;
            ++count;
            if (!ParseValue(child, depth)) return false;
            SkipSpace();
            if (_pos >= _text.size())
                return Fail("unexpected end of the text in an object or array");
            // The closing character is accepted only after a value, not after a comma, so `[1,]`
            // fails with "expected a value" and `{"a":1,}` with "expected a member name".
            if (_text[_pos] == close) {
                ++_pos;
                _values[index]._count = count;
                return true;
            }
            if (_text[_pos] != ',')
                return Fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
            ++_pos;
            SkipSpace();
        }
    }

    bool Digits() {
        const size_t start = _pos;
        while (_pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9') ++_pos;
        return _pos > start;
    }

    bool ParseNumber(std::string_view& out) {
        const size_t start = _pos;
        if (_text[_pos] == '-') ++_pos;
        // A leading zero stands alone: of `012` only the 0 is taken, and the caller then refuses
        // the 1 that follows.
        if (_pos < _text.size() && _text[_pos] == '0') {
            ++_pos;
        } else if (!Digits()) {
            return Fail("expected a value");
        }
        if (_pos < _text.size() && _text[_pos] == '.') {
            ++_pos;
            if (!Digits()) return Fail("expected digits after the decimal point");
        }
        if (_pos < _text.size() && (_text[_pos] == 'e' || _text[_pos] == 'E')) {
            ++_pos;
            if (_pos < _text.size() && (_text[_pos] == '+' || _text[_pos] == '-')) ++_pos;
            if (!Digits()) return Fail("expected digits in the exponent");
        }
        // Only the spelling is kept; turning it into a number, and checking its range, is left to
        // whoever reads the value.
        out = _text.substr(start, _pos - start);
        return true;
    }

    // Length of the UTF-8 sequence starting at `_pos`, or 0 when it is not valid UTF-8.
    size_t Utf8Length() const {
        const auto c = static_cast<unsigned char>(_text[_pos]);
        size_t length;
        // These bounds apply to the second byte alone; later bytes may be 0x80 to 0xBF. The
        // narrowed cases refuse overlong forms (after 0xE0 and 0xF0), surrogates (after 0xED) and
        // codes above U+10FFFF (after 0xF4).
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return 0;
        }
        // Checked before any continuation byte is read, so a sequence cut off by the end of the
        // text is refused, not read past.
        if (_text.size() - _pos < length) return 0;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(_text[_pos + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
        }
        return length;
    }

    // Reads four digits and leaves the cursor behind them. A wrong digit has already been consumed
    // when it is refused, so the reported column is one past it.
    bool Hex4(unsigned& out) {
        if (_text.size() - _pos < 4) return Fail("expected four hex digits after \\u");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = _text[_pos++];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<unsigned>(c - 'A' + 10);
            else
                return Fail("expected four hex digits after \\u");
        }
        return true;
    }

    // Expects a code that is no surrogate, which Escape ensures. Code 0xE9 takes the second
    // branch: 0xE9 >> 6 is 3, giving 0xC3, and its low six bits are 0x29, giving 0xA9.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Called with the cursor just past the backslash; appends the decoded character and leaves the
    // cursor after the whole escape.
    bool Escape(std::string& out) {
        if (_pos >= _text.size()) return Fail("unexpected end of the text in a string");
        const char c = _text[_pos++];
        switch (c) {
            case '"':
                out += '"';
                return true;
            case '\\':
                out += '\\';
                return true;
            case '/':
                out += '/';
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return Fail("unknown escape in a string");
        }
        unsigned code;
        if (!Hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return Fail("lone low surrogate in a string");
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low;
            if (_text.substr(_pos, 2) != "\\u") return Fail("lone high surrogate in a string");
            _pos += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("lone high surrogate in a string");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        return true;
    }

    // Without escapes the result is a view into the text and nothing is copied. The first
    // backslash switches to a decoded string owned by the document, which collects the plain runs
    // and the decoded characters in turn.
    bool ParseString(std::string_view& out) {
        ++_pos;  // the opening quote
        const size_t start = _pos;
        std::string* decoded = nullptr;
        size_t plainFrom = start;
        while (true) {
            // A local index keeps this loop in registers.
            size_t pos = _pos;
            const size_t end = _text.size();
            const char* data = _text.data();
            while (pos < end && !kStringStops.stop[static_cast<unsigned char>(data[pos])]) ++pos;
            _pos = pos;
            if (_pos >= _text.size()) return Fail("unexpected end of the text in a string");
            const auto c = static_cast<unsigned char>(_text[_pos]);
            if (c == '"') break;
            if (c < 0x20) return Fail("control character in a string");
            if (c == '\\') {
                if (!decoded) {
                    // Each string has its own allocation because views point into it: held
                    // directly in the vector, a short string would move its characters when the
                    // vector grows.
                    _document._decoded.push_back(std::make_unique<std::string>());
                    decoded = _document._decoded.back().get();
                }
                decoded->append(_text.substr(plainFrom, _pos - plainFrom));
                ++_pos;
                if (!Escape(*decoded)) return false;
                // The next plain run starts after the escape. For `ab\ncd` the run `ab` is copied
                // at the backslash and `cd` at the closing quote.
                plainFrom = _pos;
                continue;
            }
            if (c < 0x80) {
                ++_pos;
                continue;
            }
            const size_t length = Utf8Length();
            if (length == 0) return Fail("invalid UTF-8 in a string");
            // A valid multi-byte sequence is only stepped over; it stays part of the current plain
            // run.
            _pos += length;
        }
        if (decoded) {
            decoded->append(_text.substr(plainFrom, _pos - plainFrom));
            // The view is taken after the last append, since an append may move the string's
            // buffer.
            out = *decoded;
        } else {
            out = _text.substr(start, _pos - start);
        }
        ++_pos;  // the closing quote
        return true;
    }

    std::string_view _text;
    Document& _document;
    std::vector<Value>& _values;
    // The next byte to read. It never passes the end of the text, which the `_text.size() - _pos`
    // subtractions and the substr calls depend on.
    size_t _pos = 0;
    std::string _reason;
};

bool Document::Parse(std::string_view text, std::string& error) {
    // Parsing again drops the earlier result, so values and decoded text taken from this document
    // before are no longer valid.
    _values.clear();
    _decoded.clear();
    Parser parser(text, *this);
    if (parser.Run(error)) return true;
    // Entries filled before the failure are thrown away for a single Null, so Root() still has an
    // entry to return and Find on it gives null.
    _values.assign(1, Value{});
    return false;
}

}  // namespace JsonReader
