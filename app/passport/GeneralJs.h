#pragma once
// General.js: the passport's data as script statements, one per line, in Windows-1251.

#include <string>
#include <vector>

#include "app/passport/PassportData.h"

namespace zrx {

// The statements in UTF-8, in the order the pages read them.
std::vector<std::string> GeneralJsLines(const TPassportData& data);
// The file's bytes: the lines in Windows-1251, each ended by CR LF.
std::string WriteGeneralJs(const TPassportData& data);

}  // namespace zrx
