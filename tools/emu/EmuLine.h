#pragma once
// The emulator's wire: paces what the device transmits at a baud rate, injects faults, and
// feeds what the PC sends to the device. Subclasses move the bytes (pseudo-terminal, TCP).

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <random>

#include "tools/emu/EmuDevice.h"

namespace zrx {

struct TEmuOptions {
  int baud = 0;             // 0: no pacing, bytes leave at once
  bool parity = false;      // 11 bits per byte instead of 10
  int idleIntervalMs = 10;  // gap between idle frames (working frames or invitations)
  double noise = 0;         // chance per frame of a few noise bytes before it
  double badChecksum = 0;   // chance per frame of a broken sum
  bool split = false;       // every frame leaves in two or three pieces, 2 ms apart
  int inviteBurst = 1;      // each invitation sent this many times back to back
  int silenceAfterMs = -1;  // fall silent this long after the start (-1: never)
  int progTimeoutMs = 20000;  // programming mode ends after this long without requests
  unsigned seed = 1;
};

class TEmuLine : public QObject {
  Q_OBJECT
 public:
  TEmuLine(TEmuDevice& device, const TEmuOptions& options, QObject* parent = nullptr);
  ~TEmuLine() override;

  TEmuDevice& Device() { return device_; }
  TEmuOptions& Options() { return options_; }
  // Stops or resumes all transmission (and answers) at once.
  void SetSilent(bool silent) { silent_ = silent; }
  bool Silent() const;
  // Where the PC connects ("/dev/pts/5", "127.0.0.1:40123").
  virtual QString Endpoint() const = 0;
  // Bytes transmitted so far (after faults).
  qint64 BytesSent() const { return sent_; }

 signals:
  void RequestSeen(int command);

 protected:
  // Writes what the wire carries now; returns false when nobody listens (bytes are lost).
  virtual bool WriteRaw(const QByteArray& bytes) = 0;
  virtual bool HasPeer() const = 0;
  // Called by subclasses with bytes from the PC.
  void OnBytes(const QByteArray& bytes);
  // A new peer: the device starts over in working mode.
  void Restart();
  void Start();

 private:
  struct TChunk {
    QByteArray bytes;
  };
  void Tick();
  void Enqueue(const TEmuFrame& frame, bool invitation);
  void Transmit(const std::vector<TEmuFrame>& frames);
  void Flush();
  double ByteTimeMs() const;

  TEmuDevice& device_;
  TEmuOptions options_;
  TEmuParser parser_;
  QTimer tick_;
  QElapsedTimer clock_;
  std::deque<TChunk> queue_;
  std::deque<std::pair<qint64, TEmuFrame>> requests_;  // requests still "on the wire"
  double allowance_ = 0;      // bytes the wire may carry now
  qint64 lastTick_ = 0;
  qint64 lastIdle_ = -1000000;
  qint64 lastRequest_ = 0;
  qint64 lastPiece_ = 0;
  qint64 sent_ = 0;
  bool silent_ = false;
  std::mt19937 rng_;
};

}  // namespace zrx
