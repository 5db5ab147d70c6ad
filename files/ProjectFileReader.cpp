// Reading project files of every format version: bounds-checked, never trusting a count or offset.

#include "files/ProjectFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "files/AdaptiveBlock.h"
#include "files/DmqSection.h"
#include "files/OutputRemap.h"
#include "files/ProjectFileLayout.h"
#include "files/SchemeBlocks.h"
#include "model/ByteStream.h"
#include "model/Checksums.h"
#include "model/Cp1251.h"
#include "model/ModelCatalogue.h"
#include "model/Project.h"
#include "model/StrFormat.h"
#include "model/WorkCycleOps.h"

namespace zrx {
namespace {

using F = THeaderField;
using namespace projectfile;

// Bytes per trend record from format version 15 on; earlier files use 20-byte records with no name
// part.
constexpr size_t TrendRecordSize = 63;
constexpr size_t OldTrendRecordSize = 20;
// Internal IDs of the models that ReadControllers switches into cascade mode.
constexpr int32_t CascadeModelIds[] = {18, 20};
// A file larger than this is no project; reading it whole would only waste memory.
constexpr uintmax_t MaxProjectFileSize = 64u << 20;

// A fault in the content of a file; its text goes to the user as it is.
class EProjectFormat : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Corrupt(const std::string& what) { return "Данные повреждены - " + what; }

// Header fields that hold section offsets: a block without a stored length ends where the
// next section begins.
constexpr F OffsetFields[] = {
    F::Controllers,   F::Directions,    F::MainPhases,     F::Call1Phases,    F::WorkCycles,
    F::DayPlans,      F::WeekPlans,     F::YearPlan,       F::SchemeBackground, F::SchemeObjects,
    F::SpecialPhases, F::PhaseNumbers,  F::Call2Phases,    F::AltTransitions, F::MainStepFlags,
    F::Call1StepFlags, F::Call2StepFlags, F::Dmq,          F::ExtendedCycles, F::Adaptive,
    F::LedLight,      F::SmartSignals,
};

// "Trimmed, and every run of blanks and line breaks reduced to its first character."
std::string TidyCycleName(const std::string& name) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::string out;
  // Example: "  Night \n\n cycle " collapses to " Night cycle " and is then trimmed to "Night
  // cycle". A run that starts with a line break keeps only that break, so "A\r\nB" becomes "A\rB".
  bool inRun = false;
  for (char c : name) {
    if (blank(c)) {
      if (!inRun) out += c;
      inRun = true;
    } else {
      out += c;
      inRun = false;
    }
  }
  const auto first = std::find_if_not(out.begin(), out.end(), blank);
  const auto last = std::find_if_not(out.rbegin(), out.rend(), blank).base();
  // A name made only of blanks leaves first equal to last, which gives an empty name.
  return first < last ? std::string(first, last) : std::string();
}

// The 41-byte name field: the 1251 text up to its first zero byte.
std::string ReadName(ByteReader& r) {
  // The whole 41-byte field is consumed even when the text ends early, so the reader lands on the
  // next value.
  const auto field = r.Bytes(NameFieldSize);
  const auto end = std::find(field.begin(), field.end(), 0);
  return Cp1251ToUtf8(std::string(field.begin(), end));
}

// Minutes of the time part of a day fraction, decoded as date-time values are: to the
// millisecond, then whole minutes.
int MinutesOfDayFraction(double value) {
  // Only the fraction counts, so 0.5 and 1.5 both give 720 minutes (43,200,000 ms / 60,000).
  const double frac = std::fabs(value - std::trunc(value));
  const auto ms = static_cast<int64_t>(std::llround(frac * 86400000.0));
  // The modulo folds a fraction that rounds up to a whole day back to 0. Example: 0.9999999999
  // rounds to 86,400,000 ms, which is 1440 minutes and becomes 0.
  return static_cast<int>((ms / 60000) % 1440);
}

// Reads one project in Read's fixed order. Each step seeks to the offset its header field gives,
// so the order of sections in the file does not matter. The order of the steps does matter,
// because later steps resolve stored indices against objects that earlier steps created:
// controllers, then directions, phases, cycles, day plans, week plans and the year plan.
// nextNumbers_ and storedNumbers_ carry phase references from the phase reads to the later steps.
class TReader {
 public:
  // body_ drops the two CRC bytes, so no section can be read from them. LoadProject builds a
  // reader only after ProbeProjectFile has accepted the CRC trailer.
  TReader(TProject& project, std::span<const uint8_t> data, const TProjectHeader& header,
          const TProjectLoadContext& context, TProjectLoadReport& report)
      : project_(project),
        stores_(project.Phases()),
        body_(data.first(data.size() - 2)),
        r_(body_),
        h_(header),
        context_(context),
        report_(report),
        version_(header.FormatVersion()),
        headerSize_(header.HeaderSize()) {}

  void Read();

 private:
  void SeekTo(F field) {
    const int32_t offset = h_.Signed(field);
    // A negative offset throws EReadError, which LoadProject reports as data ending too early.
    if (offset < 0) throw EReadError("Offset out of data");
    r_.Seek(static_cast<size_t>(offset));
  }
  // A section counts as present only for a strictly positive offset; zero is treated as absent.
  bool Positive(F field) const { return h_.Signed(field) > 0; }

