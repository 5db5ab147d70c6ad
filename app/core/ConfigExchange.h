#pragma once
// The flows of the configuration menu: a controller's image to the device, a file to the
// device, images to files, a device's configuration into a file, and the journals. Every
// question and message goes through the dialog interface; the library is bound per call.

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace zrx {

class PortageLibrary;
class ProjectSession;
class TModelCatalogue;
class UserDialogs;

class ConfigExchange {
 public:
  // `catalogue` may be null (no models); everything outlives the object.
  ConfigExchange(ProjectSession& session, const TModelCatalogue* catalogue, UserDialogs& dialogs,
                 PortageLibrary& library, bool certified);

  // "Записать конфигурацию в устройство" for the controller at `index`.
  void writeController(int index);
  // "Записать конфигурацию из файла в устройство..."
  void writeFile();
  // "Сохранить конфигурацию в файл…": one image file per controller.
  void saveFiles();
  // "Прочитать конфигурацию из устройства в файл…"
  void readToFile();
  void readCrashList();
  void readJournal();

  // A path the program has no programmer or builder for yet.
  void notSupported(const QString& what);

 private:
  bool usesBuiltInProgrammer(int index) const;
  // The model check, the special-phase check and the image; empty when any refused.
  std::vector<uint8_t> buildImage(int index, bool specialPhaseCheck);
  // A failure is reported with the file name.
  void saveImageFile(const QString& path, std::span<const uint8_t> image, size_t capacity);

  ProjectSession& session_;
  const TModelCatalogue* catalogue_;
  UserDialogs& dialogs_;
  PortageLibrary& library_;
  bool certified_;
  QString lastFolder_;  // of the last image file saved
};

// "%s_%d.%s.z%d": project name, 1-based controller number, model, 0-based index; a "/" of the
// names would make a folder of them.
QString SuggestedImageFileName(const QString& projectName, int index, const QString& model);

}  // namespace zrx
