/*
 * Drives MakePassportChm with a temporary template folder and a fake ProcessRunner. It checks what
 * the compiler receives and what happens to the target file. Template writes a one-page template
 * whose help project lists a missing file and a path that leads outside the folder. FakeCompiler
 * records its inputs and writes the file named on the 'Compiled file=' line, and Job wires both
 * into a TChmJob. The tests cover a missing marker, a successful build, failures that must keep
 * the old target, a blocked target and an optional run of the real chmcmd.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/core/ProcessRunner.h"
#include "app/passport/HelpProject.h"
#include "app/passport/PassportChm.h"

namespace zrx {
namespace {

// A file that cannot be opened reads as empty, which the failure cases compare against.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, so nested template paths such as Files/ can be written.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A template of one page; its help project lists a missing file and one outside it.
struct Template {
  QTemporaryDir dir;
  Template(bool marker = true) {
    // Passing false leaves out Files/tpYB.png, the file whose absence MakePassportChm refuses.
    if (marker) Write(dir.filePath("Files/tpYB.png"), "png");
    Write(dir.filePath("General.htm"), "<html><script src=\"General.js\"></script></html>");
    Write(dir.filePath("Temp.Hhp"),
          "[OPTIONS]\r\nCompiled file=\r\nTitle=\r\nDefault topic=General.htm\r\n[FILES]\r\nGeneral.htm\r\n"
          "Files\\tpYB.png\r\nNone.htm\r\n..\\outside.htm\r\n");
  }
  std::string Path() const { return dir.path().toStdString(); }
};

// Answers for the compiler, and what it was asked with.
struct FakeCompiler : ProcessRunner {
  ProcessResult answer{true, 0, {}, {}, false, false};
  QByteArray writes = "ITSF compiled";
  bool writesOutput = true;
  int calls = 0;
  QString program, workDir;
  QByteArray helpProject, seenJs, copiedMarker;
  QStringList arguments;

  ProcessResult run(const QString&, const QStringList&) override { return {}; }
  // Everything is read while the call is still running, because the work folder is gone once
  // MakePassportChm returns.
  ProcessResult runWith(const QString& p, const QStringList& args, const ProcessOptions& options) override {
    ++calls;
    program = p;
    arguments = args;
    workDir = options.workingDirectory;
    helpProject = Read(args.value(1));
    seenJs = Read(QDir(workDir).filePath("General.js"));
    copiedMarker = Read(QDir(workDir).filePath("Files/tpYB.png"));
    // The 14 skipped bytes are the length of "Compiled file=". The rest of the line, trimmed, is
    // the path the fake writes its output to.
    for (const QByteArray& line : helpProject.split('\n'))
      if (line.startsWith("Compiled file=") && writesOutput) Write(QString::fromUtf8(line.mid(14).trimmed()), writes);
    return answer;
  }
};

struct Job {
  Template templ;
  QTemporaryDir out;
  FakeCompiler compiler;
  TChmJob job;
  Job() {
    job.TemplateFolder = templ.Path();
    job.Target = out.filePath("Паспорт.chm").toStdString();
    job.Title = "Угол\r\n[FILES]\r\n/etc/passwd";
    job.GeneralJs = "Description = \"x\";\r\n";
    // The picture name added here appears in [FILES] after the template entries and before
    // General.js.
    job.WritePictures = [](const std::string& folder, std::vector<std::string>& names) {
      Write(QDir(QString::fromStdString(folder)).filePath("Scheme.gif"), "GIF89a");
      names.push_back("Scheme.gif");
      return true;
    };
    job.Runner = &compiler;
  }
};

TEST(PassportChm, WithoutTheMarkerNothingRuns) {
  Job j;
  QFile::remove(j.templ.dir.filePath("Files/tpYB.png"));
  // The check happens before anything is run, so the compiler is never called.
  EXPECT_EQ(MakePassportChm(j.job), PassportTemplateError);
  EXPECT_EQ(j.compiler.calls, 0);
}

TEST(PassportChm, CompilesInThePrivateWorkFolder) {
  Job j;
  ASSERT_EQ(MakePassportChm(j.job), "");
  EXPECT_EQ(Read(QString::fromStdString(j.job.Target)), "ITSF compiled");
  EXPECT_EQ(j.compiler.program, "chmcmd");
  ASSERT_EQ(j.compiler.arguments.size(), 2);
  EXPECT_EQ(j.compiler.arguments[0], "--no-html-scan");
  // The help project is passed as an absolute path inside the work folder, named Temp.hhp even
  // though the template file is Temp.Hhp.
  EXPECT_EQ(j.compiler.arguments[1], QDir(j.compiler.workDir).absoluteFilePath("Temp.hhp"));
  EXPECT_EQ(j.compiler.seenJs, "Description = \"x\";\r\n");
  // The title in Windows-1251 ("Угол"), its line breaks turned into spaces.
  const QByteArray expected = "[OPTIONS]\r\nCompiled file=" +
                              QDir(j.compiler.workDir).absoluteFilePath("Temp.chm").toUtf8() +
                              "\r\nTitle=\xD3\xE3\xEE\xEB  [FILES]  /etc/passwd\r\nDefault topic=General.htm\r\n"
                              "[FILES]\r\nGeneral.htm\r\nFiles/tpYB.png\r\nScheme.gif\r\nGeneral.js\r\n";
  // None.htm and ..\outside.htm are dropped, the template's backslash becomes a slash, and Default
  // topic stays as written.
  EXPECT_EQ(j.compiler.helpProject, expected);
  EXPECT_EQ(j.compiler.copiedMarker, "png") << "template files are copied beside the help project";
  EXPECT_FALSE(QFileInfo::exists(j.compiler.workDir)) << "the work folder stays behind";
}

// Every failure of the compiler keeps the previous passport byte for byte.
TEST(PassportChm, FailuresKeepTheOldPassport) {
  const struct {
    const char* what;
    ProcessResult answer;
    bool writes;
    QByteArray output;
    std::string error;
  } cases[] = {
      {"exit 217 and an empty file", {true, 217, "Error: 217", {}, false, false}, true, "",
       std::string(PassportNotFoundError) + "\r\nError: 217"},
      {"exit 0 and an empty file", {true, 0, {}, {}, false, false}, true, "", PassportNotFoundError},
      {"exit 0 and no help file", {true, 0, {}, {}, false, false}, true, "garbage", PassportNotFoundError},
      {"exit 0 and nothing written", {true, 0, {}, {}, false, false}, false, "", PassportNotFoundError},
      {"not started", {false, -1, {}, "Программа chmcmd не найдена", false, false}, false, "",
       "Программа chmcmd не найдена"},
      {"timed out", {true, -1, {}, "chmcmd не ответила вовремя", true, false}, true, "ITSF half",
       "chmcmd не ответила вовремя"},
      {"cancelled", {true, -1, {}, "chmcmd остановлена", false, true}, true, "ITSF half", PassportCancelledError},
  };
  for (const auto& c : cases) {
    Job j;
    // The old target is written first, so each case can check that it is unchanged byte for byte.
    Write(QString::fromStdString(j.job.Target), "old passport");
    j.compiler.answer = c.answer;
    j.compiler.writesOutput = c.writes;
    j.compiler.writes = c.output;
    EXPECT_EQ(MakePassportChm(j.job), c.error) << c.what;
    EXPECT_EQ(Read(QString::fromStdString(j.job.Target)), "old passport") << c.what;
  }
}

TEST(PassportChm, TargetThatCannotBeReplaced) {
  Job j;
  j.job.Target = j.out.filePath("Занят.chm").toStdString();
  // A folder at the target path makes the replacement fail, and the message names the target.
  QDir().mkpath(QString::fromStdString(j.job.Target));  // a folder in the way
  EXPECT_EQ(MakePassportChm(j.job),
            "Не удается перезаписать файл \"" + j.job.Target + "\".\r\nЕсли он открыть, закройте его.");
}

TEST(PassportChm, RealCompilerBuildsAHelpFile) {
  // Only runs where the real compiler is installed. The listing and extraction steps also need
  // chmls.
  if (QStandardPaths::findExecutable("chmcmd").isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  Job j;
  QProcessRunner real;
  j.job.Runner = &real;
  ASSERT_EQ(MakePassportChm(j.job), "");
  EXPECT_TRUE(Read(QString::fromStdString(j.job.Target)).startsWith("ITSF"));
  if (QStandardPaths::findExecutable("chmls").isEmpty()) return;
  QProcess list;
  list.start("chmls", {"list", QString::fromStdString(j.job.Target)});
  ASSERT_TRUE(list.waitForFinished(10000));
  const QString names = QString::fromUtf8(list.readAllStandardOutput());
  for (const char* name : {"/General.htm", "/General.js", "/Scheme.gif", "/Files/tpYB.png"})
    EXPECT_TRUE(names.contains(name)) << name << " missing in\n" << names.toStdString();
  // The missing template entry does not appear in the compiled file.
  EXPECT_FALSE(names.contains("None.htm"));
  QProcess extract;
  extract.setWorkingDirectory(j.out.path());
  extract.start("chmls", {"extract", QString::fromStdString(j.job.Target), "/General.js", "General.js"});
  ASSERT_TRUE(extract.waitForFinished(10000));
  // The extracted script equals the job's GeneralJs, so the compiled file holds it unchanged.
  EXPECT_EQ(Read(j.out.filePath("General.js")).toStdString(), j.job.GeneralJs);
}

}  // namespace
}  // namespace zrx