  void AskOutputFix();
  void ReadControllers();
  void ReadDirections();
  TControllerOutput* StoredOutput(uint8_t controller, uint8_t output) const;
  void ReadPhaseList(TPhaseList& list, bool callList);
  void ReadPhaseRecord(TPhase& phase, bool special);
  TTrend* StoredTrend(uint8_t direction, uint8_t trend) const;
  void ReadCycles();
  TCycle* StoredCycle(uint8_t code) const;
  void ReadDayPlans();
  void ReadWeekPlans();
  void ReadYearPlan();
  void ReadSchemeBlocks();
  void AttachStoredCallDirections();
  void ApplyOptions();
  void ReadSpecialPhases();
  void ReadPhaseNumbers();
  void TakeStoredNumbers();
  void ResolveNextPhases();
  void ReadAltTransitions();
  void ReadStepFlags(F field, TPhaseList& list);
  void ReadDmq();
  void ApplyPhaseTypes();
  void DropUnusableCallPhases();
  void ReadExtendedCycles();
  void ReadAdaptive();
  void ReadLedLight();
  void ReadSmartSignals();

  TProject& project_;
  TPhaseStg& stores_;
  std::span<const uint8_t> body_;  // the file without its CRC
  ByteReader r_;
  const TProjectHeader& h_;
  const TProjectLoadContext& context_;
  TProjectLoadReport& report_;
  const uint8_t version_;
  const uint32_t headerSize_;
  // Set once by AskOutputFix and read by StoredOutput for every direction slot.
  bool fixOutputs_ = false;
  // True when the first controller's record asks for lamp heating; ApplyOptions turns it into
  // poLampHeating.
  bool lampHeating_ = false;
  // The stored NextPhase number of each phase that has one (resolved once all are numbered).
  std::vector<std::pair<TPhase*, uint8_t>> nextNumbers_;
  // Each phase by the number the file gave it, taken before the numbers may be normalised:
  // the items of explicit cycles name their phases by these. None for a dropped phase.
  std::map<uint8_t, TPhase*> storedNumbers_;
};

void TReader::Read() {
  // Asked before the project is cleared, so the question uses the header's name and StoredOutput
  // knows from the first direction on whether to remap.
  AskOutputFix();

  // Options start at zero here; ApplyOptions sets the stored option word later.
  project_.Clear();
  project_.SetProjectOptions(0);
  project_.SetProjectName(Cp1251ToUtf8(h_.Name));
  project_.SetSystemID(static_cast<uint8_t>(h_.Get(F::SystemID)));

  // Every change below would recompute all transitions; they are computed once at the end.
  stores_.BeginUpdate();
  // On a failure the lock is released without letting a recomputation of a half-read
  // project throw from a destructor; the caller clears the project anyway.
  struct TUpdateLock {
    TPhaseStg& s;
    bool released = false;
    void Release() {
      released = true;
      s.EndUpdate();
    }
    // Runs only when a step throws; swallowing a second exception keeps the original error for
    // LoadProject.
    ~TUpdateLock() {
      if (released) return;
      try {
        s.EndUpdate();
      } catch (...) {
      }
    }
  } lock{stores_};

  // Controllers come before directions, because direction slots bind to controller outputs by
  // index.
  ReadControllers();
  ReadDirections();
  SeekTo(F::MainPhases);
  ReadPhaseList(stores_.MainPhases(), false);
  SeekTo(F::Call1Phases);
  ReadPhaseList(stores_.Call1Phases(), true);
  // Call sequence 2 exists only in headers longer than 120 bytes; the header size gates several
  // later sections in the same way.
  if (headerSize_ > 120) {
    SeekTo(F::Call2Phases);
    ReadPhaseList(stores_.Call2Phases(), true);
  }
  stores_.Changed();

  // Cycles need the main phase count for their durations, day plans name cycles by index, week
  // plans name day plans and the year plan names week plans, so this order is fixed.
  ReadCycles();
  ReadDayPlans();
  ReadWeekPlans();
  ReadYearPlan();
  ReadSchemeBlocks();
  if (headerSize_ > 120) AttachStoredCallDirections();
  ApplyOptions();
  // Special phases and stored numbers exist from header size 109 on. TakeStoredNumbers must follow
  // them to see the file's numbers, and ResolveNextPhases runs only after every list is read and
  // numbered.
  if (headerSize_ > 108) {
    ReadSpecialPhases();
    ReadPhaseNumbers();
  }
  TakeStoredNumbers();
  ResolveNextPhases();
  if (headerSize_ > 124) ReadAltTransitions();
  if (headerSize_ > 128) ReadStepFlags(F::MainStepFlags, stores_.MainPhases());
  if (headerSize_ > 136) {
    ReadStepFlags(F::Call1StepFlags, stores_.Call1Phases());
    ReadStepFlags(F::Call2StepFlags, stores_.Call2Phases());
  }
  if (Positive(F::Dmq)) ReadDmq();
  // Phase types are assigned by number, so this runs after the numbers are read and before
  // normalisation may change them.
  ApplyPhaseTypes();
  stores_.AttachCallDirections();
  // Dropping follows AttachCallDirections, so a list loses its phases only when neither the header
  // index nor that step gave it a direction.
  DropUnusableCallPhases();
  // Normalising after the drop means the removed call phases leave no gaps in the numbering.
  if (!stores_.NumbersAreNormal()) {
    stores_.NormalizeNumbers();
    report_.Warnings.emplace_back(PhaseNumbersNormalizedText);
  }
  stores_.UpdateCallLists();
  if (project_.HasOption(poExtendedYearPlan)) {
    if (Positive(F::ExtendedCycles)) {
      ReadExtendedCycles();
    } else {
      // The option without the cycles' own section (an old header has no place for it):
      // the ordinary cycles become explicit ones behind a reserve cycle, as switching the
      // option on in the editor does, rather than staying empty.
      ToExtendedForm(project_);
      RebuildReserve(project_);
    }
  }
  // Each later section is gated both by the format version that introduced it and by its offset.
  // The LED and smart-signal sections also need their option, so a stored section is ignored when
  // its option is off.
  if (version_ > 7 && Positive(F::Adaptive)) ReadAdaptive();
  if (version_ > 11 && project_.HasOption(poLedLight) && Positive(F::LedLight)) ReadLedLight();
  if (version_ > 13 && project_.HasOption(poSmartLights) && Positive(F::SmartSignals)) ReadSmartSignals();

  stores_.RecalcUsedNumbers();
  // Release recomputes all transitions once, here, and lets any exception reach LoadProject,
  // unlike the destructor path.
  lock.Release();
  // A fresh load counts as unmodified. The reminder about outputs is the last warning.
  project_.SetModified(false);
  if (fixOutputs_) report_.Warnings.push_back(CheckOutputsWarning);
}

void TReader::AskOutputFix() {
  // Only headers up to 108 bytes use the old output numbering. NoAskAboutFix takes precedence over
  // the callback; with neither, fixOutputs_ stays false and outputs are bound as stored.
  if (headerSize_ > OldOutputTableHeaderSize) return;
  if (context_.NoAskAboutFix)
    fixOutputs_ = true;
  else if (context_.AskFixOutputs)
    fixOutputs_ = context_.AskFixOutputs(StrFormat(FixOutputsQuestion, Cp1251ToUtf8(h_.Name).c_str()));
  report_.OutputsFixed = fixOutputs_;
}

void TReader::ReadControllers() {
  SeekTo(F::Controllers);
  // Each record is a 32-bit internal ID and one byte whose zero means lamp heating; only the first
  // controller's byte is kept.
  const uint8_t count = r_.U8();
  for (int i = 0; i < count; ++i) {
    const int32_t id = r_.I32();
    const uint8_t noLampHeating = r_.U8();
    const TZRXModel* model = context_.Catalogue ? context_.Catalogue->FindByInternalID(id) : nullptr;
    // An ID missing from the catalogue, or a missing catalogue, fails the whole load, because
    // outputs cannot be bound without the model.
    if (!model) throw EProjectFormat(StrFormat("Отсутствует библиотека CML для модели контроллера internalID=%d.", id));
    TController* controller = project_.AddController(*model);
    if (std::find(std::begin(CascadeModelIds), std::end(CascadeModelIds), id) != std::end(CascadeModelIds))
      controller->SetCascadeMode(true);
    if (i == 0) lampHeating_ = noLampHeating == 0;
  }
  // Cascade names follow the first controller only.
  if (const TController* first = project_.FirstController(); first && first->CascadeMode())
    project_.ApplyCascadeNames(first->Model());
}

TControllerOutput* TReader::StoredOutput(uint8_t controller, uint8_t output) const {
  // An unknown controller or output gives null, and the caller leaves that slot unbound instead of
  // failing the load.
  if (controller >= project_.Controllers().Count()) return nullptr;
  const TController* c = project_.Controllers()[controller];
  if (fixOutputs_) {
    // A nullopt from RemapOldOutput leaves the index as stored. NoOutput (255) is then checked
    // against the output count like any other index.
    if (const auto remapped = RemapOldOutput(c->Model().InternalID, output)) output = *remapped;
  }
  return output < c->Outputs().Count() ? c->Output(output) : nullptr;
}

void TReader::ReadDirections() {
  SeekTo(F::Directions);
  const uint8_t count = r_.U8();
  const size_t recordSize = version_ > 14 ? TrendRecordSize : OldTrendRecordSize;
  for (int d = 0; d < count; ++d) {
    const uint8_t kind = r_.U8();
    // An unknown kind fails the load before any group is created.
    if (kind >= TrendKindCount) throw EProjectFormat(Corrupt(StrFormat("неизвестный вид направления %d.", kind)));
    project_.AddTrendGroup(kind, false);
    TTrendGroup* group = project_.TrendGroups().Last();
    // Each slot is a controller index and an output index, bound on the group's first trend.
    for (int slot = 0; slot < SlotCount; ++slot) {
      const uint8_t controller = r_.U8();
      const uint8_t output = r_.U8();
      if (TControllerOutput* out = StoredOutput(controller, output)) group->SetOutput(group->FirstTrend(), slot, out);
    }
    // Lamp monitoring follows the bound outputs until a trend record says more.
    for (TTrend* t : group->Trends()) {
      t->SetRedControl(t->RedControl());
      t->SetGreenControl(t->GreenControl());
    }
    // The trend count comes from the file. Records beyond the group's own trends are still
    // consumed, which keeps the reader aligned.
    const uint8_t trends = r_.U8();
    for (int t = 0; t < trends; ++t) {
      // Each record gets its own reader, so the outer reader always advances by the full record
      // size, however much of the record is used.
      ByteReader rec(r_.Bytes(recordSize));
      TTrend* trend = t < group->TrendCount() ? group->ListedTrend(t) : nullptr;
      if (!trend) continue;
      // Layout: 12 transitional moments, the red and green monitor flags, then, in 63-byte records
      // only, 6 skipped bytes, a 16-bit name length and the 41-byte name field (12+1+1+6+2+41 =
      // 63).
      const auto moments = rec.Bytes(12);
      trend->SetRedControl(rec.U8() != 0);
      trend->SetGreenControl(rec.U8() != 0);
      for (int s = 0; s < TpromCount; ++s) trend->SetTProm(s, moments[static_cast<size_t>(s)]);
      if (recordSize == TrendRecordSize) {
        rec.Skip(6);
        const uint16_t length = rec.U16();
        const auto field = rec.Bytes(NameFieldSize);
        // A zero length keeps the trend's default name. Otherwise the text ends at the stored
        // length or at the first zero byte, whichever comes first.
        if (length != 0) {
          const auto bytes = field.first(std::min<size_t>(length, NameFieldSize));
          trend->SetName(Cp1251ToUtf8(std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0))));
        }
      }
    }
  }
}

