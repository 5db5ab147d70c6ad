/*
 * Loads the shared library from the configured folder for each operation, calls one exported
 * function with the data or the window handle, and unloads the library again. bind is the one
 * loading path: it reports a missing file, a failed load unless silent, or a missing symbol
 * through the dialogs, and leaves handle_ set only when it found a function. Every caller then
 * calls release after the call, so no handle outlives one operation. The loader is an interface,
 * with DlLibraryLoader as the dlopen-based one, so the same sequence can run against another
 * loader.
 */
#include "app/core/PortageLibrary.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "app/core/UserDialogs.h"
#include "portage/Portage.h"

namespace zrx {

bool DlLibraryLoader::exists(const QString& path) { return QFileInfo(path).isFile(); }

void* DlLibraryLoader::open(const QString& path, int& errorNumber, QString& errorText) {
  // errno is cleared first so that the number reported after a failure belongs to this dlopen
  // call.
  errno = 0;
  // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here; RTLD_LOCAL
  // keeps the library's symbols out of the global namespace.
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    errorNumber = errno;
    const char* text = dlerror();
    errorText = text ? QString::fromLocal8Bit(text) : QString();
  }
  return handle;
}

void* DlLibraryLoader::symbol(void* handle, const char* name) { return dlsym(handle, name); }
void DlLibraryLoader::close(void* handle) { dlclose(handle); }

PortageLibrary::PortageLibrary(QString folder, LibraryLoader& loader, UserDialogs& dialogs, void* window)
    : folder_(std::move(folder)), loader_(loader), dialogs_(dialogs), window_(window) {}

QString PortageLibrary::path() const { return QDir(folder_).absoluteFilePath(fileName()); }

void* PortageLibrary::bind(const char* entry, bool silentLoad, Missing missing) {
  const QString file = path();
  // A missing file is reported even when silentLoad is set; silentLoad mutes only the load-failure
  // message.
  if (!loader_.exists(file)) {
    dialogs_.error(QStringLiteral("Файл не найден:\r\n%1").arg(file));
    return nullptr;
  }
  int errorNumber = 0;
  QString errorText;
  handle_ = loader_.open(file, errorNumber, errorText);
  if (!handle_) {
    if (!silentLoad)
      dialogs_.error(QStringLiteral("Ошибка при загрузке библиотеки: %1.\r\n%2").arg(errorNumber).arg(errorText));
    return nullptr;
  }
  void* fn = loader_.symbol(handle_, entry);
  if (!fn) {
    const QString name = QString::fromLatin1(entry);
    // Missing picks the text: Update adds a request to update the library, naming its file.
    dialogs_.error(missing == Missing::Short
                       ? QStringLiteral("Функция %1 не найдена.").arg(name)
                       : QStringLiteral("Функция %1 не найдена.\r\nОбновите библиотеку %2.").arg(name, fileName()));
    // The library is unloaded at once when the symbol is absent, so a null return leaves no handle
    // behind.
    release();
  }
  return fn;
}

void PortageLibrary::release() {
  if (handle_) loader_.close(handle_);
  handle_ = nullptr;
}

bool PortageLibrary::exportDataEx2(std::span<const uint8_t> image, int32_t maxSize) {
  auto fn = reinterpret_cast<TExportDataEx2Fn>(bind("ExportDataEx2", false, Missing::Update));
  if (!fn) return false;
  // The data size is narrowed to int32_t for the library's signature; maxSize passes through
  // unchanged.
  fn(image.data(), static_cast<int32_t>(image.size()), maxSize, window_);
  release();
  return true;
}

bool PortageLibrary::exportSnvData(std::span<const uint8_t> data) {
  auto fn = reinterpret_cast<TExportSNVDataFn>(bind("ExportSNVData", false, Missing::Short));
  if (!fn) return false;
  fn(data.data(), static_cast<int32_t>(data.size()), window_);
  release();
  return true;
}

std::optional<std::vector<uint8_t>> PortageLibrary::importDataEx() {
  auto fn = reinterpret_cast<TImportDataExFn>(bind("ImportDataEx", false, Missing::Update));
  if (!fn) return std::nullopt;
  // The buffer is allocated at kImportBufferSize and size is in/out: the function gets the
  // capacity and writes back the byte count.
  std::vector<uint8_t> buffer(kImportBufferSize, 0);
  int32_t size = kImportBufferSize;
  const int32_t code = fn(buffer.data(), &size, window_);
  // The library is released before the result code is read, so nothing stays loaded on failure.
  release();
  if (code != 0) {
    dialogs_.error(QStringLiteral("Функция %1 библиотеки %2 вернула ошибку %3.")
                       .arg(QStringLiteral("ImportDataEx"), fileName())
                       .arg(code));
    return std::nullopt;
  }
  // The reported size is clamped to 0..capacity before resizing, so a negative or oversized report
  // cannot grow the buffer.
  buffer.resize(static_cast<size_t>(std::clamp(size, 0, kImportBufferSize)));
  return buffer;
}

bool PortageLibrary::readCrushList() {
  // The load is silent: a library that fails to load returns false with no message, though a
  // missing symbol is still reported.
  auto fn = reinterpret_cast<TReadJournalFn>(bind("ReadCrushList", true, Missing::Update));
  if (!fn) return false;
  fn(window_);
  release();
  return true;
}

bool PortageLibrary::readJournal() {
  auto fn = reinterpret_cast<TReadJournalFn>(bind("ReadJournal", true, Missing::Update));
  if (!fn) return false;
  fn(window_);
  release();
  return true;
}

}  // namespace zrx
