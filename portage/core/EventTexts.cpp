/*
 * Maps a controller event code and its one-byte argument to a Russian text. EventText picks the
 * base text by type and, for some types, a suffix built from the argument: raw hex, a BCD
 * direction or output number, a step name from StepName, a model name, a duration or a voltage.
 * The style changes only how step and channel numbers appear. The suffix is dropped when the
 * argument is 0xFF.
 */
#include "portage/core/EventTexts.h"

#include <cmath>

#include "model/StrFormat.h"
#include "portage/core/StatusTables.h"

namespace zrx {

// 0x25 gives 25; nibbles above 9 are not checked, so 0x1A gives 20.
int BcdValue(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

std::string StepName(int n, int style) {
  if (style == kEventStyleOutputs) return StrFormat("%dу", n);
  // Colour style counts three steps per group: 1 gives "1к", 2 "1ж", 3 "1з" and 4 "2к".
  if (n % 3 == 0) return StrFormat("%dз", n / 3);
  return StrFormat(n % 3 == 1 ? "%dк" : "%dж", n / 3 + 1);
}

namespace {

std::string RestartCause(uint8_t arg) {
  switch (arg) {
    case 0: return "Включено питание";
    case 1: return "Нажата кнопка \"сброс\"";
    case 2: return "Просадка питания";
    case 3: return "Сброс сторожевым таймером";
    case 4: return "Сброс по PDI";
    case 5: return "Выполнен программный сброс";
    // Causes 6 and 7 name the raw bit; any other unlisted value leaves "Рестарт: " with nothing
    // after it.
    case 6:
    case 7: return StrFormat("Бит %d", arg);
    default: return {};
  }
}

std::string FlashHeaderFault(uint8_t arg) {
  // The top bit is masked off, so 0x81 reads as fault 1.
  switch (arg & 0x7F) {
    case 1: return "Повреждена длина заголовка";
    case 2: return "Неверный байт1 сигнатуры";
    case 3: return "Неверный байт2 сигнатуры";
    case 4: return "Неверный байт3 сигнатуры";
    case 5: return "Ошибка контрольной суммы заголовочной записи";
    default: return {};
  }
}

// The suffix after the direction/output events.
std::string ChannelSuffix(uint8_t arg, int style) {
  if (style == kEventStyleRaw) return StrFormat("(%.2x)", arg);
  if (style == kEventStyleOutputs) return StrFormat("(выход %d)", BcdValue(arg));
  return StrFormat("(направление %d)", BcdValue(arg));
}

}  // namespace

std::string EventText(uint8_t type, uint8_t arg, int style) {
  std::string text;
  std::string suffix;  // only when the argument carries something
  switch (type) {
    case 0x55: text = "Переполнение стека"; break;
    case 0x6C: text = "Остановка основного кварца"; break;
    case 0x77: text = "Рестарт: " + RestartCause(arg); break;
    case 0x87:
      text = "Аппаратная ошибка Flash: ";
      text += arg == 1 ? "проигран арбитраж" : arg == 2 ? "нет подтверждения ACK" : "неизвестно";
      break;
    case 0x88: {
      text = "Ошибка Flash";
      const char* model = ModelName(arg);
      // When the table has no name for the model, its number is shown in the brackets instead.
      suffix = "- записана конфигурация не той модели " + (model ? StrFormat("(%s)", model) : StrFormat("(%d)", arg));
      break;
    }
    case 0x99:
      text = "Отказ сторожевого таймера";
      suffix = StrFormat("(%.2x)", arg);
      break;
    case 0xAA:
      text = "Короткое замыкание";
      // Colour style treats the argument as half-milliseconds rounded half away from zero: 5 gives
      // 2.5 and then "(3 мс)".
      if (style == kEventStyleRaw) suffix = StrFormat("%.2x", arg);
      else if (style == kEventStyleOutputs) suffix = StepName(BcdValue(arg), style);
      else suffix = StrFormat("(%ld мс)", std::lround(arg * 0.5));
      break;
    case 0xAB:
      text = "Перегрузка выхода";
      // The number uses the BCD value, but the step name uses the raw byte: 0x12 in colour style
      // gives "12 (6з)", and in output style "12 (18у)".
      suffix = StrFormat("%d (%s)", BcdValue(arg), StepName(arg, style).c_str());
      break;
    case 0xBB: text = "Конфликт зеленых"; suffix = ChannelSuffix(arg, style); break;
    case 0xBD: text = "Отказ зеленого датчика"; suffix = ChannelSuffix(arg, style); break;
    case 0xCC: text = "Перегорание красного"; suffix = ChannelSuffix(arg, style); break;
    case 0xCD: text = "Отказ красного датчика"; suffix = ChannelSuffix(arg, style); break;
    case 0xDD:
      text = "Нет связи ";
      // Arguments other than 241 and 242 leave "Нет связи " with no partner named.
      if (arg == 241) text += "с ведущим контролллером";
      if (arg == 242) text += "с ведомым контролллером";
      break;
    case 0xEE: text = "Нет SYN, отказ питания"; suffix = StrFormat("%dВ.", arg); break;
    case 0xF0: text = "Выполнен перевод часов"; break;
    case 0xF1: text = "Текущее время"; break;
    case 0xF2: text = "Вход в режим программатора"; break;
    case 0xF3: text = "Вход в технологический режим"; break;
    case 0xF5: text = "Генератор часов RTC остановился. Перезапуск."; break;
    case 0xF6: text = "Сбой часового кварца (пропущено минимум 4 периода)"; break;
    case 0xF7: text = "Повреждение времени в микросхеме часов"; break;
    case 0xF8: text = "Ошибка на шине SPI"; break;
    // The hex code is part of the main text rather than the suffix, so it shows even for 0xFF.
    case 0xF9: text = StrFormat("Неизвестная микросхема на SPI: %.2x", arg); break;
    case 0xFA: text = "Нет файла .z0 в микросхеме Flash: " + FlashHeaderFault(arg); break;
    case 0xFB: text = "Смещение или \"тянучки\" на линии L1, L2"; break;
    case 0xFE: text = "Восстановление напряжения питания "; suffix = StrFormat("%dВ.", arg); break;
    default: break;
  }
  // An argument of 0xFF hides the suffix, and types without a suffix add nothing, so unknown types
  // return an empty text.
  if (arg != 0xFF && !suffix.empty()) text += " " + suffix;
  return text;
}

}  // namespace zrx
