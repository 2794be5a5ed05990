/*
 * Holds the definition of one attribute: type, bounds, property words, texts, and optionally an
 * enumeration, a default value and target entities. The constructors share Init for the type block
 * and add what their kind needs. The attribute owns its target array and default value and keeps a
 * counted reference on its enumeration, while the owner and the targets are plain pointers it does
 * not free. CopyInto builds on the copying constructor, then exchanges the targets for entities of
 * the new owner's model. Constructors and AddTarget throw on failure; SetDefaultValue and CopyInto
 * turn memory failures and thrown codes into a status.
 */
#include "store/ToAttributeCv.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "store/IEnumCv.h"
#include "store/IModelCv.h"
#include "store/ToEntityCv.h"
#include "store/ToNameMapManager.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"
#include "values/ToValueCv.h"

namespace {

// Model option 4 sizes the target arrays, as it sizes the attribute arrays.
std::int32_t StepOf(ToEntityCv* owner) {
  // Without an owner there is no model to ask, so GrownCapacity is given a step of 0.
  return owner != nullptr ? owner->GetStructure()->AttributeGrowthStep() : 0;
}

// Sets a text that is made when first set; on std::bad_alloc it is as it was.
void SetText(std::unique_ptr<WideString>& text, const WideString& value) {
  if (text != nullptr) {
    *text = value;
  } else {
    text.reset(new WideString(value));
  }
}

}  // namespace

ToAttributeCv::ToAttributeCv(const WideString& name, std::int32_t dataType, std::int32_t sequenceFlag,
                             std::int32_t minimum, std::int32_t maximum, ToEntityCv* owner)
    : owner_(owner), storedName_(name) {
  Init(dataType, sequenceFlag, minimum, maximum);
}

ToAttributeCv::ToAttributeCv(const WideString& name, Corvane::IEnumCv* enumeration, std::int32_t sequenceFlag,
                             std::int32_t minimum, std::int32_t maximum, ToEntityCv* owner)
    : owner_(owner), storedName_(name) {
  Init(dtText, sequenceFlag, minimum, maximum);
  // An enumeration attribute has the data type dtText, so this word tells it from a plain text
  // attribute. It is set even when no enumeration is passed.
  properties_[kDefType] = 1;
  if (enumeration != nullptr) {
    // This reference belongs to the attribute and is given back in the destructor.
    enumeration->AddRef();
    enumeration_ = enumeration;
  }
}

ToAttributeCv::ToAttributeCv(const WideString& name, ToEntityCv* target, std::int32_t sequenceFlag,
                             std::int32_t minimum, std::int32_t maximum, ToEntityCv* owner)
    : owner_(owner), storedName_(name) {
  Init(dtReference, sequenceFlag, minimum, maximum);
  // The target is not tested: a null is stored as an entry too, and CountTargets then answers 1.
  AddTarget(target);
}

