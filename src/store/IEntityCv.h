// The entity interface.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "platform/ComBase.h"

// These four live in the global namespace, the interfaces below in Corvane. Moving a declaration
// across that border would name a different type and break the signatures that use it.
class ToAttributeCv;
class ToEntityCv;
class ToStructureCv;
class ToValueCv;

namespace Corvane {

// IAttributeCv.h declares IEntityCv in the same way, so neither header has to include the other.
// Code that calls methods on both needs both headers.
class IAttributeCv;
class IEnumCv;
class IModelCv;
class IModelNamespaceCv;

// {8117551d-a630-4679-a85f-017014e163a5}
extern const GUID IID_IEntityCv;

// Slots 0 to 2 come from IUnknown; the order below is binary and must not change. Slots 3 to 41 take
// application names and 0-based indexes and throw the bare cErrCodeCv value; slots 43 to 59 take stored
// names and 1-based positions and answer status codes. Minimum and maximum of the creators are 64-bit,
// -1 as maximum meaning unbounded. Interfaces come back without an added reference.
class IEntityCv : public IUnknown {
 public:
  virtual WideString GetName() = 0;                                                   // 3
  virtual std::int32_t GetAttributeCount() = 0;                                       // 4
  // Valid indexes run from 0 to the attribute count less one. The caller owns no reference to the
  // result: it calls AddRef before keeping the pointer and does not call Release otherwise.
  virtual IAttributeCv* GetAttribute(std::int32_t index) = 0;                         // 5
  virtual IAttributeCv* GetAttributeByName(const WideString& name) = 0;               // 6
  virtual IAttributeCv* GetAttributeByStoredName(const WideString& storedName) = 0;   // 7
  virtual IAttributeCv* FindAttribute(const WideString& name) = 0;                    // 8
  // GetPathDataType takes null as not found here and goes on to the sub-entities. An
  // implementation that threw for a missing name would end that search at the first entity.
  virtual IAttributeCv* FindAttributeByStoredName(const WideString& storedName) = 0;  // 9
  // The creators have separate names instead of being overloads. Microsoft's compiler groups
  // overloads of one name in the virtual table, so giving two of them the same name could change
  // the slot order.
  virtual IAttributeCv* CreateAttributeFromBase(const WideString& name,
                                                const WideString& baseName) = 0;  // 10
  virtual IAttributeCv* CreateAttributeFromBaseAttribute(const WideString& name,
                                                         IAttributeCv* base) = 0;  // 11
  virtual IAttributeCv* CreateReferenceFromBaseTo(const WideString& name, const WideString& baseName,
                                                  IEntityCv* target) = 0;  // 12
  virtual IAttributeCv* CreateReferenceFromBase(const WideString& name, const WideString& baseName,
                                                const WideString& targetName) = 0;  // 13
  // The last three parameters are integers that convert to one another silently, so arguments in
  // the wrong order still compile.
  virtual IAttributeCv* CreateReference(const WideString& name, const WideString& targetName,
                                        std::int64_t minimum, std::int64_t maximum,
                                        std::int32_t refType) = 0;  // 14
  virtual IAttributeCv* CreateReferenceTo(const WideString& name, IEntityCv* target, std::int64_t minimum,
                                          std::int64_t maximum, std::int32_t refType) = 0;  // 15
  virtual IAttributeCv* CreateEnumAttribute(const WideString& name, IEnumCv* enumeration,
                                            std::int64_t minimum, std::int64_t maximum) = 0;  // 16
  // Minimum 0 with maximum -1 allows any number of values, and 1 with 1 asks for exactly one. The
  // type block of an attribute marks unbounded with 0 instead, so a maximum cannot be copied from
  // there unchanged.
  virtual IAttributeCv* CreateAttribute(const WideString& name, std::int32_t dataType, std::int64_t minimum,
                                        std::int64_t maximum) = 0;                          // 17
  virtual void DeleteAttribute(const WideString& storedName) = 0;                           // 18
  // GetPathDataType reads this count once per entity and then fetches the sub-entities from the
  // last index down to 0.
  virtual std::int32_t GetSubEntityCount() = 0;                                             // 19
  virtual IEntityCv* GetSubEntity(std::int32_t index) = 0;                                  // 20
  virtual IEntityCv* GetParent() = 0;                                                       // 21
  virtual IEntityCv* GetBaseEntity() = 0;                                                   // 22
  virtual IModelCv* GetModel() = 0;                                                         // 23
  virtual WideString GetProperty(const WideString& name) = 0;                               // 24
  virtual void SetProperty(const WideString& name, const WideString& value) = 0;            // 25
  // The caller supplies the string for the result, here and in slot 27, so no WideString is
  // returned by value.
  virtual WideString& AttributeAliasToStored(WideString& out, const WideString& name) = 0;  // 26
  virtual WideString& AttributeStoredToAlias(WideString& out, const WideString& name) = 0;  // 27
  virtual std::int32_t GetBaseKind() = 0;                                                   // 28
  virtual IModelNamespaceCv* GetNamespace() = 0;                                            // 29
  // The variants with a default value stand here and not beside slots 10, 11, 16 and 17, because
  // moving them there would renumber everything in between.
  virtual IAttributeCv* CreateAttributeFromBaseWithDefault(const WideString& name, const WideString& baseName,
                                                           const ToValueCv& defaultValue) = 0;  // 30
  virtual IAttributeCv* CreateAttributeFromBaseAttributeWithDefault(const WideString& name,
                                                                    IAttributeCv* base,
                                                                    const ToValueCv& defaultValue) = 0;  // 31
  virtual IAttributeCv* CreateEnumAttributeWithDefault(const WideString& name, IEnumCv* enumeration,
                                                       std::int64_t minimum, std::int64_t maximum,
                                                       const ToValueCv& defaultValue) = 0;  // 32
  virtual IAttributeCv* CreateAttributeWithDefault(const WideString& name, std::int32_t dataType,
                                                   std::int64_t minimum, std::int64_t maximum,
                                                   const ToValueCv& defaultValue) = 0;  // 33
  virtual bool IsDerivedFrom(IEntityCv* entity) = 0;                                    // 34
  virtual const WideString& GetNameRef() = 0;                                           // 35
  // Holds its place in the table: without it, slot 37 and all later ones would move down by one.
  // Being pure virtual, it must still be defined by a class that is to be instantiated.
  virtual void Reserved36() = 0;                                                        // 36
  virtual std::int32_t Reserved37() = 0;                                                // 37
  virtual std::int32_t IndexOfAttribute(IAttributeCv* attribute) = 0;                   // 38
  virtual std::int32_t Reserved39() = 0;                                                // 39
  virtual std::int32_t Reserved40() = 0;                                                // 40
  virtual std::int32_t Reserved41() = 0;                                                // 41
  // Destroys the object; frees it when bit 0 of the flags is set.
  virtual void DeletingDestructor(unsigned int flags) = 0;                    // 42
  // From here on failures come back as return values, so a handler for cErrCodeCv alone does not
  // notice them and the caller has to test each status.
  virtual std::int32_t CountAttributes() = 0;                                 // 43
  // Gives a reference, while the method of the same name in IAttributeCv returns a copy. Copy the
  // text if it has to outlive the entity or a change to it.
  virtual const WideString& GetStoredName() = 0;                              // 44
  // Position 1 is the attribute that index 0 names in slot 5. The result is the class
  // ToAttributeCv, whose definition a caller needs before it can use it as an interface.
  virtual ToAttributeCv* AttributeAt(std::int32_t position) = 0;              // 45
  virtual std::int32_t FindAttributeIndex(const WideString& storedName) = 0;  // 46
  virtual ToStructureCv* GetStructure() = 0;                                  // 47
  virtual std::int32_t AddAttributeCopy(ToAttributeCv* attribute) = 0;        // 48
  virtual std::int32_t AddEnumAttribute(const WideString& name, IEnumCv* enumeration,
                                        std::int32_t sequenceFlag, std::int32_t minimum,
                                        std::int32_t maximum) = 0;  // 49
  // The target is a ToEntityCv, unlike in slot 15: an IEntityCv pointer does not convert to it
  // implicitly.
  virtual std::int32_t AddReferenceAttribute(const WideString& name, ToEntityCv* target,
                                             std::int32_t sequenceFlag, std::int32_t minimum,
                                             std::int32_t maximum) = 0;  // 50
  // Data type, sequence flag, minimum and maximum follow the field order of AttributeTypeBlockCv.
  // All four are 32-bit integers, so the compiler does not notice two that are swapped.
  virtual std::int32_t AddTypedAttribute(const WideString& name, std::int32_t dataType,
                                         std::int32_t sequenceFlag, std::int32_t minimum,
                                         std::int32_t maximum) = 0;  // 51
  virtual std::int32_t SetAttributeFlag(const WideString& storedName, const WideString& keyword,
                                        std::int32_t value) = 0;           // 52
  // The matching loop for SubEntityAt runs from 1 up to and including this count: with three
  // sub-entities the positions are 1 to 3, where GetSubEntity takes 0 to 2.
  virtual std::int32_t CountSubEntities() = 0;                             // 53
  virtual ToEntityCv* SubEntityAt(std::int32_t position) = 0;              // 54
  virtual ToEntityCv* LastSuperEntity() = 0;                               // 55
  virtual std::int32_t RemoveAttribute(const WideString& storedName) = 0;  // 56
  virtual WideString GetSchemaName() = 0;                                  // 57
  virtual void SetAbstract(std::int32_t value) = 0;                        // 58
  // The 32-bit result is part of the binary signature. As a bool it would fill a single byte, and
  // callers built against this declaration would read the rest as well.
  virtual std::int32_t IsAbstract() = 0;                                   // 59

 protected:
  // Lifetime goes through the reference count of IUnknown, so code that holds an interface pointer
  // cannot delete the object with it.
  ~IEntityCv() = default;
};

}  // namespace Corvane
