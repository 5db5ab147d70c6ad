/*
 * Builds a passport's compiled help file from a template folder, or returns the text of the first
 * step that fails; an empty string means success. The template must hold the marker picture and a
 * help project, whose lines are read before a temporary work folder is made. The pictures and
 * General.js go into that folder, and CompleteHelpProject turns the template lines into the work
 * project, naming the template files to copy along. The compiler then runs through the job's
 * ProcessRunner, and its output must begin with "ITSF" before QSaveFile writes it over the target.
 */
#include "app/passport/PassportChm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include "app/core/ProcessRunner.h"
#include "app/passport/HelpProject.h"
#include "model/Cp1251.h"

namespace zrx {

namespace {

// A template folder is accepted only when this file and the help project both exist in it.
constexpr char kMarker[] = "Files/tpYB.png";
constexpr char kHelpProject[] = "Temp.Hhp";
// The work copy of the project gets this lower-case name whatever case the template's file had,
// and the compiler writes kWorkOutput beside it.
constexpr char kWorkProject[] = "Temp.hhp";
constexpr char kWorkOutput[] = "Temp.chm";
constexpr int kCompilerLinesShown = 5;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The template's help project, whatever case its name has on this file system.
QString FindHelpProject(const QDir& folder) {
  // Names are compared ignoring case, so "temp.HHP" matches too; the first match in entryList
  // order wins, and the empty result is reported as a template error.
  for (const QString& name : folder.entryList(QDir::Files))
    if (name.compare(kHelpProject, Qt::CaseInsensitive) == 0) return folder.filePath(name);
  return {};
}

// Splits on '\n' only, so a CRLF file keeps its '\r' at each line end; the empty piece after a
// final newline is dropped, so "a\nb\n" gives {"a", "b"}.
std::vector<std::string> SplitLines(const QByteArray& bytes) {
  std::vector<std::string> lines;
  for (const QByteArray& line : bytes.split('\n')) lines.push_back(line.toStdString());
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // True only when every byte was written; opening WriteOnly truncates an existing file.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// With eight non-empty lines, only the last five are kept, joined with CRLF and trimmed; empty
// input gives an empty string.
std::string LastLines(const QString& text) {
  QStringList lines = text.split('\n', Qt::SkipEmptyParts);
  if (lines.size() > kCompilerLinesShown) lines = lines.mid(lines.size() - kCompilerLinesShown);
  return lines.join("\r\n").trimmed().toStdString();
}

// Recursive copy of the work folder for inspection; MakePassportChm's result does not depend on
// it.
void KeepCopy(const QString& from, const std::string& to) {
  QDir().mkpath(Q(to));
  for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString target = QDir(Q(to)).filePath(fi.fileName());
    if (fi.isDir())
      KeepCopy(fi.filePath(), target.toStdString());
    else
      QFile::copy(fi.filePath(), target);
  }
}

}  // namespace

std::string PassportReplaceError(const std::string& target) {
  return "Не удается перезаписать файл \"" + target + "\".\r\nЕсли он открыть, закройте его.";
}

std::string MakePassportChm(const TChmJob& job) {
  const QDir templ(Q(job.TemplateFolder));
  const QString helpProject = FindHelpProject(templ);
  if (!QFileInfo(templ.filePath(kMarker)).isFile() || helpProject.isEmpty()) return PassportTemplateError;
  QFile hhp(helpProject);
  if (!hhp.open(QIODevice::ReadOnly)) return PassportTemplateError;
  const std::vector<std::string> templateLines = SplitLines(hhp.readAll());

  QTemporaryDir work;  // private, and removed whatever happens
  // The temporary folder could not be created; Qt's own error text is returned.
  if (!work.isValid()) return work.errorString().toStdString();
  const QDir dir(work.path());
  const auto written = [&](const char* name) { return "Не удалось записать файл \"" + std::string(name) + "\"."; };

  std::vector<std::string> generated;
  // WritePictures is optional; when set it adds the picture names to generated, and a failure is
  // reported under the "*.gif" pattern.
  if (job.WritePictures && !job.WritePictures(work.path().toStdString(), generated)) return written("*.gif");
  if (!WriteFile(dir.filePath("General.js"), QByteArray::fromStdString(job.GeneralJs))) return written("General.js");
  // Listed after the pictures so the completed project names it as well.
  generated.push_back("General.js");

  THelpProjectInput input;
  input.TemplateLines = templateLines;
  input.Title = Utf8ToCp1251(job.Title).bytes;  // the help project is in the template's code page
  // An absolute path, so the compiled file lands in the work folder whatever the compiler's own
  // directory handling.
  input.CompiledFile = dir.absoluteFilePath(kWorkOutput).toStdString();
  input.GeneratedFiles = generated;
  // Lets CompleteHelpProject ask whether a file exists in the template; templ is captured by
  // reference and outlives the call.
  input.TemplateHas = [&templ](const std::string& f) { return QFileInfo(templ.filePath(Q(f))).isFile(); };
  const auto project = CompleteHelpProject(input);
  if (!project) return PassportTemplateError;
  // The compiler reads entries relative to the help project: the template's files come along.
  for (const std::string& f : project->TemplateFiles) {
    const QString to = dir.filePath(Q(f));
    // Creates subfolders such as "Files" before copying into them.
    QDir().mkpath(QFileInfo(to).path());
    if (!QFile::copy(templ.filePath(Q(f)), to)) return written(f.c_str());
  }
  QByteArray text;
  for (const std::string& line : project->Lines) text += QByteArray::fromStdString(line) + "\r\n";
  if (!WriteFile(dir.filePath(kWorkProject), text)) return written(kWorkProject);

  ProcessOptions options;
  options.workingDirectory = work.path();
  options.timeoutMs = job.TimeoutMs;
  options.cancelled = job.Cancelled;
  // The project is passed by absolute path with the work folder as working directory.
  const ProcessResult r =
      job.Runner->runWith(Q(job.Compiler), {"--no-html-scan", dir.absoluteFilePath(kWorkProject)}, options);
  // Kept before any result is checked, so the folder of a failed or cancelled run is kept too.
  if (!job.KeepWork.empty()) KeepCopy(work.path(), job.KeepWork);
  // Cancellation is checked first, so it wins over a timeout or start error.
  if (r.cancelled) return PassportCancelledError;
  if (!r.started || r.timedOut) return r.errorText.toStdString();

  QFile output(dir.filePath(kWorkOutput));
  const bool opened = output.open(QIODevice::ReadOnly);
  const QByteArray chm = opened ? output.readAll() : QByteArray();
  // A missing output file reads as an empty array and fails the signature check like a bad one.
  if (r.exitCode != 0 || !chm.startsWith("ITSF")) {
    const std::string said = LastLines(r.output + "\n" + r.errorText);
    // For example, exit code 1 with compiler text gives the not-found message, CRLF, then the last
    // lines; without any text only the message is returned.
    return said.empty() ? PassportNotFoundError : std::string(PassportNotFoundError) + "\r\n" + said;
  }
  // Written beside the target and renamed over it: a failure leaves the old passport whole.
  QSaveFile target(Q(job.Target));
  if (!target.open(QIODevice::WriteOnly) || target.write(chm) != chm.size() || !target.commit())
    return PassportReplaceError(job.Target);
  return {};
}

}  // namespace zrx
