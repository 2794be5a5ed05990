// Build: expands the rows of BaseModelTables.h into an empty model.
#include <cstddef>
#include <cstring>
#include <new>

#include "sources/BaseModelTables.h"
#include "sources/ToBaseModelBuilderCv.h"
#include "store/BaseModelUri.h"
#include "store/IEnumCv.h"
#include "store/IModelNamespaceCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToNameMapManager.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

using namespace base_model;

template <typename T, std::size_t N>
constexpr std::size_t CountOf(const T (&)[N]) {
  return N;
}

constexpr bool SameText(const char* a, const char* b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// The build walks kMadeWithEntity once, beside kEntities, so its rows must follow the entity order.
constexpr bool MadeWithEntityFollowsEntities() {
  std::size_t row = 0;
  for (const EntityRow& entity : kEntities) {
    while (row < CountOf(kMadeWithEntity) && SameText(kMadeWithEntity[row].entity, entity.name)) ++row;
  }
  return row == CountOf(kMadeWithEntity);
}
static_assert(MadeWithEntityFollowsEntities(), "kMadeWithEntity must follow the order of kEntities");

constexpr std::size_t kEntityCount = CountOf(kEntities);
static_assert(SameText(kEntities[kEntityCount - 1].name, "asam_appl_entity") &&
                  kEntities[kEntityCount - 1].slot == kNoSlot,
              "the application root is made last");

constexpr Corvane::AsciiWide<9> kOptionalKeyword("OPTIONAL");
constexpr Corvane::AsciiWide<9> kAggrTypeKeyword("AGGRTYPE");
constexpr Corvane::AsciiWide<8> kRefTypeKeyword("REFTYPE");
constexpr Corvane::AsciiWide<10> kInheritedKeyword("INHERITED");
constexpr Corvane::AsciiWide<18> kApplicationModel("Application_Model");

// The schema name while building: "ASAM" and the version clamped to 15 to 23.
WideString BuildingSchemaName(std::int32_t version) {
  const std::int32_t clamped = version < 15 ? 15 : version > 23 ? 23 : version;
  const char text[] = {'A', 'S', 'A', 'M', static_cast<char>('0' + clamped / 10),
                       static_cast<char>('0' + clamped % 10), 0};
  return WideString(text);
}

}  // namespace

// One build. Every creation is checked: a failed one ends the build, and Undo takes back all that the
// build made, so that the model is as empty as before and a later build can start over.
class ToBaseModelBuilderCv::BuildRun {
 public:
  // A creation that did not happen.
  struct Failed {};

  BuildRun(ToBaseModelBuilderCv& builder, ToStructureCv& model) : builder_(builder), model_(model) {}
  BuildRun(const BuildRun&) = delete;
  BuildRun& operator=(const BuildRun&) = delete;

  void Run();
  void Undo() noexcept;

 private:
  ToEntityCv* MakeEntity(const EntityRow& row);
  void MakeAttribute(ToEntityCv* entity, const AttributeRow& row);
  void SetFlag(ToEntityCv* entity, const WideString& name, const WideString& keyword);
  ToEntityCv* Entity(const char* name);
  Corvane::IEnumCv* Enumeration(const char* name);

  static void Check(bool made) {
    if (!made) throw Failed();
  }

  ToBaseModelBuilderCv& builder_;
  ToStructureCv& model_;
  WideString savedSchemaName_;
  bool schemaNameChanged_ = false;
  Corvane::IModelNamespaceCv* view_ = nullptr;
  // By row of kEnums; made on first use.
  Corvane::IEnumCv* enums_[kEnumCount] = {};
  // By row of kEntities.
  ToEntityCv* made_[kEntityCount] = {};
  WideString optional_;
  WideString aggrType_;
  WideString refType_;
  WideString inherited_;
};

