/*
 * Runs one programming session over a TTaskCollector. The constructor wires the collector's
 * signals to this object. When the link turns active, QueueOpening queues entry into programming
 * mode, a clock read, a status read and either a serial read or a speed change; their callbacks
 * fill the session's state, and OnQueueEmpty then posts Ready. RunOperation and SyncClock start
 * only while CanOperate holds, set result_ to Running and queue the mode's tasks, chaining
 * follow-up tasks from completion callbacks; Finish records the first outcome and posts
 * OperationFinished. RequestClose, closePending_ and closeTimer_ decide when CloseNow fires.
 */
#include "portage/core/ProgSession.h"

#include <algorithm>

#include "portage/core/BlockTasks.h"
#include "portage/core/FlashTasks.h"
#include "portage/core/JournalTasks.h"
#include "portage/core/ModelSeries.h"

namespace zrx {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Task callbacks are also called in states that are not final, so they test this before ending an
// operation.
bool Ends(TTaskState state) { return state == tsDone || state == tsFailed; }

}  // namespace

QString ProgModeFailedText() {
  return QStringLiteral(
      "Не удалось войти в режим программирования.\r\nВозможные причины:\r\n- Не включен тумблер ЖМ (у контроллера).\r\n"
      "- Не подано питание на устройство.\r\n- Устройство не подключено к компьютеру.\r\n"
      "- Выбран не тот порт (адрес) подключения.\r\n"
      "- Аппаратная неисправность устройства. При этом, пульт диагностики также не будет работать.\r\n"
      "- Устройство не поддерживается (например, ZRX-1).\r\n"
      "- Проблемы со связью (неисправность кабеля программирования).");
}
QString WriteFailedText() {
  return QStringLiteral(
      "Не удалось выполнить запись в память устройства.\r\nВозможно, не включен тумблер ОС (или джампер XP1, если нет "
      "тумблера).");
}
QString WriteVerifiedText() { return QStringLiteral("Запись произведена успешно, верификация пройдена."); }
QString VerifyFailedText() { return QStringLiteral("Ошибка верификации. Попробуйте повторить запись."); }
QString NothingToWriteText(bool emptyImage) {
  return emptyImage ? QStringLiteral("Запись невозможна: конфигурация пуста.")
                    : QStringLiteral("Запись невозможна: допустимый объём записи меньше одного блока (16 байт).");
}

TProgSession::TProgSession(TSessionData data, TAnswerer& answerer, QObject* parent, TTimerSource& timers,
                           TPcClock pcClock)
    : QObject(parent), data_(std::move(data)), answerer_(answerer), pcClock_(std::move(pcClock)) {
  const bool speech = data_.mode == pmSpeechWrite || data_.mode == pmSpeechRead;
  // Both speech modes get the speech output capacity, every other mode the normal one.
  collector_ = std::make_unique<TTaskCollector>(ctSerial, speech ? kOutCapacitySpeech : kOutCapacityNormal, nullptr, timers);
  collector_->SetDeviceKind(data_.deviceKind);
  // These stand until a status read replaces them. Example: 512 units give 8192 readable bytes.
  readableSize_ = data_.units * 16;
  eeprom_ = data_.soundDevice;
  closeTimer_.setSingleShot(true);
  connect(&closeTimer_, &QTimer::timeout, this, &TProgSession::CloseNow);
  connect(collector_.get(), &TTaskCollector::Log, this, &TProgSession::Info);
  connect(collector_.get(), &TTaskCollector::LinkStateChanged, this, &TProgSession::OnLinkState);
  connect(collector_.get(), &TTaskCollector::QueueStart, this, &TProgSession::StateChanged);
  connect(collector_.get(), &TTaskCollector::QueueEmpty, this, &TProgSession::OnQueueEmpty);
  // An unplugged USB cable: the device cannot be told to leave programming mode, so the link
  // closes at once and is opened once more.
  connect(collector_.get(), &TTaskCollector::DeviceLost, this, [this] {
    collector_->Disconnect();
    collector_->ConnectLink();
    emit StateChanged();
  });
}