TTrend* TReader::StoredTrend(uint8_t direction, uint8_t trend) const {
  // An out-of-range direction or trend index gives null, and callers skip that entry.
  if (direction >= project_.TrendGroups().Count()) return nullptr;
  const TTrendGroup* group = project_.TrendGroups()[direction];
  return trend < group->TrendCount() ? group->ListedTrend(trend) : nullptr;
}

void TReader::ReadPhaseRecord(TPhase& phase, bool special) {
  // Record layout: Tmin, the entry count, the next-phase number (from version 10, or from version
  // 5 for special phases), then per entry a direction, a trend and, from version 10, a state.
  phase.SetTmin(r_.U8());
  const uint8_t entries = r_.U8();
  const bool hasNext = version_ > 9 || (special && version_ >= 5);
  // The number is resolved later in ResolveNextPhases, once every phase has its number.
  if (hasNext) nextNumbers_.emplace_back(&phase, r_.U8());
  const bool shortEntries = version_ <= 9;
  for (int i = 0; i < entries; ++i) {
    const uint8_t direction = r_.U8();
    const uint8_t index = r_.U8();
    TTrend* trend = StoredTrend(direction, index);
    if (shortEntries) {
      // Old files list only the trends that are green; blinking kinds blink.
      if (trend) phase.SetState(trend, trend->Kind() == 2 || trend->Kind() == 9 ? psGreenBlink : psGreen);
      continue;
    }
    const uint8_t state = r_.U8();
    // The state is checked even when the trend is unknown, so a bad state byte always fails the
    // load.
    if (state >= PhaseStateCount)
      throw EProjectFormat(Corrupt(StrFormat("неверное состояние направления %d в фазе.", state)));
    if (trend) phase.SetState(trend, state);
  }
}