// Copies the state within whatever model the new owner has; only the enumeration is looked up
// there. The target pointers are still those of the source, and CopyInto replaces them when the
// models differ. baseName_ is not carried over.
ToAttributeCv::ToAttributeCv(const ToAttributeCv& source, ToEntityCv* owner)
    : owner_(owner),
      storedName_(source.storedName_),
      type_(source.type_),
      partnerName_(source.partnerName_ != nullptr ? new WideString(*source.partnerName_) : nullptr),
      flag_(source.flag_),
      inheritKind_(source.inheritKind_) {
  std::memcpy(properties_, source.properties_, sizeof properties_);
  // Looked up before anything is allocated by hand: when a constructor throws, the destructor does
  // not run, so a throw here must find nothing to free.
  Corvane::IEnumCv* enumeration = nullptr;
  if (source.enumeration_ != nullptr) {
    // Throws cErrEnumeration when the new owner's model has no enumeration of that name.
    enumeration = owner->GetStructure()->GetEnumByName(source.enumeration_->GetName());
  }
  if (source.targetCount_ > 0) {
    // The spare capacity is taken over as well. Slots from targetCount_ on stay unfilled, so the
    // count must bound every read.
    targets_ = new ToEntityCv*[source.targetCapacity_];
    std::memcpy(targets_, source.targets_, sizeof(ToEntityCv*) * source.targetCount_);
    targetCapacity_ = source.targetCapacity_;
    targetCount_ = source.targetCount_;
  }
  if (source.defaultValue_ != nullptr) {
    try {
      defaultValue_ = new ToValueCv(*source.defaultValue_);
    } catch (...) {
      // The destructor will not run for this unfinished object, so the array has to be freed here.
      delete[] targets_;
      throw;
    }
  }
  if (enumeration != nullptr) {
    // Counted only after the default value is copied, so the handler above has no reference to
    // give back.
    enumeration->AddRef();
    enumeration_ = enumeration;
  }
  // The copy keeps the source's application name: the new owner's model maps it to the stored name.
  const WideString& application = const_cast<ToAttributeCv&>(source).GetNameRef();
  // A mapping is needed only where the two names differ.
  if (application.Compare(storedName_) != 0) {
    owner->GetStructure()->GetNameMaps()->AddAttributeMapping(owner, application, storedName_);
  }
}

ToAttributeCv::~ToAttributeCv() {
  if (enumeration_ != nullptr) enumeration_->Release();
  delete[] targets_;
  delete defaultValue_;
}

void ToAttributeCv::Destroy(ToAttributeCv* attribute) {
  if (attribute != nullptr) attribute->DeletingDestructor(1);
}

// With bit 0 clear only the destructor runs, and the memory stays with the caller.
void ToAttributeCv::DeletingDestructor(unsigned int flags) {
  if (flags & 1u) {
    delete this;
  } else {
    this->~ToAttributeCv();
  }
}

void ToAttributeCv::Init(std::int32_t dataType, std::int32_t sequenceFlag, std::int32_t minimum,
                         std::int32_t maximum) {
  type_.dataType = dataType;
  type_.sequenceFlag = sequenceFlag;
  type_.minimum = minimum;
  type_.maximum = maximum;
}

std::int32_t ToAttributeCv::GrowthStep() const { return StepOf(owner_); }

Corvane::IEnumCv* ToAttributeCv::GetEnum() { return enumeration_; }

// Derives the kind anew from the property word on each call: 1 and 2 are kept, and anything else,
// such as 3, gives 0. The reference is to the member, so a later call can change what the caller
// sees through it.
const std::int32_t& ToAttributeCv::UpdateInheritKind() {
  const std::int32_t inherited = properties_[kInherited];
  inheritKind_ = (inherited == 1 || inherited == 2) ? inherited : 0;
  return inheritKind_;
}

const WideString& ToAttributeCv::GetStoredNameField() { return storedName_; }

const Corvane::AttributeTypeBlockCv& ToAttributeCv::GetTypeBlock() { return type_; }

void ToAttributeCv::GetBounds(std::int32_t& minimum, std::int32_t& maximum) {
  minimum = type_.minimum;
  maximum = type_.maximum;
}

ToEntityCv* ToAttributeCv::GetOwner() { return owner_; }

WideString ToAttributeCv::GetInverseName() { return partnerName_ != nullptr ? *partnerName_ : WideString(); }

void ToAttributeCv::SetInverseName(const WideString& name) { SetText(partnerName_, name); }

// Only the index is checked, not the value. Readers such as GetRefType and UpdateInheritKind map
// unexpected words to a fallback. An index of -1 becomes 4294967295 and is refused like 10.
std::int32_t ToAttributeCv::SetPropertyWord(std::int32_t k, std::int32_t value) {
  // Taken as unsigned, so that a negative index is refused as well.
  if (static_cast<std::uint32_t>(k) >= kPropertyCount) return cErrNotApplicable;
  properties_[k] = value;
  return cErrOk;
}

void ToAttributeCv::SetFlag(std::int32_t value) { flag_ = value != 0 ? 1 : 0; }