TProgSession::~TProgSession() {
  // The collector's callbacks point back here; end the link while this object is whole.
  disconnect(collector_.get(), nullptr, this, nullptr);
  collector_->Disconnect();
}

void TProgSession::SetConnectionType(TConnectionType type) {
  collector_->SetConnectionType(type);
  emit StateChanged();
}

void TProgSession::Info(const QString& line) {
  if (!line.isEmpty()) emit InfoLine(line);
}

void TProgSession::ClearInfo() { emit InfoCleared(); }

bool TProgSession::Connect() {
  // Returns false without touching the link unless it is fully closed.
  if (collector_->LinkState() != lsClosed) return false;
  const bool ok = collector_->ConnectLink();
  emit StateChanged();
  return ok;
}

void TProgSession::Disconnect() {
  ClearInfo();
  collector_->RequestDisconnect();
  emit StateChanged();
}

bool TProgSession::RequestClose() {
  // Outside programming mode there is nothing to leave, so the link drops at once and the caller
  // may close now.
  if (collector_->LinkState() != lsActive) {
    collector_->Disconnect();
    return true;
  }
  collector_->RequestDisconnect();
  // If the leave request already closed the link, no wait is needed.
  if (collector_->LinkState() == lsClosed) return true;
  // Only now: dropping a running task above reports the queue empty, which is not yet the end
  // of the leave request.
  closePending_ = true;
  // The timer bounds the wait, so CloseNow still comes after kCloseDelayMs if neither the
  // queue-empty path nor the closed-link path comes first.
  closeTimer_.start(kCloseDelayMs);
  emit StateChanged();
  return false;
}

// The result_ check stops a second operation while callbacks may still chain tasks, even when the
// queue is briefly empty.
bool TProgSession::CanOperate() const {
  return collector_->LinkState() == lsActive && collector_->InProgMode() && !collector_->CurrentTask() &&
         !collector_->ClosePending() && result_ != TOpResult::Running;
}

// The checks run in order: a closing link reports closing even though it may still be in
// programming mode.
QString TProgSession::StateText() const {
  const TLinkState link = collector_->LinkState();
  if (link == lsClosed) return QStringLiteral("Отключено.");
  if (link == lsClosing || collector_->ClosePending()) return QStringLiteral("Отключение...");
  if (!collector_->InProgMode()) return QStringLiteral("Подключение...");
  if (collector_->CurrentTask()) return QStringLiteral("Обмен...");
  return QStringLiteral("Подключено.");
}

void TProgSession::OnLinkState(int state) {
  switch (state) {
    case lsConnected:
      ClearInfo();
      // Over radio the speech informer is first located at its address. On failure the disconnect
      // is posted, so the collector is not asked to drop the link from inside its own task
      // callback.
      if (data_.deviceKind == kSpeechInformerKind && ConnectionType() == ctRadio) {
        collector_->AddTask(std::make_unique<TFindDeviceTask>(radioAddress_),
                            [this](TProgTask&, TTaskState s, QString& message) {
                              if (s == tsDone) message = QStringLiteral("Устройство найдено");
                              if (s == tsFailed) {
                                message = QStringLiteral("Устройство не найдено");
                                QMetaObject::invokeMethod(this, [this] { collector_->RequestDisconnect(); },
                                                          Qt::QueuedConnection);
                              }
                            });
      }
      break;
    case lsActive:
      // Status is reset on every activation, so a status from an earlier link never feeds
      // WriteQuestion.
      status_ = TDeviceStatus{};
      statusRead_ = false;
      QueueOpening();
      break;
    case lsClosed:
      ClearInfo();
      clock_.reset();
      openingPending_ = false;
      // A link lost during an operation ends it as failed, so OperationFinished is still emitted.
      if (result_ == TOpResult::Running) Finish(false);
      emit ClockChanged();
      if (closePending_) {
        closeTimer_.stop();
        // A closed link also completes a pending close.
        QMetaObject::invokeMethod(this, &TProgSession::CloseNow, Qt::QueuedConnection);
      }
      break;
    default:
      break;
  }
  emit StateChanged();
}

