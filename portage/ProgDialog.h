#pragma once
// "Программатор": the modal dialog of the data-exchange library, a thin view over
// TProgSession.

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "link/SerialPortList.h"
#include "link/UsbBackend.h"
#include "portage/core/ProgSession.h"
#include "portage/core/ProgSettings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace zrx {

class TCrushListForm;
class TfmJournal;

// Questions as message boxes captioned "Programmator", No preselected.
class TMessageBoxAnswerer : public TAnswerer {
 public:
  explicit TMessageBoxAnswerer(QWidget* parent) : parent_(parent) {}
  bool Ask(const QString& caption, const QString& text) override;

 private:
  QWidget* parent_;
};

class TMainFrm : public QDialog {
  Q_OBJECT
 public:
  TMainFrm(TSessionData data, QWidget* parent = nullptr, TAnswerer* answerer = nullptr);
  ~TMainFrm() override;

  TProgSession& Session() { return *session_; }
  // Shows the dialog modally and returns once the link is closed (a close in programming
  // mode hides the dialog while the device is told to leave it).
  void RunModal();
  // Where Ctrl+S saves the log; the default asks with a save dialog. Empty: cancelled.
  std::function<QString()> askLogFile;
  // Lists the serial ports (tests list pseudo-terminals).
  TPortLister portLister = SystemSerialPorts;

  void RefreshPorts();
  void SaveLog();
  // The journal windows of the modes that have them (null otherwise).
  TfmJournal* JournalWindow() const { return journalWindow_; }
  TCrushListForm* CrashListWindow() const { return crashWindow_; }

 public slots:
  // Escape, accept() and reject() end here; they go the way closing does.
  void done(int result) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The one way out: in programming mode the device is told to leave it first, the dialog hides
  // and closes once it has (CloseNow); false until then.
  bool MayCloseNow();
  void BuildUi();
  void ChooseConnection();
  void UpdateControls();
  void UpdateClock();
  void OnConnect();
  void OnDisconnect();
  void OnOperation();
  void OnJournalButton();
  void CreateJournalWindows();
  // A journal window takes the dialog's place: the dialog hides without ending its modal
  // loop, and comes back (where the crash list was) when the window hides.
  void StepAside(QWidget* window);
  void StepBack(QWidget* window);
  void RefreshUsb();
  // The device path typed into the port box, empty when a listed port is chosen.
  QString TypedPort() const;
  void ApplySettings();
  void CollectSettings();

  TSessionData initial_;
  std::unique_ptr<TAnswerer> ownAnswerer_;
  std::unique_ptr<TProgSession> session_;
  TProgSettings settings_;
  std::vector<TItemInfo> ports_;
  std::vector<TUsbDeviceInfo> usbDevices_;
  std::shared_ptr<TUsbBackend> usb_;
  bool usbTried_ = false;
  bool closing_ = false;
  QTimer clockTimer_;
  TfmJournal* journalWindow_ = nullptr;
  TCrushListForm* crashWindow_ = nullptr;

  QRadioButton* rbCom_ = nullptr;
  QRadioButton* rbUsb_ = nullptr;
  QRadioButton* rbEthernet_ = nullptr;
  QRadioButton* rbRadio_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QComboBox* cbPorts_ = nullptr;
  QPushButton* btnRefreshPorts_ = nullptr;
  QCheckBox* cbShowAll_ = nullptr;
  QLabel* lblSpeed_ = nullptr;
  QSpinBox* seSpeed_ = nullptr;
  QLabel* lblParity_ = nullptr;
  QComboBox* cbParity_ = nullptr;
  QCheckBox* cbForcedSpeed_ = nullptr;
  QLabel* lblAddress_ = nullptr;
  QSpinBox* seAddress_ = nullptr;
  QListWidget* lbUsb_ = nullptr;
  QPushButton* btnRefreshUsb_ = nullptr;
  QLineEdit* edIp_ = nullptr;
  QLineEdit* edPort_ = nullptr;
  QPushButton* btnConnect_ = nullptr;
  QPushButton* btnDisconnect_ = nullptr;
  QLabel* lblPcTime_ = nullptr;
  QLabel* lblDeviceTime_ = nullptr;
  QLabel* lblDifference_ = nullptr;
  QLabel* lblGmt_ = nullptr;
  QSpinBox* seGmt_ = nullptr;
  QPushButton* btnSyncClock_ = nullptr;
  QPlainTextEdit* memoInfo_ = nullptr;
  QLabel* lblState_ = nullptr;
  QCheckBox* cbEepromOnly_ = nullptr;
  QPushButton* btnOperation_ = nullptr;
  QPushButton* btnJournal_ = nullptr;
  QPushButton* btnExit_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

}  // namespace zrx
