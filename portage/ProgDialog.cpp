/*
 * Implements the modal programmer dialog. It builds the connection, clock, status and action
 * widgets, feeds user choices into a TProgSession and updates the controls from the session's
 * signals. Connection settings are read from TProgSettings at construction and written back in the
 * destructor. In journal or crash-list mode it creates a companion window beside the dialog; the
 * dialog hides while that window is shown and comes back when it hides. Every close goes through
 * MayCloseNow, which lets the session refuse, and RunModal then waits for the session's close
 * request before disconnecting.
 */
#include "portage/ProgDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "link/UsbProvider.h"
#include "portage/CrashListWindow.h"
#include "portage/JournalWindow.h"
#include "model/Cp1251.h"
#include "portage/core/DialogRules.h"

Q_LOGGING_CATEGORY(lcPortage, "zrx.portage")

namespace zrx {

namespace {

// Indices into pages_; the radio link reuses the serial page, so four connection kinds share three
// pages.
constexpr int kSerialPage = 0;
constexpr int kUsbPage = 1;
constexpr int kEthernetPage = 2;
// Put back into the speed box each time COM or radio is chosen, so switching between them never
// keeps the other's speed.
constexpr int kComSpeed = 10416;
constexpr int kRadioSpeed = 38400;

}  // namespace

// No is the default button, so pressing Enter declines; the result is true only when Yes was
// pressed.
bool TMessageBoxAnswerer::Ask(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Yes | QMessageBox::No, parent_);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

// initial_ keeps a copy of the session data before it is moved into the session, so mode, device
// kind and sound-device flag stay readable for button texts and optional controls.
TMainFrm::TMainFrm(TSessionData data, QWidget* parent, TAnswerer* answerer) : QDialog(parent), initial_(data) {
  setObjectName(QStringLiteral("TMainFrm"));
  setWindowTitle(QStringLiteral("Программатор"));
  setModal(true);
  // Without an injected answerer the dialog owns a message-box one; the session holds a reference
  // to it, and the destructor releases the session before this member goes.
  if (!answerer) {
    ownAnswerer_ = std::make_unique<TMessageBoxAnswerer>(this);
    answerer = ownAnswerer_.get();
  }
  session_ = std::make_unique<TProgSession>(std::move(data), *answerer);
  settings_ = TProgSettings::Load();
  // BuildUi must run before ApplySettings, which writes the loaded settings into its widgets.
  BuildUi();
  ApplySettings();

  connect(session_.get(), &TProgSession::InfoCleared, memoInfo_, &QPlainTextEdit::clear);
  connect(session_.get(), &TProgSession::InfoLine, this, [this](const QString& line) {
    QString text = line;
    // Both CRLF and LFCR pairs become a single newline, so each pair gives one line break in the
    // memo.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    memoInfo_->appendPlainText(text);
  });
  connect(session_.get(), &TProgSession::StateChanged, this, &TMainFrm::UpdateControls);
  connect(session_.get(), &TProgSession::ClockChanged, this, &TMainFrm::UpdateClock);
  connect(session_.get(), &TProgSession::Progress, this, [this](int min, int pos, int max) {
    // The maximum is kept at least min + 1 so the bar never enters Qt's busy mode; for example,
    // Progress(0, 0, 0) sets the range 0..1 with value 0.
    progress_->setRange(min, std::max(max, min + 1));
    progress_->setValue(pos);
  });
  connect(session_.get(), &TProgSession::OperationFinished, this, &TMainFrm::UpdateControls);
  connect(session_.get(), &TProgSession::CloseNow, this, [this] {
    // closing_ is set before close() so MayCloseNow lets the close through without asking the
    // session again, and StepBack no longer reshows the dialog.
    closing_ = true;
    close();
  });
  CreateJournalWindows();
  connect(session_.get(), &TProgSession::CrashListRead, this, [this] {
    if (crashWindow_) crashWindow_->ShowArea(session_->CrashArea());
  });
  connect(session_.get(), &TProgSession::JournalRead, this, [this](int bytes) {
    if (!journalWindow_) return;
    const auto& buffer = session_->JournalBuffer();
    // The byte count is clamped to 0..buffer size: a negative count shows nothing and a count
    // above the buffer shows the whole buffer, so first() stays in range.
    journalWindow_->ShowJournal(std::span(buffer).first(std::min(static_cast<size_t>(std::max(bytes, 0)), buffer.size())));
  });
  connect(&clockTimer_, &QTimer::timeout, this, &TMainFrm::UpdateClock);
  // Ticks every second even without a device clock, since UpdateClock always shows the PC time.
  clockTimer_.start(1000);

  // The port list is filled once the dialog is on screen.
  QTimer::singleShot(50, this, &TMainFrm::RefreshPorts);
  UpdateControls();
  UpdateClock();
}

TMainFrm::~TMainFrm() {
  // The windows may belong to the host; they go with the dialog.
  delete journalWindow_;
  delete crashWindow_;
  // Settings are gathered from the widgets and ports_ while these still exist, then saved.
  CollectSettings();
  settings_.Save();  // a settings file that cannot be written is not worth an error here
  clockTimer_.stop();
  // Released explicitly so the session goes before ownAnswerer_, whose answerer it references.
  session_.reset();
}

// Creates every widget and wires its signals to session setters or dialog slots. The speed, parity
// and GMT widgets start hidden and appear only through keyPressEvent shortcuts.
void TMainFrm::BuildUi() {
  auto* root = new QVBoxLayout(this);

  auto* linkBox = new QGroupBox(QStringLiteral("Подключение"), this);
  auto* linkLayout = new QVBoxLayout(linkBox);
  auto* choice = new QHBoxLayout;
  rbCom_ = new QRadioButton(QStringLiteral("COM-порт"));
  rbUsb_ = new QRadioButton(QStringLiteral("USB"));
  rbEthernet_ = new QRadioButton(QStringLiteral("Ethernet (Wi-Fi)"));
  rbRadio_ = new QRadioButton(QStringLiteral("Радиоканал"));
  rbCom_->setObjectName(QStringLiteral("rbCom"));
  rbUsb_->setObjectName(QStringLiteral("rbUsb"));
  rbEthernet_->setObjectName(QStringLiteral("rbEthernet"));
  rbRadio_->setObjectName(QStringLiteral("rbRadio"));
  auto* group = new QButtonGroup(this);
  for (auto* rb : {rbCom_, rbUsb_, rbEthernet_, rbRadio_}) {
    group->addButton(rb);
    choice->addWidget(rb);
  }
  // Checked before the toggled connections below exist, so ChooseConnection is not called while
  // building.
  rbCom_->setChecked(true);
  linkLayout->addLayout(choice);

  pages_ = new QStackedWidget;
  auto* serial = new QWidget;
  auto* sl = new QGridLayout(serial);
  cbPorts_ = new QComboBox;
  cbPorts_->setObjectName(QStringLiteral("cbPorts"));
  // A device path may be typed in: pseudo-terminals and some adapters are never listed.
  cbPorts_->setEditable(true);
  // NoInsert keeps typed paths out of the list, so combo indices stay aligned with ports_, which
  // CollectSettings and OnConnect index by them.
  cbPorts_->setInsertPolicy(QComboBox::NoInsert);
  btnRefreshPorts_ = new QPushButton(QStringLiteral("Обновить список портов"));
  cbShowAll_ = new QCheckBox(QStringLiteral("Показывать все"));
  lblSpeed_ = new QLabel(QStringLiteral("Скорость"));
  seSpeed_ = new QSpinBox;
  seSpeed_->setRange(0, 10000000);
  seSpeed_->setValue(kComSpeed);
  lblParity_ = new QLabel(QStringLiteral("Девятый бит"));
  cbParity_ = new QComboBox;
  cbParity_->addItems({QStringLiteral("Нет"), QStringLiteral("Чётность"), QStringLiteral("Нечётность"),
                       QStringLiteral("Всегда 1"), QStringLiteral("Всегда 0")});
  cbForcedSpeed_ = new QCheckBox(QStringLiteral("Форсированная скорость"));
  lblAddress_ = new QLabel(QStringLiteral("Адрес устройства :"));
  seAddress_ = new QSpinBox;
  // The address reaches the session on each change and once more in OnConnect.
  seAddress_->setRange(0, 15);
  sl->addWidget(cbPorts_, 0, 0, 1, 2);
  sl->addWidget(btnRefreshPorts_, 0, 2);
  sl->addWidget(cbShowAll_, 1, 0);
  sl->addWidget(cbForcedSpeed_, 1, 1);
  sl->addWidget(lblSpeed_, 2, 0);
  sl->addWidget(seSpeed_, 2, 1);
  sl->addWidget(lblParity_, 3, 0);
  sl->addWidget(cbParity_, 3, 1);
  sl->addWidget(lblAddress_, 4, 0);
  sl->addWidget(seAddress_, 4, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{lblSpeed_, seSpeed_, lblParity_, cbParity_}) w->setVisible(false);

  auto* usb = new QWidget;
  auto* ul = new QVBoxLayout(usb);
  lbUsb_ = new QListWidget;
  btnRefreshUsb_ = new QPushButton(QStringLiteral("Обновить список"));
  ul->addWidget(lbUsb_);
  ul->addWidget(btnRefreshUsb_);

  auto* eth = new QWidget;
  auto* el = new QGridLayout(eth);
  edIp_ = new QLineEdit;
  edIp_->setObjectName(QStringLiteral("edIp"));
  // The lengths fit a dotted IPv4 address (15 characters) and a port number up to 65535 (5
  // digits).
  edIp_->setMaxLength(15);
  edPort_ = new QLineEdit;
  edPort_->setObjectName(QStringLiteral("edPort"));
  edPort_->setMaxLength(5);
  el->addWidget(new QLabel(QStringLiteral("IP-адрес")), 0, 0);
  el->addWidget(edIp_, 0, 1);
  el->addWidget(new QLabel(QStringLiteral("Номер порта")), 1, 0);
  el->addWidget(edPort_, 1, 1);

  // Pages sit at the constant indices, so UpdateControls can compare currentIndex with
  // kSerialPage.
  pages_->insertWidget(kSerialPage, serial);
  pages_->insertWidget(kUsbPage, usb);
  pages_->insertWidget(kEthernetPage, eth);
  linkLayout->addWidget(pages_);

  auto* buttons = new QHBoxLayout;
  btnConnect_ = new QPushButton(QStringLiteral("Подключиться"));
  btnConnect_->setObjectName(QStringLiteral("btnConnect"));
  btnDisconnect_ = new QPushButton(QStringLiteral("Отключиться"));
  btnDisconnect_->setObjectName(QStringLiteral("btnDisconnect"));
  buttons->addWidget(btnConnect_);
  buttons->addWidget(btnDisconnect_);
  linkLayout->addLayout(buttons);
  root->addWidget(linkBox);

  auto* clockBox = new QGroupBox(QStringLiteral("Показания часов"), this);
  auto* cl = new QGridLayout(clockBox);
  lblPcTime_ = new QLabel;
  lblDeviceTime_ = new QLabel;
  lblDifference_ = new QLabel;
  lblDifference_->setObjectName(QStringLiteral("lblDifference"));
  lblGmt_ = new QLabel(QStringLiteral("GMT :"));
  seGmt_ = new QSpinBox;
  seGmt_->setRange(-12, 12);
  btnSyncClock_ = new QPushButton(QStringLiteral("Синхронизировать часы"));
  btnSyncClock_->setObjectName(QStringLiteral("btnSyncClock"));
  cl->addWidget(new QLabel(QStringLiteral("Компьютер:")), 0, 0);
  cl->addWidget(lblPcTime_, 0, 1);
  cl->addWidget(new QLabel(QStringLiteral("Устройство:")), 1, 0);
  cl->addWidget(lblDeviceTime_, 1, 1);
  cl->addWidget(new QLabel(QStringLiteral("Расхождение:")), 2, 0);
  cl->addWidget(lblDifference_, 2, 1);
  cl->addWidget(lblGmt_, 3, 0);
  cl->addWidget(seGmt_, 3, 1);
  cl->addWidget(btnSyncClock_, 4, 0, 1, 2);
  lblGmt_->setVisible(false);
  seGmt_->setVisible(false);
  root->addWidget(clockBox);

  auto* statusBox = new QGroupBox(QStringLiteral("Статус"), this);
  auto* stl = new QVBoxLayout(statusBox);
  memoInfo_ = new QPlainTextEdit;
  memoInfo_->setObjectName(QStringLiteral("memoInfo"));
  memoInfo_->setReadOnly(true);
  stl->addWidget(memoInfo_);
  // Stretch factor 1 gives the status memo all the spare height.
  root->addWidget(statusBox, 1);

  lblState_ = new QLabel;
  lblState_->setObjectName(QStringLiteral("lblState"));
  root->addWidget(lblState_);
  cbEepromOnly_ = new QCheckBox(QStringLiteral("Только EEPROM"));
  cbEepromOnly_->setChecked(true);
  root->addWidget(cbEepromOnly_);

  auto* actions = new QHBoxLayout;
  const TModeTexts texts = ModeTexts(initial_.mode);
  btnOperation_ = new QPushButton(texts.operation);
  btnOperation_->setObjectName(QStringLiteral("btnOperation"));
  btnOperation_->setToolTip(texts.operationHint);
  btnJournal_ = new QPushButton(texts.journal);
  btnJournal_->setObjectName(QStringLiteral("btnJournal"));
  btnJournal_->setToolTip(texts.journalHint);
  btnExit_ = new QPushButton(QStringLiteral("Выйти"));
  btnExit_->setObjectName(QStringLiteral("btnExit"));
  actions->addWidget(btnOperation_);
  actions->addWidget(btnJournal_);
  actions->addWidget(btnExit_);
  root->addLayout(actions);
  progress_ = new QProgressBar;
  progress_->setObjectName(QStringLiteral("progress"));
  root->addWidget(progress_);

  // Only toggled(true) acts, so one radio change calls ChooseConnection once, not also for the
  // button being unchecked.
  for (auto* rb : {rbCom_, rbUsb_, rbEthernet_, rbRadio_})
    connect(rb, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ChooseConnection();
    });
  connect(btnRefreshPorts_, &QPushButton::clicked, this, &TMainFrm::RefreshPorts);
  connect(cbShowAll_, &QCheckBox::toggled, this, &TMainFrm::RefreshPorts);
  connect(btnRefreshUsb_, &QPushButton::clicked, this, &TMainFrm::RefreshUsb);
  connect(btnConnect_, &QPushButton::clicked, this, &TMainFrm::OnConnect);
  connect(btnDisconnect_, &QPushButton::clicked, this, &TMainFrm::OnDisconnect);
  connect(btnSyncClock_, &QPushButton::clicked, this, [this] { session_->SyncClock(); });
  connect(btnOperation_, &QPushButton::clicked, this, &TMainFrm::OnOperation);
  connect(btnJournal_, &QPushButton::clicked, this, &TMainFrm::OnJournalButton);
  connect(btnExit_, &QPushButton::clicked, this, &QDialog::close);
  // Both a list pick and typed text can change whether a port is available, which decides
  // Connect's enablement.
  connect(cbPorts_, &QComboBox::currentIndexChanged, this, &TMainFrm::UpdateControls);
  connect(cbPorts_, &QComboBox::editTextChanged, this, &TMainFrm::UpdateControls);
  connect(seGmt_, &QSpinBox::valueChanged, this, [this](int h) { session_->SetHourOffset(h); });
  connect(cbEepromOnly_, &QCheckBox::toggled, this, [this](bool on) { session_->SetEepromOnly(on); });
  connect(cbForcedSpeed_, &QCheckBox::toggled, this, [this](bool on) { session_->SetForcedSpeed(on); });
  connect(seAddress_, &QSpinBox::valueChanged, this, [this](int a) { session_->SetRadioAddress(a); });
  connect(cbParity_, &QComboBox::currentIndexChanged, this,
          [this](int i) { session_->SetParityIndex(std::max(i, 0)); });
}

