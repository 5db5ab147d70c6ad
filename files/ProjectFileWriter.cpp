// Writing project files in the current format version.

#include "files/ProjectFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "files/AdaptiveBlock.h"
#include "files/AtomicFile.h"
#include "files/DmqSection.h"
#include "files/ProjectFileLayout.h"
#include "files/SchemeBlocks.h"
#include "files/ProjectFileText.h"
#include "model/ByteStream.h"
#include "model/Checksums.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/WorkCycleOps.h"

namespace zrx {
namespace {

using F = THeaderField;
using namespace projectfile;

// Written in both bytes of a direction slot that has no controller output, in place of the
// controller index and the output index.
constexpr uint8_t NoIndex = 255;

// The padding in WriteName and WriteDirections subtracts the text's size from this width, so the
// width must match the longest name the model stores.
static_assert(NameFieldSize == MaxStoredNameLength);

// A name field: the text, then zero bytes up to the field's size.
void WriteName(ByteWriter& w, TTextField field, const std::string& utf8, const std::string& what) {
  // Throws before anything is written if the text breaks the field's rules.
  const std::string bytes = ProjectFileText(field, utf8, what);
  w.Raw(bytes);
  w.Fill(NameFieldSize - bytes.size());
}

// Builds one project file in a single Write call. Header space is reserved first, and sections are
// appended with their start offsets recorded through Mark. The header is encoded over the reserved
// bytes at the end, and a CRC is appended. inFile_ and cycleIndex_ are filled during Write, so
// each instance serves one file.
class TWriter {
 public:
  // stores_ refers to the project's own phase storage; Write calls UpdateCallLists on it, which is
  // why the project is taken as non-const.
  explicit TWriter(TProject& project) : project_(project), stores_(project.Phases()) {}
  std::vector<uint8_t> Write();

 private:
  // Records the current byte offset as the section's start, so it must be called just before the
  // section's first byte.
  void Mark(F field) { h_.Set(field, static_cast<uint32_t>(w_.Size())); }
  // A count byte; a list longer than the format can hold is refused, never cut.
  void Count(size_t n, const char* what) {
    // For example, 256 controllers throw with "число контроллеров больше 255"; 255 still fits in
    // one byte.
    if (n > 255) throw EProjectSaveError(StrFormat("Невозможно сохранить проект: %s больше 255.", what));
    w_.U8(static_cast<uint8_t>(n));
  }
  void WriteControllers();
  void WriteDirections();
  void WritePhaseRecord(const TPhase& phase);
  void WritePhases(const TPhaseList& list, bool inner);
  void WritePhaseNumbers();
  void WriteCycles();
  void WriteExtendedCycles();
  uint8_t CycleCode(const TCycle* cycle) const;
  void WritePlans();
  void WriteAltTransitions();
  void WriteStepFlags(F field, const TPhaseList& list);
  void WriteLedLight();
  void WriteSmartSignals();
  // Direction index and index among its listed trends, for every listed trend in order.
  std::vector<std::pair<const TTrend*, std::array<uint8_t, 2>>> ListedTrends() const;

  // Whether a phase is written to the file (not an entry, exit or start-up phase, nor a
  // phase of a call list without its call direction).
  bool InFile(const TPhase* phase) const { return inFile_.count(phase) != 0; }

