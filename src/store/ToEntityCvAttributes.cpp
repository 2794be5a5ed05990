// Adding, copying, inheriting and removing the attributes of an entity.
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "store/ToAttributeCv.h"
#include "store/ToAttributeNameIndexCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

constexpr Corvane::AsciiWide<9> kAggrType("AGGRTYPE");
constexpr Corvane::AsciiWide<9> kOptional("OPTIONAL");
constexpr Corvane::AsciiWide<8> kInverse("INVERSE");
constexpr Corvane::AsciiWide<10> kInherited("INHERITED");
constexpr Corvane::AsciiWide<8> kDefType("DEFTYPE");
constexpr Corvane::AsciiWide<8> kLogical("LOGICAL");
constexpr Corvane::AsciiWide<8> kRefType("REFTYPE");

// The keywords through which the readers set the property words; values are compared unsigned, so
// negative ones are out of range too.
struct KeywordRow {
  // Points into the units of one of the constants above, which have static storage, so the table
  // can keep bare pointers.
  const unsigned short* keyword;
  std::int32_t property;
  // Inclusive: a row with 3 accepts 0, 1, 2 and 3.
  std::uint32_t largest;
  // The status SetAttributeFlag answers for a value above largest; it differs by row, so AGGRTYPE
  // fails with another code than the rest.
  std::int32_t outOfRange;
};

// SetAttributeFlag and GetAttributeProperty both search this table in order, ignoring case, and
// stop at the first match. A new keyword needs one row here to become both readable and settable.
constexpr KeywordRow kKeywordTable[] = {
    {kAggrType.units, ToAttributeCv::kAggrType, 3, cErrNotSupported},
    {kOptional.units, ToAttributeCv::kOptional, 1, cErrNotApplicable},
    {kInverse.units, ToAttributeCv::kInverse, 3, cErrNotApplicable},
    {kInherited.units, ToAttributeCv::kInherited, 2, cErrNotApplicable},
    {kDefType.units, ToAttributeCv::kDefType, 2, cErrNotApplicable},
    {kLogical.units, ToAttributeCv::kLogical, 2, cErrNotApplicable},
    {kRefType.units, ToAttributeCv::kRefType, 2, cErrNotApplicable},
};

// The entity's attribute array with its count, capacity and name index.
struct AttributeList {
  // The members are references to the entity's own fields, so a helper that takes the list as
  // const still changes the entity, and the entity's fields are up to date as soon as the helper
  // returns.
  ToAttributeCv**& array;
  std::int32_t& count;
  std::int32_t& capacity;
  ToAttributeNameIndexCv& index;
};

// Makes room for one more attribute, growing by model option 4; on std::bad_alloc nothing has changed.
void ReserveOne(const AttributeList& list, const ToStructureCv* model) {
  // With 4 attributes in an array of 4 the array must grow; with 3 it is left alone and pointers
  // into it stay valid.
  if (list.count < list.capacity) return;
  const std::int32_t capacity = ToStructureCv::GrownCapacity(list.capacity, model->AttributeGrowthStep());
  // An unchanged capacity means that no further growth is possible, which is reported like
  // exhausted memory so that callers need only one handler.
  if (capacity == list.capacity) throw std::bad_alloc();
  ToAttributeCv** grown = new ToAttributeCv*[capacity];
  // Only the pointers move; the attributes keep their addresses. The old array is freed after the
  // copying, and nothing after the allocation can throw.
  for (std::int32_t i = 0; i < list.count; ++i) grown[i] = list.array[i];
  delete[] list.array;
  list.array = grown;
  list.capacity = capacity;
}

// Room has been reserved. The index entry goes in first: on std::bad_alloc the list is as it was and
// the attribute is still the caller's.
void Append(const AttributeList& list, ToAttributeCv* attribute) {
  // Index positions count from 1 and array slots from 0: with 3 attributes present, the new one is
  // indexed as 4 and stored in slot 3.
  list.index.Insert(attribute->StoredName(), list.count + 1);
  list.array[list.count] = attribute;
  ++list.count;
}

// As Append: on std::bad_alloc the old attribute stays in place and the new one is the caller's.
void ReplaceAt(const AttributeList& list, std::int32_t position, ToAttributeCv* attribute) {
  ToAttributeCv* old = list.array[position - 1];
  // Under an unchanged name that no other entry shares, the new entries would be the old ones: an
  // equal range of one entry in each map (units that are the same compare equal ignoring case too).
  const bool unchanged = attribute->StoredName().Compare(old->StoredName()) == 0 &&
                         list.index.FindOnlyNoCase(old->StoredName(), 0, -1) == position;
  if (!unchanged) {
    // Insert can throw, so it runs while the old name's entry is still there. Removing first would
    // leave the old attribute unreachable by name after a failure.
    list.index.Insert(attribute->StoredName(), position);
    list.index.Remove(old->StoredName(), position);
  }
  list.array[position - 1] = attribute;
  // Comes last, because the old stored name is still read above for the comparison and for Remove.
  // Pointers that others hold to the old attribute end here.
  ToAttributeCv::Destroy(old);
}

}  // namespace

