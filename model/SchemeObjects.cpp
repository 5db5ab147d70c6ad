/*
 * Compares scheme objects field by field. Each Equals first checks with dynamic_cast that the
 * other object has the same concrete type, so objects of different kinds never compare equal.
 */
#include "model/SchemeObjects.h"

#include <bit>

namespace zrx {

bool TqzArrow::Equals(const TqzSchemeObject& other) const {
  const auto* o = dynamic_cast<const TqzArrow*>(&other);
  return o && Flags == o->Flags && Points == o->Points;
}

bool TqzTrendLabel::Equals(const TqzSchemeObject& other) const {
  const auto* o = dynamic_cast<const TqzTrendLabel*>(&other);
  return o && Left == o->Left && Top == o->Top && Text == o->Text;
}

bool TqzImage::Equals(const TqzSchemeObject& other) const {
  const auto* o = dynamic_cast<const TqzImage*>(&other);
  // The angle as stored, so that a NaN equals itself.
  return o && Left == o->Left && Top == o->Top && Right == o->Right && Bottom == o->Bottom &&
         Picture == o->Picture && Address == o->Address &&
         std::bit_cast<uint32_t>(Angle) == std::bit_cast<uint32_t>(o->Angle);
}

}  // namespace zrx
