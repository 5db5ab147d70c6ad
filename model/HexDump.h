#pragma once
// Bytes as "%.2x " each, for logs and diagnostics.

#include <cstdint>
#include <span>
#include <string>

namespace zrx {

std::string HexDump(std::span<const uint8_t> data);

}  // namespace zrx