// Shared by the four Add functions below. It makes a reference, enumeration or plain attribute,
// then either appends it or, when the name exists and redefineFlag_ allows it, puts it in the old
// one's position with the old one's property words carried over. The entity takes the attribute
// over only on cErrOk.
std::int32_t ToEntityCv::CreateAttributeImpl(const WideString& name, std::int32_t dataType,
                                             ToEntityCv* const* targets, std::int32_t targetCount,
                                             Corvane::IEnumCv* enumeration, std::int32_t sequenceFlag,
                                             std::int32_t minimum, std::int32_t maximum) {
  const std::int32_t existing = FindAttributeIndex(name);
  if (existing != 0) {
    if (redefineFlag_ == 0) return cErrAttributeExists;
    // The value stores of existing instances hold the attribute that would be replaced.
    if (instanceCount_ > 0 || removedCount_ > 0) return cErrHasInstances;
  }
  const AttributeList list{attributes_, attributeCount_, attributeCapacity_, attributeIndex_};
  // Only the first target is checked here. A dtReference request without a usable first target
  // goes on to the plain constructor below, with dtReference as its data type and no target
  // passed.
  const bool reference =
      dataType == dtReference && targets != nullptr && targetCount > 0 && targets[0] != nullptr;
  ToAttributeCv* attribute = nullptr;
  if (reference) {
    // A reference attribute that cannot be made answers 35, the code its callers have always been
    // given for it; a failure after it was made answers 81 like every other attribute.
    try {
      // The constructor takes the first target, so the loop adds the others starting from index 1.
      attribute = new ToAttributeCv(name, targets[0], sequenceFlag, minimum, maximum, this);
      for (std::int32_t i = 1; i < targetCount; ++i) attribute->AddTarget(targets[i]);
      attribute->SetPropertyWord(ToAttributeCv::kDefType, 2);
    } catch (const std::bad_alloc&) {
      ToAttributeCv::Destroy(attribute);
      return cErrAttributeNotFound;
    }
  }
  try {
    if (reference) {
      // made above
    } else if (enumeration != nullptr) {
      attribute = new ToAttributeCv(name, enumeration, sequenceFlag, minimum, maximum, this);
    } else {
      attribute = new ToAttributeCv(name, dataType, sequenceFlag, minimum, maximum, this);
    }
    // May replace the array, so attributes_ is indexed only after this call.
    ReserveOne(list, model_);
    if (existing == 0) {
      // Once Append has succeeded the entity owns the attribute. The function returns at once, so
      // the handler below cannot destroy an attribute that is already in the list.
      Append(list, attribute);
      return cErrOk;
    }
    ToAttributeCv* old = attributes_[existing - 1];
    const std::int32_t inherited = old->GetPropertyWord(ToAttributeCv::kInherited);
    // An old value of 4 becomes 2 in the replacement; other values carry over unchanged, so 1
    // stays 1 and 0 stays 0.
    attribute->SetPropertyWord(ToAttributeCv::kInherited, inherited == 4 ? 2 : inherited);
    attribute->SetPropertyWord(ToAttributeCv::kInverse, old->GetPropertyWord(ToAttributeCv::kInverse));
    attribute->SetPropertyWord(ToAttributeCv::kAggrType, old->GetPropertyWord(ToAttributeCv::kAggrType));
    // An enumeration attribute keeps the kDefType its own construction left. The others take the
    // old attribute's value, which for a reference overrides the 2 set above.
    if (enumeration == nullptr) {
      attribute->SetPropertyWord(ToAttributeCv::kDefType, old->GetPropertyWord(ToAttributeCv::kDefType));
    }
    attribute->SetPropertyWord(ToAttributeCv::kOptional, old->GetPropertyWord(ToAttributeCv::kOptional));
    attribute->SetInverseName(old->GetInverseName());
    // Must follow the copying of the property words and the inverse name, since it destroys old.
    ReplaceAt(list, existing, attribute);
    return cErrOk;
  } catch (const std::bad_alloc&) {
    ToAttributeCv::Destroy(attribute);
    return cErrOutOfMemory;
  }
}

