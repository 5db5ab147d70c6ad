/*
 * Converts the four LED-light switches to a bit word and to references by index, and keeps one
 * switch entry per direction, found by comparing direction pointers.
 */
#include "model/LedLight.h"

#include <algorithm>

#include "model/Trend.h"
#include "model/TrendGroup.h"

namespace zrx {

uint16_t TLedLightOptions::SwitchWord() const {
  uint16_t word = 0;
  for (int i = 0; i < 4; ++i)
    if (Switch(i)) word |= static_cast<uint16_t>(1u << i);
  return word;
}

bool& TLedLightOptions::Switch(int index) {
  switch (index) {
    case 0: return AllPhases;
    case 1: return DarkOnly;
    case 2: return InCall1;
    // Every index other than 0 to 2, negative ones included, maps to InCall2.
    default: return InCall2;
  }
}

// The const overload reuses the non-const one and only reads the result.
bool TLedLightOptions::Switch(int index) const { return const_cast<TLedLightOptions*>(this)->Switch(index); }

bool IsLedLightDirection(const TTrendGroup& group) {
  const TTrend* first = group.FirstTrend();
  // A direction with no trends is not an LED light.
  return first && first->Kind() == LedLightTrendKind;
}

TLedLightOptions* TLedLightList::Find(const TTrendGroup* direction) {
  for (auto& e : entries_)
    if (e.Direction == direction) return &e;
  return nullptr;
}

const TLedLightOptions* TLedLightList::Find(const TTrendGroup* direction) const {
  return const_cast<TLedLightList*>(this)->Find(direction);
}

void TLedLightList::Remove(const TTrendGroup* direction) {
  // Removes every entry for the direction; the pointer is only compared.
  std::erase_if(entries_, [direction](const TLedLightOptions& e) { return e.Direction == direction; });
}

}  // namespace zrx
