/*
 * TextFieldLimit gives each text field's length in characters, and TextFieldProblem returns an
 * empty string for acceptable text. Otherwise it returns a message naming a character outside
 * Windows-1251, a zero character, or excess length. The test runs the same cases against every
 * field.
 */
#include "model/TextFields.h"

#include <gtest/gtest.h>

namespace zrx {
namespace {

// Builds n copies of one UTF-8 character, so a limit can be tested in characters even when each is
// two bytes.
std::string Repeat(const char* utf8Char, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += utf8Char;
  return s;
}

// Which texts each field takes as typed: all of Windows-1251 up to the field's length, nothing
// outside it and not one character more.
TEST(TextFields, EditsTakeOnlyWhatTheFileCanHold) {
  struct Field {
    TTextField field;
    size_t limit;
  };
  const Field fields[] = {
      {TTextField::ProjectName, 256}, {TTextField::TrendName, 41}, {TTextField::CycleName, 41},
      {TTextField::PlanName, 41},     {TTextField::City, 100},
  };
  struct Case {
    const char* what;
    std::string text;
    std::string problem;  // empty: accepted
  };
  // The expected length message depends on the limit: fields of 41 use a different word form than
  // the other limits.
  for (const Field& f : fields) {
    const Case cases[] = {
        {"Russian with «№» and «ё»", "Ёлки №5 — «ТВП»", ""},
        {"Kazakh letters", "Ақтөбе", "символ «қ» (U+049B) не входит в кодировку Windows-1251"},
        {"arrow", "Север → юг", "символ «→» (U+2192) не входит в кодировку Windows-1251"},
        {"combining mark", "Е\u0301лки", "символ «\u0301» (U+0301) не входит в кодировку Windows-1251"},
        {"zero character", std::string("А\0Б", 4), "содержит нулевой символ"},
        {"empty", "", ""},
        {"exactly the field", Repeat("Ш", f.limit), ""},
        {"one too many", Repeat("Ш", f.limit + 1),
         f.limit == 41 ? "длиннее 41 символа" : "длиннее " + std::to_string(f.limit) + " символов"},
        {"42 characters", Repeat("ж", 42), f.limit == 41 ? "длиннее 41 символа" : ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", limit " + std::to_string(f.limit));
      EXPECT_EQ(TextFieldLimit(f.field), f.limit);
      // A 42-character text is refused only by the fields limited to 41 and accepted by the longer
      // ones.
      EXPECT_EQ(TextFieldProblem(f.field, c.text), c.problem);
    }
  }
}

}  // namespace
}  // namespace zrx
