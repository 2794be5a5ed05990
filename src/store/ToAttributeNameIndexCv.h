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
  // The position of the one entry equal to the name ignoring case; 0 when none, -1 when several.
  std::int32_t FindOnlyNoCase(const WideString& name) const;
  // Gives every entry the position that renumber(position) answers; allocates nothing.
  template <typename F>
  void Renumber(F renumber) {
    for (auto& entry : noCase_) entry.second = renumber(entry.second);
    for (auto& entry : exact_) entry.second = renumber(entry.second);
  }

 private:
  std::multimap<WideString, std::int32_t, NoCaseNameLess> noCase_;
  std::multimap<WideString, std::int32_t, OrdinalNameLess> exact_;
};
