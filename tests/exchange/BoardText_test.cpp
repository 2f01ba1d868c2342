#include "exchange/BoardText.h"

#include <gtest/gtest.h>

namespace {

using exchange::Record;

TEST(BoardText, ParsesTheReplyFormat) {
  struct Case {
    const char* text;
    std::vector<Record> want;
  };
  const Case cases[] = {
      {"", {}},
      {"\n\n\r\n", {}},
      {"ann|900|12|fast|2026-12-01\n", {{"ann", 900, 12, "fast", "2026-12-01"}}},
      // Missing fields read as 0 or empty; a last line without "\n" counts.
      {"ann|900\nbob\n|7", {{"ann", 900, 0, "", ""}, {"bob", 0, 0, "", ""}, {"", 7, 0, "", ""}}},
      // Numbers that do not parse read as 0, partly numeric ones too.
      {"a|x|y\nb|12abc|1.5\nc|99999999999|-3\nd| 5|+5",
       {{"a", 0, 0, "", ""}, {"b", 0, 0, "", ""}, {"c", 0, -3, "", ""}, {"d", 0, 0, "", ""}}},
      // Empty lines between records and "\r\n" line ends.
      {"a|3\r\n\r\n\nb|2|1|s|d\r\n", {{"a", 3, 0, "", ""}, {"b", 2, 1, "s", "d"}}},
      // Non-ASCII letters pass through; fields past the fifth are ignored.
      {"Zoë 日本|5|0||x|extra\n", {{"Zoë 日本", 5, 0, "", "x"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(exchange::Parse(c.text), c.want) << "text: " << c.text;
}

TEST(BoardText, FormatThenParseGivesTheRecordsBack) {
  std::vector<Record> records = {{"ann", 900, 12, "fast", "2026-12-01"}, {"", 0, 0, "", ""}, {"Zoë", -4, 3, "", "d"}};
  std::string text = exchange::Format(records);
  EXPECT_EQ(text, "ann|900|12|fast|2026-12-01\n|0|0||\nZoë|-4|3||d\n");
  EXPECT_EQ(exchange::Parse(text), records);
  EXPECT_EQ(exchange::Format({}), "");
}

TEST(BoardText, CleanNameRemovesOnlySlashAndBar) {
  EXPECT_EQ(exchange::CleanName("a/b|c"), "abc");
  EXPECT_EQ(exchange::CleanName("//||"), "");
  EXPECT_EQ(exchange::CleanName("Zoë Ann\t%2F"), "Zoë Ann\t%2F");
}

}  // namespace