void TReader::ReadPhaseList(TPhaseList& list, bool callList) {
  const uint8_t count = r_.U8();
  if (callList) {
    // Inner phases go between the entry and the exit phase.
    if (list.Count() < 2) stores_.UpdateCallLists();
    for (int i = 0; i < count; ++i) ReadPhaseRecord(*list.AddPhase(1 + i), false);
    return;
  }
  if (count == 0) return;  // the store keeps its one main phase
  // The list is cleared only for a nonzero count. Each appended phase tells ReadPhaseRecord
  // whether the list is the special one.
  list.Clear();
  for (int i = 0; i < count; ++i) ReadPhaseRecord(*list.AppendPhase(), list.ListKind() == plSpecial);
}

void TReader::ReadCycles() {
  SeekTo(F::WorkCycles);
  const uint8_t count = r_.U8();
  TPhaseList& main = stores_.MainPhases();
  // All cycles first and the phases brought in step once (as NewCycle does for one), then
  // the durations.
  std::vector<std::string> names(count);
  std::vector<std::vector<uint8_t>> durations(count);
  for (int c = 0; c < count; ++c) {
    names[c] = TidyCycleName(ReadName(r_));
    // Each cycle stores one duration byte per main phase, so the main phases must already be read.
    const auto bytes = r_.Bytes(static_cast<size_t>(main.Count()));
    durations[c].assign(bytes.begin(), bytes.end());
  }
  if (count == 0) return;
  // Creating every cycle before WorkCyclesChanged lets the phases grow their duration slots once.
  // SetDuration then fills cycle c for phase p.
  for (int c = 0; c < count; ++c) project_.WorkCycles().List().New<TProgram>(names[c]);
  stores_.WorkCyclesChanged();
  for (int c = 0; c < count; ++c)
    for (int p = 0; p < main.Count(); ++p) main[p]->SetDuration(c, durations[c][static_cast<size_t>(p)]);
}