void TMainFrm::ApplySettings() {
  cbShowAll_->setChecked(settings_.showAllPorts);
  cbParity_->setCurrentIndex(settings_.parity);
  // Pushed into the session directly: setCurrentIndex emits nothing when the index is already the
  // one set, so the signal path alone could miss it.
  session_->SetParityIndex(settings_.parity);
  session_->Collector().SetEthernetTimeoutSec(settings_.timeOutSec);
  edIp_->setText(settings_.ip);
  edPort_->setText(settings_.ipPort);
  // The EEPROM box was checked before its toggled connection existed, so its initial state is
  // passed here.
  session_->SetEepromOnly(cbEepromOnly_->isChecked());
}

void TMainFrm::CollectSettings() {
  settings_.showAllPorts = cbShowAll_->isChecked();
  settings_.parity = cbParity_->currentIndex();
  settings_.ip = edIp_->text();
  settings_.ipPort = edPort_->text();
  // A typed path leaves portNumber as it was; only a listed selection updates it, and portPath
  // itself is kept by OnConnect.
  if (!TypedPort().isEmpty()) return;
  const int i = cbPorts_->currentIndex();
  if (i >= 0 && static_cast<size_t>(i) < ports_.size()) settings_.portNumber = PortNumber(ports_[static_cast<size_t>(i)].name);
}

