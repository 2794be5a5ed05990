// The enumeration interface: a named set of item name / value pairs.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "platform/ComBase.h"

namespace Corvane {

// Forward declarations are enough here, because the slots pass these types only as pointers.
class IModelCv;
class IModelNamespaceCv;

// {c16937ca-b122-4eba-932a-de7e837d773d}
extern const GUID IID_IEnumCv;

// Slots 0 to 2 come from IUnknown; the order below is binary and must not change.
class IEnumCv : public IUnknown {
 public:
  virtual WideString GetName() = 0;                                                     // 3
  virtual WideString GetItemName(const WideString& name) = 0;                           // 4
  virtual WideString GetItemNameByValue(std::int32_t value) = 0;                        // 5
  virtual std::int32_t GetItemValue(const WideString& name) = 0;                        // 6
  virtual std::int32_t GetItemCount() = 0;                                              // 7
  // Takes a position, not a value: the model copy runs from 0 to GetItemCount() - 1 and pairs this
  // name with GetItemValueAt of the same index.
  virtual WideString GetItemNameAt(std::int32_t index) = 0;                             // 8
  virtual std::int32_t GetItemValueAt(std::int32_t index) = 0;                          // 9
  virtual void AddItem(const WideString& name) = 0;                                     // 10
  virtual void AddItemWithValue(const WideString& name, std::int32_t value) = 0;        // 11
  // The value comes by pointer and so may be null, unlike in slot 11. CopyAllEnumsInto passes the
  // address of a loop local, so the pointer must not be kept after the call.
  virtual void AddItemOptional(const WideString& name, const std::int32_t* value) = 0;  // 12
  virtual IModelCv* GetModel() = 0;                                                     // 13
  virtual bool IsBaseEnum() = 0;                                                        // 14
  // Null for an enumeration outside any namespace; callers test for it.
  virtual IModelNamespaceCv* GetNamespace() = 0;                                        // 15
  virtual bool HasItem(const WideString& name) = 0;                                     // 16
  virtual bool HasValue(std::int32_t value) = 0;                                        // 17

 protected:
  // Protected and not virtual: a delete through the interface does not compile, and the table
  // gains no slot.
  ~IEnumCv() = default;
};

}  // namespace Corvane
