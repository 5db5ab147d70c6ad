#pragma once
// Where the configurator keeps its settings and looks for intersection schemes.

#include <QString>

namespace zrx {

// "ZRX-3.ini" in "<config>/Vormitek Ltd/ZRX", shared with the data-exchange library.
QString SettingsFilePath(const QString& programFolder);

// The templates folder beside the program: the default scheme folder.
QString DefaultSchemeFolder(const QString& programFolder);

}  // namespace zrx