QString TMainFrm::TypedPort() const {
  const QString text = cbPorts_->currentText().trimmed();
  const int i = cbPorts_->currentIndex();
  // A listed port shows its text; only something else typed counts.
  if (i >= 0 && text == cbPorts_->itemText(i)) return {};
  // Text that is neither the selected item nor accepted by IsTypedPortPath gives an empty string,
  // so OnConnect falls back to the list.
  return IsTypedPortPath(text) ? text : QString();
}

void TMainFrm::RefreshPorts() {
  // Skipped while connected, so the list under an open link is not rebuilt.
  if (session_->Connected()) return;
  ports_ = ListSerialPorts(cbShowAll_->isChecked(), portLister);
  cbPorts_->clear();
  for (const auto& p : ports_) cbPorts_->addItem(p.Text());
  const int index = RememberedPortIndex(ports_, settings_.portNumber);
  // A remembered typed path wins over a remembered port number; the list is still filled, but the
  // edit shows the path.
  if (!settings_.portPath.isEmpty()) {
    cbPorts_->setEditText(settings_.portPath);
  } else if (index >= 0) {
    cbPorts_->setCurrentIndex(index);
    settings_.portNumber = PortNumber(ports_[static_cast<size_t>(index)].name);
  } else {
    memoInfo_->appendPlainText(NoPortsText());
  }
  UpdateControls();
}

