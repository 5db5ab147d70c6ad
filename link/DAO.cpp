/*
 * Joins one transport to a frame scanner and a link state that goes closed, connected, active on
 * the first bytes, closing, and closed again. MakeProvider picks the transport, TComProvider for
 * Serial. The provider's signals feed Receive and the event callbacks. Receive runs the scanner
 * over each batch and hands frames to OnPacket; resets_ lets Connect or Close stop a scan under
 * way, and pending_ keeps batches that arrive while a handler is running.
 */
#include "link/DAO.h"

#include <exception>

#include "link/ComProvider.h"
#include "link/EthernetProvider.h"
#include "link/LinkLog.h"
#include "link/UsbProvider.h"

namespace zrx {

std::unique_ptr<TprDataProvider> MakeProvider(TTransportKind kind) {
  switch (kind) {
    case TTransportKind::Ethernet: return std::make_unique<TEthernetProvider>();
    case TTransportKind::Usb: return std::make_unique<TUsbProvider>();
    case TTransportKind::Serial: break;
  }
  return std::make_unique<TComProvider>();
}

TDAO::TDAO(TTransportKind kind, QObject* parent) : TDAO(MakeProvider(kind), parent) {}

TDAO::TDAO(std::unique_ptr<TprDataProvider> provider, QObject* parent)
    : QObject(parent), provider_(std::move(provider)), scanner_(provider_->ScanRule()) {
  Init();
}

TDAO::~TDAO() {
  // The transport's own errors while shutting no longer have anyone to go to.
  provider_->disconnect(this);
  provider_.reset();
}

void TDAO::Init() {
  TprDataProvider* p = provider_.get();
  connect(p, &TprDataProvider::BytesReceived, this, [this](const QByteArray& batch) {
    // The batch is only viewed, not copied, so its bytes are valid only during this call.
    Receive({reinterpret_cast<const uint8_t*>(batch.constData()), static_cast<size_t>(batch.size())});
  });
  connect(p, &TprDataProvider::LinkError, this, [this](const QString& text) {
    qCDebug(lcLink) << text;
    if (OnLinkError) OnLinkError(text);
  });
  connect(p, &TprDataProvider::PeerClosed, this, [this] { Close(); });
  connect(p, &TprDataProvider::DeviceLost, this, [this] {
    if (OnDeviceLost) OnDeviceLost();
  });
}

void TDAO::SetState(TLinkState state) {
  if (state == state_) return;
  state_ = state;
  if (OnLinkState) OnLinkState(state);
}

bool TDAO::Connect() {
  // Any state but closed counts as already connected, so a second call opens nothing.
  if (state_ != lsClosed) return true;
  SetState(lsConnected);
  scanner_.Reset();
  pending_.clear();
  // Bumping the counter stops a scan already under way when Connect is called from a frame
  // handler.
  ++resets_;
  QString error = QStringLiteral("неизвестная ошибка");
  if (provider_->Open(error)) return true;
  SetState(lsClosed);
  QString text = QStringLiteral("Не удалось подключиться к устройству");
  // The provider may replace the default text; if it empties it, no colon is added.
  if (!error.isEmpty()) text += QStringLiteral(": ") + error;
  qCDebug(lcLink) << text;
  if (OnLinkError) OnLinkError(text);
  return false;
}

void TDAO::BeginClose() {
  if (state_ == lsConnected || state_ == lsActive) SetState(lsClosing);
}

void TDAO::Close() {
  if (state_ == lsConnected || state_ == lsActive) BeginClose();
  // A link that is already closed is left as it is.
  if (state_ != lsClosing) return;
  // Frames still in the batch being scanned belong to the connection that is ending.
  ++resets_;
  pending_.clear();
  // Shut may still emit LinkError, which arrives while the state is lsClosing.
  provider_->Shut();
  SetState(lsClosed);
}

void TDAO::Receive(std::span<const uint8_t> bytes) {
  // The first batch marks the link active even when nobody listens for frames.
  if (state_ == lsConnected) SetState(lsActive);
  if (!OnPacket || bytes.empty()) return;
  if (dispatching_) {
    // A handler ran a nested event loop; keep the order and scan after it returns.
    pending_.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return;
  }
  // The flag is cleared on scope exit, also when the scanner throws.
  struct TDispatching {
    explicit TDispatching(bool& f) : f_(f) { f_ = true; }
    ~TDispatching() { f_ = false; }
    bool& f_;
  } dispatching(dispatching_);
  const unsigned resets = resets_;
  auto onFrame = [this, resets](const TPacket& frame, bool isLast) {
    // Nothing thrown by a frame handler may leave through the event loop that delivered the bytes.
    try {
      if (OnPacket) OnPacket(frame, isLast);
    } catch (const std::exception& e) {
      ReportHandlerFailure(QString::fromUtf8(e.what()));
    } catch (...) {
      ReportHandlerFailure(QStringLiteral("неизвестная ошибка"));
    }
    // A false return tells the scanner to stop: a handler that reconnected or closed has changed
    // resets_.
    return resets == resets_;
  };
  scanner_.Feed(bytes, onFrame);
  while (!pending_.isEmpty() && resets == resets_) {
    // pending_ is emptied before feeding, so bytes queued during this feed wait for the next round
    // and keep their order.
    const QByteArray more = std::exchange(pending_, QByteArray());
    scanner_.Feed({reinterpret_cast<const uint8_t*>(more.constData()), static_cast<size_t>(more.size())}, onFrame);
  }
}

void TDAO::ReportHandlerFailure(const QString& text) {
  const QString line = QStringLiteral("Ошибка обработки кадра: ") + text;
  qCWarning(lcLink).noquote() << line;
  if (OnLinkError) OnLinkError(line);
}

// The provider decides what to do with bytes sent while the link is closed.
void TDAO::Send(std::span<const uint8_t> bytes) { provider_->Write(bytes); }

}  // namespace zrx