void ToBaseModelBuilderCv::BuildRun::Run() {
  const std::int32_t version = builder_.version_;
  savedSchemaName_ = model_.SchemaNameRef();
  optional_ = kOptionalKeyword.CStr();
  aggrType_ = kAggrTypeKeyword.CStr();
  refType_ = kRefTypeKeyword.CStr();
  inherited_ = kInheritedKeyword.CStr();

  view_ = model_.CreateNamespace(WideString(), WideString(Corvane::kBaseModelUri.CStr()));
  schemaNameChanged_ = true;
  model_.SetSchemaName(BuildingSchemaName(version));

  // Entities, each followed by the attributes that the entities derived from it copy.
  std::size_t next = 0;
  for (std::size_t i = 0; i < kEntityCount; ++i) {
    const EntityRow& row = kEntities[i];
    made_[i] = MakeEntity(row);
    for (; next < CountOf(kMadeWithEntity) && SameText(kMadeWithEntity[next].entity, row.name); ++next) {
      if (InVersions(kMadeWithEntity[next].versions, version)) MakeAttribute(made_[i], kMadeWithEntity[next]);
    }
  }
  builder_.baseEntity_ = builder_.entities_[kBaseEntitySlot];
  builder_.nameMapEntity_ = builder_.entities_[kNameMapSlot];
  builder_.attributeMapEntity_ = builder_.entities_[kAttributeMapSlot];
  builder_.instanceAttributeEntity_ = builder_.entities_[kInstanceAttributeSlot];
  builder_.applicationRoot_ = made_[kEntityCount - 1];

  ToEntityCv* entity = nullptr;
  const char* entityName = "";
  for (const AttributeRow& row : kMadeLater) {
    if (!InVersions(row.versions, version)) continue;
    if (!SameText(row.entity, entityName)) {
      entity = Entity(row.entity);
      entityName = row.entity;
    }
    MakeAttribute(entity, row);
  }
  builder_.slotsInUse_ = kSlotsInUse;

  // Every declared partner exists in every version, so the pass pairs them all.
  model_.LinkInverseAttributes();
  for (std::size_t i = 0; i < kEntityCount; ++i) {
    if (kEntities[i].abstract) made_[i]->SetAbstract(1);
  }
  const std::int32_t count = model_.CountEntities();
  for (std::int32_t position = 1; position <= count; ++position) model_.EntityAt(position)->SetNamespace(view_);
  model_.SetSchemaName(WideString(kApplicationModel.CStr()));
}

ToEntityCv* ToBaseModelBuilderCv::BuildRun::MakeEntity(const EntityRow& row) {
  const std::int32_t id = row.slot == kNoSlot ? kApplicationRootId : kSlots[row.slot].baseId;
  const WideString name(row.name);
  ToEntityCv* entity = nullptr;
  if (row.parent == nullptr) {
    entity = model_.CreateEntity(name, id);
    Check(entity != nullptr);
  } else {
    ToEntityCv* parent = Entity(row.parent);
    entity = model_.CreateDerivedEntity(name, parent, id);
    Check(entity != nullptr);
    // The derivation does not report a failed copy of the parent's attributes.
    Check(entity->CountAttributes() == parent->CountAttributes());
  }
  if (row.baseKind != kParentKind) entity->SetBaseKind(row.baseKind);
  if (row.slot != kNoSlot) builder_.entities_[row.slot] = entity;
  return entity;
}

