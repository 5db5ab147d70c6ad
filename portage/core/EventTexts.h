#pragma once
// The texts of controller fault and event codes, shared by the crash list and the event journal.

#include <cstdint>
#include <string>

namespace zrx {

// How step (output) numbers in event arguments are shown; the low byte of a crash-list file's
// first extra word picks it. Data read from a device uses the raw style.
enum TEventStyle : int {
  kEventStyleRaw = 0,
  kEventStyleOutputs = 3,
  // any other value: colour style
};

// High nibble × 10 + low nibble.
int BcdValue(uint8_t b);
// "%dу" in output style; otherwise the signal group and colour ("2к", "2ж", "1з").
std::string StepName(int n, int style);
// The text of an event type with its argument; empty for types the table does not know.
std::string EventText(uint8_t type, uint8_t arg, int style);

}  // namespace zrx