TCycle* TReader::StoredCycle(uint8_t code) const {
  TWorkCycles& cycles = project_.WorkCycles();
  // Codes 255 and 254 name the yellow-blink and off cycles. Any other code is a zero-based cycle
  // index, shown one-based in the error text.
  if (code == YellowBlinkCycleCode) return cycles.YellowBlinkCycle();
  if (code == OffCycleCode) return cycles.OffCycle();
  if (TProgram* cycle = cycles.CycleByIndex(code)) return cycle;
  throw EProjectFormat(Corrupt(StrFormat("суточный план ссылается на отсутствующий цикл %d.", code + 1)));
}

void TReader::ReadDayPlans() {
  SeekTo(F::DayPlans);
  TPlans& plans = project_.Plans();
  const uint8_t count = r_.U8();
  for (int i = 0; i < count; ++i) {
    // Plans already hold one day plan with one item. The first stored plan and its first item
    // overwrite them, and later ones are appended.
    TDayPlan* plan = i == 0 ? plans.DayPlans().First() : plans.NewDayPlan();
    plan->SetName(ReadName(r_));
    const uint8_t items = r_.U8();
    for (int k = 0; k < items; ++k) {
      const double value = r_.F64();
      const uint8_t code = r_.U8();
      // Times are day fractions in [0, 2): below 1 the time is absolute, from 1 on relative, with
      // the same minute decoding. Example: 1.25 is relative 360 minutes.
      if (!std::isfinite(value) || value < 0 || value >= 2.0)
        throw EProjectFormat(Corrupt("неверное время в суточном плане «" + plan->Name() + "»."));
      const int minutes = MinutesOfDayFraction(value);
      const bool absolute = value < 1.0;
      TCycle* cycle = StoredCycle(code);
      if (k == 0) {
        TDayPlanItem* first = plan->Item(0);
        first->SetTime(minutes);
        first->SetCycle(cycle);
        first->SetAbsolute(absolute);
      } else if (!plan->Append(minutes, cycle, absolute)) {
        throw EProjectFormat(Corrupt("нарушен порядок времени в суточном плане «" + plan->Name() + "»."));
      }
    }
  }
}

void TReader::ReadWeekPlans() {
  SeekTo(F::WeekPlans);
  TPlans& plans = project_.Plans();
  const uint8_t count = r_.U8();
  for (int i = 0; i < count; ++i) {
    TWeekPlan* plan = i == 0 ? plans.WeekPlans().First() : plans.NewWeekPlan();
    plan->SetName(ReadName(r_));
    const uint8_t items = r_.U8();
    for (int k = 0; k < items; ++k) {
      const uint8_t weekday = r_.U8();
      const uint8_t index = r_.U8();
      // Items give a weekday from 0 to 6 and a day plan by index, and both are checked before use.
      TDayPlan* day = index < plans.DayPlans().Count() ? plans.DayPlans()[index] : nullptr;
      if (!day || weekday > 6)
        throw EProjectFormat(Corrupt("неверный пункт недельного плана «" + plan->Name() + "»."));
      if (k == 0) {
        plan->Item(0)->SetWeekday(weekday);
        plan->Item(0)->SetDayPlan(day);
      } else if (!plan->Append(weekday, day)) {
        throw EProjectFormat(Corrupt("нарушен порядок дней в недельном плане «" + plan->Name() + "»."));
      }
    }
  }
}

void TReader::ReadYearPlan() {
  SeekTo(F::YearPlan);
  TPlans& plans = project_.Plans();
  TYearPlan& year = plans.YearPlan();
  const uint8_t items = r_.U8();
  for (int k = 0; k < items; ++k) {
    const double value = r_.F64();
    const uint8_t index = r_.U8();
    TWeekPlan* week = index < plans.WeekPlans().Count() ? plans.WeekPlans()[index] : nullptr;
    // Dates are date values truncated to whole days and are accepted from YearStart to the end of
    // the YearEnd day.
    if (!std::isfinite(value) || value < YearStart || value >= YearEnd + 1.0 || !week)
      throw EProjectFormat(Corrupt("неверный пункт годового плана."));
    // A fractional date keeps only its day.
    const int date = static_cast<int>(value);
    if (k == 0) {
      year.Item(0)->SetDate(date);
      year.Item(0)->SetWeekPlan(week);
    } else if (!year.Append(date, week)) {
      throw EProjectFormat(Corrupt("нарушен порядок дат в годовом плане."));
    }
  }
}

