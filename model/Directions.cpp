/*
 * Builds direction objects from a kind index through a table of factory functions kept in
 * DirectionKinds order, and maps trend kinds and tags to direction kinds. TTram overrides output
 * assignment, so an output set on one tram trend also reaches the trends that share that lamp. It
 * also refuses the base timing rule for its combined trend of kind 7.
 */
#include "model/Directions.h"

#include "model/Errors.h"
#include "model/StrFormat.h"

namespace zrx {
namespace {

// One instantiation per direction class gives a plain function pointer, so the factory table can
// be a constexpr array.
template <class T>
std::unique_ptr<TTrendGroup> Make() {
  return std::make_unique<T>();
}

using Factory = std::unique_ptr<TTrendGroup> (*)();
// In DirectionKinds order.
constexpr std::array<Factory, DirectionKindCount> Factories{
    Make<TTransport>, Make<TWalkman>,   Make<TWalkmanGB>, Make<TArrow>,    Make<TTram>, Make<TCall>,
    Make<TArrowGB>,   Make<TReverse2>, Make<TReverse3>,  Make<TLedLight>, Make<TISS>,
};

}  // namespace

void TTram::SetOutput(TTrend* trend, int slot, TControllerOutput* output) {
  // The base stores the output on the trend passed in; the copies below carry it to the other
  // trends that share the slot.
  TTrendGroup::SetOutput(trend, slot, output);
  // The lower lamp is shared by the three tram trends; the upper lamps belong to the
  // combined trend as well.
  if (slot == osLower) {
    // The count checks skip trends this tram does not have.
    for (int i : {0, 1, 2})
      if (Trends().Count() > i) Trend(i)->SetOutput(slot, output);
  } else if (Trends().Count() > 3) {
    Trend(3)->SetOutput(slot, output);
  }
}

TTprom TTram::CalcTProm(const TTrend& trend, int moment, int current, int next) const {
  if (trend.Kind() == 7) throw EModelError("TTram.CalcTProm is deprecated. Call special function.");
  return TTrendGroup::CalcTProm(trend, moment, current, next);
}

std::unique_ptr<TTrendGroup> CreateDirection(int kindIndex) {
  if (kindIndex < 0 || kindIndex >= DirectionKindCount)
    throw EModelError(StrFormat("Invalid direction kind %d", kindIndex));
  // Factories has DirectionKindCount entries, so the range check above keeps the index inside it.
  return Factories[static_cast<size_t>(kindIndex)]();
}

std::unique_ptr<TTrendGroup> CreateDirectionForTrendKind(int trendKind) {
  return CreateDirection(TrendKindInfo(trendKind).DirectionKind);
}

int TrendKindForTag(int tag) {
  // Kinds are scanned from 0 upward, so the lowest trend kind whose direction has the tag wins.
  for (int kind = 0; kind < TrendKindCount; ++kind)
    if (DirectionKinds[TrendKinds[static_cast<size_t>(kind)].DirectionKind].Tag == tag) return kind;
  return 0;
}

}  // namespace zrx
