/*
 * Registers the emulator's controller options on a QCommandLineParser and applies the parsed
 * values to a TEmuController. Integer options come from a table with inclusive bounds, and fault
 * chances come from a table of pointers to TEmuCommandFaults members, so one table entry yields
 * both the option and its check. ApplyControllerOptions sets the status fields and resizes the
 * memories before loading any file, because resizing refills them with 0xFF. It stops at the first
 * bad value or unreadable file with a message in error, leaving the controller partly changed.
 */
#include "tools/emu/EmuControllerOptions.h"

#include <QFile>
#include <QFileInfo>

#include "portage/core/CrashList.h"

namespace zrx {

namespace {

// An integer option with its default text and inclusive bounds.
struct TNumberOption {
  const char* name;
  const char* help;
  const char* fallback;
  int lo;
  int hi;
};

// ApplyControllerOptions reads the values by position (index 4 is block-size, 6 clock-offset, 7
// journal-pointer), so reordering this table breaks it.
const TNumberOption kNumbers[] = {
    {"series", "Серия устройства в статусе (1–12, 255 — неизвестно).", "10", 0, 255},
    {"model", "Модель конфигурации в статусе (1–15, 255 — неизвестно).", "15", 0, 255},
    {"memory-type", "Тип памяти: 0 внешняя Flash, 1 встроенная EEPROM, 2 встроенная Flash.", "0", 0, 15},
    {"memory-size", "Код размера памяти (0–8: 1 кБ … 256 кБ).", "5", 0, 15},
    {"block-size", "Размер блока обмена: 16 или 128 байт.", "16", 16, 128},
    {"journal-key", "Ключ памяти журнала (7, 9, 10, 13, 15, 22; 255 — неизвестно).", "7", 0, 255},
    {"clock-offset", "Часы устройства впереди компьютера на столько секунд.", "0", -1000000000, 1000000000},
    {"journal-pointer", "Указатель журнала событий.", "264", 0, 1 << 30},
};

struct TChanceOption {
  const char* name;
  const char* help;
  // The fault chance this option sets, through a member pointer.
  double TEmuCommandFaults::*field;
};

const TChanceOption kChances[] = {
    {"corrupt-store", "Вероятность сохранить записанный блок с ошибкой (эхо верное).", &TEmuCommandFaults::corruptStore},
    {"bad-echo", "Вероятность неверного эха записанного блока.", &TEmuCommandFaults::badEcho},
    {"wrong-index", "Вероятность ответа с номером другого блока.", &TEmuCommandFaults::wrongIndex},
    {"drop-reply", "Вероятность потерять запрос (только приглашение в ответ).", &TEmuCommandFaults::dropReply},
    {"read-flip", "Вероятность искажённого байта в прочитанном блоке.", &TEmuCommandFaults::readFlip},
    {"flash-fail", "Вероятность отказа записи во Flash (94h).", &TEmuCommandFaults::flashFail},
};

QString Name(const char* n) { return QString::fromLatin1(n); }

// Reads the whole file with no size limit; error is set only when opening fails.
bool ReadWhole(const QString& path, QByteArray& bytes, QString& error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Не удалось открыть %1: %2").arg(path, f.errorString());
    return false;
  }
  bytes = f.readAll();
  return true;
}

std::span<const uint8_t> Bytes(const QByteArray& a) {
  // A view onto the array's bytes with no copy, valid only while `a` lives unchanged.
  return {reinterpret_cast<const uint8_t*>(a.constData()), static_cast<size_t>(a.size())};
}

// A protected crash-list file gives its area; anything else is the memory as it is.
bool LoadEeprom(const QString& path, std::vector<uint8_t>& eeprom, QString& error) {
  QByteArray bytes;
  if (!ReadWhole(path, bytes, error)) return false;
  // A file starting with E3N has its crash-list area copied. Any other file is a raw image copied
  // from offset 0 and cut to the EEPROM's 2048 bytes, and a shorter file leaves the remaining
  // bytes as they were.
  if (!bytes.startsWith("E3N")) {
    std::copy_n(bytes.begin(), std::min<size_t>(static_cast<size_t>(bytes.size()), eeprom.size()), eeprom.begin());
    return true;
  }
  const TCrashOpenResult opened = ReadCrashFile(Bytes(bytes), false);
  // When reading fails, the message comes from CrashOpenErrorText, with the path and the reason.
  if (!opened.list) {
    error = QString::fromStdString(CrashOpenErrorText(path.toStdString(), opened.reason));
    return false;
  }
  std::copy_n(opened.list->area.begin(), std::min(opened.list->area.size(), eeprom.size()), eeprom.begin());
  return true;
}

bool ReadFileInto(const QString& path, std::vector<uint8_t>& memory, QString& error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Не удалось открыть %1: %2").arg(path, f.errorString());
    return false;
  }
  // Reads at most the memory's size: a longer file is cut, and a shorter one overwrites only its
  // own length.
  const QByteArray bytes = f.read(static_cast<qint64>(memory.size()));
  std::copy(bytes.begin(), bytes.end(), memory.begin());
  return true;
}

}  // namespace