std::int32_t ToEntityCv::AddEnumAttribute(const WideString& name, Corvane::IEnumCv* enumeration,
                                          std::int32_t sequenceFlag, std::int32_t minimum,
                                          std::int32_t maximum) {
  // The dtText type counts only when enumeration is null; the result is then a plain text
  // attribute.
  return CreateAttributeImpl(name, dtText, nullptr, 0, enumeration, sequenceFlag, minimum, maximum);
}

std::int32_t ToEntityCv::AddReferenceAttribute(const WideString& name, ToEntityCv* target,
                                               std::int32_t sequenceFlag, std::int32_t minimum,
                                               std::int32_t maximum) {
  // A one-element array lets the shared function treat a single target like a list. A null target
  // makes it take the plain path with dtReference.
  ToEntityCv* const targets[1] = {target};
  return CreateAttributeImpl(name, dtReference, targets, 1, nullptr, sequenceFlag, minimum, maximum);
}

std::int32_t ToEntityCv::AddReferenceAttributeMulti(const WideString& name, ToEntityCv* const* targets,
                                                    std::int32_t targetCount, std::int32_t sequenceFlag,
                                                    std::int32_t minimum, std::int32_t maximum) {
  return CreateAttributeImpl(name, dtReference, targets, targetCount, nullptr, sequenceFlag, minimum,
                             maximum);
}

std::int32_t ToEntityCv::AddTypedAttribute(const WideString& name, std::int32_t dataType,
                                           std::int32_t sequenceFlag, std::int32_t minimum,
                                           std::int32_t maximum) {
  return CreateAttributeImpl(name, dataType, nullptr, 0, nullptr, sequenceFlag, minimum, maximum);
}

// Adds this entity's own copy of the attribute; the source stays with its owner. The rules for an
// existing name are those of CreateAttributeImpl: redefinition must be on and the entity must have
// neither instances nor removed ones.
std::int32_t ToEntityCv::AddAttributeCopy(ToAttributeCv* attribute) {
  if (attribute == nullptr) return cErrAttributeNotFound;
  const std::int32_t existing = FindAttributeIndex(attribute->StoredName());
  if (existing != 0) {
    if (redefineFlag_ == 0) return cErrAttributeExists;
    if (instanceCount_ > 0 || removedCount_ > 0) return cErrHasInstances;
  }
  const AttributeList list{attributes_, attributeCount_, attributeCapacity_, attributeIndex_};
  ToAttributeCv* copy = nullptr;
  // The copy throws cErrEnumeration when this model lacks the source's enumeration; that code reaches
  // the interface callers as it is. Either way the entity is left as it was.
  try {
    // The copy is made before anything is replaced, so the source may be the entity's own
    // attribute of that name. In that case ReplaceAt destroys the source, and the caller must not
    // use its pointer afterwards.
    copy = new ToAttributeCv(*attribute, this);
    ReserveOne(list, model_);
    if (existing == 0) {
      Append(list, copy);
    } else {
      ReplaceAt(list, existing, copy);
    }
  } catch (const std::bad_alloc&) {
    ToAttributeCv::Destroy(copy);
    return cErrOutOfMemory;
  }
  return cErrOk;
}

// Takes over a ready-made attribute without looking for an equal name or for existing instances;
// the caller has to have settled both. On cErrOutOfMemory the attribute still belongs to the
// caller.
std::int32_t ToEntityCv::AppendAttribute(ToAttributeCv* attribute) {
  const AttributeList list{attributes_, attributeCount_, attributeCapacity_, attributeIndex_};
  try {
    ReserveOne(list, model_);
    Append(list, attribute);
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  }
  return cErrOk;
}

// The attribute is looked up first, so an unknown name fails whatever the keyword is. A keyword
// outside the table changes nothing and answers cErrOk.
std::int32_t ToEntityCv::SetAttributeFlag(const WideString& storedName, const WideString& keyword,
                                          std::int32_t value) {
  const std::int32_t position = FindAttributeIndex(storedName);
  if (position == 0) return cErrAttributeNotFound;
  for (const KeywordRow& row : kKeywordTable) {
    if (keyword.CompareNoCase(row.keyword) != 0) continue;
    if (static_cast<std::uint32_t>(value) > row.largest) return row.outOfRange;
    ToAttributeCv* attribute = attributes_[position - 1];
    attribute->SetPropertyWord(row.property, value);
    // For an attribute that is no sequence, optionality is also expressed in the bounds: OPTIONAL
    // 1 gives 0 to 1, and OPTIONAL 0 gives 1 to 1. The range check above has already limited value
    // to 0 or 1.
    if (row.property == ToAttributeCv::kOptional && attribute->SequenceFlag() == 0) {
      attribute->SetBounds(1 - value, 1);
    }
    return cErrOk;
  }
  return cErrOk;
}

