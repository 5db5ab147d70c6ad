/*
 * Checks a configuration model against a fixed table of device series it may be written to, and
 * builds the confirmation text shown before a write. The text is empty when the pair fits, a
 * generic warning when the series was never read, and otherwise a warning naming both sides.
 */
#include "portage/core/ModelSeries.h"

#include <algorithm>
#include <initializer_list>

#include "model/StrFormat.h"
#include "portage/core/StatusTables.h"

namespace zrx {

const char* const kQuestionCaption = "Programmator";

namespace {

struct TAllowed {
  int model;
  std::initializer_list<int> series;
};

// Each model appears once. A model missing from the table fits no series. Example: model 8 fits
// series 4 and 7 but not 10, while model 7 fits all three.
const TAllowed kAllowed[] = {
    {1, {1, 2}},     {2, {1, 2, 7}}, {3, {1, 2, 7}}, {6, {3}},  {7, {4, 7, 10}},
    {8, {4, 7}},     {9, {5}},       {10, {7}},      {11, {8}}, {15, {7, 10}},
    {kUnsignedImageModel, {6, 9}},
};

}  // namespace

// Stops at the first row whose model matches and answers from that row's list alone.
bool ModelFitsSeries(int configModel, int deviceSeries) {
  for (const auto& a : kAllowed)
    if (a.model == configModel)
      return std::find(a.series.begin(), a.series.end(), deviceSeries) != a.series.end();
  return false;
}

std::string SeriesShortName(int series) {
  switch (series) {
    case 1: return "ZRX-3";
    case 2: return "ZRX-3M";
    case 3: return "ZRX-3С";
    case 4: return "ZRX-3Н";
    case 5: return "ZRX-4";
    case 6:
    // These two series use the name SeriesName gives rather than a short literal.
    case 9: return SeriesName(series);
    case 7: return "ZRX-3НВ";
    case 8: return "PSQ-1";
    case 10: return "ZRX-3Н.";
    default: return "Unknown";
  }
}

std::string ConfigModelName(int model) {
  if (const char* name = ModelName(model)) return name;
  return StrFormat("id=%d", model);
}

std::string WriteQuestion(bool seriesKnown, int deviceSeries, int configModel) {
  if (!seriesKnown)
    return "Устройство не опознано (возможно, команда статуса не поддерживается).\r\n"
           "Вы уверены, что конфигурация подходит для устройства и хотите её записать?";
  // An empty string tells the caller to write without asking.
  if (ModelFitsSeries(configModel, deviceSeries)) return {};
  return StrFormat(
      "Серия подключенного контроллера (%s) не соответствует модели контроллера записываемой конфигурации (%s). "
      "\n\rЗапись такой конфигурации может привести к непредсказуемым фатальным последствиям.\n\r\n\r"
      "Вы уверены, что необходимо произвести запись?",
      SeriesShortName(deviceSeries).c_str(), ConfigModelName(configModel).c_str());
}

}  // namespace zrx
