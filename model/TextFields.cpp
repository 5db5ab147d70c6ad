/*
 * Checks whether a UTF-8 text can be stored in one of the project's fixed Windows-1251 fields. It
 * walks the text character by character and stops at a zero character or one that FitsCp1251
 * refuses. It then compares the character count with the field's limit.
 */
#include "model/TextFields.h"

#include "model/Cp1251.h"
#include "model/DMQSettings.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/Text.h"
#include "model/Trend.h"

namespace zrx {
namespace {

// Trend names share this limit, so TextFieldLimit can answer for them with MaxStoredNameLength.
static_assert(TTrend::MaxNameLength == MaxStoredNameLength);

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The code point of one UTF-8 character, for naming it in a message.
uint32_t CodePoint(std::string_view c) {
  const auto b0 = static_cast<unsigned char>(c[0]);
  // The lead byte keeps only the bits its length leaves free: 0x1F for two bytes, 0x0F for three.
  // For é (C3 A9) that gives 3, then (3 << 6) | 0x29 = U+00E9.
  uint32_t cp = c.size() == 1 ? b0 : b0 & (0x7Fu >> c.size());
  for (size_t k = 1; k < c.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(c[k]) & 0x3Fu);
  return cp;
}

}  // namespace

size_t TextFieldLimit(TTextField field) {
  switch (field) {
    case TTextField::ProjectName:
      return TProject::MaxProjectNameLength;
    case TTextField::City:
      return MaxDmqCityLength;
    case TTextField::TrendName:
    case TTextField::CycleName:
    case TTextField::PlanName:
      break;
  }
  return MaxStoredNameLength;
}

std::string TextFieldProblem(TTextField field, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    size_t end = i + 1;
    while (end < utf8.size() && IsContinuation(utf8[end])) ++end;
    const std::string_view c = utf8.substr(i, end - i);
    if (c == std::string_view("\0", 1)) return "содержит нулевой символ";
    if (!FitsCp1251(c))
      return StrFormat("символ «%s» (U+%04X) не входит в кодировку Windows-1251", std::string(c).c_str(),
                       CodePoint(c));
    i = end;
  }
  const size_t limit = TextFieldLimit(field);
  if (Utf8Length(utf8) > limit)
    return StrFormat("длиннее %zu %s", limit, limit % 10 == 1 && limit % 100 != 11 ? "символа" : "символов");
  return {};
}

}  // namespace zrx
