// The strict reading of data-file JSON: what the library accepts silently is refused with a place.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/json_text.h"

using platform::ParseJsonText;

TEST(JsonText, keys_given_twice_and_nul_bytes_are_refused_with_their_line_and_column) {
    struct Case { std::string text; std::string error; };
    // Columns count from 1 and point at the opening quote of the repeated key, the tenth character
    // in the first case. Texts with a NUL byte need an explicit length, since a plain literal
    // would end at that byte: 8 characters, a newline, the NUL and "garbage" make 17.
    const Case cases[] = {
        {R"({"a": 1, "a": 2})", "line 1, column 10: the key \"a\" is given twice in one object"},
        {"{\"o\": {\"b\": 1,\n  \"b\": [1]}}", "line 2, column 3: the key \"b\" is given twice in one object"},
        {R"([{"c": 1}, {"c": 2, "d": {"c": 3}, "c": 4}])", "line 1, column 36: the key \"c\" is given twice"},
        {std::string("\0{}", 3), "line 1, column 1: a NUL byte"},
        {std::string("{\"a\": 1}\n\0garbage", 17), "line 2, column 1: a NUL byte"},
        {R"({"a": )", "line 1, column 7: syntax error"},
    };
    for (const Case& c : cases) {
        nlohmann::json out;
        const std::string error = ParseJsonText(c.text, out);
        // rfind with position 0 is a prefix test, so a message may go on after the expected part.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "text: " << c.text << "\nerror: " << error;
    }
}

TEST(JsonText, the_same_key_in_sibling_and_nested_objects_is_fine_and_parses_as_the_library_does) {
    const std::string text = R"({"a": {"x": 1}, "b": {"x": 2, "in": {"x": 3}}, "list": [{"x": 4}, {"x": 5}]})";
    nlohmann::json out;
    EXPECT_EQ(ParseJsonText(text, out), "");
    EXPECT_EQ(out, nlohmann::json::parse(text));
    std::atomic<std::size_t> consumed{0};
    EXPECT_EQ(ParseJsonText(text, out, &consumed), "");
    // After a full parse the counter stands at the length of the text.
    EXPECT_EQ(consumed.load(), text.size());
}
