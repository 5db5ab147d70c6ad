// The C exports of libPortage.so. Each call starts from a clean state: nothing of an earlier
// call survives except the settings file.

#include <dlfcn.h>

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <cstring>
#include <memory>

#include "portage/ExportGuard.h"
#include "portage/Portage.h"
#include "portage/ProgDialog.h"
#include "portage/core/ImageTransfer.h"

namespace zrx {
namespace {

// Unit counts for plain and sound devices, and the device kind passed to speech transfers.
constexpr int kDefaultUnits = 128;
constexpr int kSoundUnits = 32;
constexpr int kSpeechKind = 14;

// Once used, the library stays: unloading Qt code (its statics, its plug-in hooks) from a
// process that keeps running Qt is not safe.
void StayLoaded() {
  // Computed once: dladdr finds this library's file, and dlopen with RTLD_NOLOAD adds a reference
  // to the copy already loaded while RTLD_NODELETE keeps dlclose from ever unmapping it. A failure
  // only leaves the library unpinned.
  static const bool pinned = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&StayLoaded), &info) == 0 || !info.dli_fname) return false;
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
  }();
  (void)pinned;
}

// A host without a Qt application gets one for the life of the process.
bool EnsureGui() {
  // An existing application counts only if it is a QApplication, since the dialog needs widgets; a
  // host with only a QCoreApplication gets kPortageNoGui.
  if (auto* app = QCoreApplication::instance()) return qobject_cast<QApplication*>(app) != nullptr;
  // argc and argv are static because QApplication keeps referring to them for its whole life.
  static int argc = 1;
  static char name[] = "Portage";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app != nullptr;
}

// Runs the dialog for one call; `after` takes what the session gathered.
template <typename After>
int32_t Run(TSessionData data, void* appHandle, After after) {
  StayLoaded();
  if (!EnsureGui()) return kPortageNoGui;
  // The host handle is cast to the dialog's parent widget.
  auto* parent = static_cast<QWidget*>(appHandle);
  TMainFrm dialog(std::move(data), parent);
  dialog.RunModal();
  // after reads the session while the dialog still exists; the dialog is destroyed on return.
  return after(dialog.Session());
}

int32_t Export(const uint8_t* data, int32_t size, int limitUnits, int mode, bool sound, int kind, void* appHandle,
               std::vector<uint8_t> files = {}) {
  StayLoaded();
  // Negative sizes and a null pointer with a non-zero size are refused before any planning; size 0
  // with null data passes.
  if (size < 0 || (size > 0 && !data)) return kPortageBadBuffer;
  const TExportPlan plan = PlanExport({data, static_cast<size_t>(size)}, limitUnits);
  TSessionData d;
  d.mode = mode;
  d.deviceKind = kind;
  d.soundDevice = sound;
  d.image = plan.image;
  d.units = plan.units;
  d.configModel = plan.configModel;
  d.files = std::move(files);
  return Run(std::move(d), appHandle, [](TProgSession&) { return int32_t{kPortageOk}; });
}

int32_t Import(uint8_t* buffer, int32_t* size, int units, int mode, bool sound, int kind, void* appHandle,
               uint8_t* files = nullptr, int32_t* filesSize = nullptr) {
  StayLoaded();
  // This check comes before *size is cleared, so a refused call leaves the host's size as it was;
  // after it every result path starts from zero bytes reported.
  if (!buffer || !size || *size < kPortageImportMinimum) return kPortageBadBuffer;
  const int32_t capacity = *size;
  *size = 0;
  // Files are returned only when filesSize is given; a negative size or a null buffer with a
  // positive size is refused.
  if (filesSize && (*filesSize < 0 || (*filesSize > 0 && !files))) return kPortageBadBuffer;
  const int32_t filesCapacity = filesSize ? *filesSize : 0;
  if (filesSize) *filesSize = 0;
  TSessionData d;
  d.mode = mode;
  d.deviceKind = kind;
  d.soundDevice = sound;
  d.units = units;
  d.readCapacity = capacity;
  return Run(std::move(d), appHandle, [&](TProgSession& s) -> int32_t {
    // The copy is clipped to the capacity: 300 bytes read into a 256-byte buffer report 256.
    const int n = std::min<int>(s.BytesRead(), capacity);
    if (n > 0) std::memcpy(buffer, s.ReadBuffer().data(), static_cast<size_t>(n));
    *size = n;
    if (filesSize && !s.Files().empty()) {
      // The main data is already copied by now; when the files do not fit, none of them is copied
      // and *filesSize reports the size needed, capped at INT32_MAX.
      if (s.Files().size() > static_cast<size_t>(filesCapacity)) {
        *filesSize = static_cast<int32_t>(std::min<size_t>(s.Files().size(), INT32_MAX));
        return kPortageFilesTooLarge;
      }
      std::memcpy(files, s.Files().data(), s.Files().size());
      *filesSize = static_cast<int32_t>(s.Files().size());
    }
    return kPortageOk;
  });
}

}  // namespace
}  // namespace zrx

