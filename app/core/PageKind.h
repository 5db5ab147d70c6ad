#pragma once
// The pages of the main window. The numbers are the ones every editor uses to tell which page
// is showing, so they are fixed (there is no page 29).

#include <QString>
#include <cstdint>
#include <span>

namespace zrx {

enum PageKind : uint8_t {
  pkNone = 0,
  pkControllers = 1,
  pkTrends = 2,
  pkPhases = 3,
  pkCycles = 4,
  pkDayPlans = 5,
  pkWeekPlans = 6,
  pkYearPlan = 7,
  pkSpecPhases = 8,
  pkCall1 = 9,
  pkCall2 = 10,
  pkCheeper = 11,
  pkCheeperDayPlans = 12,
  pkCheeperWeekPlans = 13,
  pkCheeperYearPlan = 14,
  pkCheeperHolidays = 15,
  pkDMQ = 16,
  pkProgs = 17,
  pkAdaptive = 18,
  pkOBM = 19,
  pkOBM2 = 20,
  pkLTX = 21,
  pkAmpla = 22,
  pkIDs = 23,
  pkAmplaEthernet = 24,
  pkAmplaGPRS = 25,
  pkAmplaSO = 26,
  pkAmplaSensors = 27,
  pkDTB = 28,
  pkSQZ = 30,
  pkEWQ = 31,
  pkEWQK = 32,
  pkUPS = 33,
  pkLedLight = 34,
  pkSmartSO = 35,
  pkVX3 = 36,
  pkVX3PlansGreen = 37,
  pkVX3PlansRed = 38,
};

struct PageInfo {
  PageKind kind;
  const char* objectName;  // tab sheet name, also the widget's object name
  const char* title;       // what the page holds, shown while its editor is not there yet
  const char* objectWord;  // object of the add/delete hints; empty when the page has none
};

std::span<const PageInfo> AllPages();
const PageInfo* FindPage(PageKind kind);

// "Добавить"/"Удалить" + object word of the page; a plan page names the entry when one is selected.
QString PlusMinusHint(bool add, PageKind page, bool planEntrySelected);

}  // namespace zrx