// Needs the backend that ChooseConnection loads on the first USB pick. Devices are numbered from 1
// in the list, and a lone device is preselected so Connect works without a click.
void TMainFrm::RefreshUsb() {
  if (!usb_ || session_->Connected()) return;
  QString error;
  usbDevices_ = ListUsbDevices(*usb_, error);
  lbUsb_->clear();
  for (size_t i = 0; i < usbDevices_.size(); ++i)
    lbUsb_->addItem(QStringLiteral("%1. %2").arg(i + 1).arg(usbDevices_[i].Text()));
  if (usbDevices_.size() == 1) lbUsb_->setCurrentRow(0);
  // Errors are shown after listing, so any devices found are still offered.
  if (!error.isEmpty()) memoInfo_->appendPlainText(error);
}

void TMainFrm::ChooseConnection() {
  if (rbCom_->isChecked()) {
    session_->SetConnectionType(ctSerial);
    pages_->setCurrentIndex(kSerialPage);
    seSpeed_->setValue(kComSpeed);
    RefreshPorts();
  } else if (rbUsb_->isChecked()) {
    // The backend is tried once per dialog; if it cannot be loaded, the USB button is hidden for
    // good.
    if (!usbTried_) {
      usbTried_ = true;
      QString error;
      usb_ = SystemUsbBackend(&error);
      if (!usb_) {
        // Without libusb the choice goes away and the serial page stays.
        if (!error.isEmpty()) memoInfo_->appendPlainText(error);
        rbUsb_->setVisible(false);
        // Checking COM fires toggled(true), which re-enters ChooseConnection for the serial page,
        // so this call just returns.
        rbCom_->setChecked(true);
        return;
      }
      session_->Collector().SetUsbBackend(usb_);
    }
    if (!usb_) return;
    session_->SetConnectionType(ctUsb);
    pages_->setCurrentIndex(kUsbPage);
    RefreshUsb();
  } else if (rbEthernet_->isChecked()) {
    session_->SetConnectionType(ctEthernet);
    pages_->setCurrentIndex(kEthernetPage);
  } else if (rbRadio_->isChecked()) {
    session_->SetConnectionType(ctRadio);
    pages_->setCurrentIndex(kSerialPage);
    // Radio reuses the serial page with its own speed.
    seSpeed_->setValue(kRadioSpeed);
    RefreshPorts();
  }
  UpdateControls();
}

