/*
 * Drives the configuration-menu flows between the open project, the device library and files. Each
 * flow first checks the session's device kind or controller index, and turns away controllers of
 * models 15 and 16 with a not-supported notice. buildImage is the step shared by writeController
 * and saveFiles: it runs the model check, optionally the special-phase check, and the image
 * builder, and returns an empty vector after any refusal has already been shown. lastFolder_
 * carries the folder of the last chosen file into the next dialog.
 */
#include "app/core/ConfigExchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "app/core/ConfigFileRoute.h"
#include "app/core/ModelCheck.h"
#include "app/core/PortageLibrary.h"
#include "app/core/ProjectSession.h"
#include "app/core/UserDialogs.h"
#include "files/AtomicFile.h"
#include "files/ImageFile.h"
#include "files/ImageTrim.h"
#include "files/ProjectImage.h"
#include "model/Controller.h"
#include "model/ModelCatalogue.h"
#include "model/Project.h"

Q_LOGGING_CATEGORY(lcExchange, "zrx.app.exchange")

namespace zrx {

namespace {

// Models whose images go through the programmers built into the program.
bool IsBuiltInProgrammerModel(const TZRXModel& model) { return model.InternalID == 15 || model.InternalID == 16; }

QString Q(const std::string& s) { return QString::fromStdString(s); }

QString NoSlashes(QString name) { return name.replace(u'/', u'_').replace(u'\\', u'_'); }

const char* const kWriteBuiltIn = "Запись через встроенный программатор";
const char* const kReadBuiltIn = "Чтение через встроенный программатор";

}  // namespace

QString SuggestedImageFileName(const QString& projectName, int index, const QString& model) {
  // Example: project "A/B", index 0 and model "M1" give "A_B_1.M1.z0".
  return QStringLiteral("%1_%2.%3.z%4").arg(NoSlashes(projectName)).arg(index + 1).arg(NoSlashes(model)).arg(index);
}

ConfigExchange::ConfigExchange(ProjectSession& session, const TModelCatalogue* catalogue, UserDialogs& dialogs,
                               PortageLibrary& library, bool certified)
    : session_(session), catalogue_(catalogue), dialogs_(dialogs), library_(library), certified_(certified) {}

void ConfigExchange::notSupported(const QString& what) {
  dialogs_.information(QStringLiteral("%1 пока не поддерживается в этой версии.").arg(what));
}

bool ConfigExchange::usesBuiltInProgrammer(int index) const {
  const auto& controllers = session_.project().Controllers();
  // The bounds check comes first, so an out-of-range index counts as not built-in instead of
  // indexing past the list.
  return index >= 0 && index < controllers.Count() && IsBuiltInProgrammerModel(controllers[index]->Model());
}

std::vector<uint8_t> ConfigExchange::buildImage(int index, bool specialPhaseCheck) {
  TProject& project = session_.project();
  const TController& controller = *project.Controllers()[index];
  // checkModel is given the dialogs and the refusal is left to it; an empty result tells callers
  // to stop.
  if (!session_.checkModel(controller.Model(), true, dialogs_)) return {};
  if (specialPhaseCheck) RunSpecialPhaseCheck(project, dialogs_);
  TImageBuildResult built;
  try {
    built = BuildImage(project, controller, project.ProjectOptions(), certified_);
  } catch (const std::exception& e) {
    // A throwing builder joins the same error path as a reported failure, so the user gets one
    // message either way.
    built.Error = e.what();
  }
  if (!built.Ok()) {
    dialogs_.error(Q(built.Error));
    return {};
  }
  return std::move(built.Image);
}

void ConfigExchange::writeController(int index) {
  // An index outside the project's controllers does nothing, with no message.
  if (index < 0 || index >= session_.project().Controllers().Count()) return;
  if (usesBuiltInProgrammer(index)) {
    notSupported(QString::fromUtf8(kWriteBuiltIn));
    return;
  }
  const std::vector<uint8_t> image = buildImage(index, true);
  if (image.empty()) return;
  // The model's RAM size is what the library receives as the memory size.
  const uint32_t memory = session_.project().Controllers()[index]->Model().MaxRAMSize;
  qCInfo(lcExchange) << "writing controller" << index + 1 << "image of" << image.size() << "bytes";
  library_.exportDataEx2(image, static_cast<int32_t>(memory));
}

void ConfigExchange::writeFile() {
  FileRequest request;
  request.filter = WriteFileFilter();
  request.directory = lastFolder_;
  const QString path = dialogs_.openFile(request);
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    dialogs_.error(CannotOpenFileText(path, file.errorString()));
    return;
  }
  const QByteArray bytes = file.readAll();
  // The folder is remembered only after the file opened and was read.
  lastFolder_ = QFileInfo(path).absolutePath();
  // The route is decided from the file's name and contents; the library calls below take the bytes
  // the route prepared, not the raw file.
  const ConfigFileRoute route =
      RouteConfigFile(path, {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())},
                      catalogue_);
  switch (route.way) {
    case ConfigFileWay::Refused: dialogs_.error(CannotOpenFileText(path, route.reason)); return;
    case ConfigFileWay::ControllerLibrary: library_.exportDataEx2(route.bytes, route.sizeParameter); return;
    case ConfigFileWay::SoundLibrary: library_.exportSnvData(route.bytes); return;
    // Both programmer ways end in the same notice.
    case ConfigFileWay::GeneralProgrammer:
    case ConfigFileWay::UsbProgrammer: notSupported(QString::fromUtf8(kWriteBuiltIn)); return;
  }
}

