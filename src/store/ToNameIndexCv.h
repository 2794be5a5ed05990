// An index of names to values: two ordered multimaps over the same entries, one ignoring case and one
// exact, so that every lookup follows the model's case flag (0: ignore case) without rebuilding
// anything. The model's entity-name index and each entity's attribute-name index are made from it.
#pragma once

#include <iterator>
#include <map>

#include "kx/pvl/Strings.h"
#include "store/NameOrder.h"

template <typename Value>
class ToNameIndexCv {
 public:
  // On std::bad_alloc neither map has changed.
  void Insert(const WideString& name, Value value) {
    auto added = noCase_.emplace(name, value);
    try {
      exact_.emplace(name, value);
    } catch (...) {
      noCase_.erase(added);
      throw;
    }
  }
  void Clear() {
    noCase_.clear();
    exact_.clear();
  }
  // Removes the entry of that name and value from both maps; other entries of an equal name stay.
  void Remove(const WideString& name, Value value) {
    EraseEntry(exact_, name, value);
    EraseEntry(noCase_, name, value);
  }
  bool Contains(const WideString& name, int caseFlag) const {
    return caseFlag != 0 ? exact_.find(name) != exact_.end() : noCase_.find(name) != noCase_.end();
  }
  // The value of the first entry in map order equal to the name (a multimap's find may answer any of
  // them); `none` when there is none.
  Value Find(const WideString& name, int caseFlag, Value none = Value()) const {
    return caseFlag != 0 ? FirstEqual(exact_, name, none) : FirstEqual(noCase_, name, none);
  }
  // The value of the one entry equal to the name ignoring case; `none` when there is none, `several`
  // when there are more.
  Value FindOnlyNoCase(const WideString& name, Value none, Value several) const {
    // One descent and a look at the next entry instead of the two descents of equal_range.
    auto first = noCase_.lower_bound(name);
    if (first == noCase_.end() || noCase_.key_comp()(name, first->first)) return none;
    auto next = std::next(first);
    return next == noCase_.end() || noCase_.key_comp()(name, next->first) ? first->second : several;
  }
  // Gives every entry the value that renumber(value) answers; allocates nothing.
  template <typename F>
  void Renumber(F renumber) {
    for (auto& entry : noCase_) entry.second = renumber(entry.second);
    for (auto& entry : exact_) entry.second = renumber(entry.second);
  }

 protected:
  typedef std::multimap<WideString, Value, NoCaseNameLess> NoCaseMap;
  typedef std::multimap<WideString, Value, OrdinalNameLess> ExactMap;

  // Answers whether an entry was erased.
  template <typename Map>
  static bool EraseEntry(Map& map, const WideString& name, Value value) {
    auto range = map.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == value) {
        map.erase(it);
        return true;
      }
    }
    return false;
  }

  NoCaseMap noCase_;
  ExactMap exact_;

 private:
  template <typename Map>
  static Value FirstEqual(const Map& map, const WideString& name, Value none) {
    auto it = map.lower_bound(name);
    return it != map.end() && !map.key_comp()(name, it->first) ? it->second : none;
  }
};