void TMainFrm::UpdateControls() {
  TControlState s;
  s.link = session_->Collector().LinkState();
  s.progMode = session_->InProgMode();
  // Busy while the collector runs a task or the session reports an operation still running.
  s.busy = session_->Collector().CurrentTask() != nullptr || session_->Result() == TOpResult::Running;
  s.closing = session_->Collector().ClosePending();
  s.serialPage = pages_->currentIndex() == kSerialPage;
  // A typed path counts as a port, so Connect can be enabled with an empty list.
  s.portsListed = cbPorts_->count() > 0 || !TypedPort().isEmpty();
  // Enablement rules live in ControlsFor. Visibility below comes from OptionalControlsFor, using
  // the initial device kind and sound flag plus the current connection type.
  const TControls c = ControlsFor(s);
  for (QWidget* w : std::initializer_list<QWidget*>{rbCom_, rbUsb_, rbEthernet_, rbRadio_, pages_})
    w->setEnabled(c.connection);
  btnConnect_->setEnabled(c.connect);
  btnDisconnect_->setEnabled(c.disconnect);
  btnOperation_->setEnabled(c.operation);
  btnSyncClock_->setEnabled(c.operation);
  lblState_->setText(session_->StateText());

  const TOptionalControls o =
      OptionalControlsFor(initial_.deviceKind, initial_.soundDevice, session_->ConnectionType());
  cbForcedSpeed_->setVisible(o.forcedSpeed);
  lblAddress_->setVisible(o.radioAddress);
  seAddress_->setVisible(o.radioAddress);
  cbEepromOnly_->setVisible(o.eepromOnly);
  btnJournal_->setVisible(o.journalButton);
  // The crash window's device read follows the same flag as the operation button.
  if (crashWindow_) crashWindow_->SetLinkActive(c.operation);
}

