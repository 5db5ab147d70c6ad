#pragma once
// The exports of libPortage.so, the data-exchange library the configurator loads at run time
// from its own folder. Every export shows the modal "Программатор" dialog in the mode of the
// call and returns when the user closes it. Buffers belong to the caller; the library copies
// what it needs and writes read data only within the sizes it is given.
//
// `AppHandle` is the caller's window (a QWidget*), the parent of the dialog, or null.
// No export lets an exception out: anything that goes wrong inside is kPortageFailure.
// The library keeps itself loaded once used: Qt code is never unloaded from a running process.

#include <cstdint>

#define ZRX_PORTAGE_API extern "C" __attribute__((visibility("default")))

// Results.
enum : int32_t {
  kPortageOk = 0,              // the dialog was closed normally
  kPortageFailure = 1,         // anything went wrong inside the library
  kPortageBadBuffer = 2,       // an import buffer below 8192 bytes, or a missing buffer or size
  kPortageFilesTooLarge = 3,   // ImportVX3Data: the speech files do not fit (FilesSize = bytes needed)
  kPortageNoGui = 4,           // the host runs a Qt application without widgets
};

constexpr int32_t kPortageImportMinimum = 8192;

ZRX_PORTAGE_API int32_t ExportData(const uint8_t* Data, int32_t Size) noexcept;
ZRX_PORTAGE_API int32_t ExportDataEx(const uint8_t* Data, int32_t Size, void* AppHandle) noexcept;
// Writes at most MaxSize div 16 units of 16 bytes.
ZRX_PORTAGE_API int32_t ExportDataEx2(const uint8_t* Data, int32_t Size, int32_t MaxSize, void* AppHandle) noexcept;
// Size: in, the buffer's size; out, the bytes read (0 when nothing was read).
ZRX_PORTAGE_API int32_t ImportData(uint8_t* Buffer, int32_t* Size) noexcept;
ZRX_PORTAGE_API int32_t ImportDataEx(uint8_t* Buffer, int32_t* Size, void* AppHandle) noexcept;
ZRX_PORTAGE_API int32_t ReadCrushList(void* AppHandle) noexcept;
ZRX_PORTAGE_API int32_t ReadJournal(void* AppHandle) noexcept;
ZRX_PORTAGE_API int32_t ExportSNVData(const uint8_t* Data, int32_t Size, void* AppHandle) noexcept;
ZRX_PORTAGE_API int32_t ImportSNVData(uint8_t* Buffer, int32_t* Size, void* AppHandle) noexcept;
ZRX_PORTAGE_API int32_t ExportVX3Data(const uint8_t* Data, int32_t Size, const uint8_t* Files, int32_t FilesSize,
                                      void* AppHandle) noexcept;
// FilesSize: in, the files buffer's size; out, the bytes of the files read.
ZRX_PORTAGE_API int32_t ImportVX3Data(uint8_t* Buffer, int32_t* Size, uint8_t* Files, int32_t* FilesSize,
                                      void* AppHandle) noexcept;

// Function types for callers that look the exports up by name.
using TExportDataEx2Fn = int32_t (*)(const uint8_t*, int32_t, int32_t, void*);
using TImportDataExFn = int32_t (*)(uint8_t*, int32_t*, void*);
using TExportSNVDataFn = int32_t (*)(const uint8_t*, int32_t, void*);
using TImportSNVDataFn = int32_t (*)(uint8_t*, int32_t*, void*);
using TExportVX3DataFn = int32_t (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, void*);
using TImportVX3DataFn = int32_t (*)(uint8_t*, int32_t*, uint8_t*, int32_t*, void*);
using TReadJournalFn = int32_t (*)(void*);