std::int32_t ToEntityCv::RemoveAttribute(const WideString& storedName) {
  const std::int32_t position = FindAttributeIndex(storedName);
  if (position == 0) return cErrAttributeNotFound;
  // The value stores of existing instances still cover the attribute.
  if (instanceCount_ > 0 || removedCount_ > 0) return cErrHasInstances;
  ToAttributeCv* removed = attributes_[position - 1];
  // The renumbered index is built first, so that a memory failure leaves the entity as it was.
  ToAttributeNameIndexCv index;
  try {
    for (std::int32_t i = 1; i <= attributeCount_; ++i) {
      // Positions after the gap move down by one. Removing 3 out of 5 keeps 1 and 2, and turns 4
      // into 3 and 5 into 4.
      if (i != position) index.Insert(attributes_[i - 1]->StoredName(), i < position ? i : i - 1);
    }
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  }
  // The attribute before the gap records how many positions have vanished behind it, including
  // those the removed one had recorded. If it held 1 and the removed one 2, it now holds 1 + 2 + 1
  // = 4. Removing the first attribute records nothing, as there is none before it.
  if (position > 1) {
    ToAttributeCv* before = attributes_[position - 2];
    before->SetPropertyWord(ToAttributeCv::kRemovedPositions,
                            before->GetPropertyWord(ToAttributeCv::kRemovedPositions) +
                                removed->GetPropertyWord(ToAttributeCv::kRemovedPositions) + 1);
  }
  for (std::int32_t i = position; i < attributeCount_; ++i) attributes_[i - 1] = attributes_[i];
  --attributeCount_;
  attributeIndex_ = std::move(index);
  // By now neither the array nor the index leads to the attribute.
  ToAttributeCv::Destroy(removed);
  // An empty list holds no array, so the next addition starts growing from capacity 0.
  if (attributeCount_ == 0) {
    delete[] attributes_;
    attributes_ = nullptr;
    attributeCapacity_ = 0;
  }
  return cErrOk;
}