void TReader::ReadSchemeBlocks() {
  TScheme& scheme = project_.Scheme();
  // The background exists from header size 94 on and carries its own byte size.
  if (headerSize_ > 93 && h_.Get(F::SchemeBackgroundSize) > 0) {
    SeekTo(F::SchemeBackground);
    const auto bytes = r_.Bytes(h_.Get(F::SchemeBackgroundSize));
    scheme.SetBackground(MakeSchemeBackground({bytes.begin(), bytes.end()}));
  }
  if (headerSize_ > 97 && Positive(F::SchemeObjects)) {
    // The objects block carries no length: it runs up to the next section.
    const size_t start = static_cast<size_t>(h_.Signed(F::SchemeObjects));
    size_t end = body_.size();
    for (F f : OffsetFields) {
      const int32_t offset = h_.Signed(f);
      if (offset > 0 && static_cast<size_t>(offset) > start) end = std::min(end, static_cast<size_t>(offset));
    }
    r_.Seek(start);
    const auto block = r_.Bytes(end >= start ? end - start : 0);
    try {
      const TSchemeReadResult read = ReadSchemeObjects(block, scheme);
      for (const int64_t count : read.RefusedTrajectories)
        report_.Warnings.push_back(StrFormat("Схема: пропущена траектория из %lld точек (допускается не более %d).",
                                             static_cast<long long>(count), TqzArrowPoints::MaxPoints));
    } catch (const ESchemeFormat& e) {
      // Scheme format faults become project format faults, so their text reaches the user
      // unchanged.
      throw EProjectFormat(e.what());
    }
  }
}

void TReader::AttachStoredCallDirections() {
  const auto attach = [&](F field, TPhaseList& list) {
    // The header holds each call sequence's direction index. An index outside the list, or one
    // naming a non-call direction, leaves the list without a direction.
    const int32_t index = h_.Signed(field);
    if (index < 0 || index >= project_.TrendGroups().Count()) return;
    TTrendGroup* direction = project_.TrendGroups()[index];
    if (direction->GetKindIndex() == DirectionKindIndex<TCall>()) list.SetCall(direction);
  };
  attach(F::Call1Direction, stores_.Call1Phases());
  attach(F::Call2Direction, stores_.Call2Phases());
}

void TReader::ApplyOptions() {
  uint16_t options = project_.ProjectOptions();
  // Headers of 101 bytes and more carry the option word and the all-red duration; smaller ones
  // keep the zero options set in Read.
  if (headerSize_ > 100) {
    options = OptionsFromHeader(static_cast<uint16_t>(h_.Get(F::Options)));
    project_.SetAllRedDuration(static_cast<uint8_t>(h_.Get(F::AllRedDuration)));
  }
  // The first controller's record says the same for files without an option word.
  if (lampHeating_) options |= poLampHeating;
  project_.SetProjectOptions(options);
}

void TReader::ReadSpecialPhases() {
  SeekTo(F::SpecialPhases);
  TPhaseList& special = stores_.SpecialPhases();
  const uint8_t count = r_.U8();
  special.Clear();
  for (int i = 0; i < count; ++i) ReadPhaseRecord(*special.AppendPhase(), true);
  // Any stored special phase turns on both transition calculation and special phases.
  if (count > 0) {
    project_.SetOption(poCalcTransitions, true);
    project_.SetOption(poSpecialPhases, true);
  }
}

void TReader::ReadPhaseNumbers() {
  SeekTo(F::PhaseNumbers);
  // Numbers are stored in one run: all main phases, then the inner phases of call sequences 1 and
  // 2 (entry and exit excluded), then the special phases. Surplus numbers are read and ignored.
  std::vector<TPhase*> order;
  for (TPhase* p : stores_.MainPhases()) order.push_back(p);
  for (TPhaseList* list : {&stores_.Call1Phases(), &stores_.Call2Phases()})
    for (int i = 1; i + 1 < list->Count(); ++i) order.push_back((*list)[i]);
  for (TPhase* p : stores_.SpecialPhases()) order.push_back(p);
  const uint8_t count = r_.U8();
  for (size_t i = 0; i < count; ++i) {
    const uint8_t number = r_.U8();
    // A number no phase may carry is left to the normalisation below.
    if (i < order.size() && number >= 1 && number <= TPhaseStg::OverflowNumber) order[i]->SetNumber(number);
  }
}

// Zero means unnumbered and is skipped; try_emplace keeps the first phase found for a repeated
// number.
void TReader::TakeStoredNumbers() {
  // In the order PhaseByNumber searches, so that a number given twice means the same phase.
  for (const TPhaseList* list :
       {&stores_.MainPhases(), &stores_.SpecialPhases(), &stores_.Call1Phases(), &stores_.Call2Phases()})
    for (TPhase* phase : *list)
      if (phase->Number() != 0) storedNumbers_.try_emplace(phase->Number(), phase);
}

void TReader::ResolveNextPhases() {
  for (auto [phase, number] : nextNumbers_) {
    // A successor code points the phase at the all-red start phase and keeps the code. Any other
    // number goes through NextPhaseByNumber.
    if (TPhase::IsSuccessorCode(number)) {
      phase->SetNextPhase(stores_.AllRedStartPhase());
      phase->SetSuccessorCode(number);
    } else {
      phase->SetNextPhase(stores_.NextPhaseByNumber(number));
    }
  }
}