void TMainFrm::UpdateClock() {
  // The clock is read once, so the PC and device labels are computed from the same instant.
  const int64_t pc = LocalPcClock()();
  lblPcTime_->setText(session_->PcClockText(pc));
  if (!session_->Clock()) {
    lblDeviceTime_->clear();
    lblDifference_->clear();
    return;
  }
  lblDeviceTime_->setText(session_->DeviceClockText(pc));
  lblDifference_->setText(session_->DifferenceText());
  // Green when DifferenceSmall holds, red otherwise.
  lblDifference_->setStyleSheet(session_->DifferenceSmall() ? QStringLiteral("color: green")
                                                            : QStringLiteral("color: red"));
}

void TMainFrm::OnConnect() {
  TTaskCollector& c = session_->Collector();
  switch (session_->ConnectionType()) {
    case ctSerial:
    case ctRadio: {
      // A typed path takes priority and is remembered as portPath. Choosing from the list clears
      // portPath, so the next RefreshPorts selects by port number instead.
      if (const QString typed = TypedPort(); !typed.isEmpty()) {
        // An invalid path stops here with its error in the memo; no connection is attempted.
        if (const QString error = TypedPortError(typed); !error.isEmpty()) {
          memoInfo_->appendPlainText(error);
          return;
        }
        c.SetPortName(typed);
        settings_.portPath = typed;
        break;
      }
      settings_.portPath.clear();
      const int i = cbPorts_->currentIndex();
      // With no valid selection the click does nothing.
      if (i < 0 || static_cast<size_t>(i) >= ports_.size()) return;
      const TItemInfo& port = ports_[static_cast<size_t>(i)];
      // The port's location is used when known, otherwise its name.
      c.SetPortName(port.location.isEmpty() ? port.name : port.location);
      settings_.portNumber = PortNumber(port.name);
      break;
    }
    case ctEthernet:
      c.SetEthernetAddress(edIp_->text().trimmed(), edPort_->text().trimmed());
      break;
    case ctUsb: {
      const int row = lbUsb_->currentRow();
      if (row < 0 || static_cast<size_t>(row) >= usbDevices_.size()) return;
      c.SetUsbDevice(usbDevices_[static_cast<size_t>(row)]);
      break;
    }
  }
  // The spin box emits only on change, so its value is sent again right before connecting.
  session_->SetRadioAddress(seAddress_->value());
  session_->Connect();
  UpdateControls();
}

