#pragma once
// The C export contract of a controller-model plug-in (.cml), shared by the catalogue that
// loads plug-ins and the plug-ins we build. Every export is a plain C function found by name;
// texts are null-terminated Windows-1251 and stay owned by the plug-in.
//
//   IsCML                   any       present only in obsolete plug-ins
//   GetCMLVersion           int32     plug-in interface version, 2 or more
//   GetLastClientVersion    int32     lowest configurator interface it needs, at most 1
//   GetInternalID           int32
//   GetRevision             uint8
//   GetDescriptionA         text
//   GetFamily               uint8
//   GetFamilyNameA          text
//   GetFlags                int32
//   GetMaxRAMSize           int32
//   GetMaxDayplanItemsCount int32
//   GetMaxYearplanItemsCount int32
//   GetMaxWorkCyclesCount   int32
//   GetOutputCount          uint8
//   GetOutputDescriptionA   (index, out text)   -> 0 on success
//   GetOutputMask           (index, out mask)   -> 0 on success
//   GetOutputCtlOptions     (index, out options) -> 0 on success
//   GetInputCount           uint8

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*TCmlIntFunc)(void);
typedef uint8_t (*TCmlByteFunc)(void);
typedef const char* (*TCmlTextFunc)(void);
typedef int32_t (*TCmlOutputTextFunc)(int32_t index, const char** text);
typedef int32_t (*TCmlOutputWordFunc)(int32_t index, uint32_t* value);

#ifdef __cplusplus
}
#endif

// The lowest plug-in interface we read, and the configurator interface we offer.
#define ZRX_CML_MIN_PLUGIN_VERSION 2
#define ZRX_CML_CLIENT_VERSION 1