void TReader::ReadAltTransitions() {
  // A negative offset means the file has no such section, which is not an error here.
  if (h_.Signed(F::AltTransitions) < 0) return;
  SeekTo(F::AltTransitions);
  const uint8_t directions = r_.U8();
  for (int d = 0; d < directions; ++d) {
    const uint8_t trends = r_.U8();
    for (int t = 0; t < trends; ++t) {
      const auto moments = r_.Bytes(12);
      // Entries are addressed by their position in the section, so they are consumed even for
      // trends the project lacks.
      if (TTrend* trend = StoredTrend(static_cast<uint8_t>(d), static_cast<uint8_t>(t)))
        for (int s = 0; s < TpromCount; ++s) trend->SetAltTProm(s, moments[static_cast<size_t>(s)]);
    }
  }
}

void TReader::ReadStepFlags(F field, TPhaseList& list) {
  SeekTo(field);
  const uint8_t count = r_.U8();
  std::vector<uint32_t> flags(count);
  // All flags are read before the check. A count that differs from the list's phase count discards
  // every flag and leaves the phases as they are.
  for (auto& f : flags) f = r_.U32();
  if (count != list.Count()) return;
  for (int i = 0; i < count; ++i) list[i]->SetStepFlags(flags[static_cast<size_t>(i)]);
}

void TReader::ReadDmq() {
  const TController* first = project_.FirstController();
  // Only a controller of the KVQ family has the module; a section without one means nothing.
  if (!first || !IsDmqModelId(first->Model().InternalID)) return;
  SeekTo(F::Dmq);
  const std::string error =
      ReadDmqSection(r_, project_.DmqSettings(), first->Model().InternalID, *first, &report_.Warnings);
  if (!error.empty()) throw EProjectFormat(error);
}

void TReader::ApplyPhaseTypes() {
  // Bit n of each mask types phase number n, and yellow blink wins when both bits are set.
  // Example: a yellow mask of 0x04 makes phase 2 yellow-blink.
  const uint32_t yellow = h_.Get(F::YellowBlinkPhases);
  const uint32_t off = h_.Get(F::OffPhases);
  for (int n = 1; n <= TPhaseStg::MaxPhaseNumber; ++n) {
    TPhase* phase = stores_.PhaseByNumber(n);
    if (!phase) continue;
    phase->SetPhaseType((yellow >> n) & 1 ? ptYellowBlink : (off >> n) & 1 ? ptLampsOff : ptOrdinary);
  }
}

// Phases of a call list that has no call direction cannot be saved: the file keeps call
// phases only with their direction. Left in place they would vanish on the next save and
// shift the numbers of the phases after them, so they go now, with a word to the user.
void TReader::DropUnusableCallPhases() {
  // n numbers the lists 1 and 2 for the warning text.
  int n = 0;
  for (TPhaseList* list : {&stores_.Call1Phases(), &stores_.Call2Phases()}) {
    ++n;
    if (list->Active() || list->Count() <= 2) continue;
    // Deleting from the last inner phase down keeps the lower indices valid; the entry and exit
    // phases stay.
    for (int i = list->Count() - 2; i >= 1; --i) {
      // Clearing these entries lets ReadExtendedCycles skip the dropped phases' items instead of
      // failing.
      for (auto& [number, phase] : storedNumbers_)
        if (phase == (*list)[i]) phase = nullptr;
      list->DeletePhase(i);
    }
    report_.Warnings.push_back(
        StrFormat("Фазы ТВП%d удалены: в проекте нет вызывного направления для них.", n));
  }
}

void TReader::ReadExtendedCycles() {
  SeekTo(F::ExtendedCycles);
  TWorkCycles& cycles = project_.WorkCycles();
  const uint8_t count = r_.U8();
  // There is one program per cycle read by ReadCycles, so a different count fails the load.
  if (count != cycles.Count()) throw EProjectFormat("Число программ не равно числу циклов");
  std::vector<uint32_t> offsets(count);
  for (auto& o : offsets) o = r_.U32();
  for (int c = 0; c < count; ++c) {
    // Programs are addressed by absolute body offsets and are read in index order from them.
    r_.Seek(offsets[static_cast<size_t>(c)]);
    TProgram* program = cycles.CycleByIndex(c);
    program->ClearItems();
    const uint8_t items = r_.U8();
    program->SetOffset(r_.I16());
    for (int i = 0; i < items; ++i) {
      const uint16_t duration = r_.U16();
      const uint8_t number = r_.U8();
      const auto stored = storedNumbers_.find(number);
      // A number that no phase carried in the file fails the load, naming the zero-based program
      // index.
      if (stored == storedNumbers_.end())
        throw EProjectFormat(StrFormat("Фаза №%d не найдена для программы %d.", number, c));
      // A call phase dropped above takes its items along, as deleting it in the editor does.
      if (stored->second) program->Append(stored->second, duration);
    }
  }
  // Files of version 8 and earlier, and files whose reserve is not valid, get a reserve cycle
  // inserted before it is rebuilt.
  if (!ReserveIsValid(project_) || version_ < 9) InsertReserveCycle(project_);
  RebuildReserve(project_);
}

