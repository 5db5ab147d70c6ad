/*
 * ByteReader walks a borrowed span with a cursor that Seek, Skip and the sequential reads move,
 * while the ...At reads check an absolute range and leave the cursor alone. Every check runs
 * before any byte is read, so a failed read throws EReadError and leaves the cursor where it was.
 * ByteWriter appends little-endian values to a vector it owns, and can later overwrite fields it
 * has already written.
 */
#include "model/ByteStream.h"

#include <cstring>

namespace zrx {

void ByteReader::Need(size_t n) const {
  // Remaining() cannot wrap, since Seek and the reads never move the cursor past the end.
  if (n > Remaining()) throw EReadError("Unexpected end of data");
}

void ByteReader::NeedAt(size_t offset, size_t n) const {
  // Written as a subtraction so a huge offset plus n cannot overflow: with 10 bytes, offset 8 and
  // n 4 fail because 4 > 2.
  if (offset > data_.size() || n > data_.size() - offset) throw EReadError("Offset out of data");
}

void ByteReader::Seek(size_t pos) {
  // Seeking exactly to the end is allowed; AtEnd is then true and any further read throws.
  if (pos > data_.size()) throw EReadError("Offset out of data");
  pos_ = pos;
}

void ByteReader::Skip(size_t n) {
  Need(n);
  pos_ += n;
}

uint8_t ByteReader::U8() {
  Need(1);
  return data_[pos_++];
}

uint16_t ByteReader::U16() {
  Need(2);
  const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

uint32_t ByteReader::U32() {
  Need(4);
  const uint32_t v = U32At(pos_);
  pos_ += 4;
  return v;
}

float ByteReader::F32() {
  Need(4);
  float v;
  // memcpy takes the four bytes in host order without the alignment and aliasing limits of a
  // pointer cast.
  std::memcpy(&v, data_.data() + pos_, 4);
  pos_ += 4;
  return v;
}

double ByteReader::F64() {
  Need(8);
  double v;
  std::memcpy(&v, data_.data() + pos_, 8);
  pos_ += 8;
  return v;
}

std::span<const uint8_t> ByteReader::Bytes(size_t n) {
  Need(n);
  auto s = data_.subspan(pos_, n);
  pos_ += n;
  return s;
}

std::string ByteReader::Raw(size_t n) {
  auto b = Bytes(n);
  return std::string(b.begin(), b.end());
}

uint8_t ByteReader::U8At(size_t offset) const {
  NeedAt(offset, 1);
  return data_[offset];
}

uint16_t ByteReader::U16At(size_t offset) const {
  NeedAt(offset, 2);
  return static_cast<uint16_t>(data_[offset] | (data_[offset + 1] << 8));
}

uint32_t ByteReader::U32At(size_t offset) const {
  NeedAt(offset, 4);
  return static_cast<uint32_t>(data_[offset]) | (static_cast<uint32_t>(data_[offset + 1]) << 8) |
         (static_cast<uint32_t>(data_[offset + 2]) << 16) | (static_cast<uint32_t>(data_[offset + 3]) << 24);
}

void ByteWriter::U16(uint16_t v) {
  buf_.push_back(static_cast<uint8_t>(v));
  buf_.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::F32(float v) {
  uint8_t b[4];
  std::memcpy(b, &v, 4);
  buf_.insert(buf_.end(), b, b + 4);
}

void ByteWriter::F64(double v) {
  uint8_t b[8];
  std::memcpy(b, &v, 8);
  buf_.insert(buf_.end(), b, b + 8);
}

void ByteWriter::PutU8At(size_t offset, uint8_t v) { buf_.at(offset) = v; }

void ByteWriter::PutU16At(size_t offset, uint16_t v) {
  // std::vector::at throws std::out_of_range when the field's last byte lies past the end, so
  // nothing is written when only part of the field fits.
  buf_.at(offset + 1);
  buf_[offset] = static_cast<uint8_t>(v);
  buf_[offset + 1] = static_cast<uint8_t>(v >> 8);
}

void ByteWriter::PutU32At(size_t offset, uint32_t v) {
  buf_.at(offset + 3);
  for (int i = 0; i < 4; ++i) buf_[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace zrx
