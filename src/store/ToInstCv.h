// One instance (one row) of an entity: its id, flags and state, and the value store through which
// every value of it is read and written, by 1-based attribute number or by stored attribute name.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "store/ChannelTypes.h"
#include "store/ToFilterCv.h"
#include "store/ToInstAbstractCv.h"
#include "store/ToReferrerSetCv.h"
#include "util/TaskAllocator.h"
#include "values/ToTimeCv.h"

class ToAttributeCv;
class ToChaHolderCv;
class ToEntityCv;
class ToInstInCv;
class ToStructureCv;

// Made, owned and deleted by its entity (ToEntityCv::CreateInstance and the deletions).
class ToInstCv : public TaskAllocated {
 public:
  // Status 34 when the store cannot be allocated, 81 when it would be too large or the registration
  // with the entity cannot be had, else 0 with the id the entity handed out.
  ToInstCv(ToEntityCv* entity, std::int32_t& status);
  // The same, with the store in the instance's own block: one allocation for both. Null, with status
  // 34, when the block cannot be allocated (81 when it would be too large); otherwise the status as
  // the constructor sets it.
  static ToInstCv* Create(ToEntityCv* entity, std::int32_t& status);
  ToInstCv(const ToInstCv&) = delete;
  ToInstCv& operator=(const ToInstCv&) = delete;

  // Takes every reference to this instance out of the channels that hold it and this instance's own
  // references out of the reverse index, deletes the store and frees the instance; null does nothing.
  static void Destroy(ToInstCv* instance);
  void DeleteStore();

  // Identity.
  ToEntityCv* GetEntity() const { return entity_; }
  std::int32_t GetId() const { return id_; }
  ToStructureCv* GetModel() const;
  std::int32_t CountAttributes() const;
  ToAttributeCv* GetAttribute(std::int32_t number) const;
  // A copy of the stored name; empty outside 1 to the attribute count.
  WideString GetAttributeName(std::int32_t number) const;
  // The 1-based number of the stored name, 0 when the entity has none.
  std::int32_t FindAttribute(const WideString& name) const;
  bool IsOfEntity(const ToEntityCv* entity) const { return entity_ == entity; }
  // The entity or one of its sub-entities at any depth.
  bool IsKindOf(ToEntityCv* entity) const;
  // An attribute of that name and data type, single-valued when the switch is 0, a sequence otherwise.
  bool HasAttribute(const WideString& name, std::int32_t dataType, std::int32_t sequenceSwitch) const;
  // Presets type 0, sequence flag 2, number 0 and no holder; true when a holder was obtained.
  bool DescribeAttribute(const WideString& name, std::int32_t& dataType, std::int32_t& sequenceFlag,
                         std::int32_t& number, ToChaHolderCv*& holder);
  // The number whose holder it is, 0 when none; makes missing channels on the way.
  std::int32_t FindHolderIndex(const ToChaHolderCv* holder);

  // Modified flags and state.
  std::int32_t GetModifiedFlag() const { return modified_; }
  void SetModifiedFlag() { modified_ = 1; }
  void ClearModifiedFlag() { modified_ = 0; }
  // The instance's flag, else the first attribute's that is set.
  std::int32_t IsModified();
  void SetAllModified();
  void ClearModified();
  std::int32_t GetState() const { return state_; }
  void SetState(std::int32_t state) { state_ = state; }
  std::int32_t IsExternal() const { return external_; }

  // The 16 flags, numbered 1 to 16; a number of 1 or less is flag 1, a number above 16 no flag at all.
  std::uint16_t GetFlags(std::int32_t& status) const;
  std::int32_t SetFlags(std::uint16_t flags);
  std::int32_t SetFlag(std::int32_t k);
  std::int32_t ClearFlag(std::int32_t k);
  std::int32_t TestFlag(std::int32_t k, std::int32_t& status) const;

