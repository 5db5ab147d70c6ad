#include "model/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#ifndef ZRX_VERSION_TEXT
#define ZRX_VERSION_TEXT "0.0.0"
#endif
#ifndef ZRX_PRERELEASE
#define ZRX_PRERELEASE 0
#endif

namespace zrx {
namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

// The per-user configuration folder, or "" when the environment and the user database are
// both silent. Relative values are ignored, as the XDG rules ask.
std::string ConfigHome() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); IsAbsolute(xdg)) return WithSlash(xdg);
  if (const char* home = std::getenv("HOME"); IsAbsolute(home)) return WithSlash(home) + ".config/";
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      IsAbsolute(found->pw_dir))
    return WithSlash(found->pw_dir) + ".config/";
  return {};
}

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool DeleteTree(const fs::path& dir, bool clearAttributes, bool stopOnError, bool removeSelf) {
  std::error_code ec;
  bool ok = true;
  if (clearAttributes) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);

  // Collect first: removing entries while a directory stream is open is left unspecified.
  std::vector<fs::directory_entry> entries;
  fs::directory_iterator it(dir, ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) entries.push_back(*it);
  if (ec) {
    ok = false;
    if (stopOnError) return false;
  }

  for (const auto& entry : entries) {
    const auto status = fs::symlink_status(entry.path(), ec);
    bool removed;
    if (!ec && fs::is_directory(status)) {
      removed = DeleteTree(entry.path(), clearAttributes, stopOnError, true);
    } else {
      // Permissions of a link would be applied to its target, so links are left as they are.
      if (clearAttributes && !ec && !fs::is_symlink(status))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, ec);
      removed = fs::remove(entry.path(), ec) && !ec;
    }
    if (!removed) {
      ok = false;
      if (stopOnError) return false;
    }
  }

  if (removeSelf && !(fs::remove(dir, ec) && !ec)) ok = false;
  return ok;
}

}  // namespace

std::string AppFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.is_absolute()) return {};
  return WithSlash(exe.parent_path().string());
}

std::string UserDataFolder() {
  std::string folder = ConfigHome();
  return folder.empty() ? AppFolder() : folder;
}

std::string SettingsFileName() {
  const std::string folder = ConfigHome();
  if (folder.empty()) return AppFolder() + "ZRX-3.ini";
  return folder + "Vormitek Ltd/ZRX/ZRX-3.ini";
}

std::string TemplatesFolder() {
  static const char kName[] = "Шаблоны перекрестков";
  const std::string app = AppFolder();
  const std::string beside = app + kName;
  if (!IsFolder(beside)) {
    const fs::path installed = (fs::path(app) / ".." / "share" / "zrx" / kName).lexically_normal();
    if (IsFolder(installed)) return installed.string();
  }
  return beside;
}

std::string TempFolder() {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec || !temp.is_absolute()) return "/tmp/";
  return WithSlash(temp.string());
}

bool DeleteFolder(const std::string& path, bool clearAttributes, bool stopOnError, bool removeFolder) {
  if (path.empty()) return false;
  const fs::path root = fs::path(path).lexically_normal();
  if (root == root.root_path()) return false;
  std::error_code ec;
  // A link to a folder is not a folder to empty: its target belongs to someone else.
  if (!fs::is_directory(fs::symlink_status(root, ec)) || ec) return false;
  return DeleteTree(root, clearAttributes, stopOnError, removeFolder);
}

std::string ProgramVersionText() {
  std::string text = ZRX_VERSION_TEXT;
  if (ZRX_PRERELEASE) text += " Beta";
  return text;
}

}  // namespace zrx
