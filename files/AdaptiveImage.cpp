/*
 * Turns the project's adaptive detectors into the adaptive section of a configuration image and
 * serialises it. BuildAdaptiveSection groups the aimed detectors of each algorithm by image target
 * code, orders them, and keeps one table for each algorithm that has any. TAdaptiveSection::Size
 * and Write then walk the same tables and must agree on every byte count. Write lays out the head,
 * then all the tables, then all the detector lists, and each target entry carries the absolute
 * image position of its list.
 */
#include "files/AdaptiveImage.h"

#include <algorithm>
#include <map>

#include "files/ImageBuilder.h"
#include "model/Adaptive.h"
#include "model/Checksums.h"
#include "model/Phase.h"
#include "model/PhaseList.h"
#include "model/Project.h"
#include "model/StrFormat.h"

namespace zrx {
namespace {

constexpr uint8_t SectionVersion = 1;

uint8_t ImageCode(const TDetectorTarget& target) {
  switch (target.Kind) {
    case TTargetKind::Call1: return AdaptiveCall1Code;
    case TTargetKind::Call2: return AdaptiveCall2Code;
    case TTargetKind::Phase: break;
    case TTargetKind::None: return 0;
  }
  // A phase with no owning list counts as a main-list phase; phases of the ТВП1 or ТВП2 list share
  // the code of their call input.
  const uint8_t list = target.Phase->Owner() ? target.Phase->Owner()->ListKind() : uint8_t{plMain};
  if (list == plCall1) return AdaptiveCall1Code;
  if (list == plCall2) return AdaptiveCall2Code;
  return target.Phase->Number();
}

// One count byte, plus a number byte and a weight byte for each detector.
size_t ListSize(const TAdaptiveImageTarget& t) { return 1 + 2 * t.Detectors.size(); }

}  // namespace

size_t TAdaptiveSection::Size() const {
  size_t size = AdaptiveHeadSize;
  for (const auto& table : tables_) {
    // Each table has a 4-byte head and a 3-byte entry (code and list position) for each target.
    size += 4 + 3 * table.Targets.size();
    for (const auto& t : table.Targets) size += ListSize(t);
  }
  return size;
}

void TAdaptiveSection::Write(ByteWriter& image) const {
  const size_t start = image.Size();
  image.U8(static_cast<uint8_t>(AdaptiveHeadSize));
  image.Raw("RCD2");
  image.U8(SectionVersion);
  image.U16(0);
  // Tables written, not algorithms with detectors: one without aimed detectors has none.
  image.U8(static_cast<uint8_t>(tables_.size()));
  image.U16(static_cast<uint16_t>(start + AdaptiveHeadSize));
  // The checksum covers the 11 head bytes before it, from the length byte through the first-table
  // position.
  image.U16(ByteSum16(std::span<const uint8_t>(image.Data()).subspan(start, 11)));

  // The first list begins after all the tables. With the head at 0 and one table of two targets,
  // the tables end at 13 + 4 + 6 = 23; a first list of two detectors (5 bytes) then puts the
  // second list at 28.
  size_t list = start + AdaptiveHeadSize;
  for (const auto& table : tables_) list += 4 + 3 * table.Targets.size();
  for (const auto& table : tables_) {
    image.U8(static_cast<uint8_t>(4 + 3 * table.Targets.size()));
    // Algorithms are written one-based.
    image.U8(static_cast<uint8_t>(table.Algorithm + 1));
    image.U8(0);
    image.U8(table.Parameter);
    for (const auto& t : table.Targets) {
      image.U8(t.Code);
      image.U16(static_cast<uint16_t>(list));
      list += ListSize(t);
    }
  }
  // Lists follow in the same table and target order in which their positions were assigned above.
  for (const auto& table : tables_)
    for (const auto& t : table.Targets) {
      image.U8(static_cast<uint8_t>(t.Detectors.size()));
      for (const auto& [number, weight] : t.Detectors) {
        image.U8(number);
        image.U8(weight);
      }
    }
}

std::shared_ptr<const TAdaptiveSection> BuildAdaptiveSection(const TProject& project) {
  const TAdaptive& adaptive = project.Adaptive();
  if (const auto broken = adaptive.BrokenLimit())
    throw EImageBuildError(StrFormat("Адаптивное управление: для алгоритма «%s» превышено число фаз или датчиков на фазе.",
                                     std::string(AdaptiveAlgorithms()[static_cast<size_t>(*broken)].Name).c_str()));
  std::vector<TAdaptiveImageTable> tables;
  for (int a = 0; a < AdaptiveAlgorithmCount; ++a) {
    // Targets sharing a code (two phases of one ТВП list) become one entry, placed by the
    // lowest phase number among them.
    std::map<uint8_t, std::pair<int, std::vector<const TDetector*>>> byCode;
    for (const auto& d : adaptive.Detectors()) {
      if (d->Algorithm != a || d->Target.IsNone()) continue;
      if (d->Number < 1 || d->Number > MaxDetectorNumber)
        throw EImageBuildError(StrFormat("Адаптивное управление: у датчика алгоритма «%s» не задан номер.",
                                         std::string(AdaptiveAlgorithms()[static_cast<size_t>(a)].Name).c_str()));
      // The first detector with a given code seeds the entry with its phase number; later
      // detectors can only lower it.
      auto [it, added] = byCode.try_emplace(ImageCode(d->Target), d->Target.Number(), std::vector<const TDetector*>{});
      it->second.first = std::min(it->second.first, d->Target.Number());
      it->second.second.push_back(d.get());
    }
    if (byCode.empty()) continue;
    std::vector<std::pair<int, TAdaptiveImageTarget>> targets;
    for (auto& [code, entry] : byCode) {
      auto& detectors = entry.second;
      // Stable sorts keep project order among equal numbers, and targets with the same lowest
      // phase number stay in the ascending code order of the map.
      std::stable_sort(detectors.begin(), detectors.end(),
                       [](const TDetector* x, const TDetector* y) { return x->Number < y->Number; });
      TAdaptiveImageTarget t;
      t.Code = code;
      for (const TDetector* d : detectors) t.Detectors.emplace_back(static_cast<uint8_t>(d->Number - 1), d->Weight);
      targets.emplace_back(entry.first, std::move(t));
    }
    std::stable_sort(targets.begin(), targets.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    TAdaptiveImageTable table;
    table.Algorithm = static_cast<uint8_t>(a);
    // Algorithm 4 is always written with parameter 0.
    table.Parameter = a == 4 ? 0 : adaptive.Parameter(a);
    for (auto& t : targets) table.Targets.push_back(std::move(t.second));
    tables.push_back(std::move(table));
  }
  return std::make_shared<TAdaptiveSection>(std::move(tables));
}

}  // namespace zrx
