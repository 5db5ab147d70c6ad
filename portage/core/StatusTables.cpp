/*
 * Turns the numeric fields of a controller status reply into display text and byte counts, using
 * fixed tables. Every lookup is bounds-checked, so any number outside a table gives nullptr or
 * nullopt, and the caller decides whether to show kUnknownText. Series and model numbers are
 * one-based, so the functions subtract one before indexing. Memory type and size codes are
 * zero-based and index their tables directly.
 */
#include "portage/core/StatusTables.h"

#include <array>
#include <iterator>

namespace zrx {

const char* const kUnknownText = "неизвестно";

namespace {

// Indexed by series minus one, so series 1 is the first entry and series 12 the last.
constexpr std::array kSeries = {
    "ZRX-3, AT89C(s)52",   "ZRX-3М, AT89C51ED2 DIP40", "ZRX-3С, AT89C51ED2", "ZRX-3Н, AT89C51ED2",
    "ZRX-4, AT89C51ED2",   "SNV-1, Atmega8",           "ZRX-3НВ, Atmega64",  "PSQ-1, AT89C(s)52",
    "PZW-1, Atmega32A",    "ZRX-3Н, ATXMega128A1U",    "VX-3, Atxmega32A4U", "ZRX-3Н, GD32F103VKT6",
};

// Indexed by model minus one, so its 15 entries cover models 1 to 15.
constexpr std::array kModels = {
    "ZRX-3.1 (М)", "ZRX-3.3 (М)", "ZRX-3.2 (М)", "ZRX-1М доработанный", "ZRX-1 доработанный",
    "ZRX-3.3С",    "ZRX-3.2Н",    "ZRX-3.3Н",    "ZRX-4.1",             "DMQ-1",
    "PSQ-1",       "ZRX-3.2НП",   "KVQ-1",       "KVQ-2",               "ZRX-3.2Н.",
};

constexpr std::array kMemoryTypes = {"внешняя Flash", "встроенная EEPROM", "встроенная Flash"};

// Size texts for the flash types 0 and 2, indexed by size code 0 to 8.
constexpr std::array kFlashSizes = {"1 кБ",  "2 кБ (AT24C16)", "4 кБ",  "8 кБ",  "16 кБ",
                                    "32 кБ", "64 кБ (AT24C512)", "128 кБ", "256 кБ"};

// Size texts for type kEepromMemoryType, indexed by size code 0 to 9.
constexpr std::array kEepromSizes = {"0",   "32",   "64",         "128",        "256",
                                     "512", "1024 (1 кБ)", "2048 (2 кБ)", "4096 (4 кБ)", "8192 (8 кБ)"};

// Readable bytes of the internal EEPROM, whatever its size code says.
constexpr int kEepromReadable = 512;

struct TJournalKey {
  int key;
  TJournalChip chip;
};
// Searched linearly by key; any key not listed gives nullopt.
constexpr TJournalKey kJournalKeys[] = {
    {7, {540672, "AT45BD041"}},   {9, {1081344, "AT45BD081"}},  {10, {2162688, "AT45BD161"}},
    {13, {4325376, "AT45BD321"}}, {15, {8650752, "AT45BD641"}}, {22, {3145728, "GD32F103VKT6"}},
};

template <size_t N>
const char* Pick(const std::array<const char*, N>& table, int index) {
  // Any index outside 0..N-1 gives nullptr. For example, series 0 becomes index -1.
  return index >= 0 && static_cast<size_t>(index) < N ? table[static_cast<size_t>(index)] : nullptr;
}

bool IsFlashType(int type) { return type == 0 || type == 2; }

}  // namespace

const char* SeriesName(int series) { return Pick(kSeries, series - 1); }
const char* ModelName(int model) { return Pick(kModels, model - 1); }
const char* MemoryTypeName(int type) { return Pick(kMemoryTypes, type); }

const char* MemorySizeName(int type, int code) {
  if (IsFlashType(type)) return Pick(kFlashSizes, code);
  if (type == kEepromMemoryType) return Pick(kEepromSizes, code);
  return nullptr;
}

std::optional<int> ReadableMemorySize(int type, int code) {
  if (type == kEepromMemoryType) return kEepromReadable;
  // Code 3 gives 1 << 13 = 8192 bytes, and code 8 gives 262144. Code 9 is beyond kFlashSizes, so
  // it gives nullopt.
  if (IsFlashType(type) && code >= 0 && static_cast<size_t>(code) < kFlashSizes.size()) return 1 << (code + 10);
  return std::nullopt;
}

std::optional<TJournalChip> JournalChip(int key) {
  for (const auto& k : kJournalKeys)
    if (k.key == key) return k.chip;
  return std::nullopt;
}

// Falls back to a generic board text rather than nullptr, so callers always get a string.
const char* BoardName(int kind) {
  switch (kind) {
    case 1: return "Плата контроля токов N1 (D0h)";
    case 2: return "Плата контроля токов N2 (D1h)";
    default: return "Неизвестная плата расширения";
  }
}

}  // namespace zrx
