/*
 * Models a serial wire between the emulated device and the PC. Incoming bytes are parsed into
 * frames and held in requests_ until their wire time has passed. Tick runs every millisecond and
 * after each arrival: it hands due requests to the device, applies the programming-mode timeout,
 * queues idle frames and grows a byte allowance from the baud rate. Flush then writes as much of
 * the queue as that allowance and the split option permit. Faults are added when frames are
 * queued.
 */
#include "tools/emu/EmuLine.h"

namespace zrx {

TEmuLine::TEmuLine(TEmuDevice& device, const TEmuOptions& options, QObject* parent)
    : QObject(parent), device_(device), options_(options), rng_(options.seed) {
  // A precise 1 ms timer measures pacing and the gap between split pieces to about a millisecond.
  tick_.setTimerType(Qt::PreciseTimer);
  connect(&tick_, &QTimer::timeout, this, &TEmuLine::Tick);
}

TEmuLine::~TEmuLine() = default;

void TEmuLine::Start() {
  clock_.start();
  lastTick_ = 0;
  tick_.start(1);
}

void TEmuLine::Restart() {
  device_.SetMode(TEmuMode::Working);
  queue_.clear();
  requests_.clear();
  // Pending output, requests still on the wire and saved allowance belong to the old peer and are
  // dropped, so a new client meets an empty line.
  allowance_ = 0;
}

bool TEmuLine::Silent() const {
  if (silent_) return true;
  // The deadline counts from Start. Before Start clock_ is invalid, so the deadline alone never
  // silences the line.
  return options_.silenceAfterMs >= 0 && clock_.isValid() && clock_.elapsed() >= options_.silenceAfterMs;
}

double TEmuLine::ByteTimeMs() const {
  if (options_.baud <= 0) return 0;
  // A start bit, eight data bits and a stop bit make 10 bits per byte, 11 with parity. At 9600
  // baud a byte takes 10000/9600 ≈ 1.04 ms. Zero or negative baud means no pacing.
  return (options_.parity ? 11000.0 : 10000.0) / options_.baud;
}

void TEmuLine::OnBytes(const QByteArray& bytes) {
  if (Silent()) return;
  // Every frame completed by this chunk shares the arrival time and is delayed by its own length
  // times the byte time. An 8-byte frame at 9600 baud becomes due 8 ms later (8.33, truncated).
  const qint64 now = clock_.elapsed();
  parser_.Feed({reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())},
               [&](const TEmuFrame& frame) {
                 // The PC wrote at once; on a real line the last byte lands after its wire time.
                 const auto delay = static_cast<qint64>(ByteTimeMs() * static_cast<double>(frame.size()));
                 requests_.emplace_back(now + delay, frame);
               });
  // Ticking at once lets an unpaced request, whose delay is zero, be answered without waiting for
  // the timer.
  Tick();
}

void TEmuLine::Enqueue(const TEmuFrame& source, bool invitation) {
  std::uniform_real_distribution<double> chance(0, 1);
  // Only invitations are repeated; an inviteBurst below 1 still sends one copy.
  const int copies = invitation ? std::max(1, options_.inviteBurst) : 1;
  for (int c = 0; c < copies; ++c) {
    TEmuFrame frame = source;
    if (options_.noise > 0 && chance(rng_) < options_.noise) {
      QByteArray noise;
      // Noise is 1 to 6 random bytes, queued as a chunk of its own ahead of the frame.
      const int count = 1 + static_cast<int>(rng_() % 6);
      for (int i = 0; i < count; ++i) noise.append(static_cast<char>(rng_() & 0xFF));
      // Half the time the noise looks like the start of a frame.
      if (rng_() % 2) {
        noise[0] = static_cast<char>(0xD3);
        // A zero second byte becomes 1, so the fake start carries a nonzero N.
        if (noise.size() > 1 && noise[1] == 0) noise[1] = 1;
      }
      queue_.push_back({noise});
    }
    // XOR with 0x5A always changes the last byte, the sum, so the frame's sum no longer matches.
    if (options_.badChecksum > 0 && chance(rng_) < options_.badChecksum) frame.back() ^= 0x5A;
    const QByteArray bytes(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size()));
    if (options_.split && bytes.size() > 2) {
      // The cut falls between 1 and size-1, so both pieces are nonempty: a 6-byte frame is cut
      // after 1 to 5 bytes.
      const qsizetype cut = 1 + static_cast<qsizetype>(rng_() % static_cast<unsigned>(bytes.size() - 1));
      queue_.push_back({bytes.left(cut)});
      queue_.push_back({bytes.mid(cut)});
    } else {
      queue_.push_back({bytes});
    }
  }
}

