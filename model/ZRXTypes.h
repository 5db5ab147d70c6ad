#pragma once
// Fixed constants shared by the plans, the phase model and the editors.

#include <array>
#include <cstdint>
#include <string_view>

namespace zrx {

// Stream offsets in stored tables.
using TOffset = int32_t;

// Minutes: 23:59 is the last valid start time of a day-plan item.
constexpr int MaxDayTime = 1439;
// Minutes between two day-plan items at least.
constexpr int MinTimeStep = 1;
// Minutes after the previous item for a newly inserted day-plan item, when there is room.
constexpr int DefaultTimeStep = 60;

constexpr std::string_view DefaultProjectName = "Новый перекресток";
// Caption of every message box.
constexpr std::string_view AppCaption = "Конфигуратор контроллеров ZRX";

// Monday first.
constexpr std::array<std::string_view, 7> WeekdayShortNames{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};

// Output slots of a direction and their letters: red, yellow, green, left, straight,
// right, lower lamp.
constexpr int SlotCount = 7;
enum TOutputSlot : uint8_t {
  osRed = 0,
  osYellow = 1,
  osGreen = 2,
  osLeft = 3,
  osStraight = 4,
  osRight = 5,
  osLower = 6,
};
constexpr std::array<std::string_view, SlotCount> SlotLetters{"к", "ж", "з", "л", "в", "п", "н"};

// Adaptive-control algorithms, in order.
constexpr std::array<std::string_view, 5> AdaptiveAlgorithmNames{
    "Поиск разрывов", "Поиск разрывов с сохранением времени цикла", "Вызов ТВП или фазы",
    "Пересчет времени фаз", "Сокращение фазы"};

// Phase states of a direction (one byte).
enum TPhaseState : uint8_t {
  psGreen = 0,
  psGreenBlink = 1,
  psRed = 2,
  psYellow = 3,
  psYellowBlink = 4,
  psOff = 5,
};
constexpr int PhaseStateCount = 6;

// Green and green blinking count as green.
constexpr bool IsGreenState(int state) { return state == psGreen || state == psGreenBlink; }

}  // namespace zrx
