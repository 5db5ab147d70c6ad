#include "app/core/FileAssociation.h"

#include "app/core/ProcessRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zrx {
namespace {

// Plays xdg-mime: remembers the defaults it was given.
class FakeXdgMime : public ProcessRunner {
 public:
  bool present = true;
  std::map<QString, QString> defaults;
  std::vector<QStringList> calls;
  ProcessResult run(const QString& program, const QStringList& args) override {
    calls.push_back(QStringList{program} + args);
    ProcessResult r;
    r.started = present && program == "xdg-mime";
    if (!r.started) return r;
    r.exitCode = 0;
    if (args.value(0) == "query") r.output = defaults[args.value(2)];
    if (args.value(0) == "default")
      for (int i = 2; i < args.size(); ++i) defaults[args[i]] = args[1];
    return r;
  }
};

TEST(FileAssociation, ExecQuotingSurvivesAwkwardPaths) {
  EXPECT_EQ(QuoteExecArgument("/opt/zrx/ZRX_3"), "\"/opt/zrx/ZRX_3\"");
  EXPECT_EQ(QuoteExecArgument("/home/a b/$x`y\"z"), "\"/home/a b/\\\\$x\\\\`y\\\\\"z\"");
  EXPECT_EQ(QuoteExecArgument("/p/100%/ZRX_3"), "\"/p/100%%/ZRX_3\"");
  EXPECT_EQ(QuoteExecArgument("/p/a\\b"), "\"/p/a\\\\\\\\b\"");
  EXPECT_TRUE(DesktopEntryText("/opt/ZRX_3").contains("Exec=\"/opt/ZRX_3\" %f\n"));
}

TEST(FileAssociation, RegisterThenCompleteWithArgumentLists) {
  QTemporaryDir dir;
  FakeXdgMime xdg;
  const QString xml = dir.filePath("zrx-project-types.xml");
  QFile(xml).open(QIODevice::WriteOnly);
  FileAssociation a(xdg, "/opt/zrx; rm -rf ~/ZRX_3", dir.filePath("applications"), xml);
  EXPECT_TRUE(a.canCheck());
  EXPECT_FALSE(a.isComplete());
  EXPECT_EQ(a.registerForUser(), QString());
  EXPECT_TRUE(a.isComplete());
  // The odd program path travels inside the desktop entry, never as a command line.
  const QStringList install{"xdg-mime", "install", "--mode", "user", xml};
  const QStringList setDefault{"xdg-mime", "default", "ZRX_3.desktop", "application/x-zrx-project",
                               "application/x-zrx-snv-project"};
  EXPECT_NE(std::find(xdg.calls.begin(), xdg.calls.end(), install), xdg.calls.end());
  EXPECT_NE(std::find(xdg.calls.begin(), xdg.calls.end(), setDefault), xdg.calls.end());

  // Another copy of the program in another place is not this association.
  FileAssociation moved(xdg, "/usr/local/bin/ZRX_3", dir.filePath("applications"), xml);
  EXPECT_FALSE(moved.isComplete());
}

TEST(FileAssociation, WithoutXdgMime) {
  QTemporaryDir dir;
  FakeXdgMime xdg;
  xdg.present = false;
  FileAssociation a(xdg, "/opt/ZRX_3", dir.filePath("applications"), dir.filePath("none.xml"));
  EXPECT_FALSE(a.canCheck());
  EXPECT_FALSE(a.registerForUser().isEmpty());
}

}  // namespace
}  // namespace zrx
