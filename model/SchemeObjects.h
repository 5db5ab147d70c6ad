#pragma once
// The objects drawn over the intersection plan: trajectories, trend labels and traffic-light
// pictograms. Coordinates are those of the nominal 198-pixel canvas; a window that shows the
// scheme larger scales them only on screen, so its size never reaches the file.
//
// Every stored field is kept as it was read (flags, 32-bit coordinates, a negative radius, a
// non-finite angle) and written back unchanged; drawing makes its own sense of odd values.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zrx {

// The class codes of the stream form.
enum class TSchemeObjectCode : uint16_t { Arrow = 100, Label = 200, Image = 300 };

class TqzSchemeObject {
 public:
  // Bit 0 visible, bit 1 a second display flag, bit 2 selected; what new objects get.
  static constexpr uint8_t DefaultFlags = 3;

  virtual ~TqzSchemeObject() = default;
  virtual TSchemeObjectCode TypeCode() const = 0;
  virtual std::unique_ptr<TqzSchemeObject> Clone() const = 0;
  virtual bool Equals(const TqzSchemeObject& other) const = 0;
};

struct TqzArrowPoint {
  int32_t X = 0;
  int32_t Y = 0;
  int16_t R = 0;  // corner radius; drawing uses max(0, R)
  bool operator==(const TqzArrowPoint&) const = default;
};

struct TqzArrowPoints {
  static constexpr uint8_t EndHead = 0x01;
  static constexpr uint8_t StartHead = 0x02;
  // Readers refuse a trajectory of this many points or more; the editor never makes one.
  static constexpr int MaxPoints = 76;

  std::vector<TqzArrowPoint> Points;
  uint8_t HeadFlags = EndHead;

  int Count() const { return static_cast<int>(Points.size()); }
  bool HasEndHead() const { return (HeadFlags & EndHead) != 0; }
  bool HasStartHead() const { return (HeadFlags & StartHead) != 0; }
  bool operator==(const TqzArrowPoints&) const = default;
};

class TqzArrow final : public TqzSchemeObject {
 public:
  uint8_t Flags = DefaultFlags;
  TqzArrowPoints Points;

  TSchemeObjectCode TypeCode() const override { return TSchemeObjectCode::Arrow; }
  std::unique_ptr<TqzSchemeObject> Clone() const override { return std::make_unique<TqzArrow>(*this); }
  bool Equals(const TqzSchemeObject& other) const override;
};

class TqzTrendLabel final : public TqzSchemeObject {
 public:
  // A stream holds at most this many bytes of text.
  static constexpr size_t MaxTextBytes = 255;

  int32_t Left = 10;
  int32_t Top = 10;
  // Windows-1251 bytes, as stored; the project replaces them by the trend's name whenever the
  // trend list changes.
  std::string Text = "Test";

  TSchemeObjectCode TypeCode() const override { return TSchemeObjectCode::Label; }
  std::unique_ptr<TqzSchemeObject> Clone() const override { return std::make_unique<TqzTrendLabel>(*this); }
  bool Equals(const TqzSchemeObject& other) const override;
};

class TqzImage final : public TqzSchemeObject {
 public:
  // Pictograms "SO1" to "SO13": Picture 0 to 12; -1 is none.
  static constexpr int32_t NoPicture = -1;
  static constexpr int32_t PictureCount = 13;

  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 32;
  int32_t Bottom = 32;
  int32_t Picture = NoPicture;
  uint8_t Address = 1;
  float Angle = 0.0f;  // degrees; drawing takes a non-finite one as 0

  static bool IsValidPicture(int32_t picture) { return picture >= NoPicture && picture < PictureCount; }

  TSchemeObjectCode TypeCode() const override { return TSchemeObjectCode::Image; }
  std::unique_ptr<TqzSchemeObject> Clone() const override { return std::make_unique<TqzImage>(*this); }
  bool Equals(const TqzSchemeObject& other) const override;
};

}  // namespace zrx
