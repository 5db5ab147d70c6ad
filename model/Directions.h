#pragma once
// The eleven direction classes and the table that describes them.

#include <memory>

#include "model/TrendGroup.h"

namespace zrx {

constexpr int DirectionKindCount = 11;

// clang-format off
constexpr std::array<TDirectionKindInfo, DirectionKindCount> DirectionKinds{{
    {"TTransport", "Транспортное",          0,  0x0001, {1, 4, 0, -1, 2, -1}},
    {"TWalkman",   "Пешеходное",            10, 0x0002, {1, 2, 0, -1, -1, -1}},
    {"TWalkmanGB", "Пешеходное ЗМ",         20, 0x0004, {-1, 2, 1, -1, -1, -1}},
    {"TArrow",     "Стрелка",               30, 0x0008, {1, 5, 0, -1, -1, 2}},
    {"TTram",      "Трамвай",               40, 0x00F0, {2, -1, 0, -1, -1, -1}},
    {"TCall",      "ТВП",                   50, 0x0100, {2, -1, 0, -1, -1, -1}},
    {"TArrowGB",   "Стрелка ЗМ",            35, 0x0200, {-1, 5, 1, -1, -1, 2}},
    {"TReverse2",  "Реверсивное",           60, 0x0400, {2, -1, 0, -1, -1, -1}},
    {"TReverse3",  "Реверсивное с желтым",  65, 0x0800, {3, -1, 0, 2, -1, -1}},
    {"TLedLight",  "Светильник",            70, 0x1000, {2, -1, 0, -1, -1, -1}},
    {"TISS",       "Информационная секция", 75, 0x2000, {1, 5, 0, -1, -1, 2}},
}};
// clang-format on

// A direction class with its row in DirectionKinds.
template <int KindIndex>
class TDirectionOf : public TTrendGroup {
  static_assert(KindIndex >= 0 && KindIndex < DirectionKindCount);

 public:
  static constexpr int KindIndexValue = KindIndex;
  int GetKindIndex() const override { return KindIndex; }

 protected:
  TDirectionOf() { CreateTrends(); }
};

class TTransport : public TDirectionOf<0> {};
class TWalkman : public TDirectionOf<1> {};
class TWalkmanGB : public TDirectionOf<2> {};
class TArrow : public TDirectionOf<3> {};
class TCall : public TDirectionOf<5> {};
class TArrowGB : public TDirectionOf<6> {};
class TReverse2 : public TDirectionOf<7> {};
class TReverse3 : public TDirectionOf<8> {};
class TLedLight : public TDirectionOf<9> {};
class TISS : public TDirectionOf<10> {};

// Tram: left, straight and right lamps with a common lower lamp, plus the combined trend
// (kind 7) of the three upper lamps.
class TTram : public TDirectionOf<4> {
 public:
  void SetOutput(TTrend* trend, int slot, TControllerOutput* output) override;
  // The combined trend has its own rule; asking the base rule for it is a fault.
  TTprom CalcTProm(const TTrend& trend, int moment, int current, int next) const override;
};

// The kind index of a direction class ("GetKindIndex" without an object).
template <class T>
constexpr int DirectionKindIndex() {
  return T::KindIndexValue;
}

// The virtual constructor: a new direction of the class with that kind index.
std::unique_ptr<TTrendGroup> CreateDirection(int kindIndex);
// A new direction of the class that owns trend kind `trendKind` (kinds 4 to 7 give TTram).
std::unique_ptr<TTrendGroup> CreateDirectionForTrendKind(int trendKind);
// The first trend kind whose direction class has this tag; 0 when none does.
int TrendKindForTag(int tag);

}  // namespace zrx