void ConfigExchange::saveFiles() {
  TProject& project = session_.project();
  if (!IsControllerKind(session_.kind())) {
    notSupported(QStringLiteral("Сохранение конфигурации этого устройства"));
    return;
  }
  // The special-phase check runs here once for the whole project, so buildImage is called with
  // false. For dkZRXGroupB the check is skipped entirely.
  if (session_.kind() != dkZRXGroupB) RunSpecialPhaseCheck(project, dialogs_);
  for (int index = 0; index < project.Controllers().Count(); ++index) {
    const std::vector<uint8_t> image = buildImage(index, false);
    // One image that fails stops the loop, so later controllers are neither built nor saved.
    if (image.empty()) return;
    const TZRXModel& model = project.Controllers()[index]->Model();
    FileRequest request;
    request.title = QStringLiteral("Сохранение прошивок в файлы");
    // The first controller's dialog offers only *.z0, while later ones offer *.z0 and *.z1. For
    // index 1 the default suffix is z1.
    request.filter = index == 0 ? QStringLiteral("Конфигурации ZRX-3 (*.z0)") : QStringLiteral("Конфигурации ZRX-3 (*.z0 *.z1)");
    request.suffix = QStringLiteral("z%1").arg(index);
    request.directory = lastFolder_;
    request.fileName = SuggestedImageFileName(session_.projectName(), index, Q(model.Description));
    const QString path = dialogs_.saveFile(request);
    // A cancelled dialog skips only this controller, and the loop goes on to the next.
    if (path.isEmpty()) continue;
    lastFolder_ = QFileInfo(path).absolutePath();
    // The file keeps the image rotated within the model's memory.
    saveImageFile(path, image, model.MaxRAMSize);
  }
}

void ConfigExchange::saveImageFile(const QString& path, std::span<const uint8_t> image, size_t capacity) {
  try {
    SaveImageFile(path.toStdString(), image, capacity);
  } catch (const std::exception& e) {
    dialogs_.error(QStringLiteral("Ошибка при сохранении в файл: \"%1\"\r\n%2").arg(path, QString::fromUtf8(e.what())));
  }
}

void ConfigExchange::readToFile() {
  if (!IsControllerKind(session_.kind())) return;
  if (usesBuiltInProgrammer(0)) {
    notSupported(QString::fromUtf8(kReadBuiltIn));
    return;
  }
  const auto read = library_.importDataEx();
  // Nothing read: the library has said what there was to say.
  if (!read || read->empty()) return;
  const TTrimmedImage trimmed = TrimDeviceImage(*read);
  const TZRXModel* model =
      trimmed.HeaderFound && catalogue_ ? catalogue_->FindByRevision(static_cast<uint8_t>(trimmed.Revision)) : nullptr;
  FileRequest request;
  request.filter = QStringLiteral("Конфигурации ZRX-3 (*.z0)");
  request.suffix = QStringLiteral("z0");
  request.directory = lastFolder_;
  if (model) request.fileName = NoSlashes(Q(model->Description));
  const QString path = dialogs_.saveFile(request);
  if (path.isEmpty()) return;
  lastFolder_ = QFileInfo(path).absolutePath();
  // The capacity given to the writer is the size of the untrimmed read, not a model's RAM size.
  saveImageFile(path, trimmed.Bytes, read->size());
}

void ConfigExchange::readCrashList() { library_.readCrushList(); }
void ConfigExchange::readJournal() { library_.readJournal(); }

}  // namespace zrx
