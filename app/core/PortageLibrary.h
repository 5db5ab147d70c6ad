#pragma once
// The data-exchange library beside the program, bound by its full path for one operation and
// closed again after it (the library keeps itself loaded while its dialog runs).

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zrx {

class UserDialogs;

// The dynamic loader, replaceable in tests.
class LibraryLoader {
 public:
  virtual ~LibraryLoader() = default;
  virtual bool exists(const QString& path) = 0;
  // nullptr on failure, with the system's error number (0 when it gives none) and text.
  virtual void* open(const QString& path, int& errorNumber, QString& errorText) = 0;
  virtual void* symbol(void* handle, const char* name) = 0;
  virtual void close(void* handle) = 0;
};

class DlLibraryLoader : public LibraryLoader {
 public:
  bool exists(const QString& path) override;
  void* open(const QString& path, int& errorNumber, QString& errorText) override;
  void* symbol(void* handle, const char* name) override;
  void close(void* handle) override;
};

inline constexpr int32_t kImportBufferSize = 65535;

class PortageLibrary {
 public:
  // `folder` is the program's folder; `window` goes to the library as the owner of its dialogs.
  PortageLibrary(QString folder, LibraryLoader& loader, UserDialogs& dialogs, void* window);

  static QString fileName() { return QStringLiteral("libPortage.so"); }
  QString path() const;

  // Each returns false when the entry could not be called (already reported to the user).
  bool exportDataEx2(std::span<const uint8_t> image, int32_t maxSize);
  bool exportSnvData(std::span<const uint8_t> data);
  // The bytes read; an empty vector when the device gave none (nothing is said then).
  std::optional<std::vector<uint8_t>> importDataEx();
  // A library that fails to load is not reported for the journals.
  bool readCrushList();
  bool readJournal();

 private:
  enum class Missing { Update, Short };
  void* bind(const char* entry, bool silentLoad, Missing missing);
  void release();

  QString folder_;
  LibraryLoader& loader_;
  UserDialogs& dialogs_;
  void* window_;
  void* handle_ = nullptr;
};

}  // namespace zrx
