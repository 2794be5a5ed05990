// One attribute of an entity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kx/pvl/Strings.h"
#include "store/ToIAttributeImp.h"

class ToEntityCv;
class ToValueCv;

namespace Corvane {

class IEnumCv;

// A zero-terminated 16-bit copy of an ASCII literal, made at compile time, so that fixed names
// and keywords compare without building a string.
template <std::size_t N>
struct AsciiWide {
  unsigned short units[N];
  constexpr explicit AsciiWide(const char (&text)[N]) : units() {
    for (std::size_t i = 0; i < N; ++i) units[i] = static_cast<unsigned char>(text[i]);
  }
  constexpr const unsigned short* CStr() const { return units; }
};

}  // namespace Corvane

class ToAttributeCv final : public Corvane::ToIAttributeImp {
 public:
  // Indexes of the ten property words.
  enum Property : std::int32_t {
    kInherited = 0,
    kInverse = 1,
    kTypeEntry = 2,
    kTypeWord = 3,
    kLogical = 4,
    kAggrType = 5,
    kDefType = 6,
    kOptional = 7,
    kRemovedPositions = 8,
    kRefType = 9,
    kPropertyCount = 10
  };

  ToAttributeCv(const WideString& name, std::int32_t dataType, std::int32_t sequenceFlag,
                std::int32_t minimum, std::int32_t maximum, ToEntityCv* owner);
  ToAttributeCv(const WideString& name, Corvane::IEnumCv* enumeration, std::int32_t sequenceFlag,
                std::int32_t minimum, std::int32_t maximum, ToEntityCv* owner);
  ToAttributeCv(const WideString& name, ToEntityCv* target, std::int32_t sequenceFlag, std::int32_t minimum,
                std::int32_t maximum, ToEntityCv* owner);
  // Throws cErrEnumeration when the source has an enumeration that the new owner's model lacks.
  ToAttributeCv(const ToAttributeCv& source, ToEntityCv* owner);

  // Destroys and frees an attribute through its deleting destructor; null does nothing.
  static void Destroy(ToAttributeCv* attribute);

  Corvane::IEnumCv* GetEnum() override;
  const std::int32_t& UpdateInheritKind() override;
  void DeletingDestructor(unsigned int flags) override;
  const WideString& GetStoredNameField() override;
  const Corvane::AttributeTypeBlockCv& GetTypeBlock() override;
  void GetBounds(std::int32_t& minimum, std::int32_t& maximum) override;
  ToEntityCv* GetOwner() override;
  std::int32_t CountTargets() override { return targetCount_; }
  ToEntityCv* TargetAt(std::int32_t position) override {
    return position >= 1 && position <= targetCount_ ? targets_[position - 1] : nullptr;
  }
  WideString GetInverseName() override;
  void SetInverseName(const WideString& name) override;
  std::int32_t SetPropertyWord(std::int32_t k, std::int32_t value) override;
  void SetFlag(std::int32_t value) override;
  bool GetFlag() override;
  std::int32_t GetRefType() override;
  ToValueCv* GetDefaultValueOrNull() override { return defaultValue_; }

  // Callers pass 0 to 9.
  std::int32_t GetPropertyWord(std::int32_t k) const { return properties_[k]; }
  // 0, or cErrDataType for a value of another type (the old default stays); null clears.
  std::int32_t SetDefaultValue(const ToValueCv* value);
  void SetBounds(std::int32_t minimum, std::int32_t maximum);
  void SetBaseName(const WideString& name);
  WideString GetBaseName() const { return baseName_ != nullptr ? *baseName_ : WideString(); }
  void AddTarget(ToEntityCv* entity);
  // Drops every entry of the entity, keeping the order of the others; the number dropped.
  std::int32_t RemoveTarget(const ToEntityCv* entity);
  // A copy for an entity of another model, not yet registered there: its targets become the entities
  // of the same stored names in that model, copied there first where missing, and its enumeration that
  // model's of the same name. Null with the status 81, 27 (the enumeration is missing) or the code of a
  // target's copy; else status 0.
  ToAttributeCv* CopyInto(ToEntityCv* owner, std::int32_t* status);

  const WideString& StoredName() const { return storedName_; }
  std::int32_t DataType() const { return type_.dataType; }
  std::int32_t SequenceFlag() const { return type_.sequenceFlag; }

 private:
  ~ToAttributeCv();
  ToAttributeCv(const ToAttributeCv&) = delete;
  ToAttributeCv& operator=(const ToAttributeCv&) = delete;

  void Init(std::int32_t dataType, std::int32_t sequenceFlag, std::int32_t minimum, std::int32_t maximum);
  std::int32_t GrowthStep() const;

  ToEntityCv* owner_;
  WideString storedName_;
  Corvane::AttributeTypeBlockCv type_;
  std::int32_t targetCount_ = 0;
  std::int32_t targetCapacity_ = 0;
  ToEntityCv** targets_ = nullptr;
  // Most attributes have neither text, and even an empty string owns a buffer: each is made when set.
  std::unique_ptr<WideString> partnerName_;
  std::unique_ptr<WideString> baseName_;
  std::int32_t properties_[kPropertyCount] = {};
  Corvane::IEnumCv* enumeration_ = nullptr;
  unsigned char flag_ = 0;
  ToValueCv* defaultValue_ = nullptr;
  std::int32_t inheritKind_ = 0;
};
