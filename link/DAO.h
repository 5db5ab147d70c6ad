#pragma once
// TDAO sits between a transport and the task collector: it owns the transport, finds frames in
// the received stream and keeps the link state.

#include <QObject>
#include <functional>
#include <memory>

#include "link/DataProvider.h"
#include "link/FrameScanner.h"

namespace zrx {

enum TLinkState : uint8_t {
  lsConnected = 0,  // connected, nothing received yet
  lsActive = 1,     // bytes have arrived
  lsClosing = 2,
  lsClosed = 3,
};

enum class TTransportKind : uint8_t { Serial, Ethernet, Usb };

std::unique_ptr<TprDataProvider> MakeProvider(TTransportKind kind);

class TDAO : public QObject {
  Q_OBJECT
 public:
  explicit TDAO(TTransportKind kind, QObject* parent = nullptr);
  explicit TDAO(std::unique_ptr<TprDataProvider> provider, QObject* parent = nullptr);
  ~TDAO() override;

  TprDataProvider& Provider() { return *provider_; }
  const TprDataProvider& Provider() const { return *provider_; }
  TLinkState LinkState() const { return state_; }
  const TFrameScanner& Scanner() const { return scanner_; }

  bool Connect();
  void BeginClose();
  void Close();
  // One batch of received bytes, on the window thread.
  void Receive(std::span<const uint8_t> bytes);
  void Send(std::span<const uint8_t> bytes);
  void SetAddress(const QString& address) { provider_->SetAddress(address); }
  QString GetName() const { return provider_->GetName(); }
  QString GetDisplayName() const { return provider_->GetDisplayName(); }

  // Events. OnPacket gets a view into the receive buffer, valid during the call only.
  std::function<void(const TPacket& frame, bool isLast)> OnPacket;
  std::function<void(const QString& text)> OnLinkError;
  std::function<void(TLinkState state)> OnLinkState;
  std::function<void()> OnDeviceLost;

 private:
  void Init();
  void SetState(TLinkState state);
  void ReportHandlerFailure(const QString& text);

  std::unique_ptr<TprDataProvider> provider_;
  TFrameScanner scanner_;
  TLinkState state_ = lsClosed;
  unsigned resets_ = 0;    // bumped when the buffer is emptied, to stop a scan under way
  bool dispatching_ = false;
  QByteArray pending_;     // batches that arrived while a frame handler ran
};

}  // namespace zrx
