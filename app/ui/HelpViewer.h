#pragma once
// Help opens in the system's viewer.

#include <QString>

namespace zrx {

class UserDialogs;

// The help file beside the program, or in the installed data folder.
QString HelpFilePath(const QString& programFolder);

// Opens the help; a missing file is reported.
void ShowHelp(const QString& programFolder, UserDialogs& dialogs);

}  // namespace zrx
