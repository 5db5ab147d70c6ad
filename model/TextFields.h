#pragma once
// Texts the project file keeps in fields of a fixed size, in Windows-1251. One rule serves
// the editors, which refuse what cannot be stored, and the writer, which refuses to save it,
// so a name never reaches a file with a character replaced or its tail cut off.

#include <cstddef>
#include <string>
#include <string_view>

namespace zrx {

enum class TTextField { ProjectName, TrendName, CycleName, PlanName, City };

// Name fields of directions, cycles and day and week plans.
inline constexpr size_t MaxStoredNameLength = 41;

// Characters the field holds (in Windows-1251 a character is one byte).
size_t TextFieldLimit(TTextField field);

// Why the UTF-8 text cannot be stored in the field as it is, empty when it can: a character
// Windows-1251 lacks, a zero character (it would end the text in the file), or more
// characters than the field holds.
std::string TextFieldProblem(TTextField field, std::string_view utf8);

}  // namespace zrx