// Puts the first n attributes of superEntity in front, in their order. An own attribute of the
// same name takes that place instead of a copy, and the remaining own ones follow. With A, B, C
// above and own B, D the result is copy A, own B, copy C, own D. A null superEntity or n of 0 or
// less does nothing.
std::int32_t ToEntityCv::InheritAttributes(ToEntityCv* superEntity, std::int32_t n) {
  if (superEntity == nullptr || n <= 0) return cErrOk;
  if (n > superEntity->attributeCount_) n = superEntity->attributeCount_;
  if (n == 0) return cErrOk;
  // Sized for the case that no name matches. In the example 2 own and 3 inherited ask for 5 places
  // although only 4 get used.
  const std::int32_t capacity =
      ToStructureCv::GrownCapacity(attributeCount_ + n, model_->AttributeGrowthStep());
  ToAttributeCv** merged = nullptr;
  std::vector<ToAttributeCv*> copies;
  // Where each copy lands, and each own attribute by its old index.
  std::vector<std::int32_t> copyPosition;
  // In the example copyPosition ends as 1, 3 and ownPosition as 2, 4.
  std::vector<std::int32_t> ownPosition;
  std::vector<bool> taken;
  std::int32_t count = 0;
  // The copies' index entries go in under negative positions (-1 for the first copy), so that no
  // own entry is mistaken for one; a renumbering that cannot fail then sets every position.
  std::int32_t indexed = 0;
  // Takes back only the index entries that were really inserted, then frees the copies and the new
  // array. The own attributes in merged are not touched, since the entity still holds them.
  auto undo = [&] {
    for (std::int32_t k = 0; k < indexed; ++k) attributeIndex_.Remove(copies[k]->StoredName(), -(k + 1));
    for (ToAttributeCv* copy : copies) ToAttributeCv::Destroy(copy);
    delete[] merged;
  };
  // Everything that can fail happens before the entity changes: on a failure it keeps its attributes
  // and its index. A copy's cErrEnumeration (this model lacks the enumeration) reaches the caller as
  // it is.
  try {
    merged = new ToAttributeCv*[capacity];
    // With room for n copies reserved, the push_back calls below cannot throw. Otherwise a copy
    // just made could be lost before undo knows of it.
    copies.reserve(static_cast<std::size_t>(n));
    copyPosition.reserve(static_cast<std::size_t>(n));
    // Keeps one own attribute from filling two places when several inherited names are equal to
    // it.
    taken.assign(static_cast<std::size_t>(attributeCount_), false);
    ownPosition.assign(static_cast<std::size_t>(attributeCount_), 0);
    for (std::int32_t i = 0; i < n; ++i) {
      ToAttributeCv* inherited = superEntity->attributes_[i];
      // The first own attribute of that name (by the model's case flag) that is not taken yet; ignoring
      // case, the index answers at once unless several own names are equal.
      std::int32_t own = -1;
      const auto firstUntaken = [&]() {
        for (std::int32_t j = 0; j < attributeCount_; ++j) {
          if (!taken[j] && model_->NamesEqual(attributes_[j]->StoredName(), inherited->StoredName())) return j;
        }
        return std::int32_t{-1};
      };
      // FindOnlyNoCase ignores case, so it can serve only a model whose case flag is 0; otherwise
      // the names are compared one by one through NamesEqual.
      if (model_->GetCaseFlag() != 0) {
        own = firstUntaken();
      } else {
        // A positive answer is the single match, 0 means none and -1 means several. If the single
        // match is already taken, own stays -1 and a copy is made.
        const std::int32_t only = attributeIndex_.FindOnlyNoCase(inherited->StoredName(), 0, -1);
        if (only > 0) {
          if (!taken[only - 1]) own = only - 1;
        } else if (only < 0) {
          own = firstUntaken();
        }
      }
      if (own >= 0) {
        taken[own] = true;
        ownPosition[own] = count + 1;
        merged[count++] = attributes_[own];
      } else {
        ToAttributeCv* copy = new ToAttributeCv(*inherited, this);
        copies.push_back(copy);
        // 1 marks an attribute copied from the super entity; own attributes that coincide with an
        // inherited one get 2 further down.
        copy->SetPropertyWord(ToAttributeCv::kInherited, 1);
        copyPosition.push_back(count + 1);
        merged[count++] = copy;
      }
    }
    for (std::int32_t j = 0; j < attributeCount_; ++j) {
      if (!taken[j]) {
        ownPosition[j] = count + 1;
        merged[count++] = attributes_[j];
      }
    }
    // indexed advances only after a successful Insert, so undo removes exactly the entries that
    // went in.
    for (; indexed < static_cast<std::int32_t>(copies.size()); ++indexed) {
      attributeIndex_.Insert(copies[indexed]->StoredName(), -(indexed + 1));
    }
  } catch (const std::bad_alloc&) {
    undo();
    return cErrOutOfMemory;
  } catch (...) {
    undo();
    throw;
  }
  // In the example -1 becomes 1 and -2 becomes 3 for the copies, while the own positions 1 and 2
  // become 2 and 4.
  attributeIndex_.Renumber([&](std::int32_t position) {
    return position < 0 ? copyPosition[static_cast<std::size_t>(-position - 1)]
                        : ownPosition[static_cast<std::size_t>(position - 1)];
  });
  // Delayed until nothing can fail any more, because undo does not restore property words of own
  // attributes.
  for (std::int32_t j = 0; j < attributeCount_; ++j) {
    if (taken[j]) attributes_[j]->SetPropertyWord(ToAttributeCv::kInherited, 2);
  }
  // Frees the pointer array only; the own attributes live on through merged.
  delete[] attributes_;
  attributes_ = merged;
  attributeCapacity_ = capacity;
  attributeCount_ = count;
  return cErrOk;
}

// Walks down the tree of sub-entities depth first and gives each one a copy, always made from the
// original attribute. Failures are thrown as codes, not returned, and sub-entities handled before
// the throw keep their copies.
void ToEntityCv::PropagateAttribute(ToEntityCv* entity, ToAttributeCv* attribute) {
  const std::int32_t subCount = entity->CountSubEntities();
  for (std::int32_t i = 1; i <= subCount; ++i) {
    ToEntityCv* sub = entity->SubEntityAt(i);
    if (sub == nullptr) throw cErrEntityNotFound;
    const std::int32_t status = sub->AddAttributeCopy(attribute);
    if (status != cErrOk) throw static_cast<cErrCodeCv>(status);
    // AddAttributeCopy returns only a status, so the new copy is fetched by its name to be marked
    // as inherited.
    ToAttributeCv* copy = sub->AttributeAt(sub->FindAttributeIndex(attribute->StoredName()));
    if (copy != nullptr) copy->SetPropertyWord(ToAttributeCv::kInherited, 1);
    PropagateAttribute(sub, attribute);
  }
}

