/*
 * Connects the project file reader and writer to the window's session. load fills the session's
 * project from raw bytes and lets the user answer the reader's questions. It then sets the device
 * kind and cascade names from the first controller, tells the session the project is loaded, and
 * shows the reader's warnings. save builds the file bytes and reports any thrown error through its
 * out parameter instead of throwing. An empty string from load means success, while an empty array
 * from save means failure.
 */
#include "app/core/ZrxProjectFormat.h"

#include "app/core/AppSettings.h"
#include "app/core/ProjectSession.h"
#include "app/core/UserDialogs.h"
#include "files/ProjectFile.h"

#include <exception>

namespace zrx {

ZrxProjectFormat::ZrxProjectFormat(const TModelCatalogue* catalogue, const AppSettings& settings,
                                   UserDialogs& dialogs)
    : catalogue_(catalogue), settings_(settings), dialogs_(dialogs) {}

QString ZrxProjectFormat::load(const QByteArray& bytes, FileKind, ProjectSession& session) {
  TProjectLoadContext context;
  context.Catalogue = catalogue_;
  context.NoAskAboutFix = settings_.noAskAboutFix;
  // The lambda captures this, so LoadProject can ask about fixing outputs through the window's
  // dialogs only while the format lives.
  context.AskFixOutputs = [this](const std::string& question) {
    return dialogs_.askYesNo(QString::fromStdString(question));
  };
  TProjectLoadReport report;
  // Views the Qt buffer as unsigned bytes without copying; bytes must stay alive for the whole
  // LoadProject call.
  const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
  const std::string error = LoadProject(session.project(), data, context, &report);
  // A failed read returns here, before the kind is set and before projectLoaded is called.
  if (!error.empty()) return QString::fromStdString(error);

  TProject& project = session.project();
  // A project without controllers keeps the session's current kind.
  if (const TController* first = project.FirstController()) {
    // Controllers of the B and C groups make their own controller kinds.
    session.setKindWhileLoading(DeviceKindForModel(first->Model().InternalID));
    project.ApplyCascadeNames(first->Model());
  }
  // The session hears of the load only after kind and names are settled, and warnings appear after
  // that.
  session.projectLoaded();
  // Each warning gets its own information box, completed with a full stop if it lacks final
  // punctuation.
  for (const std::string& warning : report.Warnings) dialogs_.information(QString::fromStdString(warning));
  return {};
}

QByteArray ZrxProjectFormat::save(ProjectSession& session, QString& error) {
  try {
    // Building re-evaluates the call lists, as saving always has; nothing the user edited changes.
    const std::vector<uint8_t> file = BuildProjectFile(session.project());
    return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
  } catch (const std::exception& e) {
    // The exception text is read as UTF-8.
    error = QString::fromUtf8(e.what());
    return {};
  }
}

}  // namespace zrx