void TProgSession::QueueOpening() {
  openingPending_ = true;
  const bool radioSpeech = data_.deviceKind == kSpeechInformerKind && ConnectionType() == ctRadio;
  // The radio speech informer skips the programming-mode request; its find task ran when the link
  // connected.
  if (!radioSpeech) {
    collector_->AddTask(std::make_unique<TStartProgMode>(radioAddress_), [this](TProgTask&, TTaskState s, QString&) {
      if (s != tsFailed) return;
      // Clearing this keeps OnQueueEmpty from posting Ready after a failed entry.
      openingPending_ = false;
      collector_->RequestDisconnect();
      ClearInfo();
      Info(ProgModeFailedText());
    });
  }
  collector_->AddTask(std::make_unique<TTimeTask>(false, hourOffset_, pcClock_),
                      [this](TProgTask& t, TTaskState s, QString& message) {
                        auto& task = static_cast<TTimeTask&>(t);
                        if (s == tsDone && task.DeviceTime()) {
                          // Pairs the device time with the PC seconds of the same exchange, so the
                          // clock panel can be drawn later.
                          clock_ = TClockReading::Take(*task.DeviceTime(), task.PcSeconds());
                          emit ClockChanged();
                        } else if (s == tsFailed) {
                          // The collector's own message is kept after the explanation.
                          message = QStringLiteral(
                                        "Не удалось получить показания часов. Возможно, устройство не поддерживает "
                                        "команду расширенного запроса даты/времени. ") +
                                    message;
                        }
                      });
  collector_->AddTask(std::make_unique<TReadStatusTask>(), [this](TProgTask& t, TTaskState s, QString&) {
    if (s == tsFailed) {
      // A failed status read falls back to the export's values; blockSize_ keeps its current
      // value.
      readableSize_ = data_.units * 16;
      eeprom_ = data_.soundDevice;
      return;
    }
    if (s != tsDone) return;
    status_ = static_cast<TReadStatusTask&>(t).Status();
    statusRead_ = true;
    ClearInfo();
    Info(QString::fromUtf8(kStatusHeading));
    for (const auto& line : StatusLines(status_)) Info(Q(line));
    blockSize_ = status_.BlockSize();
    eeprom_ = status_.IsEeprom();
    // A status without a readable size falls back to the export's unit count.
    readableSize_ = status_.ReadableSize().value_or(data_.units * 16);
    // Large blocks need at least the long-block capacity; max keeps a larger capacity, such as the
    // speech one, if already set.
    if (blockSize_ == kLargeBlock) collector_->SetOutCapacity(std::max(collector_->OutCapacity(), kOutCapacityLongBlocks));
    emit StatusChanged();
  });
  // A forced speed applies only to the speech informer on a serial line and takes the place of the
  // serial-number read. After the change, the collector reconnects at the speed the device
  // reported.
  if (data_.deviceKind == kSpeechInformerKind && forcedSpeed_ && ConnectionType() == ctSerial) {
    collector_->AddTask(std::make_unique<TChangeSpeedTask>(kForcedSpeed), [this](TProgTask& t, TTaskState s, QString& message) {
      if (s == tsFailed) message = QStringLiteral("Ошибка установки скорости");
      if (s != tsDone) return;
      const int speed = static_cast<TChangeSpeedTask&>(t).ReportedSpeed();
      collector_->SetSpeed(speed);
      if (collector_->Reconnect())
        Info(QStringLiteral("Скорость установлена в %1").arg(speed));
      else
        Info(QStringLiteral("Невозможно установить скорость %1").arg(speed));
    });
  } else {
    collector_->AddTask(std::make_unique<TReadSerialTask>(), [this](TProgTask& t, TTaskState s, QString& message) {
      if (s != tsDone) return;
      serial_ = static_cast<TReadSerialTask&>(t).Serial();
      message = QStringLiteral("Серийный номер: ") + serial_;
    });
  }
}

void TProgSession::OnQueueEmpty() {
  // Ready is posted at most once per opening, and only if programming mode was reached.
  if (openingPending_ && collector_->InProgMode()) {
    openingPending_ = false;
    // Queued, so that whoever reacts may add tasks with the collector at rest.
    QMetaObject::invokeMethod(this, &TProgSession::Ready, Qt::QueuedConnection);
  }
  if (closePending_) {
    closeTimer_.stop();
    QMetaObject::invokeMethod(this, &TProgSession::CloseNow, Qt::QueuedConnection);
  }
  // Posted, so observers see the state after the current callback has finished.
  QMetaObject::invokeMethod(this, &TProgSession::StateChanged, Qt::QueuedConnection);
}

