/*
 * Checks the path helpers against the real environment and file system. It covers the program
 * folder, the settings file taken from XDG_CONFIG_HOME or HOME, the temp folder taken from TMPDIR,
 * and DeleteFolder on a temporary tree. TScopedEnv sets a variable for the length of one scope and
 * puts back the old value or absence, so cases do not leak into each other. DeleteFolderTest
 * builds a tree with symbolic links pointing outside it, so the tests can check that deletion
 * stops at the links.
 */
#include "model/Paths.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace zrx {
namespace {
namespace fs = std::filesystem;

// Sets (or, with nullopt, removes) an environment variable for one test.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string because setenv and unsetenv may invalidate the pointer
    // that getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~TScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Paths, AppFolderIsTheFolderOfTheRunningProgram) {
  const std::string app = AppFolder();
  ASSERT_FALSE(app.empty());
  EXPECT_EQ(app.front(), '/');
  EXPECT_EQ(app.back(), '/');
  // program_invocation_name is the GNU C library's name of the running program; its file name must
  // exist in the returned folder.
  EXPECT_TRUE(fs::exists(app + fs::path(program_invocation_name).filename().string()));
  EXPECT_EQ(TemplatesFolder(), app + "Шаблоны перекрестков");
}

TEST(Paths, SettingsFileFollowsTheUserConfigurationFolder) {
  struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string folder;
  };
  // An absolute XDG value is used, with one trailing slash. A relative or empty value falls back
  // to HOME plus .config, and a trailing slash on HOME is not doubled.
  const Case cases[] = {
      {"/srv/cfg", "/home/u", "/srv/cfg/"},
      {"/srv/cfg/", "/home/u", "/srv/cfg/"},
      {"relative/cfg", "/home/u", "/home/u/.config/"},  // relative values are not XDG folders
      {"", "/home/u", "/home/u/.config/"},
      {std::nullopt, "/home/u/", "/home/u/.config/"},
  };
  for (const Case& c : cases) {
    TScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    TScopedEnv home("HOME", c.home);
    EXPECT_EQ(UserDataFolder(), c.folder) << c.xdg.value_or("(unset)");
    EXPECT_EQ(SettingsFileName(), c.folder + "Vormitek Ltd/ZRX/ZRX-3.ini") << c.xdg.value_or("(unset)");
  }
}

TEST(Paths, TempFolderHonoursTmpdir) {
  // TMPDIR is honoured only while the folder exists; after removal, a missing folder falls back to
  // /tmp/.
  const std::string dir = fs::temp_directory_path().string() + "/zrx-paths-tmp";
  fs::create_directories(dir);
  {
    TScopedEnv tmp("TMPDIR", dir);
    EXPECT_EQ(TempFolder(), dir + "/");
  }
  fs::remove(dir);
  TScopedEnv tmp("TMPDIR", "/no/such/folder");
  EXPECT_EQ(TempFolder(), "/tmp/");
}

class DeleteFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID in the name keeps concurrent test runs apart, and remove_all clears leftovers
    // from an earlier run.
    root_ = fs::temp_directory_path() / ("zrx-delete-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "tree/a/b");
    fs::create_directories(root_ / "outside/keep");
    Touch(root_ / "outside/keep/file");
    Touch(root_ / "tree/top");
    Touch(root_ / "tree/a/b/deep");
    // One link points to a folder and one to a file, both outside the tree, so any deletion that
    // follows links would remove the kept file.
    fs::create_symlink(root_ / "outside", root_ / "tree/a/link-to-folder");
    fs::create_symlink(root_ / "outside/keep/file", root_ / "tree/link-to-file");
  }
  void TearDown() override { fs::remove_all(root_); }
  static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
  fs::path root_;
};

TEST_F(DeleteFolderTest, RemovesTheTreeButNotWhatLinksPointAt) {
  // With all three flags set, the tree folder itself goes, while the file that a link points at
  // survives.
  EXPECT_TRUE(DeleteFolder((root_ / "tree").string(), true, true, true));
  EXPECT_FALSE(fs::exists(root_ / "tree"));
  EXPECT_TRUE(fs::exists(root_ / "outside/keep/file"));
}

TEST_F(DeleteFolderTest, CanKeepTheFolderItself) {
  EXPECT_TRUE(DeleteFolder((root_ / "tree").string(), false, false, false));
  ASSERT_TRUE(fs::is_directory(root_ / "tree"));
  EXPECT_TRUE(fs::is_empty(root_ / "tree"));
  EXPECT_TRUE(fs::exists(root_ / "outside/keep/file"));
}

TEST_F(DeleteFolderTest, RefusesWhatIsNotAFolderToEmpty) {
  // An empty path, the root, a doubled root, a link to a folder, a regular file and a missing path
  // are all refused.
  for (const std::string& path : {std::string(), std::string("/"), std::string("//"),
                                 (root_ / "tree/a/link-to-folder").string(), (root_ / "tree/top").string(),
                                 (root_ / "missing").string()})
    EXPECT_FALSE(DeleteFolder(path, false, false, true)) << path;
  EXPECT_TRUE(fs::exists(root_ / "outside/keep/file"));
  EXPECT_TRUE(fs::exists(root_ / "tree/top"));
}

TEST(DeleteFolder, ReadOnlyFolderIsEmptiedOnlyWhenAttributesAreCleared) {
  // Permissions do not stop root, so the check runs in a child as an ordinary user.
  const fs::path base = fs::temp_directory_path() / ("zrx-delete-ro-" + std::to_string(getpid()));
  fs::create_directories(base);
  fs::permissions(base, fs::perms::all);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Run as root, the child switches to a fixed unprivileged ID; exit code 100 marks a failed
    // switch.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    const fs::path tree = base / "tree";
    std::error_code ec;
    fs::create_directories(tree / "ro", ec);
    std::ofstream(tree / "ro/file") << "x";
    fs::permissions(tree / "ro", fs::perms::owner_read | fs::perms::owner_exec, ec);
    // Each failed check sets its own bit, so a nonzero exit status tells the parent which checks
    // failed.
    int failures = 0;
    if (DeleteFolder(tree.string(), false, false, true)) failures |= 1;  // must report the failure
    if (!fs::exists(tree / "ro/file")) failures |= 2;
    if (!DeleteFolder(tree.string(), true, true, true)) failures |= 4;
    if (fs::exists(tree)) failures |= 8;
    // _exit skips the test framework's and atexit handlers in the child, so the forked copy
    // reports nothing of its own.
    _exit(failures);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::error_code ec;
  // The parent gives the owner back full rights on the read-only folder so that remove_all can
  // clear whatever the child left.
  fs::permissions(base / "tree/ro", fs::perms::owner_all, ec);
  fs::remove_all(base, ec);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace zrx
