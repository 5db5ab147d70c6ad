// One controller-model plug-in. ZRX_CML_ID picks the model's row of ModelTable.h; every
// shipped .cml is this file compiled for another row. The remaining switches build the faulty
// plug-ins our tests feed to the catalogue and are never set for a shipped one.
//   ZRX_CML_WITH_ISCML           also export IsCML (the mark of an obsolete plug-in)
//   ZRX_CML_VERSION=n            interface version reported (default 2)
//   ZRX_CML_LAST_CLIENT=n        configurator interface required (default 1)
//   ZRX_CML_WITHOUT_LAST_CLIENT  no GetLastClientVersion
//   ZRX_CML_WITHOUT_FLAGS        no GetFlags
//   ZRX_CML_MASK_ERROR_AT=i      GetOutputMask fails for output i with ZRX_CML_MASK_ERROR_CODE

#include <cstdint>
#include <type_traits>

#include "cml/ModelTable.h"
#include "model/CmlContract.h"

#ifndef ZRX_CML_ID
#error "ZRX_CML_ID must name a row of cml/ModelTable.h"
#endif
#ifndef ZRX_CML_VERSION
#define ZRX_CML_VERSION 2
#endif
#ifndef ZRX_CML_LAST_CLIENT
#define ZRX_CML_LAST_CLIENT 1
#endif
#ifndef ZRX_CML_MASK_ERROR_CODE
#define ZRX_CML_MASK_ERROR_CODE 5
#endif

#define CML_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A copy, so only this row (not the whole table) ends up in the library.
constexpr zrx::cml::ModelRow kModel = zrx::cml::FindModel(ZRX_CML_ID);
constexpr auto kOutputs = zrx::cml::BuildOutputs<zrx::cml::OutputCount(kModel)>(kModel);
// Read at run time through a plain pointer: the checked operator[] of a build with library
// assertions would call into the C++ runtime, which a plug-in must not need.
constexpr const zrx::cml::OutputRow* kOutputRows = kOutputs.data();

// Error code for an output index the model does not have.
constexpr int32_t kNoSuchOutput = 1;

bool IsOutput(int32_t index) { return index >= 0 && static_cast<uint32_t>(index) < kOutputs.size(); }

}  // namespace

#ifdef ZRX_CML_WITH_ISCML
CML_EXPORT int32_t IsCML(void) { return 1; }
#endif

CML_EXPORT int32_t GetCMLVersion(void) { return ZRX_CML_VERSION; }

#ifndef ZRX_CML_WITHOUT_LAST_CLIENT
CML_EXPORT int32_t GetLastClientVersion(void) { return ZRX_CML_LAST_CLIENT; }
#endif

CML_EXPORT int32_t GetInternalID(void) { return kModel.internalId; }
CML_EXPORT uint8_t GetRevision(void) { return kModel.revision; }
CML_EXPORT const char* GetDescriptionA(void) { return kModel.description.bytes; }
CML_EXPORT uint8_t GetFamily(void) { return kModel.family; }
CML_EXPORT const char* GetFamilyNameA(void) { return kModel.familyName.bytes; }

#ifndef ZRX_CML_WITHOUT_FLAGS
CML_EXPORT int32_t GetFlags(void) { return static_cast<int32_t>(kModel.flags); }
#endif

CML_EXPORT int32_t GetMaxRAMSize(void) { return static_cast<int32_t>(kModel.maxRamSize); }
CML_EXPORT int32_t GetMaxDayplanItemsCount(void) { return kModel.maxDayplanItems; }
CML_EXPORT int32_t GetMaxYearplanItemsCount(void) { return kModel.maxYearplanItems; }
CML_EXPORT int32_t GetMaxWorkCyclesCount(void) { return kModel.maxWorkCycles; }
CML_EXPORT uint8_t GetOutputCount(void) { return static_cast<uint8_t>(kOutputs.size()); }

CML_EXPORT int32_t GetOutputDescriptionA(int32_t index, const char** text) {
  if (!IsOutput(index) || !text) return kNoSuchOutput;
  *text = kOutputRows[index].name;
  return 0;
}

CML_EXPORT int32_t GetOutputMask(int32_t index, uint32_t* mask) {
  if (!IsOutput(index) || !mask) return kNoSuchOutput;
#ifdef ZRX_CML_MASK_ERROR_AT
  if (index == ZRX_CML_MASK_ERROR_AT) return ZRX_CML_MASK_ERROR_CODE;
#endif
  *mask = kOutputRows[index].mask;
  return 0;
}

CML_EXPORT int32_t GetOutputCtlOptions(int32_t index, uint32_t* options) {
  if (!IsOutput(index) || !options) return kNoSuchOutput;
  *options = kOutputRows[index].ctl;
  return 0;
}

CML_EXPORT uint8_t GetInputCount(void) { return kModel.inputs; }

// The exports must keep the types the catalogue calls them through.
static_assert(std::is_same_v<decltype(&GetCMLVersion), TCmlIntFunc>);
static_assert(std::is_same_v<decltype(&GetRevision), TCmlByteFunc>);
static_assert(std::is_same_v<decltype(&GetDescriptionA), TCmlTextFunc>);
static_assert(std::is_same_v<decltype(&GetOutputDescriptionA), TCmlOutputTextFunc>);
static_assert(std::is_same_v<decltype(&GetOutputMask), TCmlOutputWordFunc>);
static_assert(std::is_same_v<decltype(&GetOutputCtlOptions), TCmlOutputWordFunc>);
