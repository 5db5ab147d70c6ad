/*
 * Holds the fixed table of device kinds, indexed by each kind's numeric value, with lookups that
 * map integers and model numbers onto kinds. Each of these lookups falls back to dkZRX for a value
 * it does not recognise.
 */
#include "app/core/DeviceKind.h"

#include <array>

namespace zrx {
namespace {

using enum DeviceGroup;

// Rows must stay in enum order, because KindInfo indexes this array by the kind's value.
constexpr std::array<DeviceKindInfo, kDeviceKindCount> kKinds{{
    {dkZRX, "dkZRX", Controller, nullptr, true, "Конфигуратор ZRX", ".zrx", pkControllers, ""},
    {dkSNV, "dkSNV", Sound, "SNV-1", true, "Конфигуратор SNV", ".snv", pkCheeper, "SNV"},
    {dkPZW, "dkPZW", Sound, "PZW-1", true, "Конфигуратор PZW", ".snv", pkCheeper, "PZW"},
    {dkOBM, "dkOBM", Frame, "OBM-1", true, "Конфигуратор OBM", ".obm", pkOBM, ""},
    {dkLTX, "dkLTX", Frame, "LTX-1", true, "Конфигуратор LTX", ".ltx", pkLTX, ""},
    {dkMFX, "dkMFX", Frame, "MFX-1", true, "Конфигуратор MFX", ".mfx", pkAmpla, ""},
    {dkDTB, "dkDTB", Frame, "DTB-2", true, "Конфигуратор DTB", "", pkDTB, ""},
    {dkSQZ, "dkSQZ", Frame, "SQZ-1", true, "Конфигуратор SQZ", "", pkSQZ, ""},
    {dkSNVM, "dkSNVM", Sound, "SNV-1М", true, "Конфигуратор SNV", ".snv", pkCheeper, "SNV (М)"},
    {dkTBQ, "dkTBQ", Sound, "TBQ-1", false, "Конфигуратор SNV", ".trf", pkCheeper, "TBQ-1"},
    {dkEWQ, "dkEWQ", Frame, "EWQ-1", true, "Конфигуратор QVN", ".ewq", pkEWQ, ""},
    {dkUQB, "dkUQB", Frame, "UQB-1", true, "Конфигуратор UQB", "", pkUPS, ""},
    {dkZRXGroupB, "dkZRXGroupB", Controller, nullptr, true, "Конфигуратор ZRX", ".zrx", pkControllers, ""},
    {dkZRXGroupC, "dkZRXGroupC", Controller, nullptr, true, "Конфигуратор ZRX", ".zrx", pkControllers, ""},
    {dkVX3, "dkVX3", Sound, "VX-3", true, "Конфигуратор VX-3", ".vx3", pkCheeper, "VX-3"},
}};

}  // namespace

const DeviceKindInfo& KindInfo(TDeviceKind kind) {
  const auto i = static_cast<size_t>(kind);
  // An out-of-range kind gets dkZRX's row instead of an error.
  return i < kKinds.size() ? kKinds[i] : kKinds[0];
}

TDeviceKind DeviceKindFromInt(int value) {
  // Example: a stored DevType of 99 or -1 reads as dkZRX.
  return value >= 0 && value < kDeviceKindCount ? static_cast<TDeviceKind>(value) : dkZRX;
}

TDeviceKind DeviceKindForModel(int internalId) {
  // Models 15 and 16 map to group B and 19 to group C; every other number gives dkZRX.
  if (internalId == 15 || internalId == 16) return dkZRXGroupB;
  if (internalId == 19) return dkZRXGroupC;
  return dkZRX;
}

QString TitleWord(TDeviceKind kind) { return QString::fromUtf8(KindInfo(kind).titleWord); }

}  // namespace zrx
