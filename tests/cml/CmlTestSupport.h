/*
 * Helpers shared by the catalogue and tool tests. EnvFolder reads folder paths that the test
 * environment must set. TTempFolder creates a private folder and removes it when destroyed.
 * RunProgram starts a child process in a chosen working folder and sends its standard output and
 * error to files inside a scratch TTempFolder. It reads those files back after the child ends and
 * returns them with the exit code.
 */
#pragma once
// Folders, copies and child processes for the catalogue and tool tests.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Paths.h"

namespace zrx::test {
namespace fs = std::filesystem;

// A folder named by the test environment, with a trailing '/'.
inline std::string EnvFolder(const char* name) {
  const char* value = std::getenv(name);
  // An empty value is treated as unset. Otherwise it would yield "/" and tests would quietly read
  // the root folder.
  if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set (run the tests through ctest)");
  // The trailing '/' lets callers append a file name directly, as in BinFolder() + "zrx".
  return std::string(value) + "/";
}
inline std::string BinFolder() { return EnvFolder("ZRX_BIN_DIR"); }
inline std::string FaultyFolder() { return EnvFolder("ZRX_FAULTY_CML_DIR"); }

// A fresh folder under the temporary folder, removed with its content at the end.
class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern = TempFolder() + "zrx-cml-XXXXXX";
    // mkdtemp replaces the six X characters in place and creates the folder. Writing through
    // data() is allowed since C++17.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
  }
  // Runs even when a failed ASSERT or an exception leaves the scope, so failing tests also clean
  // up.
  ~TTempFolder() { DeleteFolder(path_, true, false, true); }
  // Copying is disabled so that two objects never delete the same folder.
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::string& Path() const { return path_; }

  // Copies `from` to `name` inside the folder (subfolders are created).
  void Copy(const std::string& from, const std::string& name) const {
    const fs::path to = path_ + name;
    fs::create_directories(to.parent_path());
    // Without overwrite_existing, copy_file throws when the target name already exists.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  }
  void MakeFolder(const std::string& name) const { fs::create_directories(path_ + name); }

 private:
  std::string path_;
};

// Binary mode keeps bytes unchanged. A file that cannot be opened gives an empty string.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TRunResult {
  // Stays -1 only if no result is ever filled in.
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Runs `program` with `args` in `workDir`, collecting its standard output and error.
inline TRunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workDir) {
  // The scratch folder outlives the child and is removed on return, after both files have been
  // read.
  TTempFolder scratch;
  const std::string outFile = scratch.Path() + "out", errFile = scratch.Path() + "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the child in the order added, so descriptors 1 and 2 are opened before the
  // chdir below.
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  std::vector<char*> argv;
  // argv[0] is the program path. The const_cast only fits the posix_spawn signature, and the
  // strings live until the spawn returns.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does no PATH search, so program must be a path. Passing environ lets the child
  // inherit the ZRX_ variables.
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  TRunResult result;
  if (rc != 0) throw std::runtime_error("cannot start " + program);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal is reported shell-style as 128 + signal, so signal 11 gives 139.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.Out = ReadAll(outFile);
  result.Err = ReadAll(errFile);
  return result;
}

}  // namespace zrx::test
