#pragma once
// The DMQ settings section of the project file. Offsets inside it are positions in the
// whole file, so the writer and the reader work on the file's buffer, not on a piece of it.
//
//   head (ID 10: 4 bytes, ID 15: 16, ID 16: 13), n block offsets (4 each), per block its
//   position count and one output index per position (255 = none), the city text (IDs 15
//   and 16), and for ID 16 with a dimmed position again n offsets and per block its
//   position count and one flag per position.

#include <string>
#include <vector>

#include "model/ByteStream.h"
#include "model/DMQSettings.h"

namespace zrx {

class TController;

// Appends the section for a model of the KVQ family; throws EModelError for another ID and
// EProjectSaveError for a city the file cannot hold as typed.
// Output indexes are positions among their controller's outputs.
void WriteDmqSection(ByteWriter& file, const TDMQSettings& settings, int internalId);

// Reads the section at the reader's position into `settings` (which it clears first),
// binding output indexes to the outputs of `controller`. Returns an error text, empty on
// success; an unknown seasonal type is kept and reported through `warnings`.
std::string ReadDmqSection(ByteReader& file, TDMQSettings& settings, int internalId, const TController& controller,
                           std::vector<std::string>* warnings = nullptr);

}  // namespace zrx
