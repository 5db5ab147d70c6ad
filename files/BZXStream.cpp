/*
 * Packs a byte span into a BZX container holding one block, and unpacks containers block by block
 * with libbzip2. Compress first reserves the 24 bytes of the container head and block head. It
 * streams the source through BZ2_bzCompress in 128 KiB pieces via a bounce buffer that is appended
 * to the container, and writes the heads once the compressed size is known. The decompressor's
 * constructor checks the 16-byte head and trims the view to the stated total. Decompress then
 * opens one bzip2 stream per block and appends its output to the caller's vector.
 */
#include "files/BZXStream.h"

#include <bzlib.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "model/ByteStream.h"

namespace zrx {

namespace {

// Source bytes handed to bzip2 per BZ_RUN round; 0x20000 is 131072 bytes, so a 300000-byte source
// goes in as 131072, 131072 and 37856.
constexpr size_t kPiece = 0x20000;
// Bounce buffer for compressed output: 131072 + 13107 + 600 = 144779 bytes. The loops flush it
// whenever it fills, so its size only sets how often bytes are moved into the container.
constexpr size_t kOutBuffer = kPiece + kPiece / 10 + 600;
// Decompression never allocates more than this at once, whatever a block head claims.
constexpr size_t kMaxOutChunk = 1u << 20;

// Text carried by the exceptions Check throws, e.g. "error -3" for a bzip2 code of -3.
std::string ErrorText(int code) { return "error " + std::to_string(code); }

// Throws E for a negative bzip2 return code only; non-negative codes such as BZ_STREAM_END pass
// through, so callers still test them.
template <class E>
void Check(int result) {
  if (result < 0) throw E(ErrorText(result));
}

// Deleters for std::unique_ptr, so the matching End call runs on every exit from Compress or a
// Decompress block, exceptions included.
struct CompressEnd {
  void operator()(bz_stream* s) const { BZ2_bzCompressEnd(s); }
};
struct DecompressEnd {
  void operator()(bz_stream* s) const { BZ2_bzDecompressEnd(s); }
};

// Overwrites the first 24 bytes of c, which must already exist: magic, version 1, total size,
// uncompressed size, then the block head. For 1000 compressed and 5000 source bytes, the total is
// 16 + 8 + 1000 = 1024.
void WriteHeads(std::vector<uint8_t>& c, uint32_t compressed, uint32_t uncompressed) {
  ByteWriter w;
  // Byte by byte: a range insert into the still empty buffer draws a false GCC 12 overflow warning.
  for (size_t i = 0; i < 4; ++i) w.U8(static_cast<uint8_t>(kBZXMagic[i]));
  w.U32(1);
  w.U32(static_cast<uint32_t>(kBZXHeadSize + kBZXBlockHeadSize) + compressed);
  w.U32(uncompressed);
  w.U32(compressed);
  w.U32(uncompressed);
  std::copy(w.Data().begin(), w.Data().end(), c.begin());
}

}  // namespace

// The container starts as 24 zero bytes, so Result is head-sized even before Compress runs.
TBZXCompressToStream::TBZXCompressToStream(std::span<const uint8_t> source)
    : source_(source), container_(kBZXHeadSize + kBZXBlockHeadSize, 0) {}

void TBZXCompressToStream::Compress() {
  // All sizes in the heads are 32-bit.
  constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max() - 0x100000u;
  // The limit is 1 MiB below the 32-bit maximum, so the total size written later (24 + compressed
  // bytes) still fits its 32-bit field.
  if (source_.size() > kLimit) throw EBZCompressionError("source too large for a BZX container");

  // Resets the container on every call, so a repeated Compress, or one after TakeResult moved the
  // buffer out, starts again from zeroed heads.
  container_.assign(kBZXHeadSize + kBZXBlockHeadSize, 0);
  bz_stream strm{};
  // The block size argument is Level + 1. libbzip2 takes 1..9, so Level 0..8 works, and any other
  // value returns a negative code and throws here.
  Check<EBZCompressionError>(BZ2_bzCompressInit(&strm, Level + 1, 0, 0));
  // Created only after init succeeded, so BZ2_bzCompressEnd is never called on an uninitialised
  // stream.
  std::unique_ptr<bz_stream, CompressEnd> guard(&strm);

  std::vector<char> out(kOutBuffer);
  auto resetOut = [&] {
    strm.next_out = out.data();
    strm.avail_out = static_cast<unsigned>(out.size());
  };
  // Appends whatever bzip2 wrote since the last reset and rewinds the buffer; with avail_out at
  // zero bzip2 cannot make progress, hence the flushes in both loops.
  auto flushOut = [&] {
    const size_t n = out.size() - strm.avail_out;
    container_.insert(container_.end(), out.begin(), out.begin() + static_cast<long>(n));
    resetOut();
  };
  resetOut();

  size_t done = 0;
  while (done < source_.size()) {
    const size_t n = std::min(kPiece, source_.size() - done);
    // bzip2 takes a non-const pointer but never writes through next_in.
    strm.next_in = const_cast<char*>(reinterpret_cast<const char*>(source_.data() + done));
    strm.avail_in = static_cast<unsigned>(n);
    // Repeats BZ_RUN until bzip2 has taken the whole piece; each round may stop early because the
    // output buffer filled.
    while (strm.avail_in > 0) {
      Check<EBZCompressionError>(BZ2_bzCompress(&strm, BZ_RUN));
      if (strm.avail_out == 0) flushOut();
    }
    done += n;
    // Reports cumulative source bytes after each piece, e.g. 131072, 262144, 300000 for a
    // 300000-byte source; an empty source reports nothing.
    if (OnProgress) OnProgress(done);
  }
  // BZ_FINISH returns BZ_FINISH_OK while compressed output is still pending and BZ_STREAM_END once
  // all of it is out. An empty source still yields a bzip2 stream here, and so a block whose
  // uncompressed size is 0.
  for (;;) {
    const int r = BZ2_bzCompress(&strm, BZ_FINISH);
    Check<EBZCompressionError>(r);
    if (r == BZ_STREAM_END) break;
    if (strm.avail_out == 0) flushOut();
  }
  // The break on BZ_STREAM_END skips the flush inside the loop, so the last bytes are moved here.
  flushOut();

  const size_t compressed = container_.size() - kBZXHeadSize - kBZXBlockHeadSize;
  if (compressed > kLimit) throw EBZCompressionError("compressed data too large for a BZX container");
  WriteHeads(container_, static_cast<uint32_t>(compressed), static_cast<uint32_t>(source_.size()));
}

TBZXDecompressStream::TBZXDecompressStream(std::span<const uint8_t> container,
                                           std::vector<uint8_t>& dest)
    : container_(container), dest_(dest) {
  try {
    // The 16-byte minimum lets the head reads below proceed; any EReadError they still raise is
    // rethrown as EBZDecompressionError by the catch.
    if (container.size() < kBZXHeadSize)
      throw EBZDecompressionError("BZX container is shorter than its 16-byte head");
    ByteReader r(container);
    auto magic = r.Bytes(4);
    if (!std::equal(magic.begin(), magic.end(), std::begin(kBZXMagic)))
      throw EBZDecompressionError("not a BZX container (wrong signature)");
    const uint32_t version = r.U32();
    if (version != 1)
      throw EBZDecompressionError("unsupported BZX container version " + std::to_string(version));
    const uint32_t total = r.U32();
    uncompressedSize_ = r.U32();
    // The total must cover at least the head and must lie within the bytes given; larger buffers
    // are allowed and are cut to the total below.
    if (total < kBZXHeadSize) throw EBZDecompressionError("BZX container size field is too small");
    if (total > container.size())
      throw EBZDecompressionError("BZX container is cut short: " + std::to_string(container.size()) +
                                  " of " + std::to_string(total) + " bytes");
    // Bytes after the stated size (padding of an enclosing image) are not ours.
    container_ = container.first(total);
  } catch (const EReadError& e) {
    throw EBZDecompressionError(std::string("BZX container: ") + e.what());
  }
}

// Walks blocks from just after the head until the trimmed span ends. The head's uncompressed size
// is not consulted; each block is checked against its own stated sizes instead.
void TBZXDecompressStream::Decompress() {
  ByteReader r(container_);
  r.Seek(kBZXHeadSize);
  uint64_t written = 0;
  std::vector<char> out;
  while (!r.AtEnd()) {
    uint32_t csize = 0, usize = 0;
    std::span<const uint8_t> data;
    try {
      // Each block head is 8 bytes (compressed size, uncompressed size), followed directly by
      // csize bytes of bzip2 data.
      if (!r.Has(kBZXBlockHeadSize)) throw EBZDecompressionError("BZX block head is cut short");
      csize = r.U32();
      usize = r.U32();
      if (!r.Has(csize)) throw EBZDecompressionError("BZX block data is cut short");
      data = r.Bytes(csize);
    } catch (const EReadError& e) {
      throw EBZDecompressionError(std::string("BZX container: ") + e.what());
    }
    // A head without both sizes carries nothing to unpack.
    if (csize < 1 || usize < 1) continue;
    // Checked before any allocation or decoding. With the default of 256 MiB, a head claiming 4
    // GiB is refused at once.
    if (written + usize > MaxOutput)
      throw EBZDecompressionError("BZX data larger than " + std::to_string(MaxOutput) + " bytes");

    // Each block is a separate bzip2 stream, so it gets a fresh decompressor and its own End call
    // through the guard.
    bz_stream strm{};
    Check<EBZDecompressionError>(BZ2_bzDecompressInit(&strm, 0, 0));
    std::unique_ptr<bz_stream, DecompressEnd> guard(&strm);
    strm.next_in = const_cast<char*>(reinterpret_cast<const char*>(data.data()));
    strm.avail_in = csize;
    // The output buffer is at most 1 MiB, whatever usize says: a block of 10 bytes gets 10, a
    // block of 5 MiB gets 1 MiB and is drained in five or more rounds.
    out.resize(std::min<size_t>(usize, kMaxOutChunk));
    uint64_t blockOut = 0;
    for (;;) {
      strm.next_out = out.data();
      strm.avail_out = static_cast<unsigned>(out.size());
      const int ret = BZ2_bzDecompress(&strm);
      Check<EBZDecompressionError>(ret);
      const size_t n = out.size() - strm.avail_out;
      // Checked before appending, so a stream producing more than stated never lands in the
      // destination.
      if (blockOut + n > usize)
        throw EBZDecompressionError("BZX block unpacks to more than its stated " + std::to_string(usize) +
                                    " bytes");
      dest_.insert(dest_.end(), out.begin(), out.begin() + static_cast<long>(n));
      blockOut += n;
      written += n;
      // Progress reports total bytes across all blocks, and only in rounds that produced output.
      if (n > 0 && OnProgress) OnProgress(written);
      if (ret == BZ_STREAM_END) break;
      // Input used up and output not full: bzip2 is waiting for bytes the block does not have.
      if (strm.avail_in == 0 && strm.avail_out > 0)
        throw EBZDecompressionError("BZX block data ends inside its bzip2 stream");
    }
    // A stream that ends cleanly but short, e.g. 900 bytes for a stated 1000, is still rejected
    // here.
    if (blockOut != usize)
      throw EBZDecompressionError("BZX block unpacks to " + std::to_string(blockOut) + " bytes instead of " +
                                  std::to_string(usize));
  }
}

std::vector<uint8_t> BZXCompress(std::span<const uint8_t> source, int level) {
  TBZXCompressToStream c(source);
  c.Level = level;
  c.Compress();
  return c.TakeResult();
}

// Any EBZip2Error becomes its text; bytes appended before the failure stay in dest, and other
// exception types pass through.
std::string BZXDecompress(std::span<const uint8_t> container, std::vector<uint8_t>& dest) {
  try {
    TBZXDecompressStream d(container, dest);
    d.Decompress();
    return {};
  } catch (const EBZip2Error& e) {
    return e.what();
  }
}

}  // namespace zrx
