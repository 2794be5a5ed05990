// The attribute interface.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "platform/ComBase.h"

// Declared in the global namespace on purpose of lookup: inside Corvane the same lines would
// introduce different types. Declarations are enough here because the interface uses these classes
// through pointers and references.
class ToEntityCv;
class ToValueCv;

namespace Corvane {

class IEntityCv;
class IEnumCv;

// {43580cd3-efff-43ba-bb8f-d0b6b26874da}, shared with the model interface.
extern const GUID IID_IAttributeCv;

// Data type, sequence flag, minimum and maximum, in this order; a maximum of 0 is unbounded.
struct AttributeTypeBlockCv {
  // The four 32-bit fields lie without padding at offsets 0, 4, 8 and 12. Reordering them or
  // inserting one would shift what binary callers read.
  std::int32_t dataType;
  std::int32_t sequenceFlag;
  std::int32_t minimum;
  // Test for 0 before comparing with a count: minimum 1 and maximum 0 means one or more, not an
  // empty range.
  std::int32_t maximum;
};

// Slots 0 to 2 come from IUnknown; the order below is binary and must not change.
class IAttributeCv : public IUnknown {
 public:
  // The number after each method is its place in the virtual table: with 8-byte pointers, slot 3
  // lies 24 bytes in. A method inserted here would move all later ones by one place.
  virtual WideString GetName() = 0;                                                                  // 3
  virtual WideString GetStoredName() = 0;                                                            // 4
  // GetPathDataType compares the result with dtReference to decide whether a path may continue
  // through this attribute.
  virtual std::int32_t GetDataType() = 0;                                                            // 5
  // The results are 64-bit, while GetBounds in slot 28 fills 32-bit variables; the variables of
  // one cannot be passed to the other.
  virtual void GetCardinality(std::int64_t& minimum, std::int64_t& maximum) = 0;                     // 6
  virtual bool IsOptional() = 0;                                                                     // 7
  virtual bool IsSingleValued() = 0;                                                                 // 8
  virtual IAttributeCv* GetBaseAttribute() = 0;                                                      // 9
  virtual IEnumCv* GetEnum() = 0;                                                                    // 10
  // The caller must supply a variable for refType even when it needs just the entity, as
  // GetPathDataType does.
  virtual IEntityCv* GetReferencedEntity(std::int32_t& refType) = 0;                                 // 11
  virtual IAttributeCv* GetInverseAttribute() = 0;                                                   // 12
  virtual void SetInverseByName(const WideString& entityName, const WideString& attributeName) = 0;  // 13
  virtual void SetInverse(IAttributeCv* partner) = 0;                                                // 14
  virtual IEntityCv* GetEntity() = 0;                                                                // 15
  virtual WideString GetProperty(const WideString& name) = 0;                                        // 16
  virtual void SetProperty(const WideString& name, const WideString& value) = 0;                     // 17
  virtual void SetFlagged() = 0;                                                                     // 18
  virtual bool IsFlagged() = 0;                                                                      // 19
  virtual bool HasDefaultValue() = 0;                                                                // 20
  // A reference cannot express a missing value, whereas the pointer that slot 38 returns can.
  virtual const ToValueCv& GetDefaultValue() = 0;                                                    // 21
  // This and the other reference results copy nothing; a caller that needs the text beyond the
  // life of its holder must take a copy.
  virtual const WideString& GetNameRef() = 0;                                                        // 22
  virtual const WideString& GetStoredNameRef() = 0;                                                  // 23
  virtual const std::int32_t& UpdateInheritKind() = 0;                                               // 24
  // Declared as an ordinary method so that it fills exactly one slot. A virtual destructor takes
  // two under the Itanium ABI, which would shift the slots after it.
  virtual void DeletingDestructor(unsigned int flags) = 0;                                           // 25
  virtual const WideString& GetStoredNameField() = 0;                                                // 26
  virtual const AttributeTypeBlockCv& GetTypeBlock() = 0;                                            // 27
  virtual void GetBounds(std::int32_t& minimum, std::int32_t& maximum) = 0;                          // 28
  virtual ToEntityCv* GetOwner() = 0;                                                                // 29
  virtual std::int32_t CountTargets() = 0;                                                           // 30
  virtual ToEntityCv* TargetAt(std::int32_t position) = 0;                                           // 31
  virtual WideString GetInverseName() = 0;                                                           // 32
  virtual void SetInverseName(const WideString& name) = 0;                                           // 33
  virtual std::int32_t SetPropertyWord(std::int32_t k, std::int32_t value) = 0;                      // 34
  virtual void SetFlag(std::int32_t value) = 0;                                                      // 35
  virtual bool GetFlag() = 0;                                                                        // 36
  virtual std::int32_t GetRefType() = 0;                                                             // 37
  virtual ToValueCv* GetDefaultValueOrNull() = 0;                                                    // 38

 protected:
  // Being non-virtual it adds no slot, and being protected it stops a delete through an interface
  // pointer from compiling.
  ~IAttributeCv() = default;
};

}  // namespace Corvane