  // The store's operations by number (outside 1 to the attribute count: the answer in brackets) and by
  // name (not found: the answer in brackets).
  std::int32_t GetAttributeDataType(std::int32_t number);                  // (0)
  std::int32_t GetAttributeDataTypeByName(const WideString& name);         // (0)
  std::int32_t GetChannelLength(std::int32_t number);                      // (0)
  std::int32_t GetChannelLengthByName(const WideString& name);             // (35)
  std::int32_t GetChannelIfExists(std::int32_t number);                    // (0)
  std::int32_t GetLength(std::int32_t number);                             // (0)
  std::int32_t GetLengthByName(const WideString& name);                    // (0)
  std::int32_t SetValueCount(std::int32_t number, std::int32_t length, std::int32_t flags);  // (11)
  std::int32_t SetValueCountByName(const WideString& name, std::int32_t length, std::int32_t flags);  // (35)
  std::int32_t Fill(std::int32_t number, std::int32_t count, const void* value, std::int32_t dataType);  // (11)
  std::int32_t InsertValues(std::int32_t number, std::int32_t position, std::int32_t count);  // (11)
  std::int32_t InsertValuesByName(const WideString& name, std::int32_t position, std::int32_t count);  // (35)
  std::int32_t DeleteValues(std::int32_t number, std::int32_t start, std::int32_t count);  // (11)
  std::int32_t DeleteValuesByName(const WideString& name, std::int32_t start, std::int32_t count);  // (35)
  std::int32_t GetValues(std::int32_t number, std::int32_t start, std::int32_t count, void* buffer,
                         std::int32_t dataType);  // (11)
  std::int32_t GetValuesByName(const WideString& name, std::int32_t start, std::int32_t count, void* buffer,
                               std::int32_t dataType);  // (35)
  std::int32_t SetValues(std::int32_t number, std::int32_t start, std::int32_t count, const void* buffer,
                         std::int32_t dataType);  // (11)
  std::int32_t SetValuesByName(const WideString& name, std::int32_t start, std::int32_t count,
                               const void* buffer, std::int32_t dataType);  // (35)
  ToChaHolderCv* GetChannel(std::int32_t number);                         // (none)
  ToChaHolderCv* GetChannelByName(const WideString& name);                // (none)
  std::int32_t ClearChannel(std::int32_t number);                         // (37)
  std::int32_t ClearChannelByName(const WideString& name);                // (35)
  double GetMinimumByName(const WideString& name);  // (the model's R64 no-value marker)
  double GetMaximumByName(const WideString& name);  // (the same)
  std::int32_t GetMinMaxByName(const WideString& name, std::int32_t first, std::int32_t last, double& minimum,
                               double& maximum);  // (35)
  std::int32_t IsValid(std::int32_t number, std::int32_t position);             // (0)
  std::int32_t IsValidByName(const WideString& name, std::int32_t position);    // (0)
  void SetInvalid(std::int32_t number, std::int32_t position);                  // (nothing)
  void SetInvalidByName(const WideString& name, std::int32_t position);         // (nothing)
  void SetInvalidAfter(std::int32_t number, std::int32_t position);             // (nothing)
  void SetInvalidAfterByName(const WideString& name, std::int32_t position);    // (nothing)
  void SetValid(std::int32_t number, std::int32_t position);                    // (nothing)
  void SetValidFrom(std::int32_t number, std::int32_t position);                // (nothing)
  std::int32_t CountValid(std::int32_t number);                                 // (0)
  std::int32_t CountValidByName(const WideString& name);                        // (0)
  // The store answers for its own range: these three pass any number on.
  std::int32_t IsAttributeModified(std::int32_t number);
  std::int32_t IsAttributeModifiedByName(const WideString& name);  // (0)
  void SetAttributeModified(std::int32_t number);
  void SetAttributeModifiedByName(const WideString& name);  // (nothing)
  void ClearAttributeModified(std::int32_t number);
  void ClearAttributeModifiedByName(const WideString& name);  // (nothing)