// Searches by identity, not by name, and answers a position from 1, or 0 when the attribute is not
// in this entity. The cast makes both sides pointers to the same interface before they are
// compared.
std::int32_t ToEntityCv::IndexOfAttribute(Corvane::IAttributeCv* attribute) {
  for (std::int32_t i = 0; i < attributeCount_; ++i) {
    if (static_cast<Corvane::IAttributeCv*>(attributes_[i]) == attribute) return i + 1;
  }
  return 0;
}

// Leaves a valid empty list, so attributes can be added again and a second call finds nothing to
// free.
void ToEntityCv::DestroyAttributes() {
  for (std::int32_t i = 0; i < attributeCount_; ++i) ToAttributeCv::Destroy(attributes_[i]);
  delete[] attributes_;
  attributes_ = nullptr;
  attributeCount_ = 0;
  attributeCapacity_ = 0;
  attributeIndex_.Clear();
}

// Attributes by position.

WideString ToEntityCv::GetAttributeName(std::int32_t position) {
  ToAttributeCv* attribute = AttributeAt(position);
  return attribute != nullptr ? attribute->StoredName() : WideString();
}

std::int32_t ToEntityCv::GetAttributeDataType(std::int32_t position) {
  ToAttributeCv* attribute = AttributeAt(position);
  return attribute != nullptr ? attribute->DataType() : 0;
}

std::int32_t ToEntityCv::GetAttributeSequenceFlag(std::int32_t position) {
  ToAttributeCv* attribute = AttributeAt(position);
  // An absent attribute answers 2, which keeps it apart from the 0 of an attribute that is no
  // sequence.
  return attribute != nullptr ? attribute->SequenceFlag() : 2;
}

std::int32_t ToEntityCv::GetAttributeBounds(std::int32_t position, std::int32_t& minimum,
                                            std::int32_t& maximum) {
  ToAttributeCv* attribute = AttributeAt(position);
  // minimum and maximum are left untouched on this path, so callers must look at the status first.
  if (attribute == nullptr) return cErrOutOfRange;
  attribute->GetBounds(minimum, maximum);
  return cErrOk;
}

std::int32_t ToEntityCv::GetAttributePropertyAt(std::int32_t position, std::int32_t k) {
  ToAttributeCv* attribute = AttributeAt(position);
  // The unsigned comparison also rejects a negative k: -1 becomes 4294967295. The answer 0 can
  // therefore mean a stored 0, a missing attribute or an invalid k.
  if (attribute == nullptr || static_cast<std::uint32_t>(k) >= ToAttributeCv::kPropertyCount) return 0;
  return attribute->GetPropertyWord(k);
}

std::int32_t ToEntityCv::SetAttributePropertyAt(std::int32_t position, std::int32_t k, std::int32_t value) {
  ToAttributeCv* attribute = AttributeAt(position);
  if (attribute == nullptr) return cErrOutOfRange;
  // k and value are passed on unchecked, and the answer is whatever SetPropertyWord reports.
  return attribute->SetPropertyWord(k, value);
}

std::int32_t ToEntityCv::GetAttributeTargetCount(std::int32_t position) {
  ToAttributeCv* attribute = AttributeAt(position);
  return attribute != nullptr ? attribute->CountTargets() : 0;
}

ToEntityCv* ToEntityCv::GetAttributeTarget(std::int32_t position, std::int32_t k) {
  ToAttributeCv* attribute = AttributeAt(position);
  return attribute != nullptr ? attribute->TargetAt(k) : nullptr;
}

namespace {

// Returns a new array that the caller must release with delete[]; the entities in it are not
// copied. It has no end marker, so its length has to come from the target count. Without an
// attribute or targets the result is null.
ToEntityCv** CopyTargets(ToAttributeCv* attribute) {
  if (attribute == nullptr) return nullptr;
  const std::int32_t count = attribute->CountTargets();
  if (count <= 0) return nullptr;
  ToEntityCv** targets = new ToEntityCv*[count];
  for (std::int32_t k = 1; k <= count; ++k) targets[k - 1] = attribute->TargetAt(k);
  return targets;
}

}  // namespace

ToEntityCv** ToEntityCv::GetAttributeTargets(std::int32_t position) {
  return CopyTargets(AttributeAt(position));
}

ToValueCv* ToEntityCv::GetAttributeDefaultValue(std::int32_t position) {
  ToAttributeCv* attribute = AttributeAt(position);
  return attribute != nullptr ? attribute->GetDefaultValueOrNull() : nullptr;
}

std::int32_t ToEntityCv::SetAttributeDefaultValue(std::int32_t position, const ToValueCv* value) {
  ToAttributeCv* attribute = AttributeAt(position);
  if (attribute == nullptr) return cErrAttributeNotFound;
  return attribute->SetDefaultValue(value);
}

