// Which attributes have a parameter in a STEP record: the writer leaves out, and the reader passes
// over, both sides of an inverse pair and the base model's "instance_attributes".
#pragma once

#include "store/ToAttributeCv.h"

inline bool HasStepParameter(ToAttributeCv& attribute) {
  static constexpr Corvane::AsciiWide<20> kInstanceAttributes("instance_attributes");
  constexpr std::uint32_t kLength = sizeof kInstanceAttributes.units / sizeof kInstanceAttributes.units[0] - 1;
  if (attribute.GetPropertyWord(ToAttributeCv::kInverse) != 0) return false;
  const WideString& name = attribute.StoredName();
  // The length first: most names differ in it, and then no comparison ignoring case is needed.
  return name.Length() != kLength || name.CompareNoCase(kInstanceAttributes.CStr()) != 0;
}
