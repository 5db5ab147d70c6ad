#include "files/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zrx {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zrx-atomic-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  size_t EntryCount() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

TEST_F(AtomicFile, ReplacesTheFileAndKeepsItsPermissions) {
  const auto target = dir_ / "p.zrx";
  WriteFileAtomically(target, Bytes{1, 2, 3});
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFileAtomically(target, Bytes{9, 8});
  EXPECT_EQ(Read(target), (Bytes{9, 8}));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(EntryCount(), 1u);  // no temporary file left behind
}

TEST_F(AtomicFile, FailedWriteLeavesThePreviousFileIntact) {
  const auto target = dir_ / "p.zrx";
  WriteFileAtomically(target, Bytes{1, 2, 3});
  // A file-size limit makes the write itself fail part-way, as a full disk would.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  try {
    WriteFileAtomically(target, Bytes(100000, 0xAB));
  } catch (const EFileWriteError& e) {
    error = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(error.find("p.zrx"), std::string::npos) << "a failed save reported success: " << error;
  EXPECT_EQ(Read(target), (Bytes{1, 2, 3}));
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(AtomicFile, MissingFolderIsReported) {
  EXPECT_THROW(WriteFileAtomically(dir_ / "no" / "p.zrx", Bytes{1}), EFileWriteError);
}

TEST_F(AtomicFile, TargetThatIsAFolderIsNotDestroyed) {
  fs::create_directories(dir_ / "d.zrx" / "inner");
  EXPECT_THROW(WriteFileAtomically(dir_ / "d.zrx", Bytes{1}), EFileWriteError);
  EXPECT_TRUE(fs::is_directory(dir_ / "d.zrx" / "inner"));
  EXPECT_EQ(EntryCount(), 1u);
}

// A save through a symbolic link replaces the file it names and leaves the link a link; the
// temporary file sits beside the real file, never beside the link.
TEST_F(AtomicFile, LinksAreFollowedToTheFileTheyName) {
  struct Case {
    const char* what;
    fs::path link;     // inside dir_
    fs::path pointTo;  // what the link holds
    fs::path real;     // the file that must receive the bytes, inside dir_
    bool existing;
  } cases[] = {
      {"link to a file", "p.zrx", "", "real.zrx", true},
      {"relative link from another folder", "a/p.zrx", "../b/real.zrx", "b/real.zrx", true},
      {"dangling link", "p.zrx", "", "new.zrx", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / c.link.parent_path());
    fs::create_directories(dir_ / c.real.parent_path());
    const fs::path real = dir_ / c.real, link = dir_ / c.link;
    if (c.existing) WriteFileAtomically(real, Bytes{1});
    fs::create_symlink(c.pointTo.empty() ? real : c.pointTo, link);

    EXPECT_EQ(fs::path(ResolveSaveTarget(link)).lexically_normal(), real.lexically_normal());
    WriteFileAtomically(link, Bytes{7, 7});
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(real), (Bytes{7, 7}));
    EXPECT_EQ(Read(link), (Bytes{7, 7}));
    const auto files = [](const fs::path& d) { return std::distance(fs::directory_iterator(d), {}); };
    // Nothing but the link and the file: no temporary file left in either folder.
    EXPECT_EQ(files(link.parent_path()) + (link.parent_path() == real.parent_path() ? 0 : files(real.parent_path())),
              2);
  }
}

TEST_F(AtomicFile, LoopOfLinksIsReportedAndWritesNothing) {
  fs::create_symlink(dir_ / "b", dir_ / "a");
  fs::create_symlink(dir_ / "a", dir_ / "b");
  EXPECT_THROW(WriteFileAtomically(dir_ / "a", Bytes{1}), EFileWriteError);
  EXPECT_EQ(EntryCount(), 2u);
}

TEST_F(AtomicFile, NewFilesFollowTheUmaskUnlessTheyAreOwnerOnly) {
  constexpr auto rw = fs::perms::owner_read | fs::perms::owner_write;
  const mode_t oldMask = ::umask(027);
  WriteFileAtomically(dir_ / "shared", Bytes{1});
  ::umask(0);
  WriteFileAtomically(dir_ / "secret", Bytes{1}, TFileAccess::OwnerOnly);
  // A readable file that comes to hold a secret loses group and other access.
  WriteFileAtomically(dir_ / "shared2", Bytes{1});
  WriteFileAtomically(dir_ / "shared2", Bytes{2}, TFileAccess::OwnerOnly);
  ::umask(oldMask);
  EXPECT_EQ(fs::status(dir_ / "shared").permissions(), rw | fs::perms::group_read);
  EXPECT_EQ(fs::status(dir_ / "secret").permissions(), rw);
  EXPECT_EQ(fs::status(dir_ / "shared2").permissions(), rw);
}

}  // namespace
}  // namespace zrx