WideString ToEntityCv::GetAttributeBaseName(std::int32_t position) {
  ToAttributeCv* attribute = AttributeAt(position);
  return attribute != nullptr ? attribute->GetBaseName() : WideString();
}

std::int32_t ToEntityCv::SetAttributeBaseName(std::int32_t position, const WideString& name) {
  ToAttributeCv* attribute = AttributeAt(position);
  if (attribute == nullptr) return cErrAttributeNotFound;
  attribute->SetBaseName(name);
  return cErrOk;
}

// Attributes by stored name.

std::int32_t ToEntityCv::GetAttributeProperty(const WideString& name, const WideString& keyword) {
  ToAttributeCv* attribute = AttributeAt(FindAttributeIndex(name));
  // -1 stands both for a missing attribute and for a keyword that is not in the table.
  if (attribute == nullptr) return -1;
  for (const KeywordRow& row : kKeywordTable) {
    if (keyword.CompareNoCase(row.keyword) == 0) return attribute->GetPropertyWord(row.property);
  }
  return -1;
}

WideString ToEntityCv::GetInverseName(const WideString& name) {
  ToAttributeCv* attribute = AttributeAt(FindAttributeIndex(name));
  if (attribute == nullptr) return WideString();
  const std::int32_t inverse = attribute->GetPropertyWord(ToAttributeCv::kInverse);
  // The stored name is given out only while kInverse is 1 or 3; with other values it may be
  // present but is answered as empty.
  return (inverse == 1 || inverse == 3) ? attribute->GetInverseName() : WideString();
}

std::int32_t ToEntityCv::SetInverseAttribute(const WideString& name, const WideString& partnerName) {
  ToAttributeCv* attribute = AttributeAt(FindAttributeIndex(name));
  if (attribute == nullptr) return cErrAttributeNotFound;
  // Without this GetInverseName would keep hiding the partner name. Only this side of the pair is
  // set, and partnerName is not looked up.
  attribute->SetPropertyWord(ToAttributeCv::kInverse, 1);
  attribute->SetInverseName(partnerName);
  return cErrOk;
}

ToEntityCv* ToEntityCv::GetAttributeTargetByName(const WideString& name, std::int32_t k) {
  ToAttributeCv* attribute = AttributeAt(FindAttributeIndex(name));
  return attribute != nullptr ? attribute->TargetAt(k) : nullptr;
}

ToEntityCv** ToEntityCv::GetAttributeTargetsByName(const WideString& name) {
  return CopyTargets(AttributeAt(FindAttributeIndex(name)));
}

std::int32_t ToEntityCv::GetAttributeSequenceFlagByName(const WideString& name) {
  // A name that is not found becomes position 0, and the positional function then gives its answer
  // for an absent attribute, here 2.
  return GetAttributeSequenceFlag(FindAttributeIndex(name));
}

std::int32_t ToEntityCv::GetAttributeDataTypeByName(const WideString& name) {
  return GetAttributeDataType(FindAttributeIndex(name));
}

std::int32_t ToEntityCv::GetAttributeBoundsByName(const WideString& name, std::int32_t& minimum,
                                                  std::int32_t& maximum) {
  ToAttributeCv* attribute = AttributeAt(FindAttributeIndex(name));
  // Not forwarded to GetAttributeBounds, which answers cErrOutOfRange for a missing attribute.
  if (attribute == nullptr) return cErrAttributeNotFound;
  attribute->GetBounds(minimum, maximum);
  return cErrOk;
}

WideString ToEntityCv::GetAttributeBaseNameByName(const WideString& name) {
  return GetAttributeBaseName(FindAttributeIndex(name));
}

std::int32_t ToEntityCv::SetAttributeBaseNameByName(const WideString& name, const WideString& baseName) {
  return SetAttributeBaseName(FindAttributeIndex(name), baseName);
}

// A value at or above its limit means "leave this one alone": 4, 1, 4, 2 sets only OPTIONAL.
// Negative values are not skipped and reach SetAttributeFlag, which rejects them. If all four are
// skipped the answer is cErrOk, even for an unknown name.
std::int32_t ToEntityCv::SetAttributeFlags(const WideString& name, std::int32_t aggregateType,
                                           std::int32_t optional, std::int32_t inverse,
                                           std::int32_t inherited) {
  // Each call's answer replaces the one before: callers read the last call's result, not the first
  // failure.
  std::int32_t status = cErrOk;
  if (aggregateType < 4) status = SetAttributeFlag(name, WideString(kAggrType.units), aggregateType);
  if (optional < 2) status = SetAttributeFlag(name, WideString(kOptional.units), optional);
  if (inverse < 4) status = SetAttributeFlag(name, WideString(kInverse.units), inverse);
  // The limit is lower than the table's, so INHERITED 2 can be set through SetAttributeFlag but
  // counts as "leave alone" here.
  if (inherited < 2) status = SetAttributeFlag(name, WideString(kInherited.units), inherited);
  return status;
}

