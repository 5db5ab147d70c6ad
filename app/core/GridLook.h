#pragma once
// Colours and fixed captions shared by the phase, cycle and program grids and the time line.
// Plain values (RGB as 0xRRGGBB), so the rules and the headless tool use them without Qt.

#include <cstdint>
#include <string>

namespace zrx {

inline constexpr uint32_t kHeaderColour = 0xEAEAFF;         // row and column titles
inline constexpr uint32_t kCellColour = 0xEAFFEA;           // ordinary cells
inline constexpr uint32_t kEditablePhaseColour = 0xFFFFDD;  // headers of phases this grid edits
inline constexpr uint32_t kEditableDigitsColour = 0x004E9B; // values the user may change
inline constexpr uint32_t kGridLineColour = 0x003C73;
inline constexpr uint32_t kTextColour = 0x000000;
inline constexpr uint32_t kPhaseCaptionColour = 0xFF0000;
inline constexpr uint32_t kSuccessorColour = 0x808080;
inline constexpr uint32_t kWhiteColour = 0xFFFFFF;

inline constexpr int kGridRowHeight = 18;
inline constexpr int kGridColumnWidth = 45;
inline constexpr int kGridTitleWidth = 180;
inline constexpr int kSpecialTitleWidth = 70;

// Pictures drawn by the views in place of text (lamps of the output slots, kinds, ticks).
enum TGridPicture : int {
  gpNone = -1,
  gpSlotFirst = 0,  // gpSlotFirst + slot: red, yellow, green, left, straight, right, lower lamp
  gpRedControl = 7,
  gpGreenControl,
  gpRedTick,
  gpGreenTick,
  gpClosing,
  gpOpening,
  gpKindFirst = 16,  // gpKindFirst + trend kind 0..13
  gpCapabilityFirst = 40,  // gpCapabilityFirst + an output's capability set 0..15
};

// One cell of a grid as the rules see it; the views only paint it.
struct TGridCell {
  std::string Text;
  int Glyph = -1;  // signal-state display code 0..8 drawn as a picture; -1: text only
  uint32_t Background = kCellColour;
  uint32_t Foreground = kTextColour;
  bool Bold = false;
  bool Mono = false;    // fixed-pitch digits
  bool Anchor = false;  // a cycle some day plan uses
  int Span = 1;         // columns the text runs across
  bool Highlight = false;  // text in the palette's highlight colour
  std::string Hint;        // shown when the mouse rests on the cell
  int Picture = gpNone; // drawn instead of the text
  bool Corner = false;  // a small blue triangle in the top right corner (a dimmed DMQ position)

  bool operator==(const TGridCell&) const = default;
};

}  // namespace zrx