void AddControllerOptions(QCommandLineParser& p) {
  // Each integer option takes a value named n with its table default; every chance defaults to 0.
  for (const auto& n : kNumbers) p.addOption({Name(n.name), QString::fromUtf8(n.help), QStringLiteral("n"), Name(n.fallback)});
  for (const auto& c : kChances) p.addOption({Name(c.name), QString::fromUtf8(c.help), QStringLiteral("p"), QStringLiteral("0")});
  p.addOption({QStringLiteral("serial-number"), QStringLiteral("Серийный номер устройства."), QStringLiteral("text"),
               QStringLiteral("ZRX00417")});
  p.addOption({QStringLiteral("no-status"), QStringLiteral("Не отвечать на запрос статуса.")});
  p.addOption({QStringLiteral("config-file"), QStringLiteral("Начальное содержимое памяти конфигурации."),
               QStringLiteral("path")});
  p.addOption({QStringLiteral("eeprom-file"),
               QStringLiteral("Начальное содержимое EEPROM: журнал аварий (.e3n, .e3m) или образ памяти."),
               QStringLiteral("path")});
  p.addOption({QStringLiteral("journal-file"),
               QStringLiteral("Журнал событий, как его сохраняет zrx device journal (новые байты первыми): "
                              "кладётся в кольцо под указатель (по умолчанию — с переходом через начало кольца)."),
               QStringLiteral("path")});
  p.addOption({QStringLiteral("journal-memory"), QStringLiteral("Начальное содержимое памяти журнала событий (как есть)."),
               QStringLiteral("path")});
}

bool ApplyControllerOptions(const QCommandLineParser& p, TEmuController& c, QString& error) {
  int values[std::size(kNumbers)];
  for (size_t i = 0; i < std::size(kNumbers); ++i) {
    bool ok = false;
    // toInt fails on non-integer text. block-size's bounds 16..128 still admit values like 64, so
    // the check after the loop narrows them to the two sizes.
    values[i] = p.value(Name(kNumbers[i].name)).toInt(&ok);
    if (!ok || values[i] < kNumbers[i].lo || values[i] > kNumbers[i].hi) {
      error = QStringLiteral("Неверное значение --%1: %2").arg(Name(kNumbers[i].name), p.value(Name(kNumbers[i].name)));
      return false;
    }
  }
  if (values[4] != 16 && values[4] != 128) {
    error = QStringLiteral("Размер блока может быть только 16 или 128");
    return false;
  }
  c.series = static_cast<uint8_t>(values[0]);
  c.model = static_cast<uint8_t>(values[1]);
  c.memoryType = static_cast<uint8_t>(values[2]);
  c.memorySizeCode = static_cast<uint8_t>(values[3]);
  c.blockSize = values[4];
  c.journalKey = static_cast<uint8_t>(values[5]);
  // journal-pointer is not stored here; it is applied only after the journal files are handled.
  c.clockOffset = values[6];
  // Must precede the file loads below, which would otherwise be overwritten with 0xFF.
  c.ResizeMemories();
  for (const auto& ch : kChances) {
    bool ok = false;
    const double v = p.value(Name(ch.name)).toDouble(&ok);
    if (!ok || v < 0 || v > 1) {
      error = QStringLiteral("Неверное значение --%1: %2").arg(Name(ch.name), p.value(Name(ch.name)));
      return false;
    }
    // Writes the chance into the faults field the table entry points to.
    c.faults.*ch.field = v;
  }
  c.serial = p.value(QStringLiteral("serial-number")).toStdString();
  c.hasStatus = !p.isSet(QStringLiteral("no-status"));
  if (p.isSet(QStringLiteral("config-file")) && !ReadFileInto(p.value(QStringLiteral("config-file")), c.config, error))
    return false;
  if (p.isSet(QStringLiteral("eeprom-file")) && !LoadEeprom(p.value(QStringLiteral("eeprom-file")), c.eeprom, error))
    return false;
  if (p.isSet(QStringLiteral("journal-memory")) &&
      !ReadFileInto(p.value(QStringLiteral("journal-memory")), c.journal, error))
    return false;
  // Always read and range-checked, but applied only when set or when journal-memory or a journal
  // file is loaded.
  const auto pointer = static_cast<uint32_t>(values[7]);
  if (p.isSet(QStringLiteral("journal-file"))) {
    QByteArray bytes;
    if (!ReadWhole(p.value(QStringLiteral("journal-file")), bytes, error)) return false;
    const auto ring = static_cast<uint32_t>(c.journal.size()) - kJournalRingBottom;
    // Half the journal below the pointer, the rest wrapped to the top: the reader's hardest path.
    const uint32_t placeAt = p.isSet(QStringLiteral("journal-pointer"))
                                 ? pointer
                                 : kJournalRingBottom + std::min<uint32_t>(static_cast<uint32_t>(bytes.size()), ring) / 2;
    // Without an explicit pointer, placeAt is the ring bottom plus half the journal (capped at the
    // ring). A 1000-byte journal goes 500 bytes below 764 and 500 wrapped to the top.
    if (!c.PlaceJournal(Bytes(bytes), placeAt)) {
      error = QStringLiteral("Журнал (%1 байт) не помещается в кольцо памяти журнала (%2 байт) под указатель %3")
                  .arg(bytes.size())
                  .arg(ring)
                  .arg(placeAt);
      return false;
    }
    // Returns at once so the branch below cannot overwrite the pointer just placed.
    return true;
  }
  // With journal-memory alone, the default 264 is written over whatever pointer the loaded image
  // held.
  if (p.isSet(QStringLiteral("journal-pointer")) || p.isSet(QStringLiteral("journal-memory"))) {
    // A pointer equal to the size, the ring's top, is accepted.
    if (pointer > c.journal.size()) {
      error = QStringLiteral("Указатель журнала за пределами его памяти (%1 байт)").arg(c.journal.size());
      return false;
    }
    c.SetJournalPointer(pointer);
  }
  return true;
}

}  // namespace zrx
