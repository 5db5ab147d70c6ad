#include "app/core/FileAssociation.h"

#include "app/core/ProcessRunner.h"
#include "tests/support/EventLoop.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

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

// The check's answer, once the event loop has delivered it.
FileAssociation::State Check(const FileAssociation& a) {
  QObject context;
  std::optional<FileAssociation::State> state;
  a.checkLater(&context, [&](FileAssociation::State s) { state = s; });
  EXPECT_FALSE(state) << "answered before the event loop ran";
  EXPECT_TRUE(test::WaitFor([&] { return state.has_value(); }));
  return state.value_or(FileAssociation::State::Unknown);
}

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
  EXPECT_EQ(Check(a), FileAssociation::State::Incomplete);
  EXPECT_EQ(a.registerForUser(), QString());
  EXPECT_EQ(Check(a), FileAssociation::State::Complete);
  // The odd program path travels inside the desktop entry, never as a command line.
  const QStringList install{"xdg-mime", "install", "--mode", "user", xml};
  const QStringList setDefault{"xdg-mime", "default", "ZRX_3.desktop", "application/x-zrx-project",
                               "application/x-zrx-snv-project"};
  EXPECT_NE(std::find(xdg.calls.begin(), xdg.calls.end(), install), xdg.calls.end());
  EXPECT_NE(std::find(xdg.calls.begin(), xdg.calls.end(), setDefault), xdg.calls.end());

  // Another copy of the program in another place is not this association.
  FileAssociation moved(xdg, "/usr/local/bin/ZRX_3", dir.filePath("applications"), xml);
  EXPECT_EQ(Check(moved), FileAssociation::State::Incomplete);
}

// A file that can be started, at `path` under `dir`, with its folders.
QString MakeProgram(const QTemporaryDir& dir, const QString& path) {
  const QString full = dir.filePath(path);
  QDir().mkpath(QFileInfo(full).path());
  QFile f(full);
  f.open(QIODevice::WriteOnly);
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return QFileInfo(full).canonicalFilePath();
}

TEST(FileAssociation, EntryProgramUndoesTheEntryQuoting) {
  QTemporaryDir dir;
  for (const char* name : {"a b/ZRX_3", "p$x`y\"z/ZRX_3", "100%/ZRX_3", "a\\b/ZRX_3"}) {
    const QString program = MakeProgram(dir, QString::fromUtf8(name));
    EXPECT_EQ(DesktopEntryProgram(DesktopEntryText(program)), program) << name;
  }
  EXPECT_EQ(DesktopEntryProgram("[Desktop Entry]\nExec=\"/no/such/ZRX_3\" %f\n"), "");
}

// A package's entry in a system folder, starting the program through bin/ZRX_3 on the PATH, is as good
// as the user's own entry; one that starts another copy is not.
TEST(FileAssociation, InstalledEntryOfThisProgramIsComplete) {
  QTemporaryDir dir;
  const QString program = MakeProgram(dir, "usr/lib/zrx/ZRX_3");
  QDir().mkpath(dir.filePath("usr/bin"));
  QFile::link("../lib/zrx/ZRX_3", dir.filePath("usr/bin/ZRX_3"));
  const QString system = dir.filePath("usr/share/applications");
  QDir().mkpath(system);
  QFile entry(system + "/ZRX_3.desktop");
  entry.open(QIODevice::WriteOnly);
  entry.write("[Desktop Entry]\nType=Application\nExec=ZRX_3 %f\n");
  entry.close();
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", dir.filePath("usr/bin").toUtf8() + ":" + path);
  FakeXdgMime xdg;
  for (const QString& type : ProjectMimeTypes()) xdg.defaults[type] = "ZRX_3.desktop";
  const FileAssociation installed(xdg, program, dir.filePath("home/applications"), "", {system});
  EXPECT_EQ(Check(installed), FileAssociation::State::Complete);
  const FileAssociation other(xdg, MakeProgram(dir, "build/bin/ZRX_3"), dir.filePath("home/applications"), "",
                              {system});
  EXPECT_EQ(Check(other), FileAssociation::State::Incomplete);
  qputenv("PATH", path);
}

TEST(FileAssociation, WithoutXdgMime) {
  QTemporaryDir dir;
  FakeXdgMime xdg;
  xdg.present = false;
  FileAssociation a(xdg, "/opt/ZRX_3", dir.filePath("applications"), dir.filePath("none.xml"));
  EXPECT_EQ(Check(a), FileAssociation::State::Unknown);
  EXPECT_FALSE(a.registerForUser().isEmpty());
}

// The real runner on real programs: the answer comes through the event loop, and a program
// that hangs neither holds up the caller nor reports to a context that has gone.
TEST(ProcessRunner, StartedProgramsAnswerLaterOrNotAtAll) {
  QProcessRunner runner;
  QObject context;
  std::optional<ProcessResult> echoed, missing;
  runner.start("sh", {"-c", "echo  answer; exit 3"}, &context, [&](const ProcessResult& r) { echoed = r; });
  runner.start("no-such-program-zrx", {}, &context, [&](const ProcessResult& r) { missing = r; });
  EXPECT_FALSE(echoed || missing);
  ASSERT_TRUE(test::WaitFor([&] { return echoed && missing; }));
  EXPECT_TRUE(echoed->started);
  EXPECT_EQ(echoed->exitCode, 3);
  EXPECT_EQ(echoed->output, "answer");
  EXPECT_FALSE(missing->started);
  EXPECT_EQ(missing->errorText, "Программа no-such-program-zrx не найдена");

  bool heard = false;
  QElapsedTimer clock;
  clock.start();
  {
    QObject shortLived;
    runner.start("sleep", {"30"}, &shortLived, [&](const ProcessResult&) { heard = true; });
    test::Spin(100);
  }
  test::Spin(200);
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_FALSE(heard);
}

}  // namespace
}  // namespace zrx