void TMainFrm::OnDisconnect() {
  session_->Disconnect();
  UpdateControls();
}

void TMainFrm::OnOperation() {
  session_->RunOperation();
  UpdateControls();
}

void TMainFrm::CreateJournalWindows() {
  // Beside the dialog, not inside it: the dialog hides while a window is shown.
  QWidget* owner = parentWidget();
  // At most one companion window exists, chosen by mode; in other modes both pointers stay null.
  if (initial_.mode == pmJournal) {
    journalWindow_ = new TfmJournal(settings_, owner);
    connect(journalWindow_, &TfmJournal::Hidden, this, [this] { StepBack(journalWindow_); });
  } else if (initial_.mode == pmCrashList) {
    crashWindow_ = new TCrushListForm(settings_, owner);
    // Reading from the crash window runs the dialog's own operation.
    crashWindow_->readFromDevice = [this] { OnOperation(); };
    connect(crashWindow_, &TCrushListForm::Hidden, this, [this] { StepBack(crashWindow_); });
  }
  // The filter lets eventFilter see each window's Show event.
  for (QWidget* w : std::initializer_list<QWidget*>{journalWindow_, crashWindow_})
    if (w) w->installEventFilter(this);
}

bool TMainFrm::eventFilter(QObject* watched, QEvent* event) {
  // Only program-requested shows of a companion window make the dialog step aside; the event is
  // still passed on.
  if (event->type() == QEvent::Show && !event->spontaneous() &&
      (watched == journalWindow_ || watched == crashWindow_))
    StepAside(static_cast<QWidget*>(watched));
  return QDialog::eventFilter(watched, event);
}

void TMainFrm::StepAside(QWidget* window) {
  // The crash window opens where the dialog was, and StepBack moves the dialog to wherever that
  // window ended up.
  if (window == crashWindow_) window->move(pos());
  if (isVisible()) QWidget::setVisible(false);  // QDialog's own hide would end exec()
}