void TProgSession::Finish(bool ok, const QString& text) {
  // Only the first outcome counts. Example: a read fails and calls Finish(false); the link then
  // closes and its Finish call does nothing.
  if (result_ != TOpResult::Running) return;
  result_ = ok ? TOpResult::Done : TOpResult::Failed;
  resultText_ = text;
  QMetaObject::invokeMethod(this, [this, ok] { emit OperationFinished(ok); }, Qt::QueuedConnection);
}

void TProgSession::Pace(TProgTask& task, int requestBytes, int replyBytes) {
  const TConnectionType type = ConnectionType();
  // Only serial and radio links are paced; a parity index other than 0 is passed on as a flag.
  if (type != ctSerial && type != ctRadio) return;
  task.SetPacing(BlockPacingMs(requestBytes, replyBytes, collector_->Speed(), parityIndex_ != 0));
}

void TProgSession::Pace(TReadWriteTask& task, bool write) {
  // Frames add 5 bytes to a block. Example: a 16-byte block gives a write of 21 out and 21 back,
  // and a read of 5 out and 21 back.
  const int block = task.BlockSize() + 5;
  Pace(task, write ? block : 5, block);
}

TProgressFn TProgSession::ProgressFn() {
  return [this](int min, int pos, int max) { emit Progress(min, pos, max); };
}

void TProgSession::RunOperation() {
  if (!CanOperate()) return;
  // Running is set before dispatch; an unknown mode fails at once through Finish.
  result_ = TOpResult::Running;
  resultText_.clear();
  switch (data_.mode) {
    case pmRead:
    case pmSpeechRead: StartRead(); break;
    case pmWrite:
    case pmSpeechWrite: StartWrite(); break;
    case pmCrashList: StartCrashList(); break;
    case pmJournal: StartJournal(); break;
    default: Finish(false); break;
  }
  emit StateChanged();
}

void TProgSession::SyncClock() {
  if (!CanOperate()) return;
  result_ = TOpResult::Running;
  // The same clock task as in the opening, with the first argument true. Its completion refreshes
  // clock_ and ends the operation.
  collector_->AddTask(std::make_unique<TTimeTask>(true, hourOffset_, pcClock_),
                      [this](TProgTask& t, TTaskState s, QString&) {
                        auto& task = static_cast<TTimeTask&>(t);
                        if (s == tsDone && task.DeviceTime()) {
                          clock_ = TClockReading::Take(*task.DeviceTime(), task.PcSeconds());
                          emit ClockChanged();
                        }
                        if (Ends(s)) Finish(s == tsDone);
                      });
}