  // Typed forms, for the ten channel element types (a reference is a ToInstCv pointer). 35 when the
  // name is not found.
  template <typename T>
  std::int32_t GetValuesByName(const WideString& name, T* buffer, std::int32_t start, std::int32_t count) {
    return GetValuesByName(name, start, count, buffer, TypeCode<T>());
  }
  std::int32_t GetTextValuesByName(const WideString& name, WideString* buffer, std::int32_t start,
                                   std::int32_t count) {
    return GetValuesByName(name, buffer, start, count);
  }
  template <typename T>
  std::int32_t SetValuesByName(const WideString& name, const T* buffer, std::int32_t start, std::int32_t count) {
    return SetValuesByName(name, start, count, buffer, TypeCode<T>());
  }
  std::int32_t SetReferencesByName(const WideString& name, ToInstCv* const* buffer, std::int32_t start,
                                   std::int32_t count) {
    return SetValuesByName(name, buffer, start, count);
  }
  // One value, written as a one-element buffer: a count other than 1 answers 14.
  template <typename T>
  std::int32_t SetValueByName(const WideString& name, T value, std::int32_t start, std::int32_t count) {
    const std::int32_t number = FindAttribute(name);
    if (number == 0) return cErrAttributeNotFound;
    if (count != 1) return cErrOutOfRange;
    return SetValues(number, start, 1, &value, TypeCode<T>());
  }
  std::int32_t SetTextValuesByName(const WideString& name, WideString value, std::int32_t start,
                                   std::int32_t count) {
    return SetValueByName(name, static_cast<WideString&&>(value), start, count);
  }
  // One value at the position, converted to R64.
  std::int32_t GetDouble(double& result, std::int32_t position, std::int32_t number);
  std::int32_t GetDoubleByName(double& result, std::int32_t position, const WideString& name);

  // The position of the last set value, 0 when none is set or the attribute is unknown.
  std::int32_t GetValueCount(std::int32_t number);
  std::int32_t GetValueCountByName(const WideString& name);
  // "Byte", "I16", ...; "undefined" outside the range or for a type without a short name; the form by
  // name answers "" for an unknown name.
  WideString GetDataTypeName(std::int32_t number);
  WideString GetDataTypeNameByName(const WideString& name);

  // The first position that holds no value: 14 when there is none (a set single value, a full bounded
  // sequence), 24 for a sequence flag other than 0 and 1.
  std::int32_t FindFreePosition(std::int32_t number, std::int32_t& position);
  // Writes one value at the first free position of the attribute; AddValue for the nine value types,
  // AddReference for an instance.
  template <typename T>
  std::int32_t AddValue(const WideString& name, const T& value) {
    static_assert(TypeCode<T>() != dtReference, "references go through AddReference");
    return AddOne(name, &value, TypeCode<T>());
  }
  std::int32_t AddReference(const WideString& name, ToInstCv* instance) {
    return AddOne(name, &instance, dtReference);
  }
  // Every set value equal to the instance leaves the attribute; the others keep their order and unset
  // positions stay unset. 37 without a holder.
  std::int32_t RemoveReference(const ToInstCv* instance, std::int32_t number);

  // Whether the instance satisfies a condition of a selection filter: its first step names an attribute
  // of the instance's entity, and a step with a next step (or without a value) is a reference attribute
  // whose instances are tested with the next step until one matches. Status 0, or 151 (no condition),
  // 35, 20, 157, 27, 81 or a read's code; a status answers false.
  bool MatchesCondition(const ToFilterCv::Condition* condition, std::int32_t& status);

  // The value store itself, for the members beside its slots.
  ToInstInCv* Store() const { return store_; }
  // Who refers to this instance: kept by the reverse index of the model (ToReferenceIndexCv) alone.
  ToReferrerSetCv& Referrers() const { return referrers_; }

 private:
  ToInstCv(ToEntityCv* entity, void* storeMemory, std::int32_t& status);
  // Destroyed through Destroy alone.
  ~ToInstCv() = default;
  // Takes the id from the entity: status 0, or 81 when it cannot register.
  void Register(std::int32_t& status);

  template <typename T>
  static constexpr std::int32_t TypeCode() {
    static_assert(ChannelTypeCode<T>() != 0, "a channel element type");
    return ChannelTypeCode<T>();
  }
  bool InRange(std::int32_t number) const { return number >= 1 && number <= CountAttributes(); }
  std::int32_t AddOne(const WideString& name, const void* value, std::int32_t dataType);

  ToEntityCv* entity_;
  std::int32_t id_ = 0;
  std::int32_t modified_ = 0;
  std::int32_t state_ = 0;
  ToInstInCv* store_ = nullptr;
  std::uint16_t flags_ = 0;
  std::int32_t external_ = 0;
  // Whether store_ lives in the instance's block (Create) rather than in one of its own.
  bool storeInBlock_ = false;
  // Bookkeeping of the index, not a value of the instance.
  mutable ToReferrerSetCv referrers_;
};
