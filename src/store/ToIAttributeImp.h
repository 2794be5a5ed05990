// The interface half of an attribute: reference count, named properties and the slots that are
// answered from the others.
#pragma once

#include <cstdint>
#include <map>

#include "kx/pvl/Strings.h"
#include "store/IAttributeCv.h"

namespace Corvane {

class ToIAttributeImp : public ComObjectCv<ToIAttributeImp, IAttributeCv, &IID_IAttributeCv> {
 public:
  WideString GetName() override;
  WideString GetStoredName() override;
  std::int32_t GetDataType() override;
  void GetCardinality(std::int64_t& minimum, std::int64_t& maximum) override;
  bool IsOptional() override;
  bool IsSingleValued() override;
  IAttributeCv* GetBaseAttribute() override;
  IEntityCv* GetReferencedEntity(std::int32_t& refType) override;
  IAttributeCv* GetInverseAttribute() override;
  void SetInverseByName(const WideString& entityName, const WideString& attributeName) override;
  void SetInverse(IAttributeCv* partner) override;
  IEntityCv* GetEntity() override;
  WideString GetProperty(const WideString& name) override;
  void SetProperty(const WideString& name, const WideString& value) override;
  void SetFlagged() override;
  bool IsFlagged() override;
  bool HasDefaultValue() override;
  const ToValueCv& GetDefaultValue() override;
  const WideString& GetNameRef() override;
  const WideString& GetStoredNameRef() override;

 protected:
  ToIAttributeImp() = default;
  ~ToIAttributeImp() = default;
  ToIAttributeImp(const ToIAttributeImp&) = delete;
  ToIAttributeImp& operator=(const ToIAttributeImp&) = delete;

  // Throws cErrModelState while the owner's model is locked.
  void CheckWritable();

 private:
  enum ObligatoryState : std::int32_t { kObligatoryUnset = 0, kObligatoryTrue = 1, kObligatoryFalse = 2 };

  bool complex_ = false;
  std::int32_t obligatory_ = kObligatoryUnset;
  // Every named property other than "complex" and "atfx_obligatory", in the strings' order.
  std::map<WideString, WideString> properties_;
};

}  // namespace Corvane
