/*
 * Builds controller model descriptions in memory for the model tests. MakeModel gives one output
 * per capability entry, and PlainModel gives a count of plain outputs. In both, output names are
 * the output number counted from 1.
 */
#pragma once
// Catalogue entries made in the tests, as the plug-in loader would fill them.

#include <initializer_list>
#include <string>

#include "model/StrFormat.h"
#include "model/ZRXModel.h"

namespace zrx::test {

// Outputs named "<number>" with the given capability sets.
inline TZRXModel MakeModel(std::initializer_list<uint8_t> capabilities, uint8_t family = 1, uint32_t flags = 0,
                           std::string description = "ZRX-T", int inputs = 0) {
  TZRXModel m;
  m.Family = family;
  m.Flags = flags;
  m.Description = description;
  // The ID is derived from the family, so family 1 gives 101.
  m.InternalID = 100 + family;
  int i = 0;
  for (uint8_t caps : capabilities) {
    TZRXModelOutput out;
    out.Index = i;
    out.PluginDescription = out.Description = StrFormat("%d", i + 1);
    // The mask bit wraps after 32 outputs: i = 32 gets bit 0 again.
    out.Mask = 1u << (i % 32);
    out.Capabilities = caps;
    m.Outputs.push_back(out);
    ++i;
  }
  // Inputs carry only their index.
  for (int k = 0; k < inputs; ++k) m.Inputs.push_back({k});
  return m;
}

inline TZRXModel PlainModel(int outputs, uint8_t family = 1, uint32_t flags = 0) {
  // Starts from an empty capability list, so only the family and flags are passed on; the
  // description stays at its default.
  TZRXModel m = MakeModel({}, family, flags);
  for (int i = 0; i < outputs; ++i) {
    TZRXModelOutput out;
    out.Index = i;
    out.PluginDescription = out.Description = StrFormat("%d", i + 1);
    out.Capabilities = ocPlain;
    m.Outputs.push_back(out);
  }
  return m;
}

}  // namespace zrx::test
