/*
 * These tests pin down what the JSON parser accepts, how it words its errors and how a parsed tree
 * is walked. Text goes through Document::Parse, which returns false and fills the error string on
 * failure; on success the tree is reached from Root() by member name or from sibling to sibling.
 * The error fragments are part of the contract, as the level loader's tests expect some of the
 * same wording.
 */
#include <gtest/gtest.h>

#include "data/JsonReader.h"

using JsonReader::Document;
using JsonReader::Kind;

TEST(JsonReader, AcceptsStrictJsonOnly) {
    const char* good[] = {
        "{}",
        "[]",
        " {\"a\": [1, -0.5e+3, true, false, null, \"x\"]} ",
        "\"\\u00e9\\ud83d\\ude00\"",
        "\xEF\xBB\xBF{\"bom\": 1}",
        "0",
        "-0",
        "1E5",
        "\"caf\xC3\xA9\"",
    };
    for (const char* text : good) {
        Document doc;
        std::string error;
        EXPECT_TRUE(doc.Parse(text, error)) << text << ": " << error;
    }
    // Each text is paired with a fragment of its error. In "[01]" the number ends after the 0, so
    // the 1 is met where a comma or bracket belongs. The bytes C0 AF are an overlong form and ED
    // A0 80 an encoded surrogate, both forbidden in UTF-8.
    const std::pair<const char*, const char*> bad[] = {
        {"", "expected a value"},
        {"{\"a\": 1,}", "expected a member name"},
        {"[1, 2", "unexpected end"},
        {"[01]", "expected ',' or ']'"},
        {"[1.]", "digits after the decimal point"},
        {"[+1]", "expected a value"},
        {"{'a': 1}", "expected a member name"},
        {"[tru]", "unknown literal"},
        {"\"a\nb\"", "control character"},
        {"\"\\x\"", "unknown escape"},
        {"\"\\ud800\"", "lone high surrogate"},
        {"\"\\udc00\"", "lone low surrogate"},
        {"\"\\u12g4\"", "four hex digits"},
        {"\"\xC0\xAF\"", "invalid UTF-8"},
        {"\"\xED\xA0\x80\"", "invalid UTF-8"},
        {"{} {}", "after the end"},
    };
    for (const auto& [text, reason] : bad) {
        Document doc;
        std::string error;
        EXPECT_FALSE(doc.Parse(text, error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
        // A failed parse must leave a Null root, not the part of the tree read so far.
        EXPECT_EQ(doc.Root().kind, Kind::Null);
    }
}

TEST(JsonReader, ReportsLineAndColumnAndRefusesDeepNesting) {
    Document doc;
    std::string error;
    EXPECT_FALSE(doc.Parse("{\n  \"a\": ?\n}", error));
    // Lines and columns count from 1: after two spaces, "a", the colon and a space, the question
    // mark is the eighth character.
    EXPECT_NE(error.find("at line 2, column 8"), std::string::npos) << error;
    // Sixty-four levels are the deepest nesting accepted and 65 are refused. The same document is
    // parsed again after a failure, so Parse must start from a clean state.
    EXPECT_TRUE(doc.Parse(std::string(64, '[') + std::string(64, ']'), error)) << error;
    EXPECT_FALSE(doc.Parse(std::string(65, '[') + std::string(65, ']'), error));
    EXPECT_NE(error.find("nested too deep"), std::string::npos);
    EXPECT_FALSE(doc.Parse(std::string(100000, '['), error));
}

TEST(JsonReader, WalksMembersInOrderAndTheLastOfTwoNamesWins) {
    Document doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(R"({"a": "1", "b": {"c": [10, "x\"y", {}]}, "a": "2"})", error)) << error;
    const auto& root = doc.Root();
    // Both members named "a" are counted, though Find returns the later one.
    EXPECT_EQ(root.Size(), 3u);
    ASSERT_NE(root.Find("a"), nullptr);
    EXPECT_EQ(root.Find("a")->text, "2");
    EXPECT_EQ(root.Find("z"), nullptr);
    const auto* list = root.Find("b")->Find("c");
    ASSERT_TRUE(list && list->IsArray());
    EXPECT_EQ(list->Size(), 3u);
    const auto* first = list->First();
    EXPECT_EQ(first->kind, Kind::Number);
    // A number keeps its source text, while a string is stored with its escapes resolved.
    EXPECT_EQ(first->text, "10");
    EXPECT_EQ(first->Next()->text, "x\"y");
    EXPECT_TRUE(first->Next()->Next()->IsObject());
    EXPECT_EQ(first->Next()->Next()->Next(), nullptr);
    EXPECT_EQ(first->Find("a"), nullptr);  // not an object
}
