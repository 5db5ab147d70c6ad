/*
 * Decides which optional fields an image header carries and how long it is, using one rule table
 * in both directions. ImageHeaderLayoutFor builds a layout from the family and option word, once
 * ImageHeaderLayoutProblem has accepted them. ImageHeaderLayoutOfSize recovers a layout from the
 * header size alone. Rules of both families use the numbers 40 and 42, and the family test keeps
 * them apart.
 */
#include "files/ImageFormat.h"

#include <algorithm>
#include <array>

#include "model/ProjectOptions.h"

namespace zrx {
namespace {

enum class TFamilies : uint8_t { Any, Ordinary, Kvq };

// One optional header field: which families carry it, under which option (0: always), and the
// header size that makes room for it.
struct TFieldRule {
  TImageHeaderFieldInfo Info;
  TFamilies Families;
  uint16_t Option;
  uint8_t HeaderSize;
};

constexpr std::array<TFieldRule, 8> kFieldRules{{
    {{TImageHeaderField::UniversalTable, 36, 2, "универсальные промтакты"}, TFamilies::Any, poCalcTransitions, 40},
    {{TImageHeaderField::PhaseDirectory, 38, 2, "каталог фаз"}, TFamilies::Any, poSpecialPhases, 42},
    {{TImageHeaderField::SmartTableB, 40, 2, "\"умные\" светофоры, таблица B"}, TFamilies::Ordinary, poSmartLights, 46},
    {{TImageHeaderField::SmartTableA, 42, 2, "\"умные\" светофоры, таблица A"}, TFamilies::Ordinary, poSmartLights, 46},
    {{TImageHeaderField::DmqTimeZone, 40, 2, "смещение часового пояса"}, TFamilies::Kvq, 0, 47},
    {{TImageHeaderField::DmqSummerTime, 42, 1, "тип перехода на летнее время"}, TFamilies::Kvq, 0, 47},
    {{TImageHeaderField::DmqBlock, 43, 2, "блок DMQ"}, TFamilies::Kvq, 0, 47},
    {{TImageHeaderField::LedLight, 45, 2, "светильник"}, TFamilies::Kvq, poLedLight, 49},
}};

// The Info parts in rule order, built at compile time, so that the span from ImageHeaderFields and
// the pointers from Find refer to static storage.
constexpr std::array<TImageHeaderFieldInfo, kFieldRules.size()> kFieldInfos = [] {
  std::array<TImageHeaderFieldInfo, kFieldRules.size()> infos{};
  for (size_t i = 0; i < kFieldRules.size(); ++i) infos[i] = kFieldRules[i].Info;
  return infos;
}();

bool FamilyMatches(TFamilies families, bool kvq) {
  // Ordinary matches only when kvq is false, because (families == Kvq) is then false == false.
  return families == TFamilies::Any || (families == TFamilies::Kvq) == kvq;
}

}  // namespace

std::span<const TImageHeaderFieldInfo> ImageHeaderFields() { return kFieldInfos; }

const TImageHeaderFieldInfo* TImageHeaderLayout::Find(TImageHeaderField field) const {
  if (!Has(field)) return nullptr;
  for (const auto& info : kFieldInfos)
    if (info.Field == field) return &info;
  return nullptr;
}

std::string_view ImageHeaderLayoutProblem(bool kvqFamily, uint16_t options) {
  // A phase directory sits behind the universal table's field: without the table the header
  // would carry a directory but no table.
  if ((options & poSpecialPhases) && !(options & poCalcTransitions))
    return "Спецфазы работают только вместе с универсальными промтактами: установите флаг \"Универсальные "
           "промтакты\" или снимите флаг \"Спецфазы\".";
  if (kvqFamily && (options & poSmartLights))
    return "Контроллеры семейства KVQ не поддерживают \"умные\" светофоры: снимите этот флаг.";
  if (!kvqFamily && (options & poLedLight))
    return "Светильник поддерживают только контроллеры семейства KVQ: снимите флаг \"Светильник\".";
  return {};
}

std::optional<TImageHeaderLayout> ImageHeaderLayoutFor(bool kvqFamily, uint16_t options) {
  if (!ImageHeaderLayoutProblem(kvqFamily, options).empty()) return std::nullopt;
  TImageHeaderLayout layout;
  for (const auto& rule : kFieldRules) {
    if (!FamilyMatches(rule.Families, kvqFamily)) continue;
    // An option of 0 marks a rule present for its whole family. For example, an ordinary
    // controller with universal transitions and special phases gets both fields and a Size of at
    // least 42.
    if (rule.Option != 0 && !(options & rule.Option)) continue;
    layout.Add(rule.Info.Field);
    layout.Size = std::max(layout.Size, rule.HeaderSize);
  }
  return layout;
}

std::optional<TImageHeaderLayout> ImageHeaderLayoutOfSize(uint8_t size) {
  bool kvq;
  switch (size) {
    // Any other size gives nullopt, which makes LooksLikeImage refuse the bytes.
    case 38: case 40: case 42: case 46: kvq = false; break;
    case 47: case 49: kvq = true; break;
    default: return std::nullopt;
  }
  TImageHeaderLayout layout;
  layout.Size = size;
  for (const auto& rule : kFieldRules)
    if (FamilyMatches(rule.Families, kvq) && rule.HeaderSize <= size) layout.Add(rule.Info.Field);
  return layout;
}

}  // namespace zrx
