/*
 * ScriptLiteral escapes quotes, backslashes and control characters, and writes "<" as \x3C, so
 * that no text can end its string or close its script element.
 */
#include <gtest/gtest.h>

#include "model/ScriptLiteral.h"

namespace zrx {
namespace {

TEST(ScriptLiteral, NoTextCanLeaveItsLiteral) {
  const struct {
    const char* text;
    const char* literal;
  } cases[] = {
      {"О'Брайен", "О\\'Брайен"},
      {"\"кавычки\"", "\\\"кавычки\\\""},
      {"C:\\путь", "C:\\\\путь"},
      {"строка\r\nвторая", "строка\\x0D\\x0Aвторая"},
      {"</script><script>alert(1)", "\\x3C/script>\\x3Cscript>alert(1)"},
      {"таб\tи\x01", "таб\\x09и\\x01"},
      {"Обычный текст 12", "Обычный текст 12"},
  };
  for (const auto& c : cases) EXPECT_EQ(ScriptLiteral(c.text), c.literal) << c.text;
}

}  // namespace
}  // namespace zrx