namespace {

// Answers 1 if the attribute may refer to the entity, otherwise 0. A reference without targets
// accepts everything, and as this is decided before the null check, even a null entity gets 1.
std::int32_t ReferencesEntity(ToStructureCv* model, ToAttributeCv* attribute, ToEntityCv* entity) {
  if (attribute == nullptr || attribute->DataType() != dtReference) return 0;
  const std::int32_t count = attribute->CountTargets();
  if (count == 0) return 1;
  // No entity derives from a target, nor shares a name with one.
  if (entity == nullptr) return 0;
  const bool sameModel = entity->GetStructure() == model;
  for (std::int32_t k = 1; k <= count; ++k) {
    ToEntityCv* target = attribute->TargetAt(k);
    if (target == nullptr) continue;
    // Within one model derivation decides. An entity from another model is matched by stored name
    // alone, under the case rule of this entity's model.
    if (sameModel ? entity->IsDerivedFrom(target)
                  : model->NamesEqual(entity->StoredName(), target->StoredName())) {
      return 1;
    }
  }
  return 0;
}

}  // namespace

std::int32_t ToEntityCv::IsReferenceTo(std::int32_t position, ToEntityCv* entity) {
  return ReferencesEntity(model_, AttributeAt(position), entity);
}

std::int32_t ToEntityCv::IsReferenceToByName(const WideString& name, ToEntityCv* entity) {
  return ReferencesEntity(model_, AttributeAt(FindAttributeIndex(name)), entity);
}

WideString ToEntityCv::GetAttributeTypeInfo(const WideString& name, const WideString& kind) {
  static constexpr Corvane::AsciiWide<5> kEnum("ENUM");
  static constexpr Corvane::AsciiWide<7> kSelect("SELECT");
  static constexpr Corvane::AsciiWide<6> kItems("ITEMS");
  ToAttributeCv* attribute = AttributeAt(FindAttributeIndex(name));
  if (attribute == nullptr) return WideString();
  const std::int32_t entry = attribute->GetPropertyWord(ToAttributeCv::kTypeEntry);
  // Type entries count from 1, so an attribute whose word is 0 has no named type and answers an
  // empty string.
  if (entry < 1 || entry > model_->TypeCount()) return WideString();
  if (kind.CompareNoCase(kEnum.units) == 0 || kind.CompareNoCase(kSelect.units) == 0) {
    return model_->GetTypeWord(entry, 1);
  }
  if (kind.CompareNoCase(kItems.units) != 0) return WideString();
  WideString items;
  const std::int32_t n = attribute->GetPropertyWord(ToAttributeCv::kTypeWord);
  // Word 1 of an entry is the type's name, so the n items are words 2 to n + 1. With n = 3, words
  // 2, 3 and 4 are joined by single spaces, with none at either end.
  for (std::int32_t k = 2; k <= n + 1; ++k) {
    if (k > 2) items.Append(1, static_cast<unsigned short>(' '));
    items.Append(model_->GetTypeWord(entry, k));
  }
  return items;
}

// Ties the attribute to a named type of the model, reusing the first entry whose name is equal
// ignoring case and adding one only if there is none. Attributes given the same type name thus
// share an entry.
std::int32_t ToEntityCv::SetAttributeDefinedType(const WideString& name, const WideString& typeName) {
  ToAttributeCv* attribute = AttributeAt(FindAttributeIndex(name));
  if (attribute == nullptr) return cErrAttributeNotFound;
  std::int32_t entry = 0;
  try {
    const std::int32_t count = model_->TypeCount();
    for (std::int32_t e = 1; e <= count; ++e) {
      if (model_->GetTypeWord(e, 1).CompareNoCase(typeName) == 0) {
        entry = e;
        break;
      }
    }
    if (entry == 0) entry = model_->AddNamedType(2, typeName);
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  }
  // Both words are set only after the entry is known, so running out of memory above leaves the
  // attribute as it was. GetAttributeTypeInfo later finds the type through kTypeEntry.
  attribute->SetPropertyWord(ToAttributeCv::kTypeEntry, entry);
  attribute->SetPropertyWord(ToAttributeCv::kDefType, 2);
  return cErrOk;
}