using namespace zrx;

// Each export's whole body runs inside GuardExport: copies and planning allocate too.

ZRX_PORTAGE_API int32_t ExportData(const uint8_t* Data, int32_t Size) noexcept {
  // Plain write with the default unit count and no parent window.
  return GuardExport("ExportData", [&] { return Export(Data, Size, kDefaultUnits, pmWrite, false, 0, nullptr); });
}

ZRX_PORTAGE_API int32_t ExportDataEx(const uint8_t* Data, int32_t Size, void* AppHandle) noexcept {
  return GuardExport("ExportDataEx", [&] { return Export(Data, Size, kDefaultUnits, pmWrite, false, 0, AppHandle); });
}

ZRX_PORTAGE_API int32_t ExportDataEx2(const uint8_t* Data, int32_t Size, int32_t MaxSize, void* AppHandle) noexcept {
  return GuardExport("ExportDataEx2", [&] {
    // MaxSize is a byte limit turned into whole units; a negative value counts as 0 and a partial
    // unit is dropped.
    return Export(Data, Size, std::max(MaxSize, 0) / kUnitSize, pmWrite, false, 0, AppHandle);
  });
}

ZRX_PORTAGE_API int32_t ImportData(uint8_t* Buffer, int32_t* Size) noexcept {
  return GuardExport("ImportData", [&] { return Import(Buffer, Size, kDefaultUnits, pmRead, false, 0, nullptr); });
}

ZRX_PORTAGE_API int32_t ImportDataEx(uint8_t* Buffer, int32_t* Size, void* AppHandle) noexcept {
  return GuardExport("ImportDataEx", [&] { return Import(Buffer, Size, kDefaultUnits, pmRead, false, 0, AppHandle); });
}

ZRX_PORTAGE_API int32_t ReadCrushList(void* AppHandle) noexcept {
  return GuardExport("ReadCrushList", [&] {
    TSessionData d;
    d.mode = pmCrashList;
    d.units = kDefaultUnits;
    // Crash-list and journal reads return nothing to the host; the result is kPortageOk once the
    // dialog closes.
    return Run(std::move(d), AppHandle, [](TProgSession&) { return int32_t{kPortageOk}; });
  });
}

ZRX_PORTAGE_API int32_t ReadJournal(void* AppHandle) noexcept {
  return GuardExport("ReadJournal", [&] {
    TSessionData d;
    // No unit count is set here, so the session keeps TSessionData's default.
    d.mode = pmJournal;
    return Run(std::move(d), AppHandle, [](TProgSession&) { return int32_t{kPortageOk}; });
  });
}

ZRX_PORTAGE_API int32_t ExportSNVData(const uint8_t* Data, int32_t Size, void* AppHandle) noexcept {
  return GuardExport("ExportSNVData", [&] { return Export(Data, Size, kSoundUnits, pmWrite, true, 0, AppHandle); });
}

ZRX_PORTAGE_API int32_t ImportSNVData(uint8_t* Buffer, int32_t* Size, void* AppHandle) noexcept {
  return GuardExport("ImportSNVData", [&] { return Import(Buffer, Size, kSoundUnits, pmRead, true, 0, AppHandle); });
}

ZRX_PORTAGE_API int32_t ExportVX3Data(const uint8_t* Data, int32_t Size, const uint8_t* Files, int32_t FilesSize,
                                      void* AppHandle) noexcept {
  return GuardExport("ExportVX3Data", [&] {
    StayLoaded();
    if (FilesSize < 0 || (FilesSize > 0 && !Files)) return int32_t{kPortageBadBuffer};
    // The host's file bytes are copied into a vector the session owns before the dialog runs.
    std::vector<uint8_t> files(Files, Files + FilesSize);
    return Export(Data, Size, kSoundUnits, pmSpeechWrite, true, kSpeechKind, AppHandle, std::move(files));
  });
}

ZRX_PORTAGE_API int32_t ImportVX3Data(uint8_t* Buffer, int32_t* Size, uint8_t* Files, int32_t* FilesSize,
                                      void* AppHandle) noexcept {
  return GuardExport("ImportVX3Data", [&] {
    // Same path as the other imports, with the host's files buffer and its size also filled from
    // the session.
    return Import(Buffer, Size, kSoundUnits, pmSpeechRead, true, kSpeechKind, AppHandle, Files, FilesSize);
  });
}
