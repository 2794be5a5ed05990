// An entity's index of attributes by stored name, to 1-based positions.
#pragma once

#include <cstdint>
#include <map>

#include "kx/pvl/Strings.h"
#include "store/NameOrder.h"

// Two ordered multimaps over the same entries, one ignoring case and one exact (see the entity index).
class ToAttributeNameIndexCv {
 public:
  void Insert(const WideString& name, std::int32_t position);
  void Clear();
  // Removes the entry of that name and position from both maps; other entries of an equal name stay.
  void Remove(const WideString& name, std::int32_t position);
  bool Contains(const WideString& name, int caseFlag) const;
  // The position of the first entry equal to the name; 0 when none.
  std::int32_t Find(const WideString& name, int caseFlag) const;

 private:
  std::multimap<WideString, std::int32_t, NoCaseNameLess> noCase_;
  std::multimap<WideString, std::int32_t, OrdinalNameLess> exact_;
};
