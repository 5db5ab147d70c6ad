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

}  // namespace
}  // namespace zrx