  TProject& project_;
  TPhaseStg& stores_;
  ByteWriter w_;
  // Collects header values while the sections are written; it is only turned into bytes at the end
  // of Write.
  TProjectHeader h_;
  // Filled at the start of Write, before any phase record, so that successor codes and the
  // blink/off masks can check membership.
  std::unordered_set<const TPhase*> inFile_;
  // Day-plan items name their cycle by index; there are many items and up to 254 cycles.
  std::unordered_map<const TCycle*, int> cycleIndex_;
};

// Example: direction 0 with two listed trends and direction 1 with one yields places (0,0), (0,1),
// (1,0), in that order.
std::vector<std::pair<const TTrend*, std::array<uint8_t, 2>>> TWriter::ListedTrends() const {
  std::vector<std::pair<const TTrend*, std::array<uint8_t, 2>>> out;
  const auto& groups = project_.TrendGroups();
  for (int d = 0; d < groups.Count(); ++d)
    for (int t = 0; t < groups[d]->TrendCount(); ++t)
      out.push_back({groups[d]->ListedTrend(t), {static_cast<uint8_t>(d), static_cast<uint8_t>(t)}});
  return out;
}

std::vector<uint8_t> TWriter::Write() {
  // Call lists are brought up to date before their membership and phases are read below.
  stores_.UpdateCallLists();
  for (const TPhaseList* list : {&stores_.MainPhases(), &stores_.SpecialPhases()})
    for (const TPhase* p : *list) inFile_.insert(p);
  // An inactive list adds nothing. An active list of 5 phases adds indices 1 to 3, leaving out its
  // entry and exit.
  for (const TPhaseList* list : {&stores_.Call1Phases(), &stores_.Call2Phases()})
    if (list->Active())
      for (int i = 1; i + 1 < list->Count(); ++i) inFile_.insert((*list)[i]);

  // Zero bytes hold the header's place; the real header is copied over them once every offset is
  // known.
  w_.Fill(CurrentHeaderLayout.Size);
  // Fields of sections that may be left out start at -1; Mark replaces the value when the section
  // is written.
  for (F f : {F::Controllers, F::Directions, F::AltTransitions, F::LedLight, F::SmartSignals, F::Reserved2})
    h_.SetSigned(f, -1);

  WriteControllers();
  WriteDirections();
  // Phase records go main, call 1, call 2, special; WritePhaseNumbers lists numbers in this same
  // order.
  Mark(F::MainPhases);
  WritePhases(stores_.MainPhases(), false);
  const auto callList = [&](F phasesField, F directionField, const TPhaseList& list) {
    Mark(phasesField);
    WritePhases(list, true);
    // The call list's direction is stored as its group index, or -1 when the list is inactive and
    // has no phases in the file.
    h_.SetSigned(directionField, list.Active() ? project_.GroupIndex(list.Call()) : -1);
  };
  callList(F::Call1Phases, F::Call1Direction, stores_.Call1Phases());
  callList(F::Call2Phases, F::Call2Direction, stores_.Call2Phases());
  Mark(F::SpecialPhases);
  WritePhases(stores_.SpecialPhases(), false);
  WritePhaseNumbers();
  WriteCycles();
  if (project_.HasOption(poExtendedYearPlan)) WriteExtendedCycles();
  WritePlans();
  WriteAltTransitions();

  const TScheme& scheme = project_.Scheme();
  if (!scheme.Background().Empty()) {
    // The background's byte count goes in its own header field because the bytes themselves are
    // written raw, with no length before them.
    h_.Set(F::SchemeBackgroundSize, static_cast<uint32_t>(scheme.Background().Bytes.size()));
    Mark(F::SchemeBackground);
    w_.Bytes(scheme.Background().Bytes);
  }
  if (scheme.HasObjects()) {
    Mark(F::SchemeObjects);
    WriteSchemeObjects(w_, scheme);
  }
  // Step flags cover every phase of each list, including a call list's entry and exit and the
  // phases of an inactive list, unlike the phase records.
  WriteStepFlags(F::MainStepFlags, stores_.MainPhases());
  WriteStepFlags(F::Call1StepFlags, stores_.Call1Phases());
  WriteStepFlags(F::Call2StepFlags, stores_.Call2Phases());
  // The DMQ section is written only when the first controller's model id is a DMQ id; that id is
  // passed on to the section writer.
  if (const TController* first = project_.FirstController(); first && IsDmqModelId(first->Model().InternalID)) {
    Mark(F::Dmq);
    WriteDmqSection(w_, project_.DmqSettings(), first->Model().InternalID);
  }
  if (!project_.Adaptive().IsDefault()) {
    Mark(F::Adaptive);
    WriteAdaptiveBlock(w_, project_.Adaptive());
  }
  if (project_.HasOption(poLedLight)) WriteLedLight();
  if (project_.HasOption(poSmartLights)) WriteSmartSignals();

  h_.Set(F::HeaderSize, CurrentHeaderLayout.Size);
  h_.Signature = {'Z', 'R', 'X'};
  h_.Set(F::FormatVersion, CurrentFormatVersion);
  h_.Set(F::SystemID, project_.SystemID());
  // The project name is checked here, after all sections are built, so a bad name still throws
  // before anything reaches disk.
  h_.Name = ProjectFileText(TTextField::ProjectName, project_.ProjectName(), "название объекта");
  h_.Set(F::Options, OptionsToHeader(project_.ProjectOptions()));
  h_.Set(F::AllRedDuration, project_.AllRedDuration());
  // Bit n marks phase number n; numbers outside 1..MaxPhaseNumber are skipped. For example,
  // yellow-blink phase 3 sets yellow to 8.
  uint32_t yellow = 0, off = 0;
  for (const TPhase* phase : inFile_) {
    const int n = phase->Number();
    if (n < 1 || n > TPhaseStg::MaxPhaseNumber) continue;
    if (phase->PhaseType() == ptYellowBlink) yellow |= 1u << n;
    if (phase->PhaseType() == ptLampsOff) off |= 1u << n;
  }
  h_.Set(F::YellowBlinkPhases, yellow);
  h_.Set(F::OffPhases, off);

  auto bytes = w_.Take();
  const auto header = EncodeProjectHeader(h_, CurrentHeaderLayout);
  // The encoded header lands on the bytes reserved at offset 0, so every offset recorded by Mark
  // is an absolute file position.
  std::copy(header.begin(), header.end(), bytes.begin());
  // The CRC covers the whole file, header included, and is appended low byte first: 0x1234 becomes
  // 0x34, 0x12.
  const uint16_t crc = Crc16(bytes);
  bytes.push_back(static_cast<uint8_t>(crc));
  bytes.push_back(static_cast<uint8_t>(crc >> 8));
  return bytes;
}

void TWriter::WriteControllers() {
  Mark(F::Controllers);
  const auto& controllers = project_.Controllers();
  Count(static_cast<size_t>(controllers.Count()), "число контроллеров");
  // One lamp byte per controller, the same for all: 0 when the lamp-heating option is set, 1
  // otherwise.
  const uint8_t lamp = project_.HasOption(poLampHeating) ? 0 : 1;
  for (const TController* c : controllers) {
    w_.I32(c->Model().InternalID);
    w_.U8(lamp);
  }
}

void TWriter::WriteDirections() {
  Mark(F::Directions);
  const auto& groups = project_.TrendGroups();
  Count(static_cast<size_t>(groups.Count()), "число направлений");
  for (int d = 0; d < groups.Count(); ++d) {
    const TTrendGroup* g = groups[d];
    // The group's kind byte comes from its first trend.
    w_.U8(g->FirstTrend()->Kind());
    for (int slot = 0; slot < SlotCount; ++slot) {
      const TControllerOutput* out = g->Output(slot);
      // The controller index fits in a byte because the controller count was limited to 255 above.
      w_.U8(out ? static_cast<uint8_t>(project_.ControllerIndex(out->Controller())) : NoIndex);
      w_.U8(out ? static_cast<uint8_t>(out->Index()) : NoIndex);
    }
    w_.U8(static_cast<uint8_t>(g->TrendCount()));
    for (int t = 0; t < g->TrendCount(); ++t) {
      const TTrend* trend = g->ListedTrend(t);
      for (int s = 0; s < TpromCount; ++s) w_.U8(trend->GetTProm(s));
      w_.U8(trend->RedControl() ? 1 : 0);
      w_.U8(trend->GreenControl() ? 1 : 0);
      // Six zero bytes follow the two control flags.
      w_.Fill(6);
      const std::string name =
          ProjectFileText(TTextField::TrendName, trend->Name(), StrFormat("название направления №%d", d + 1));
      // Unlike WriteName, a trend name has a 16-bit length before it and is then padded to the
      // same fixed width.
      w_.U16(static_cast<uint16_t>(name.size()));
      w_.Raw(name);
      w_.Fill(NameFieldSize - name.size());
    }
  }
}

void TWriter::WritePhaseRecord(const TPhase& phase) {
  // Each record holds Tmin, the trend count and the successor, then direction index, place and
  // state for every listed trend.
  const auto trends = ListedTrends();
  w_.U8(phase.Tmin());
  Count(trends.size(), "число направлений движения");
  // A successor that is not in the file reads back as the all-red start-up phase.
  w_.U8(phase.SuccessorCode()                             ? phase.SuccessorCode()
        : phase.NextPhase() && InFile(phase.NextPhase()) ? phase.NextPhase()->Number()
                                                          : 0);
  for (const auto& [trend, place] : trends) {
    w_.U8(place[0]);
    w_.U8(place[1]);
    w_.U8(phase.GetState(trend));
  }
}

void TWriter::WritePhases(const TPhaseList& list, bool inner) {
  if (inner) {
    // Only an active call list keeps its phases; entry and exit are rebuilt on loading.
    const int count = list.Active() && list.Count() >= 2 ? list.Count() - 2 : 0;
    Count(static_cast<size_t>(count), "число фаз ТВП");
    for (int i = 1; i <= count; ++i) WritePhaseRecord(*list[i]);
    return;
  }
  Count(static_cast<size_t>(list.Count()), "число фаз");
  for (const TPhase* p : list) WritePhaseRecord(*p);
}

void TWriter::WritePhaseNumbers() {
  Mark(F::PhaseNumbers);
  // The numbers of exactly the phases written above, in the order the reader meets them:
  // the inner phases of an inactive call list are not in the file, so not here either.
  std::vector<uint8_t> numbers;
  // Collected with the same rules as inFile_ in Write, so each written phase record gets exactly
  // one number.
  for (const TPhase* p : stores_.MainPhases()) numbers.push_back(p->Number());
  for (const TPhaseList* list : {&stores_.Call1Phases(), &stores_.Call2Phases()})
    if (list->Active())
      for (int i = 1; i + 1 < list->Count(); ++i) numbers.push_back((*list)[i]->Number());
  for (const TPhase* p : stores_.SpecialPhases()) numbers.push_back(p->Number());
  Count(numbers.size(), "число фаз");
  for (uint8_t n : numbers) w_.U8(n);
}

void TWriter::WriteCycles() {
  Mark(F::WorkCycles);
  const TWorkCycles& cycles = project_.WorkCycles();
  Count(static_cast<size_t>(cycles.Count()), "число рабочих циклов");
  const TPhaseList& main = stores_.MainPhases();
  // Per cycle: the padded name, then one duration byte for each main phase, in list order; phases
  // of other lists have no durations here.
  for (int c = 0; c < cycles.Count(); ++c) {
    WriteName(w_, TTextField::CycleName, cycles.CycleByIndex(c)->Name(), StrFormat("название цикла №%d", c + 1));
    for (const TPhase* p : main) {
      const int duration = p->Duration(c);
      if (duration < 0 || duration > 255)
        throw EProjectSaveError(StrFormat("Невозможно сохранить проект: длительность фазы %d в цикле %d больше 255 с.",
                                          p->Number(), c + 1));
      w_.U8(static_cast<uint8_t>(duration));
    }
  }
}

void TWriter::WriteExtendedCycles() {
  Mark(F::ExtendedCycles);
  const TWorkCycles& cycles = project_.WorkCycles();
  w_.U8(static_cast<uint8_t>(cycles.Count()));  // checked with the ordinary section
  // A table of 4 bytes per cycle is reserved here. Each entry is then patched with the absolute
  // offset where its cycle's data begins; for 2 cycles, the entries sit at table and table+4.
  const size_t table = w_.Size();
  w_.Fill(4 * static_cast<size_t>(cycles.Count()));
  for (int c = 0; c < cycles.Count(); ++c) {
    const TProgram* program = cycles.CycleByIndex(c);
    w_.PutU32At(table + 4 * static_cast<size_t>(c), static_cast<uint32_t>(w_.Size()));
    Count(static_cast<size_t>(program->Count()), "число фаз в цикле");
    // After the phase count comes a signed 16-bit offset, then 3 bytes per item: a 16-bit duration
    // and the phase number.
    w_.I16(program->Offset());
    for (int i = 0; i < program->Count(); ++i) {
      const TProgramPhase* item = program->Item(i);
      // An item must find its phase by number when the file is read again.
      if (!item->Phase() || !InFile(item->Phase()))
        throw EProjectSaveError("Невозможно сохранить проект: цикл «" + program->Name() +
                                "» содержит фазу ТВП без вызывного направления.");
      // A phase number that finds a different phase, because numbers repeat, could not be resolved
      // back to this item, so saving stops.
      if (stores_.PhaseByNumber(item->Phase()->Number()) != item->Phase())
        throw EProjectSaveError(StrFormat("Невозможно сохранить проект: фаз больше, чем номеров, и фазу №%d "
                                          "цикла «%s» нельзя отличить от других.",
                                          item->Phase()->Number(), program->Name().c_str()));
      w_.U16(item->Duration());
      w_.U8(item->Phase()->Number());
    }
  }
}

uint8_t TWriter::CycleCode(const TCycle* cycle) const {
  const TWorkCycles& cycles = project_.WorkCycles();
  // The yellow-blink cycle is checked first, so it gets its own code even though it is not looked
  // up by index.
  if (cycle == cycles.YellowBlinkCycle()) return YellowBlinkCycleCode;
  const auto found = cycleIndex_.find(cycle);
  const int index = found == cycleIndex_.end() ? -1 : found->second;
  // The off cycle and any cycle missing from the work-cycle list both map to the off code.
  if (cycle == cycles.OffCycle() || index < 0) return OffCycleCode;
  // Indexes from OffCycleCode upwards would clash with the special codes, so they are refused.
  if (index >= OffCycleCode)
    throw EProjectSaveError("Невозможно сохранить проект: суточный план ссылается на цикл с номером больше 254.");
  return static_cast<uint8_t>(index);
}

void TWriter::WritePlans() {
  const TPlans& plans = project_.Plans();
  // cycleIndex_ is filled here, before any CycleCode call; CycleCode depends on it.
  for (int c = 0; c < project_.WorkCycles().Count(); ++c) cycleIndex_[project_.WorkCycles().CycleByIndex(c)] = c;
  Mark(F::DayPlans);
  Count(static_cast<size_t>(plans.DayPlans().Count()), "число суточных планов");
  for (int d = 0; d < plans.DayPlans().Count(); ++d) {
    const TDayPlan* plan = plans.DayPlans()[d];
    WriteName(w_, TTextField::PlanName, plan->Name(), StrFormat("название суточного плана №%d", d + 1));
    Count(static_cast<size_t>(plan->Count()), "число пунктов суточного плана");
    for (int i = 0; i < plan->Count(); ++i) {
      const TDayPlanItem* item = plan->Item(i);
      // Time is stored as a fraction of 1440: Time 360 gives 0.25 when absolute, 1.25 otherwise.
      w_.F64(item->Time() / 1440.0 + (item->IsAbsolute() ? 0.0 : 1.0));
      w_.U8(CycleCode(item->Cycle()));
    }
  }
  Mark(F::WeekPlans);
  Count(static_cast<size_t>(plans.WeekPlans().Count()), "число недельных планов");
  for (int k = 0; k < plans.WeekPlans().Count(); ++k) {
    const TWeekPlan* plan = plans.WeekPlans()[k];
    WriteName(w_, TTextField::PlanName, plan->Name(), StrFormat("название недельного плана №%d", k + 1));
    w_.U8(static_cast<uint8_t>(plan->Count()));
    for (int i = 0; i < plan->Count(); ++i) {
      w_.U8(static_cast<uint8_t>(plan->Item(i)->Weekday()));
      // Week items name their day plan by its index among the day plans, and year items name their
      // week plan by index in the same way.
      w_.U8(static_cast<uint8_t>(plans.DayPlanIndex(plan->Item(i)->DayPlan())));
    }
  }
  Mark(F::YearPlan);
  const TYearPlan& year = plans.YearPlan();
  Count(static_cast<size_t>(year.Count()), "число пунктов годового плана");
  for (int i = 0; i < year.Count(); ++i) {
    w_.F64(year.Item(i)->Date());
    w_.U8(static_cast<uint8_t>(plans.WeekPlanIndex(year.Item(i)->WeekPlan())));
  }
}

void TWriter::WriteAltTransitions() {
  Mark(F::AltTransitions);
  const auto& groups = project_.TrendGroups();
  // This section is always written, so its header field never keeps the -1 set in Write.
  w_.U8(static_cast<uint8_t>(groups.Count()));
  for (const TTrendGroup* g : groups) {
    w_.U8(static_cast<uint8_t>(g->TrendCount()));
    for (int t = 0; t < g->TrendCount(); ++t)
      for (int s = 0; s < TpromCount; ++s) w_.U8(g->ListedTrend(t)->GetAltTProm(s));
  }
}

void TWriter::WriteStepFlags(F field, const TPhaseList& list) {
  Mark(field);
  Count(static_cast<size_t>(list.Count()), "число фаз");
  for (const TPhase* p : list) w_.U32(p->StepFlags());
}

void TWriter::WriteLedLight() {
  Mark(F::LedLight);
  // No count or direction index is written; a direction without options adds no bytes, and one
  // with options adds four switch bytes.
  for (const TTrendGroup* g : project_.TrendGroups()) {
    const TLedLightOptions* options = project_.LedLight().Find(g);
    if (!options) continue;
    for (int i = 0; i < 4; ++i) w_.U8(options->Switch(i) ? 1 : 0);
  }
}

void TWriter::WriteSmartSignals() {
  Mark(F::SmartSignals);
  const auto& groups = project_.TrendGroups();
  w_.U8(static_cast<uint8_t>(groups.Count()));
  for (const TTrendGroup* g : groups) {
    w_.U8(static_cast<uint8_t>(g->TrendCount()));
    for (int t = 0; t < g->TrendCount(); ++t) {
      const TTrend* trend = g->ListedTrend(t);
      w_.U8(trend->SmartEnabled() ? 1 : 0);
      // One byte per output slot follows the enabled flag, 1 for each slot whose smart setting is
      // on.
      for (int s = 0; s < SlotCount; ++s) w_.U8(trend->GetSmart(s) ? 1 : 0);
    }
  }
}

}  // namespace

// Each call builds a fresh writer, so nothing carries over between saves.
std::vector<uint8_t> BuildProjectFile(TProject& project) { return TWriter(project).Write(); }

std::string ProjectFileName(const std::string& fileName) {
  const std::string_view ext = ProjectFileExtension;
  // The extension is compared ASCII case-insensitively, so a name that already ends in it in any
  // letter case is kept unchanged.
  const bool has = fileName.size() >= ext.size() &&
                   std::equal(ext.begin(), ext.end(), fileName.end() - static_cast<long>(ext.size()),
                              [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                          std::tolower(static_cast<unsigned char>(b)); });
  return has ? fileName : fileName + std::string(ext);
}

std::string SaveProject(TProject& project, const std::string& fileName, bool replaceExisting) {
  const std::string target = ProjectFileName(fileName);
  // The file is built before the disk is touched, so any save error is thrown without leaving a
  // partial file.
  const auto bytes = BuildProjectFile(project);
  std::error_code ec;
  // The existence check runs only when the extension had to be added; the error code only
  // suppresses exceptions, and on failure exists returns false.
  if (target != fileName && !replaceExisting && std::filesystem::exists(target, ec))
    throw EProjectSaveError("Файл «" + target + "» уже существует.");
  WriteFileAtomically(target, bytes);
  // Callers get the name actually written, which may carry an added extension.
  return target;
}

}  // namespace zrx
