/*
 * Builds each shipped intersection template by filling a project through the project model. Each
 * builder sets the project name and adds a controller found by internal ID in the model catalogue.
 * It then adds directions and their transitional timings, creates cycles, and fills main, call or
 * special phases and day, week and year plans. Two builders finish by drawing a scheme. Build
 * wraps every builder so that, once it has run, each trend's red and green control flags are
 * passed back through their setters. ProjectTemplates pairs each wrapped builder with its file
 * name in one static list.
 */
#include "tools/templates/ProjectTemplates.h"

#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "model/ModelCatalogue.h"
#include "model/Project.h"
#include "model/WorkCycleOps.h"
#include "tools/templates/TemplateSchemes.h"

namespace zrx {
namespace {

// Trend kinds used below.
enum : int { kTransport = 0, kWalk = 1, kWalkBlink = 2, kArrow = 3, kTramLeft = 4, kLedLight = 12 };

// Throws std::runtime_error naming the internal ID when the catalogue has no such model, so a
// template whose controller model is missing fails as a whole instead of being built without a
// controller.
const TZRXModel& ModelOf(const TModelCatalogue& catalogue, int32_t id) {
  const TZRXModel* m = catalogue.FindByInternalID(id);
  if (!m) throw std::runtime_error("Нет библиотеки модели контроллера с internalID=" + std::to_string(id));
  return *m;
}

// A direction with its outputs bound automatically; the first listed trend, named.
TTrend* Direction(TProject& p, int kind, const char* name) {
  // AddTrendGroup returns an index that TrendByIndex turns into the group's first trend, and only
  // that trend is named. For the tram group the following indices are read as further trends of
  // the same group.
  TTrend* t = p.TrendByIndex(p.AddTrendGroup(kind));
  t->SetName(name);
  return t;
}

// Usual timings: vehicles blink 3 s, then 3 s of yellow, and get 2 s of red with yellow;
// pedestrians blink 3 s and wait 3 s in red; trams and arrows without blinking go over an
// advance red.
void VehicleTiming(TTrend* t) {
  t->SetTProm(tpGreenBlink, 6);
  t->SetTProm(tpYellow, 3);
  t->SetTProm(tpRedYellow, 2);
}
void WalkTiming(TTrend* t) {
  t->SetTProm(tpGreenBlink, 6);
  t->SetTProm(tpRedFwd, 3);
}
// Trams get only an advance red: no blinking green, yellow or red with yellow is set here.
void TramTiming(TTrend* t) { t->SetTProm(tpRedFwd, 4); }

// A phase of a list with the given trends green (the others red), its minimal time, and
// its duration in each cycle so far.
TPhase* Phase(TPhase* phase, uint8_t tmin, std::initializer_list<TTrend*> green,
              std::initializer_list<int> durations = {}) {
  // Only the listed trends are set to green; the phase's other trends are not touched here.
  // Durations are matched to cycles by position, so {35, 25} gives 35 s in the first cycle created
  // and 25 s in the second. The cycles must therefore exist before a phase is given durations for
  // them. An empty list leaves the durations as they were.
  phase->SetTmin(tmin);
  for (TTrend* t : green) phase->SetState(t, psGreen);
  int c = 0;
  for (int d : durations) phase->SetDuration(c++, d);
  return phase;
}

// Appends phases until the list is long enough, so asking for index 2 on a list of one phase
// appends phases 1 and 2. Phases that already exist are reused, not replaced.
TPhase* MainPhase(TProject& p, int index) {
  TPhaseList& main = p.Phases().MainPhases();
  while (main.Count() <= index) main.AppendPhase();
  return main[index];
}

// The order of Cycle calls fixes each cycle's index, which Phase durations and CycleByIndex rely
// on.
TProgram* Cycle(TProject& p, const char* name) {
  TProgram* cycle = NewCycle(p);
  cycle->SetName(name);
  return cycle;
}

// A day plan: the first item at 00:00, then items (minutes, cycle, absolute).
TDayPlan* DayPlan(TProject& p, TDayPlan* plan, const char* name, TCycle* first,
                  std::initializer_list<std::tuple<int, TCycle*, bool>> items) {
  // The plan's existing item 0 is reused for the cycle at midnight. The appended items take
  // minutes since midnight, so 6 * 60 = 360 is 06:00, and the absolute flag is passed through as
  // given.
  plan->SetName(name);
  plan->Item(0)->SetCycle(first);
  for (const auto& [minutes, cycle, absolute] : items) plan->Append(minutes, cycle, absolute);
  return plan;
}

// ---- The templates ----

// Two phases, one vehicle and one pedestrian direction on every approach.
void TwoPhaseCrossroads(TProject& p, const TModelCatalogue& m) {
  p.SetProjectName("Перекресток: две фазы, четыре подхода");
  p.AddController(ModelOf(m, 5));
  // TwoPhaseCrossroadsScheme draws by trend index, so these eight directions must keep this order:
  // four approaches, then four crossings.
  TTrend* n = Direction(p, kTransport, "Север");
  TTrend* s = Direction(p, kTransport, "Юг");
  TTrend* w = Direction(p, kTransport, "Запад");
  TTrend* e = Direction(p, kTransport, "Восток");
  TTrend* pn = Direction(p, kWalk, "Переход север");
  TTrend* ps = Direction(p, kWalk, "Переход юг");
  TTrend* pw = Direction(p, kWalk, "Переход запад");
  TTrend* pe = Direction(p, kWalk, "Переход восток");
  for (TTrend* t : {n, s, w, e}) VehicleTiming(t);
  for (TTrend* t : {pn, ps, pw, pe}) WalkTiming(t);
  TProgram* day = Cycle(p, "Дневной");
  TProgram* evening = Cycle(p, "Вечерний");
  // Phase 0 runs 35 s in the day cycle and 25 s in the evening cycle; phase 1 runs 25 s and 20 s.
  Phase(MainPhase(p, 0), 12, {n, s, pw, pe}, {35, 25});
  Phase(MainPhase(p, 1), 10, {w, e, pn, ps}, {25, 20});
  // Yellow blinking from 00:00, then the day cycle at 360 (06:00), the evening cycle at 1260
  // (21:00) and yellow blinking again at 1380 (23:00).
  DayPlan(p, p.Plans().DayPlans().First(), "Рабочий день", p.WorkCycles().YellowBlinkCycle(),
          {{6 * 60, day, true}, {21 * 60, evening, true}, {23 * 60, p.WorkCycles().YellowBlinkCycle(), true}});
  p.Plans().WeekPlans().First()->SetName("Неделя");
  // Runs last, because the scheme's labels read names of trends that must already exist.
  TwoPhaseCrossroadsScheme(p);
}

// Four phases with left-turn arrows and a tram along the main road.
void FourPhasesArrowsTram(TProject& p, const TModelCatalogue& m) {
  p.SetProjectName("Четыре фазы: стрелки и трамвай");
  p.AddController(ModelOf(m, 8));
  TTrend* w = Direction(p, kTransport, "Запад прямо");
  TTrend* e = Direction(p, kTransport, "Восток прямо");
  TTrend* wl = Direction(p, kArrow, "Запад налево");
  TTrend* el = Direction(p, kArrow, "Восток налево");
  // The tram group's first trend index is kept so the two indices after it can be taken as well.
  // None of the three tram trends is named.
  const int tram = p.AddTrendGroup(kTramLeft);
  TTrend* tl = p.TrendByIndex(tram);
  TTrend* ts = p.TrendByIndex(tram + 1);
  TTrend* tr = p.TrendByIndex(tram + 2);
  TTrend* side = Direction(p, kTransport, "Второстепенная");
  TTrend* p1 = Direction(p, kWalk, "Переход через второстепенную");
  TTrend* p2 = Direction(p, kWalk, "Переход через главную");
  for (TTrend* t : {w, e, side}) VehicleTiming(t);
  // The left arrows get blinking green and yellow but, unlike VehicleTiming, no red with yellow.
  for (TTrend* t : {wl, el}) {
    t->SetTProm(tpGreenBlink, 6);
    t->SetTProm(tpYellow, 3);
  }
  for (TTrend* t : {tl, ts, tr}) TramTiming(t);
  for (TTrend* t : {p1, p2}) WalkTiming(t);
  // With two cycles, each phase below takes two durations; phase 0 runs 40 s in the first cycle
  // and 50 s in the second.
  Cycle(p, "Основной");
  Cycle(p, "Час пик");
  Phase(MainPhase(p, 0), 15, {w, e, ts, p1}, {40, 50});
  Phase(MainPhase(p, 1), 8, {w, wl, e, el, tl}, {15, 20});
  Phase(MainPhase(p, 2), 12, {side, tr}, {20, 20});
  Phase(MainPhase(p, 3), 10, {p2}, {15, 12});
  // The day starts in the first cycle, switches to the second at 07:00, back at 10:00, to the
  // second again at 17:00 and back at 20:00.
  DayPlan(p, p.Plans().DayPlans().First(), "Будни", p.WorkCycles().CycleByIndex(0),
          {{7 * 60, p.WorkCycles().CycleByIndex(1), true},
           {10 * 60, p.WorkCycles().CycleByIndex(0), true},
           {17 * 60, p.WorkCycles().CycleByIndex(1), true},
           {20 * 60, p.WorkCycles().CycleByIndex(0), true}});
  // Draws by trend index, so the directions above, including the tram's three consecutive trends,
  // must stay in their order.
  FourPhasesScheme(p);
}

// Pedestrian calls at two crossings, entered over an all-red phase.
void PedestrianCalls(TProject& p, const TModelCatalogue& m) {
  p.SetProjectName("Вызывные переходы ТВП1 и ТВП2");
  // The quick-call option is set before the controller and directions are added.
  p.SetOption(poQuickCall, true);
  p.AddController(ModelOf(m, 5));
  TTrend* main = Direction(p, kTransport, "Главная");
  TTrend* side = Direction(p, kTransport, "Второстепенная");
  TTrend* walk1 = Direction(p, kWalkBlink, "Переход 1");
  TTrend* walk2 = Direction(p, kWalkBlink, "Переход 2");
  for (TTrend* t : {main, side}) VehicleTiming(t);
  for (TTrend* t : {walk1, walk2}) WalkTiming(t);
  Cycle(p, "Основной");
  Phase(MainPhase(p, 0), 20, {main}, {40});
  Phase(MainPhase(p, 1), 10, {side}, {20});
  TPhaseStg& s = p.Phases();
  // Each call list is enabled before phases are added to it. Call phases are given no durations.
  s.Call1Phases().SetCallEnabled(true);
  Phase(s.Call1Phases().AddPhase(1), 12, {walk1});
  s.Call2Phases().SetCallEnabled(true);
  Phase(s.Call2Phases().AddPhase(1), 12, {walk2});
  // Call 2 gets a second phase with both crossings green after the one with crossing 2 alone.
  Phase(s.Call2Phases().AddPhase(2), 8, {walk1, walk2});
  DayPlan(p, p.Plans().DayPlans().First(), "Сутки", p.WorkCycles().CycleByIndex(0), {});
}

// Special phases for emergency passage, with universal transitional intervals.
void SpecialPhases(TProject& p, const TModelCatalogue& m) {
  p.SetProjectName("Спецфазы и универсальные промтакты");
  // Sets three options at once, combined as bit flags.
  p.SetProjectOptions(poSeasonTimeOff | poCalcTransitions | poSpecialPhases);
  p.AddController(ModelOf(m, 7));
  TTrend* a = Direction(p, kTransport, "Главная");
  TTrend* b = Direction(p, kTransport, "Второстепенная");
  TTrend* c = Direction(p, kArrow, "Поворот налево");
  TTrend* walk = Direction(p, kWalk, "Переход");
  for (TTrend* t : {a, b}) {
    VehicleTiming(t);
    // Out of order the intervals are shorter: no blinking, yellow only.
    t->SetAltTProm(tpYellow, 3);
    t->SetAltTProm(tpRedYellow, 2);
  }
  // The arrow gets only a yellow alternative interval, with no red with yellow.
  c->SetTProm(tpGreenBlink, 6);
  c->SetTProm(tpYellow, 3);
  c->SetAltTProm(tpYellow, 3);
  WalkTiming(walk);
  walk->SetAltTProm(tpRedFwd, 3);
  Cycle(p, "Основной");
  // f1 is kept because both special phases name it as their next phase.
  TPhase* f1 = Phase(MainPhase(p, 0), 15, {a, walk}, {35});
  Phase(MainPhase(p, 1), 8, {a, c}, {15});
  Phase(MainPhase(p, 2), 12, {b}, {25});
  TPhaseList& special = p.Phases().SpecialPhases();
  // Phase returns the phase it filled, so the next phase can be set on the same line.
  Phase(special.AppendPhase(), 20, {a})->SetNextPhase(f1);
  Phase(special.AppendPhase(), 20, {b})->SetNextPhase(f1);
  DayPlan(p, p.Plans().DayPlans().First(), "Сутки", p.WorkCycles().CycleByIndex(0), {});
}

// Cycles as explicit phase sequences with offsets.
void ExtendedYearPlan(TProject& p, const TModelCatalogue& m) {
  p.SetProjectName("Расширенный годовой план");
  p.AddController(ModelOf(m, 8));
  TTrend* a = Direction(p, kTransport, "Главная");
  TTrend* b = Direction(p, kTransport, "Второстепенная");
  TTrend* l = Direction(p, kArrow, "Налево с главной");
  TTrend* walk = Direction(p, kWalk, "Переход");
  for (TTrend* t : {a, b}) VehicleTiming(t);
  l->SetTProm(tpGreenBlink, 6);
  l->SetTProm(tpYellow, 3);
  WalkTiming(walk);
  // These phases get no durations: the cycles below are rewritten as explicit sequences, so phases
  // can be created before the cycles.
  TPhase* f1 = Phase(MainPhase(p, 0), 15, {a, walk});
  TPhase* f2 = Phase(MainPhase(p, 1), 8, {a, l});
  TPhase* f3 = Phase(MainPhase(p, 2), 12, {b});
  Cycle(p, "Утро");
  Cycle(p, "Вечер");
  ToExtendedForm(p);  // the reserve cycle comes first
  // Because the reserve cycle takes index 0, the morning cycle made above is at index 1 and the
  // evening cycle at index 2.
  TProgram* morning = p.WorkCycles().CycleByIndex(1);
  // Cleared first so the cycle holds only the appended sequence: 45 + 20 + 15 = 80 s.
  morning->ClearItems();
  morning->Append(f1, 45);
  morning->Append(f2, 20);
  morning->Append(f3, 15);
  TProgram* evening = p.WorkCycles().CycleByIndex(2);
  evening->ClearItems();
  // Offset 12, then f1 30, f3 25, f2 10 and f3 12, 77 s in all. One phase may appear twice in a
  // sequence.
  evening->SetOffset(12);
  evening->Append(f1, 30);
  evening->Append(f3, 25);
  evening->Append(f2, 10);
  evening->Append(f3, 12);
  // The reserve cycle runs from 00:00, the morning cycle from 06:30 (390 min) and the evening
  // cycle from 16:00 (960 min), then the reserve again from 22:00.
  DayPlan(p, p.Plans().DayPlans().First(), "Будни", p.WorkCycles().CycleByIndex(0),
          {{6 * 60 + 30, morning, true}, {16 * 60, evening, true}, {22 * 60, p.WorkCycles().CycleByIndex(0), true}});
}

// A KVQ controller with its DMQ lamp blocks.
void KvqWithDmq(TProject& p, const TModelCatalogue& m) {
  p.SetProjectName("KVQ-2Д с блоками DMQ");
  // The controller pointer is kept to bind controller outputs to the DMQ blocks below.
  TController* c = p.AddController(ModelOf(m, 16));
  TTrend* a = Direction(p, kTransport, "Главная");
  TTrend* b = Direction(p, kTransport, "Второстепенная");
  TTrend* wa = Direction(p, kWalk, "Переход через главную");
  TTrend* wb = Direction(p, kWalk, "Переход через второстепенную");
  for (TTrend* t : {a, b}) VehicleTiming(t);
  for (TTrend* t : {wa, wb}) WalkTiming(t);
  Cycle(p, "Основной");
  Phase(MainPhase(p, 0), 15, {a, wb}, {30});
  Phase(MainPhase(p, 1), 12, {b, wa}, {25});
  DayPlan(p, p.Plans().DayPlans().First(), "Сутки", p.WorkCycles().CycleByIndex(0), {});

  TDMQSettings& dmq = p.DmqSettings();
  dmq.SetBlockSize(12);
  dmq.TimeZoneOffset = 180;
  dmq.SummerTimeType = 0;
  dmq.MaxBrokenBlocks = 1;
  dmq.SetCity("Казань");
  dmq.Horizon = -6;
  dmq.BrightnessDay = 100;
  dmq.BrightnessNight = 40;
  // Three blocks of six positions each: block b takes controller outputs b * 6 to b * 6 + 5, so
  // block 2 takes outputs 12 to 17, and 18 outputs are used in all.
  for (int block = 0; block < 3; ++block) {
    TDMQBlock& b12 = dmq.AddBlock();
    for (int pos = 0; pos < 6; ++pos) b12.SetOutput(pos, c->Output(block * 6 + pos));
  }
  // Blocks are addressed in the order AddBlock created them.
  dmq.Block(0).SetDimmed(0, 1);
  dmq.Block(1).SetDimmed(3, 1);
}

// A KVQ-2 controller lighting two LED-light directions beside the traffic lights; the second
// light has lost its green output, so the controller gets an empty channel for it.
void LedLights(TProject& p, const TModelCatalogue& m) {
  p.SetProjectName("Светильники на KVQ-2");
  p.AddController(ModelOf(m, 15));
  p.SetOption(poLedLight, true);
  TTrend* a = Direction(p, kTransport, "Главная");
  TTrend* b = Direction(p, kTransport, "Второстепенная");
  for (TTrend* t : {a, b}) VehicleTiming(t);
  TTrend* crossing = Direction(p, kLedLight, "Освещение перехода");
  TTrend* stop = Direction(p, kLedLight, "Освещение остановки");
  // Runs after Direction has bound the outputs, so it replaces only this one green binding.
  p.BindOutput(*stop, osGreen, nullptr);
  Cycle(p, "Основной");
  Phase(MainPhase(p, 0), 15, {a, crossing, stop}, {30});
  Phase(MainPhase(p, 1), 12, {b}, {25});
  DayPlan(p, p.Plans().DayPlans().First(), "Сутки", p.WorkCycles().CycleByIndex(0), {});
  // The options are looked up by each direction's group and dereferenced unchecked, so both
  // lookups must find an entry once poLedLight is set and the directions exist.
  TLedLightOptions& first = *p.LedLight().Find(crossing->Group());
  first.AllPhases = true;
  first.DarkOnly = true;
  TLedLightOptions& second = *p.LedLight().Find(stop->Group());
  second.InCall1 = true;
  second.InCall2 = true;
  TDMQSettings& dmq = p.DmqSettings();
  dmq.SetupForModel(12);
  dmq.SetCity("Москва");
  dmq.Latitude = 55;
  dmq.Longitude = 37;
  dmq.TimeZoneOffset = 180;
}

// Smart signal heads: each approach's heads answer to their own addresses.
void SmartLights(TProject& p, const TModelCatalogue& m) {
  p.SetProjectName("Умные светофоры");
  p.AddController(ModelOf(m, 5));
  p.SetOption(poSmartLights, true);
  TTrend* n = Direction(p, kTransport, "Север-юг");
  TTrend* w = Direction(p, kTransport, "Запад-восток");
  TTrend* pn = Direction(p, kWalk, "Переход север-юг");
  TTrend* pw = Direction(p, kWalk, "Переход запад-восток");
  TTrend* arrow = Direction(p, kArrow, "Налево");
  for (TTrend* t : {n, w}) VehicleTiming(t);
  for (TTrend* t : {pn, pw}) WalkTiming(t);
  VehicleTiming(arrow);
  // Indices 0 to 6 are each given to exactly one trend. The arrow gets none and is left out of
  // SetSmartEnabled.
  n->SetSmart(0, true);
  n->SetSmart(1, true);
  w->SetSmart(2, true);
  w->SetSmart(3, true);
  pn->SetSmart(4, true);
  pw->SetSmart(5, true);
  pw->SetSmart(6, true);
  for (TTrend* t : {n, w, pn, pw}) t->SetSmartEnabled(true);
  Cycle(p, "Основной");
  Phase(MainPhase(p, 0), 15, {n, pw}, {30});
  Phase(MainPhase(p, 1), 12, {w, pn, arrow}, {25});
  DayPlan(p, p.Plans().DayPlans().First(), "Сутки", p.WorkCycles().CycleByIndex(0), {});
}

// Two controllers of the composite model driving one large intersection.
void Cascade(TProject& p, const TModelCatalogue& m) {
  p.SetProjectName("Каскад из двух контроллеров");
  const TZRXModel& model = ModelOf(m, 18);
  // Both controllers use the same model and both are put in cascade mode before ApplyCascadeNames
  // runs.
  p.AddController(model)->SetCascadeMode(true);
  p.AddController(model)->SetCascadeMode(true);
  p.ApplyCascadeNames(model);
  // The vector index follows this array, so t[0] and t[1] are north and south straight, and t[4]
  // and t[5] are the two left turns used by phase 1.
  const char* roads[] = {"Север прямо", "Юг прямо", "Запад прямо", "Восток прямо", "Север налево", "Юг налево"};
  std::vector<TTrend*> t;
  for (const char* name : roads) {
    t.push_back(Direction(p, kTransport, name));
    VehicleTiming(t.back());
  }
  std::vector<TTrend*> w;
  for (const char* name : {"Переход север", "Переход юг", "Переход запад", "Переход восток"}) {
    w.push_back(Direction(p, kWalk, name));
    WalkTiming(w.back());
  }
  Cycle(p, "Основной");
  Cycle(p, "Ночной");
  Phase(MainPhase(p, 0), 15, {t[0], t[1], w[2], w[3]}, {40, 20});
  Phase(MainPhase(p, 1), 8, {t[4], t[5]}, {15, 8});
  Phase(MainPhase(p, 2), 15, {t[2], t[3], w[0], w[1]}, {35, 20});
  // The night cycle (index 1) runs from 00:00, the main cycle from 06:00 and the night cycle again
  // from 22:00.
  DayPlan(p, p.Plans().DayPlans().First(), "Сутки", p.WorkCycles().CycleByIndex(1),
          {{6 * 60, p.WorkCycles().CycleByIndex(0), true}, {22 * 60, p.WorkCycles().CycleByIndex(1), true}});
}

// A day plan that switches cycles every hour at fixed minutes.
void HourlyDayPlan(TProject& p, const TModelCatalogue& m) {
  p.SetProjectName("Почасовые пункты суточного плана");
  p.AddController(ModelOf(m, 6));
  TTrend* a = Direction(p, kTransport, "Главная");
  TTrend* b = Direction(p, kTransport, "Второстепенная");
  TTrend* walk = Direction(p, kWalk, "Переход");
  for (TTrend* t : {a, b}) VehicleTiming(t);
  WalkTiming(walk);
  TProgram* base = Cycle(p, "Основной");
  TProgram* peak = Cycle(p, "Пропуск колонны");
  TProgram* night = Cycle(p, "Ночной");
  // Three durations per phase, one for each cycle: base 30/25 s, peak 50/15 s, night 20/15 s.
  Phase(MainPhase(p, 0), 15, {a}, {30, 50, 20});
  Phase(MainPhase(p, 1), 10, {b, walk}, {25, 15, 15});
  // The base cycle starts at 06:00 as absolute. The peak cycle at 375 (06:15) and the return to
  // base at 385 (06:25) have the absolute flag off. The night cycle runs from 21:00.
  DayPlan(p, p.Plans().DayPlans().First(), "Сутки", night,
          {{6 * 60, base, true}, {6 * 60 + 15, peak, false}, {6 * 60 + 25, base, false}, {21 * 60, night, true}});
}

// The calendar of a year: working weeks, holidays and a summer timetable.
void YearPlanPeriods(TProject& p, const TModelCatalogue& m) {
  p.SetProjectName("Годовой план с периодами");
  p.AddController(ModelOf(m, 8));
  TTrend* a = Direction(p, kTransport, "Главная");
  TTrend* b = Direction(p, kTransport, "Второстепенная");
  TTrend* walk = Direction(p, kWalk, "Переход");
  for (TTrend* t : {a, b}) VehicleTiming(t);
  WalkTiming(walk);
  TProgram* work = Cycle(p, "Будний");
  TProgram* rest = Cycle(p, "Выходной");
  TProgram* summer = Cycle(p, "Летний");
  Phase(MainPhase(p, 0), 15, {a}, {40, 30, 35});
  Phase(MainPhase(p, 1), 10, {b, walk}, {25, 20, 20});
  TCycle* yellow = p.WorkCycles().YellowBlinkCycle();
  TPlans& plans = p.Plans();
  TDayPlan* weekday = DayPlan(p, plans.DayPlans().First(), "Будни", yellow,
                              {{6 * 60, work, true}, {23 * 60, yellow, true}});
  // The first plan reuses the existing day plan; the other three are new ones from NewDayPlan.
  TDayPlan* weekend = DayPlan(p, plans.NewDayPlan(), "Выходные", yellow, {{8 * 60, rest, true}, {23 * 60, yellow, true}});
  TDayPlan* holiday = DayPlan(p, plans.NewDayPlan(), "Праздники", yellow, {{10 * 60, rest, true}, {22 * 60, yellow, true}});
  TDayPlan* summerDay = DayPlan(p, plans.NewDayPlan(), "Летние будни", yellow,
                                {{6 * 60, summer, true}, {23 * 60 + 30, yellow, true}});

  TWeekPlan* usual = plans.WeekPlans().First();
  usual->SetName("Обычная неделя");
  // Item 0 gets the weekday plan, and an item with 5 and the weekend plan is appended; the summer
  // week repeats this pattern with its own weekday plan.
  usual->Item(0)->SetDayPlan(weekday);
  usual->Append(5, weekend);
  TWeekPlan* holidays = plans.NewWeekPlan();
  holidays->SetName("Праздничная неделя");
  holidays->Item(0)->SetDayPlan(holiday);
  TWeekPlan* summerWeek = plans.NewWeekPlan();
  summerWeek->SetName("Летняя неделя");
  summerWeek->Item(0)->SetDayPlan(summerDay);
  summerWeek->Append(5, weekend);

  TYearPlan& year = plans.YearPlan();
  // YearDate takes month then day, as YearDate(12, 31) shows. Item 0 starts with the holiday week,
  // and the entries are appended in calendar order.
  year.Item(0)->SetWeekPlan(holidays);
  year.Append(YearDate(1, 9), usual);
  year.Append(YearDate(3, 8), holidays);
  year.Append(YearDate(3, 9), usual);
  year.Append(YearDate(5, 1), holidays);
  year.Append(YearDate(5, 11), usual);
  year.Append(YearDate(6, 1), summerWeek);
  year.Append(YearDate(9, 1), usual);
  year.Append(YearDate(12, 31), holidays);
}

// Detectors for all five adaptive algorithms, the call algorithm aimed at both ТВП calls.
void AdaptiveControl(TProject& p, const TModelCatalogue& m) {
  p.SetProjectName("Адаптивное управление по детекторам транспорта");
  p.SetOption(poAdaptive, true);
  p.AddController(ModelOf(m, 7));
  TTrend* main = Direction(p, kTransport, "Главная");
  TTrend* side = Direction(p, kTransport, "Второстепенная");
  TTrend* left = Direction(p, kArrow, "Главная налево");
  TTrend* walk1 = Direction(p, kWalkBlink, "Переход 1");
  TTrend* walk2 = Direction(p, kWalkBlink, "Переход 2");
  for (TTrend* t : {main, side}) VehicleTiming(t);
  left->SetTProm(tpGreenBlink, 6);
  left->SetTProm(tpYellow, 3);
  for (TTrend* t : {walk1, walk2}) WalkTiming(t);
  TProgram* cycle = Cycle(p, "Основной");
  TPhase* p1 = Phase(MainPhase(p, 0), 20, {main}, {40});
  TPhase* p2 = Phase(MainPhase(p, 1), 10, {side}, {25});
  TPhase* p3 = Phase(MainPhase(p, 2), 6, {left}, {12});
  TPhaseStg& s = p.Phases();
  s.Call1Phases().SetCallEnabled(true);
  Phase(s.Call1Phases().AddPhase(1), 12, {walk1});
  s.Call2Phases().SetCallEnabled(true);
  Phase(s.Call2Phases().AddPhase(1), 12, {walk2});
  DayPlan(p, p.Plans().DayPlans().First(), "Сутки", cycle, {});

  TAdaptive& a = p.Adaptive();
  // Throws when Add returns null, so a detector that cannot be added fails the whole template.
  const auto add = [&](int algorithm, TDetectorTarget target, const char* comment) {
    TDetector* d = a.Add(algorithm, target);
    if (!d) throw std::runtime_error("детектор не добавлен");
    d->Comment = comment;
  };
  // Algorithms 0 to 4 each get detectors. The call algorithm (2) targets the two call lists rather
  // than a phase.
  add(0, TDetectorTarget::Of(p1), "Главная, правая полоса");
  add(0, TDetectorTarget::Of(p1), "Главная, левая полоса");
  add(1, TDetectorTarget::Of(p2), "Второстепенная у стоп-линии");
  add(2, TDetectorTarget::Call1(), "Кнопка «Переход 1»");
  add(2, TDetectorTarget::Call2(), "Кнопка «Переход 2»");
  for (const char* lane : {"Главная: полоса 1", "Главная: полоса 2", "Главная: полоса 3"})
    add(3, TDetectorTarget::Of(p1), lane);
  for (const char* lane : {"Второстепенная: полоса 1", "Второстепенная: полоса 2"})
    add(3, TDetectorTarget::Of(p2), lane);
  add(4, TDetectorTarget::Of(p3), "Накопитель левого поворота");
  // Parameters are set only for algorithms 0 and 2.
  a.SetParameter(0, 3);
  a.SetParameter(2, 5);
}

// A new arrow keeps the red control of its kind although its red slot stays empty; a loaded
// project has it off. The templates are stored as the loaded project will be, so that they
// read back exactly.
void SettleControlFlags(TProject& p) {
  // Visits every trend by index and hands each reported red and green control flag back to its
  // setter, so the stored flags become what the getters report.
  for (int i = 0; i < p.TrendCount(); ++i) {
    TTrend* t = p.TrendByIndex(i);
    t->SetRedControl(t->RedControl());
    t->SetGreenControl(t->GreenControl());
  }
}

// The builder is a template argument, so each Build instantiation is a separate plain function
// whose address fits the std::function in TProjectTemplate. SettleControlFlags runs after the
// builder, so it sees every trend the builder added.
template <void (*Builder)(TProject&, const TModelCatalogue&)>
void Build(TProject& p, const TModelCatalogue& m) {
  Builder(p, m);
  SettleControlFlags(p);
}

}  // namespace

const std::vector<TProjectTemplate>& ProjectTemplates() {
  // Built once, on the first call; later calls return the same vector, in this order.
  static const std::vector<TProjectTemplate> templates = {
      {"Двухфазный перекресток.zrx", &Build<TwoPhaseCrossroads>},
      {"Четыре фазы, стрелки и трамвай.zrx", &Build<FourPhasesArrowsTram>},
      {"ТВП1 и ТВП2 с быстрым переходом.zrx", &Build<PedestrianCalls>},
      {"Спецфазы и универсальные промтакты.zrx", &Build<SpecialPhases>},
      {"Расширенный годовой план.zrx", &Build<ExtendedYearPlan>},
      {"KVQ-2Д с блоками DMQ.zrx", &Build<KvqWithDmq>},
      {"Каскад из двух контроллеров.zrx", &Build<Cascade>},
      {"Почасовые пункты суточного плана.zrx", &Build<HourlyDayPlan>},
      {"Годовой план с периодами.zrx", &Build<YearPlanPeriods>},
      {"Адаптивное управление.zrx", &Build<AdaptiveControl>},
      {"Светильники на KVQ-2.zrx", &Build<LedLights>},
      {"Умные светофоры.zrx", &Build<SmartLights>},
  };
  return templates;
}

}  // namespace zrx