void ToBaseModelBuilderCv::BuildRun::MakeAttribute(ToEntityCv* entity, const AttributeRow& row) {
  const WideString name(row.name);
  if (row.type != kExisting) {
    std::int32_t status = cErrOk;
    if (row.type == dtReference && row.secondTarget != nullptr) {
      ToEntityCv* const targets[2] = {Entity(row.target), Entity(row.secondTarget)};
      status = entity->AddReferenceAttributeMulti(name, targets, 2, row.seq, row.min, row.max);
    } else if (row.type == dtReference) {
      status = entity->AddReferenceAttribute(name, Entity(row.target), row.seq, row.min, row.max);
    } else if (row.target != nullptr) {
      status = entity->AddEnumAttribute(name, Enumeration(row.target), row.seq, row.min, row.max);
    } else {
      status = entity->AddTypedAttribute(name, row.type, row.seq, row.min, row.max);
    }
    Check(status == cErrOk);
  }
  if ((row.flags & kOpt) != 0) SetFlag(entity, name, optional_);
  if ((row.flags & kAggr) != 0) SetFlag(entity, name, aggrType_);
  if ((row.flags & kRef) != 0) SetFlag(entity, name, refType_);
  if ((row.flags & kInh) != 0) SetFlag(entity, name, inherited_);
  if (row.partner != nullptr) Check(entity->SetInverseAttribute(name, WideString(row.partner)) == cErrOk);
  if ((row.flags & kFlagged) != 0) {
    ToAttributeCv* attribute = entity->AttributeAt(entity->FindAttributeIndex(name));
    Check(attribute != nullptr);
    attribute->SetFlagged();
  }
}

void ToBaseModelBuilderCv::BuildRun::SetFlag(ToEntityCv* entity, const WideString& name,
                                             const WideString& keyword) {
  Check(entity->SetAttributeFlag(name, keyword, 1) == cErrOk);
}

ToEntityCv* ToBaseModelBuilderCv::BuildRun::Entity(const char* name) {
  // The rows name only entities of kEntities; searching those spares a lookup by case-folded name.
  std::size_t row = 0;
  while (row < kEntityCount && !SameText(kEntities[row].name, name)) ++row;
  Check(row < kEntityCount && made_[row] != nullptr);
  return made_[row];
}

Corvane::IEnumCv* ToBaseModelBuilderCv::BuildRun::Enumeration(const char* name) {
  std::int32_t row = 0;
  while (row < kEnumCount && !SameText(kEnums[row].name, name)) ++row;
  Check(row < kEnumCount);
  if (enums_[row] != nullptr) return enums_[row];
  // Through the view, so that the enumeration belongs to the base-model namespace.
  Corvane::IEnumCv* enumeration = view_->CreateEnum(WideString(name));
  enums_[row] = enumeration;
  for (std::int32_t i = 0; i < kEnums[row].itemCount; ++i) {
    const EnumItemRow& item = kEnums[row].items[i];
    if (item.value == kNextValue) {
      enumeration->AddItem(WideString(item.name));
    } else {
      enumeration->AddItemWithValue(WideString(item.name), item.value);
    }
  }
  return enumeration;
}

void ToBaseModelBuilderCv::BuildRun::Undo() noexcept {
  // The model had no entity before the build, so every entity it has now is the build's.
  for (std::int32_t count = model_.CountEntities(); count > 0; --count) {
    if (model_.DeleteEntity(model_.EntityAt(count)) != cErrOk) break;
  }
  // The entities released their references to the enumerations and the view; these are the last.
  for (Corvane::IEnumCv* enumeration : enums_) {
    if (enumeration != nullptr) model_.DiscardEnum(enumeration);
  }
  if (view_ != nullptr) model_.DiscardNamespace(view_);
  if (schemaNameChanged_) model_.SetSchemaName(std::move(savedSchemaName_));
  builder_.ClearBuiltFields();
}

std::int32_t ToBaseModelBuilderCv::Build(ToStructureCv* model) {
  if (model == nullptr || model->CountEntities() != 0) return 0;
  model_ = model;
  mappingUsed_ = 0;
  model->GetNameMaps()->Reset();
  try {
    BuildRun run(*this, *model);
    try {
      run.Run();
    } catch (...) {
      run.Undo();
      throw;
    }
  } catch (const BuildRun::Failed&) {
    return cErrOutOfMemory;
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  }
  // A code that the model's namespace or enumeration creation throws has passed through.
  return kBuilt;
}

std::int32_t ToBaseModelBuilderCv::BuildInto(ToStructureCv* model) { return Build(model); }