void TReader::ReadAdaptive() {
  SeekTo(F::Adaptive);
  // The header size is passed on, and the block's warnings join the load report.
  ReadAdaptiveBlock(r_, headerSize_, project_.Adaptive(), stores_, &report_.Warnings);
}

void TReader::ReadLedLight() {
  SeekTo(F::LedLight);
  TLedLightList& list = project_.LedLight();
  // The section has no count of its own: entries are first added for the directions, then each
  // entry reads four switch bytes, nonzero meaning on.
  list.AddMissing(project_.TrendGroups());
  for (int e = 0; e < list.Count(); ++e)
    for (int i = 0; i < 4; ++i) list[e].Switch(i) = r_.U8() != 0;
}

void TReader::ReadSmartSignals() {
  SeekTo(F::SmartSignals);
  const uint8_t directions = r_.U8();
  for (int d = 0; d < directions; ++d) {
    const uint8_t trends = r_.U8();
    for (int t = 0; t < trends; ++t) {
      // Each trend record is 8 bytes, an enable byte followed by one byte per slot, and it is
      // consumed even when the trend is unknown.
      const auto bytes = r_.Bytes(8);
      TTrend* trend = StoredTrend(static_cast<uint8_t>(d), static_cast<uint8_t>(t));
      if (!trend) continue;
      trend->SetSmartEnabled(bytes[0] != 0);
      for (int s = 0; s < SlotCount; ++s) trend->SetSmart(s, bytes[static_cast<size_t>(s) + 1] != 0);
    }
  }
}

}  // namespace

std::string NewerVersionText(int version) {
  return StrFormat("Версия файла - %d. Файл сохранён в более новой версии конфигуратора.", version) +
         "\r\nПоследнюю версию конфигуратора можно получить у поставщика контроллеров.";
}

TProjectProbe ProbeProjectFile(std::span<const uint8_t> data) {
  TProjectProbe probe;
  if (!CrcTrailerOk(data)) {
    probe.Error = CrcErrorText;
    return probe;
  }
  probe.Header = DecodeProjectHeader(data);
  if (!probe.Header.SignatureOk())
    probe.Error = SignatureErrorText;
  else if (probe.Header.FormatVersion() > CurrentFormatVersion)
    probe.Error = NewerVersionText(probe.Header.FormatVersion());
  return probe;
}

namespace {

// Whatever stopped a load (a damaged or newer file, a half-read one, one that cannot be read),
// the caller gets a clean project, never a half-read or the previous one.
std::string Failed(TProject& project, std::string error) {
  try {
    // A throw from Clear is swallowed so that the error text still reaches the caller.
    project.Clear();
  } catch (...) {
  }
  return error;
}

}  // namespace

std::string LoadProject(TProject& project, std::span<const uint8_t> data, const TProjectLoadContext& context,
                        TProjectLoadReport* report) {
  TProjectLoadReport local;
  TProjectLoadReport& out = report ? *report : local;
  // Any report the caller passes is reset first, so nothing from an earlier load survives.
  out = TProjectLoadReport{};
  const TProjectProbe probe = ProbeProjectFile(data);
  // The version is reported even when the probe fails, for example for a file from a newer
  // configurator.
  out.FormatVersion = probe.Header.FormatVersion();
  if (!probe.Error.empty()) return Failed(project, probe.Error);

  std::string error;
  try {
    TReader(project, data, probe.Header, context, out).Read();
    return {};
  } catch (const EReadError&) {
    // EReadError is caught first and reported as data ending earlier than the file says.
    error = Corrupt("данные обрываются раньше, чем указано в файле.");
  } catch (const std::exception& e) {
    // An exception with an empty text falls back to the unknown-error text.
    error = *e.what() ? e.what() : UnknownErrorText;
  } catch (...) {
    error = UnknownErrorText;
  }
  // Warnings are cleared on failure, so a half-read project's warnings are never shown.
  out.Warnings.clear();
  return Failed(project, error);
}

std::string LoadProjectFile(TProject& project, const std::string& fileName, const TProjectLoadContext& context,
                            TProjectLoadReport* report) {
  if (report) *report = TProjectLoadReport{};
  std::error_code ec;
  // The size is checked before reading, so a file over 64 MiB is refused without being loaded.
  const auto size = std::filesystem::file_size(fileName, ec);
  if (ec) return Failed(project, "Не удалось открыть файл «" + fileName + "»: " + ec.message());
  if (size > MaxProjectFileSize) return Failed(project, "Файл «" + fileName + "» слишком велик для проекта.");
  std::ifstream in(fileName, std::ios::binary);
  std::vector<uint8_t> data(static_cast<size_t>(size));
  // A short or failed read fails the load and also clears the project.
  if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)))
    return Failed(project, "Не удалось прочитать файл «" + fileName + "».");
  return LoadProject(project, data, context, report);
}

}  // namespace zrx