void TProgSession::StartWrite() {
  if (data_.units <= 0) {
    // Nothing would go out, yet an empty verify would pass and call the write a success.
    Info(NothingToWriteText(data_.image.empty()));
    Finish(false);
    return;
  }
  // The series counts as known only if a status was read and reports a known series; otherwise the
  // generic question is asked.
  const std::string question =
      WriteQuestion(statusRead_ && status_.SeriesKnown(), status_.series, data_.configModel);
  if (!question.empty() && !answerer_.Ask(QString::fromUtf8(kQuestionCaption), Q(question))) {
    // Cancelled is set directly rather than through Finish, so the result is not Failed;
    // OperationFinished(false) is still posted.
    result_ = TOpResult::Cancelled;
    QMetaObject::invokeMethod(this, [this] { emit OperationFinished(false); }, Qt::QueuedConnection);
    return;
  }
  // For a speech write including flash, the stored file CRCs are compared first, and the flash
  // write is queued only when they differ or cannot be read.
  if (data_.mode == pmSpeechWrite && !eepromOnly_) {
    auto crcTask = std::make_unique<TGetFilesCRCTask>();
    crcTask->progress = ProgressFn();
    collector_->AddTask(std::move(crcTask), [this](TProgTask& t, TTaskState s, QString&) {
      if (!Ends(s)) return;
      std::vector<TSoundFile> files;
      QString error;
      ParseSoundBlob(data_.files, files, error);
      if (s == tsDone) {
        const auto& crcs = static_cast<TGetFilesCRCTask&>(t).Crcs();
        bool same = crcs.size() == files.size();
        // The files match only if the counts are equal and each CRC equals its file's CRC, in
        // order.
        for (size_t i = 0; same && i < files.size(); ++i) same = crcs[i] == files[i].crc;
        if (same) {
          Info(QStringLiteral("Записанные в памяти файлы совпадают с проектными. Запись файлов пропускаем..."));
          return;
        }
      } else {
        Info(QStringLiteral("Не удалось проверить целостность записанных файлов"));
      }
      auto flash = std::make_unique<TWriteFlashTask>(data_.files);
      flash->progress = ProgressFn();
      flash->onLine = [this](const QString& line) { Info(line); };
      collector_->AddTask(std::move(flash), [this](TProgTask&, TTaskState fs, QString&) {
        // Only a failed flash write ends the operation; the config verify reports success, and if
        // the verify finished first, this Finish call does nothing.
        if (fs == tsFailed) Finish(false);
      });
    });
  }
  // Example: 512 units write 8192 bytes.
  QueueConfigWrite(data_.units * 16);
}

void TProgSession::QueueConfigWrite(int bytes) {
  auto write = std::make_unique<TWriteTask>(data_.image, bytes, blockSize_, eeprom_);
  write->progress = ProgressFn();
  Pace(*write, true);
  collector_->AddTask(std::move(write), [this, bytes](TProgTask&, TTaskState s, QString&) {
    if (s == tsFailed) {
      ClearInfo();
      Info(WriteFailedText());
      Finish(false);
      return;
    }
    if (s != tsDone) return;
    // The verify is queued only after a completed write, with the same byte count, block size and
    // memory kind.
    auto verify = std::make_unique<TVerifiTask>(data_.image, bytes, blockSize_, eeprom_);
    verify->progress = ProgressFn();
    Pace(*verify, false);
    collector_->AddTask(std::move(verify), [this](TProgTask&, TTaskState vs, QString&) {
      if (vs == tsDone) {
        Info(WriteVerifiedText());
        Finish(true);
      } else if (vs == tsFailed) {
        Info(VerifyFailedText());
        Finish(false);
      }
    });
  });
}

void TProgSession::StartRead() {
  int size = readableSize_;
  // EEPROM reads always use the small block.
  const int block = eeprom_ ? kSmallBlock : blockSize_;
  if (size > kMaxBlocks * block) {
    Info(QStringLiteral("Память устройства (%1 байт) читается блоками по %2 байт: будет прочитано %3 байт.")
             .arg(size)
             .arg(block)
             .arg(kMaxBlocks * block));
    // Caps the read at kMaxBlocks blocks of the chosen size.
    size = kMaxBlocks * block;
  }
  if (size > data_.readCapacity) {
    // Never more than the caller's buffer can take.
    Info(QStringLiteral("Буфер программы (%1 байт) меньше памяти устройства (%2 байт): будет прочитано %1 байт.")
             .arg(data_.readCapacity)
             .arg(size));
    // max keeps a negative buffer capacity from giving a negative size.
    size = std::max(data_.readCapacity, 0);
  }
  // The buffer is zero-filled to the final size. bytesRead_ is reset, so a failed read reports 0.
  readBuffer_.assign(static_cast<size_t>(size), 0);
  bytesRead_ = 0;
  auto read = std::make_unique<TReadTask>(QStringLiteral("чтение из памяти устройства"), readBuffer_, size, blockSize_,
                                          eeprom_);
  read->progress = ProgressFn();
  Pace(*read, false);
  collector_->AddTask(std::move(read), [this, size](TProgTask&, TTaskState s, QString&) {
    if (s == tsFailed) Finish(false);
    if (s != tsDone) return;
    bytesRead_ = size;
    // For a speech read including flash, the config memory just read holds the sound table that
    // ReadSoundFiles parses.
    if (data_.mode == pmSpeechRead && !eepromOnly_) {
      ReadSoundFiles();
    } else {
      Finish(true);
    }
  });
}