void TEmuLine::Transmit(const std::vector<TEmuFrame>& frames) {
  const TEmuFrame invitation = device_.Invitation();
  // Invitations are recognised by comparing bytes, so a reply frame identical to the invitation is
  // repeated too.
  for (const TEmuFrame& f : frames) Enqueue(f, f == invitation);
}

void TEmuLine::Tick() {
  const qint64 now = clock_.elapsed();
  // While silent, nothing is answered or sent. Moving lastTick_ keeps the allowance from building
  // up over the silence.
  if (Silent()) {
    queue_.clear();
    requests_.clear();
    lastTick_ = now;
    return;
  }
  // Due requests are answered in arrival order. The loop stops at the first one not yet due, even
  // if a later one is due.
  while (!requests_.empty() && requests_.front().first <= now) {
    const TEmuFrame request = std::move(requests_.front().second);
    requests_.pop_front();
    lastRequest_ = now;
    // Byte 2 is the command in D3, N, command order; a shorter frame reports -1.
    emit RequestSeen(request.size() > 2 ? request[2] : -1);
    Transmit(device_.OnRequest(request));
  }
  // lastRequest_ is the time the last due request was handed to the device, not the time its bytes
  // arrived.
  if (device_.Mode() == TEmuMode::Programming && now - lastRequest_ > options_.progTimeoutMs)
    device_.SetMode(TEmuMode::Working);
  // An idle frame is queued only when nothing else waits and a peer is there, at most once per
  // idleIntervalMs. lastIdle_ starts far in the past, so the first one goes out at once.
  if (queue_.empty() && HasPeer() && now - lastIdle_ >= options_.idleIntervalMs) {
    lastIdle_ = now;
    Transmit({device_.IdleFrame()});
  }
  const double byteMs = ByteTimeMs();
  if (byteMs > 0) {
    // The allowance grows by elapsed time over byte time: 5 ms at 1.04 ms per byte adds about 4.8
    // bytes.
    allowance_ += static_cast<double>(now - lastTick_) / byteMs;
    // An idle wire does not save up bytes for later.
    if (queue_.empty()) allowance_ = std::min(allowance_, 1.0);
  }
  lastTick_ = now;
  Flush();
}

void TEmuLine::Flush() {
  const double byteMs = ByteTimeMs();
  const qint64 now = clock_.elapsed();
  QByteArray out;
  while (!queue_.empty()) {
    TChunk& chunk = queue_.front();
    // With split on, each Flush writes at most one piece, and never within 2 ms of the previous
    // piece.
    if (options_.split && !out.isEmpty()) break;  // one piece per pass
    if (options_.split && now - lastPiece_ < 2) break;
    qsizetype take = chunk.bytes.size();
    if (byteMs > 0) {
      // Only whole bytes leave, and the fraction carries over to the next tick. A chunk may leave
      // in part and finish on later ticks.
      const auto can = static_cast<qsizetype>(allowance_);
      if (can <= 0) break;
      take = std::min(take, can);
      allowance_ -= static_cast<double>(take);
    }
    out.append(chunk.bytes.left(take));
    chunk.bytes.remove(0, take);
    if (chunk.bytes.isEmpty()) queue_.pop_front();
    if (options_.split) lastPiece_ = now;
  }
  if (out.isEmpty()) return;
  // Without a listener the bytes are simply lost, as on a real line.
  if (WriteRaw(out)) sent_ += out.size();
  // Paced or split output restarts the idle interval from the last write, so idle frames do not
  // crowd real traffic; unpaced output does not restart it.
  if (byteMs > 0 || options_.split) lastIdle_ = now;
}

}  // namespace zrx