bool ToAttributeCv::GetFlag() { return flag_ != 0; }

// Every word other than 1 reads as 2, including the initial 0.
std::int32_t ToAttributeCv::GetRefType() { return properties_[kRefType] == 1 ? 1 : 2; }

std::int32_t ToAttributeCv::SetDefaultValue(const ToValueCv* value) {
  if (value == nullptr) {
    delete defaultValue_;
    defaultValue_ = nullptr;
    return cErrOk;
  }
  if (static_cast<std::int32_t>(value->GetType()) != type_.dataType) return cErrDataType;
  // A copy that cannot be made leaves the old default in place.
  ToValueCv* copy = nullptr;
  try {
    copy = new ToValueCv(*value);
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  } catch (cErrCodeCv code) {
    return code;
  }
  // The value array answers a failed element allocation with an empty copy.
  if (copy->GetCount() != value->GetCount()) {
    delete copy;
    return cErrOutOfMemory;
  }
  // Deleted only after the copy is complete, so a caller may pass the attribute's own current
  // default.
  delete defaultValue_;
  defaultValue_ = copy;
  return cErrOk;
}

// The bounds are stored as given. ToChaHolderCv::Create reads them when it makes a channel, so a
// channel that already exists is not changed by this.
void ToAttributeCv::SetBounds(std::int32_t minimum, std::int32_t maximum) {
  type_.minimum = minimum;
  type_.maximum = maximum;
}

void ToAttributeCv::SetBaseName(const WideString& name) { SetText(baseName_, name); }

void ToAttributeCv::AddTarget(ToEntityCv* entity) {
  if (targetCount_ == targetCapacity_) {
    const std::int32_t capacity = ToStructureCv::GrownCapacity(targetCapacity_, GrowthStep());
    // An unchanged capacity means that there is no room for another entry, and going on would
    // write past the array.
    if (capacity == targetCapacity_) throw std::bad_alloc();
    ToEntityCv** grown = new ToEntityCv*[capacity];
    // The first growth starts from a null array, hence the test. The old array is freed only after
    // the copy, so a throwing allocation leaves the attribute as it was.
    if (targetCount_ > 0) std::memcpy(grown, targets_, sizeof(ToEntityCv*) * targetCount_);
    delete[] targets_;
    targets_ = grown;
    targetCapacity_ = capacity;
  }
  targets_[targetCount_++] = entity;
}

std::int32_t ToAttributeCv::RemoveTarget(const ToEntityCv* entity) {
  // The kept entries move to the front. With A, B, A, C and entity A, the array starts with B, C,
  // two are removed and the count falls from 4 to 2. The capacity stays.
  ToEntityCv** end = std::remove(targets_, targets_ + targetCount_, entity);
  const std::int32_t removed = static_cast<std::int32_t>(targets_ + targetCount_ - end);
  targetCount_ -= removed;
  return removed;
}

ToAttributeCv* ToAttributeCv::CopyInto(ToEntityCv* owner, std::int32_t* status) {
  ToAttributeCv* copy = nullptr;
  try {
    copy = new ToAttributeCv(*this, owner);
  } catch (const std::bad_alloc&) {
    *status = cErrOutOfMemory;
    return nullptr;
  } catch (cErrCodeCv code) {
    *status = code;
    return nullptr;
  }
  ToStructureCv* model = owner->GetStructure();
  // Within one model the copied target pointers already fit.
  if (model != owner_->GetStructure()) {
    for (std::int32_t k = 0; k < copy->targetCount_; ++k) {
      ToEntityCv* target = model->FindEntityByStoredName(copy->targets_[k]->StoredName());
      // A missing target is copied into the model first; if that fails, its status is left for the
      // caller.
      if (target == nullptr) target = copy->targets_[k]->CopyInto(model, status);
      if (target == nullptr) {
        Destroy(copy);
        return nullptr;
      }
      // Replaced in place, so the targets keep their positions.
      copy->targets_[k] = target;
    }
  }
  *status = cErrOk;
  return copy;
}