void TProgSession::ReadSoundFiles() {
  std::vector<TSoundFile> files;
  QString error;
  // A table that does not parse reports the parser's error and fails the operation.
  if (!ParseSoundTable(readBuffer_, files, error)) {
    Info(error);
    Finish(false);
    return;
  }
  auto read = std::make_unique<TReadFlashTask>(std::move(files));
  read->progress = ProgressFn();
  collector_->AddTask(std::move(read), [this](TProgTask& t, TTaskState s, QString&) {
    if (s == tsFailed) Finish(false);
    if (s != tsDone) return;
    // The read blob replaces data_.files, so Files() returns what was read.
    data_.files = static_cast<TReadFlashTask&>(t).Blob();
    const auto bad = BadSoundFiles(data_.files);
    if (bad.empty()) {
      Info(QStringLiteral("Прочитано успешно"));
    } else {
      for (int n : bad) Info(QStringLiteral("Файл %1 - несовпадение СRC").arg(n));
    }
    // Succeeds only when no file has a CRC mismatch.
    Finish(bad.empty());
  });
}

void TProgSession::StartCrashList() {
  // Starts as 0xFF throughout; the area is read in small blocks with the EEPROM flag set.
  crashArea_.assign(kCrashAreaSize, 0xFF);
  auto read = std::make_unique<TReadTask>(QStringLiteral("чтение журнала аварий"), crashArea_, static_cast<int>(kCrashAreaSize),
                                          kSmallBlock, true);
  read->progress = ProgressFn();
  Pace(*read, false);
  collector_->AddTask(std::move(read), [this](TProgTask&, TTaskState s, QString&) {
    if (s == tsDone) emit CrashListRead();
    if (Ends(s)) Finish(s == tsDone);
  });
}

void TProgSession::StartJournal() {
  auto header = std::make_unique<TReadJournalHeaderTask>(QStringLiteral("чтение заголовка журнала событий"));
  header->progress = ProgressFn();
  collector_->AddTask(std::move(header), [this](TProgTask& t, TTaskState s, QString&) {
    if (s == tsFailed) Finish(false);
    if (s != tsDone) return;
    // The header gives the pointer where the journal read starts; the buffer is sized from the
    // status and filled with 0xFF.
    const uint32_t pointer = static_cast<TReadJournalHeaderTask&>(t).Pointer();
    const int size = status_.JournalSize();
    journal_.assign(static_cast<size_t>(size), 0xFF);
    journalBytes_ = 0;
    auto read = std::make_unique<TReadJournalTask>(QStringLiteral("чтение журнала событий"), journal_, pointer,
                                                   static_cast<uint32_t>(size));
    read->progress = ProgressFn();
    // Journal requests are 9 bytes, and replies carry one chunk plus 9.
    Pace(*read, 9, kJournalChunk + 9);
    collector_->AddTask(std::move(read), [this](TProgTask& rt, TTaskState rs, QString&) {
      if (rs == tsDone) {
        // Stored gives how many bytes the task actually kept, which is what JournalRead reports.
        journalBytes_ = static_cast<TReadJournalTask&>(rt).Stored();
        emit JournalRead(journalBytes_);
      }
      if (Ends(rs)) Finish(rs == tsDone);
    });
  });
}

QString TProgSession::PcClockText(int64_t pcSeconds) const {
  const TDeviceTime t = FromCivilSeconds(pcSeconds);
  // Formats as the clock text followed by the short weekday name in parentheses.
  return Q(ClockText(t)) + QStringLiteral(" (") + QString::fromUtf8(WeekdayShortName(t.weekday)) + u')';
}

QString TProgSession::DeviceClockText(int64_t pcSeconds) const {
  // Empty until a clock reading has been taken.
  return clock_ ? Q(clock_->DeviceText(pcSeconds)) : QString();
}

QString TProgSession::DifferenceText() const { return clock_ ? Q(clock_->DifferenceText()) : QString(); }
bool TProgSession::DifferenceSmall() const { return clock_ && clock_->DifferenceSmall(); }

}  // namespace zrx