void TMainFrm::StepBack(QWidget* window) {
  // Once closing has started, a companion window's hide must not bring the dialog back.
  if (closing_) return;
  if (window == crashWindow_) move(window->pos());
  show();
  raise();
}

// Showing a companion window triggers eventFilter, which hides the dialog; an already visible
// window is only raised.
void TMainFrm::OnJournalButton() {
  if (journalWindow_) {
    if (journalWindow_->isVisible()) return journalWindow_->raise();
    journalWindow_->show();
  } else if (crashWindow_) {
    if (crashWindow_->isVisible()) return crashWindow_->raise();
    crashWindow_->show();
  }
}

void TMainFrm::SaveLog() {
  // When askLogFile is set, it replaces the file dialog.
  const QString file = askLogFile ? askLogFile()
                                  : QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить как"), QString(),
                                                                 QStringLiteral("Текстовые файлы (*.txt)"));
  if (file.isEmpty()) return;
  QSaveFile out(file);
  // Newlines become CRLF and the text is converted to CP1251 before writing.
  const std::string bytes = Utf8ToCp1251(memoInfo_->toPlainText().replace(u'\n', QStringLiteral("\r\n")).toStdString()).bytes;
  // QSaveFile replaces the target only on a successful commit; a failure at open, write or commit
  // appends the error to the memo.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0 || !out.commit())
    memoInfo_->appendPlainText(QStringLiteral("Не удалось сохранить протокол в файл \"%1\": %2").arg(file, out.errorString()));
}

void TMainFrm::keyPressEvent(QKeyEvent* event) {
  const auto mods = event->modifiers();
  if (event->key() == Qt::Key_M && mods == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) {
    // A toggle: the four speed and parity widgets follow seSpeed_'s current visibility.
    const bool show = !seSpeed_->isVisible();
    for (QWidget* w : std::initializer_list<QWidget*>{lblSpeed_, seSpeed_, lblParity_, cbParity_}) w->setVisible(show);
    return;
  }
  if (event->key() == Qt::Key_T && mods == Qt::ControlModifier) {
    // The GMT offset stays visible once shown; no shortcut hides it.
    lblGmt_->setVisible(true);
    seGmt_->setVisible(true);
    return;
  }
  if (event->key() == Qt::Key_S && mods == Qt::ControlModifier) {
    SaveLog();
    return;
  }
  // Other keys go to QDialog, so Escape still reaches done() through reject().
  QDialog::keyPressEvent(event);
}

// exec() returns either on a real close or when MayCloseNow hid the dialog because the session
// refused. In the second case, with a live link, this waits for CloseNow or kCloseDelayMs plus 500
// ms, whichever comes first, then disconnects.
void TMainFrm::RunModal() {
  exec();
  // Nothing to wait for if the close already went through or no link is up.
  if (closing_ || !session_->Connected()) return;
  // Hiding ended exec(); the leave request is still on its way.
  QEventLoop wait;
  connect(session_.get(), &TProgSession::CloseNow, &wait, &QEventLoop::quit);
  QTimer guard;
  guard.setSingleShot(true);
  connect(&guard, &QTimer::timeout, &wait, &QEventLoop::quit);
  guard.start(kCloseDelayMs + 500);
  if (!closing_) wait.exec();
  // Runs however the wait ended, so the collector never stays connected after RunModal.
  session_->Collector().Disconnect();
}

bool TMainFrm::MayCloseNow() {
  if (closing_) return true;
  // A refusal hides the dialog instead and returns false, so the caller drops this close.
  if (!session_->RequestClose()) {
    hide();  // ends exec(); RunModal waits for the leave request
    return false;
  }
  closing_ = true;
  return true;
}

void TMainFrm::done(int result) {
  // Both done() and closeEvent go through MayCloseNow, so every way of closing asks the session
  // first.
  if (!MayCloseNow()) return;
  QDialog::done(result);
}

void TMainFrm::closeEvent(QCloseEvent* event) {
  if (!MayCloseNow()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace zrx
