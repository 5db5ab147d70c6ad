#pragma once
// Bounds-checked access to outside bytes (files, images, frames) and a little-endian writer.
// Every reader of untrusted data goes through ByteReader: a read past the end throws
// EReadError instead of touching memory it does not own.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zrx {

class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

  size_t Size() const { return data_.size(); }
  size_t Pos() const { return pos_; }
  size_t Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  bool Has(size_t n) const { return n <= Remaining(); }

  void Seek(size_t pos);
  void Skip(size_t n);

  uint8_t U8();
  int8_t I8() { return static_cast<int8_t>(U8()); }
  uint16_t U16();
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32();
  double F64();
  std::span<const uint8_t> Bytes(size_t n);
  // Raw single-byte text of exactly n bytes (no code-page conversion).
  std::string Raw(size_t n);

  // Reads at an absolute offset without moving the cursor.
  uint8_t U8At(size_t offset) const;
  uint16_t U16At(size_t offset) const;
  uint32_t U32At(size_t offset) const;

  std::span<const uint8_t> Data() const { return data_; }

 private:
  void Need(size_t n) const;
  void NeedAt(size_t offset, size_t n) const;

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

class ByteWriter {
 public:
  size_t Size() const { return buf_.size(); }
  void U8(uint8_t v) { buf_.push_back(v); }
  void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
  void U16(uint16_t v);
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v);
  void F64(double v);
  void Bytes(std::span<const uint8_t> b) { buf_.insert(buf_.end(), b.begin(), b.end()); }
  void Raw(const std::string& s) { buf_.insert(buf_.end(), s.begin(), s.end()); }
  void Fill(size_t n, uint8_t v = 0) { buf_.insert(buf_.end(), n, v); }

  // Back-patching of offsets and sizes written before the data they describe.
  void PutU8At(size_t offset, uint8_t v);
  void PutU16At(size_t offset, uint16_t v);
  void PutU32At(size_t offset, uint32_t v);

  const std::vector<uint8_t>& Data() const { return buf_; }
  std::vector<uint8_t>& Data() { return buf_; }
  std::vector<uint8_t> Take() { return std::move(buf_); }

 private:
  std::vector<uint8_t> buf_;
};

}  // namespace zrx
