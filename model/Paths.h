#pragma once
// Where the program and the data-exchange library find their own files and the user's settings.
// Folders are returned with a trailing '/', except TemplatesFolder.

#include <string>

namespace zrx {

// Folder of the running executable (for a shared library: of its host program), or "" when
// the system cannot tell it.
std::string AppFolder();

// Per-user settings folder: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config;
// AppFolder() when neither can be found.
std::string UserDataFolder();

// The one settings file shared by the configurator and the data-exchange library:
// <UserDataFolder>Vormitek Ltd/ZRX/ZRX-3.ini, or ZRX-3.ini beside the program when there is
// no per-user folder. The folder is created by whoever writes the file first.
std::string SettingsFileName();

// Intersection templates beside the program; an installed tree keeps them in ../share/zrx.
std::string TemplatesFolder();

// The system temporary folder ($TMPDIR or /tmp).
std::string TempFolder();

// Recursive delete of `path`. `clearAttributes` first gives the owner full rights on each
// entry so read-only folders can be emptied; `stopOnError` returns at the first failure;
// `removeFolder` also removes `path` itself. Symbolic links are removed, never followed.
// Returns true only when everything asked for was removed; "" and "/" are refused.
bool DeleteFolder(const std::string& path, bool clearAttributes, bool stopOnError, bool removeFolder);

// Version of the build ("3.0.0"), with " Beta" for a pre-release build.
std::string ProgramVersionText();

}  // namespace zrx
