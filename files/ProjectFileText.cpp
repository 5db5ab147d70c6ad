/*
 * Checks a UTF-8 text against its field's rules and returns its Windows-1251 bytes. If the text
 * breaks a rule, it throws EProjectSaveError naming the field and quoting the text.
 */
#include "files/ProjectFileText.h"

#include "files/ProjectFile.h"
#include "model/Cp1251.h"

namespace zrx {

std::string ProjectFileText(TTextField field, const std::string& utf8, const std::string& what) {
  const std::string problem = TextFieldProblem(field, utf8);
  if (!problem.empty())
    throw EProjectSaveError("Невозможно сохранить проект: " + what + " «" + utf8 + "»: " + problem + ".");
  return Utf8ToCp1251(utf8).bytes;
}

}  // namespace zrx
