// The content of the ASAM ODS base model as plain rows: the name table, the entities in the order the
// builder makes them, the attributes (those made right after their entity, then the others), and the
// enumerations. ToBaseModelBuilderCv expands them; nothing else reads them.
#pragma once

#include <cstdint>
#include <limits>

namespace base_model {

// Sizes kSlots, whose rows are numbered 0 to 79 in their trailing comments. A longer initializer
// would not compile, but a shorter one would be filled up silently with rows that have a null
// name, so adding or removing a row means checking this number and kSlotsInUse together.
constexpr std::int32_t kSlotCount = 80;
// Slots 0 to 76 are searched once a build has run.
constexpr std::int32_t kSlotsInUse = 77;

// A slot has no number of its own: its position in kSlots is the number that EntityRow::slot and
// the slot constants refer to. Inserting a row in the middle would therefore shift every later
// slot and give entities the wrong base ids. A slot need not have an entity; "value_with_unit" in
// slot 14, for example, has no row in kEntities and just ties a name to an id.
struct SlotRow {
  // Where an entity row refers to a slot, it repeats this name exactly, so a renamed entity has to
  // be changed in both tables. The spelling is mixed: most names are lower case, but "ACL" and
  // "SecurityLevel" are not.
  const char* name;
  // The ids follow neither the slot order nor a dense range: slot 17 has 36 and slot 18 has 2.
  // Zero does not mark an empty slot, because "aoany" in slot 46 has base id 0 too.
  std::int32_t baseId;
};

// Slots 55, 56 and 77 to 79 stay empty. "aoenvironment" stands twice: slot 4 (never built) is found
// first by name, slot 65 is the one built.
constexpr SlotRow kSlots[kSlotCount] = {
    {"", 991},                         // 0
    {"environment", 992},              // 1
    {"name_map", 993},                 // 2
    {"attribute_map", 994},            // 3
    {"aoenvironment", 995},            // 4
    {"instance_attribute", 950},       // 5
    {"byte_attribute", 951},           // 6
    {"short_attribute", 952},          // 7
    {"long_attribute", 953},           // 8
    {"float_attribute", 954},          // 9
    {"double_attribute", 955},         // 10
    {"string_attribute", 956},         // 11
    {"time_attribute", 957},           // 12
    {"real_and_unit_attribute", 958},  // 13
    {"value_with_unit", 959},          // 14
    {"asam_base_entity", 100},         // 15
    {"aotestabstract", 101},           // 16
    {"aotest", 36},                    // 17
    {"aosubtest", 2},                  // 18
    {"aomeasurement", 3},              // 19
    {"aomeasurementquantity", 4},      // 20
    {"aosubmatrix", 38},               // 21
    {"aolocalcolumn", 39},             // 22
    {"byte_sequence", 210},            // 23
    {"short_sequence", 220},           // 24
    {"long_sequence", 230},            // 25
    {"float_sequence", 240},           // 26
    {"double_sequence", 250},          // 27
    {"string_sequence", 260},          // 28
    {"time_sequence", 270},            // 29
    {"numeric_sequence", 280},         // 30
    {"textual_sequence", 290},         // 31
    {"aounitundertestabstract", 102},  // 32
    {"aounitundertest", 21},           // 33
    {"aounitundertestpart", 22},       // 34
    {"aotestequipmentabstract", 103},  // 35
    {"aotestequipment", 23},           // 36
    {"aotestequipmentpart", 24},       // 37
    {"aotestsequenceabstract", 104},   // 38
    {"aotestsequence", 25},            // 39
    {"aotestsequencepart", 26},        // 40
    {"aoquantity", 11},                // 41
    {"aounit", 13},                    // 42
    {"aophysicaldimension", 15},       // 43
    {"aoquantitygroup", 12},           // 44
    {"aounitgroup", 14},               // 45
    {"aoany", 0},                      // 46
    {"value_sequence", 900},           // 47
    {"complex_sequence", 901},         // 48
    {"dcomplex_sequence", 902},        // 49
    {"aotestdevice", 37},              // 50
    {"complex_attribute", 903},        // 51
    {"dcomplex_attribute", 904},       // 52
    {"bytestr_sequence", 905},         // 53
    {"blob_sequence", 906},            // 54
    {"", 0},                           // 55
    {"", 0},                           // 56
    {"aouser", 34},                    // 57
    {"aousergroup", 35},               // 58
    {"ACL", 301},                      // 59
    {"ACLI", 302},                     // 60
    {"ACLA", 303},                     // 61
    {"ACLTemplate", 304},              // 62
    {"SecurityLevel", 305},            // 63
    {"InitialRightsAt", 306},          // 64
    {"aoenvironment", 1},              // 65
    {"aoparameter", 44},               // 66
    {"aoparameterset", 45},            // 67
    {"aolog", 43},                     // 68
    {"aoexternalcomponent", 40},       // 69
    {"longlong_sequence", 907},        // 70
    {"aonamemap", 46},                 // 71
    {"aoattributemap", 47},            // 72
    {"aoquery", 921},                  // 73
    {"aomodelmapper", 41},             // 74
    {"aozambinaryobject", 920},        // 75
    {"aofile", 48},                    // 76
    {"", 0},                           // 77
    {"", 0},                           // 78
    {"", 0},                           // 79
};

// The slots whose entities the builder keeps in its own fields.
constexpr std::int32_t kNameMapSlot = 2;
// Must stay equal to the position of "attribute_map" in kSlots and to the slot in its entity row;
// nothing here checks that the three agree.
constexpr std::int32_t kAttributeMapSlot = 3;
// The position of "instance_attribute", the parent of the typed attribute entities from
// "byte_attribute" to "time_attribute".
constexpr std::int32_t kInstanceAttributeSlot = 5;
// The position of "asam_base_entity", from which most of the "ao" entities derive directly or
// through an abstract parent.
constexpr std::int32_t kBaseEntitySlot = 15;

// The entity without a slot: "asam_appl_entity", the root of the application entities.
constexpr std::int32_t kNoSlot = -1;
// The row of this entity carries kNoSlot, so there is no base id to look up and its id is given
// here instead. The same number is the base id of "aoenvironment" in slot 65.
constexpr std::int32_t kApplicationRootId = 1;
// The base kind is taken over from the parent (0 for a root) unless a row sets its own.
constexpr std::int32_t kParentKind = -1;

// Rows are linked by name rather than by index, so the order can serve creation alone: a parent
// has to stand before the entities derived from it. "aotestdevice", for example, comes after
// "aotestequipmentpart", which comes after "aotestequipmentabstract", which comes after
// "asam_base_entity".
struct EntityRow {
  // The key by which parent, AttributeRow::entity and the entity targets find this row. It is
  // unique within kEntities, and a misspelled reference would still compile because these are
  // plain strings.
  const char* name;
  // An index into kSlots or kNoSlot. For "aotest" it is 17, and kSlots[17] gives the entity id 36.
  std::int32_t slot;  // its base id is the entity id
  // The entity derives from this one and copies the attributes it has at that moment. This is why
  // the two attribute tables differ: a row in kMadeWithEntity reaches derived entities, while a
  // row in kMadeLater does not.
  const char* parent;  // null for a root
  // Resolved down the chain of parents. "byte_attribute" takes 1 from "instance_attribute", and
  // "byte_sequence" takes 2 from "value_sequence" through "numeric_sequence". "aotest" would get 0
  // from its root "asam_base_entity" but sets 11 itself. The number does not identify an entity,
  // as "name_map" and "attribute_map" both have 7.
  std::int32_t baseKind;
  // Stated row by row and not taken over from the parent: "byte_sequence" is false under the
  // abstract "numeric_sequence", and "aolog" is false under the abstract "asam_base_entity".
  bool abstract;  // marked once every attribute exists
};

// Besides parents before children, the order puts the targets of kMadeWithEntity before the
// entities that refer to them. "aousergroup" stands before "ACL", whose "users" attribute points
// to it, and "aomeasurement" stands before "aounitundertestabstract". Moving a row means checking
// both conditions, and the order of kMadeWithEntity has to follow.
constexpr EntityRow kEntities[] = {
    {"name_map", 2, nullptr, 7, false},
    {"attribute_map", 3, nullptr, 7, false},
    {"instance_attribute", 5, nullptr, 1, false},
    {"byte_attribute", 6, "instance_attribute", kParentKind, false},
    {"short_attribute", 7, "instance_attribute", kParentKind, false},
    {"long_attribute", 8, "instance_attribute", kParentKind, false},
    {"float_attribute", 9, "instance_attribute", kParentKind, false},
    {"double_attribute", 10, "instance_attribute", kParentKind, false},
    {"string_attribute", 11, "instance_attribute", kParentKind, false},
    {"time_attribute", 12, "instance_attribute", kParentKind, false},
    {"asam_base_entity", 15, nullptr, kParentKind, true},
    {"aotestabstract", 16, "asam_base_entity", kParentKind, true},
    {"aotest", 17, "aotestabstract", 11, true},
    {"aosubtest", 18, "aotestabstract", 10, true},
    {"aomeasurement", 19, "asam_base_entity", 6, true},
    {"aomeasurementquantity", 20, "asam_base_entity", 5, true},
    {"aosubmatrix", 21, "asam_base_entity", 4, true},
    {"aolocalcolumn", 22, "asam_base_entity", 3, true},
    {"value_sequence", 47, nullptr, 2, true},
    {"numeric_sequence", 30, "value_sequence", kParentKind, true},
    {"textual_sequence", 31, "value_sequence", kParentKind, true},
    {"byte_sequence", 23, "numeric_sequence", kParentKind, false},
    {"short_sequence", 24, "numeric_sequence", kParentKind, false},
    {"long_sequence", 25, "numeric_sequence", kParentKind, false},
    {"float_sequence", 26, "numeric_sequence", kParentKind, false},
    {"double_sequence", 27, "numeric_sequence", kParentKind, false},
    {"complex_sequence", 48, "numeric_sequence", kParentKind, false},
    {"dcomplex_sequence", 49, "numeric_sequence", kParentKind, false},
    {"time_sequence", 29, "numeric_sequence", kParentKind, false},
    {"string_sequence", 28, "textual_sequence", kParentKind, false},
    {"aounitundertestabstract", 32, "asam_base_entity", kParentKind, true},
    {"aounitundertest", 33, "aounitundertestabstract", kParentKind, true},
    {"aounitundertestpart", 34, "aounitundertestabstract", kParentKind, true},
    {"aotestequipmentabstract", 35, "asam_base_entity", kParentKind, true},
    {"aotestequipment", 36, "aotestequipmentabstract", kParentKind, true},
    {"aotestequipmentpart", 37, "aotestequipmentabstract", kParentKind, true},
    {"aotestdevice", 50, "aotestequipmentpart", kParentKind, true},
    {"aotestsequenceabstract", 38, "asam_base_entity", kParentKind, true},
    {"aotestsequence", 39, "aotestsequenceabstract", kParentKind, true},
    {"aotestsequencepart", 40, "aotestsequenceabstract", kParentKind, true},
    {"aoquantity", 41, "asam_base_entity", kParentKind, true},
    {"aounit", 42, "asam_base_entity", kParentKind, true},
    {"aophysicaldimension", 43, "asam_base_entity", kParentKind, true},
    {"aoquantitygroup", 44, "asam_base_entity", kParentKind, true},
    {"aounitgroup", 45, "asam_base_entity", kParentKind, true},
    {"aoany", 46, "asam_base_entity", kParentKind, true},
    {"aouser", 57, "asam_base_entity", kParentKind, true},
    {"aousergroup", 58, "asam_base_entity", kParentKind, true},
    {"ACL", 59, nullptr, kParentKind, false},
    {"ACLI", 60, "ACL", kParentKind, false},
    {"ACLA", 61, "ACL", kParentKind, false},
    {"ACLTemplate", 62, "ACL", kParentKind, false},
    {"SecurityLevel", 63, nullptr, kParentKind, false},
    {"InitialRightsAt", 64, nullptr, kParentKind, false},
    {"aoenvironment", 65, "asam_base_entity", kParentKind, true},
    {"aoparameter", 66, "asam_base_entity", kParentKind, true},
    {"aoparameterset", 67, "asam_base_entity", kParentKind, true},
    {"aolog", 68, "asam_base_entity", kParentKind, false},
    {"aoexternalcomponent", 69, "asam_base_entity", kParentKind, false},
    {"aonamemap", 71, "asam_base_entity", kParentKind, false},
    {"aoattributemap", 72, "asam_base_entity", kParentKind, false},
    {"aozambinaryobject", 75, "asam_base_entity", 8, false},
    {"aofile", 76, "asam_base_entity", kParentKind, true},
    {"asam_appl_entity", kNoSlot, nullptr, kParentKind, false},
};

// Which versions a row belongs to.
enum Versions : std::uint8_t { kAll, kUpTo15, kUpTo16, kFrom17, kUpTo22, kFrom23 };

// The bounds are inclusive, and kUpTo16 with kFrom17, like kUpTo22 with kFrom23, split the
// versions without a gap or an overlap. Two rows for the same attribute can therefore stand side
// by side and exactly one applies. For "values" of "aolocalcolumn", version 16 takes the row with
// minimum 1 and version 17 the optional one with minimum 0.
constexpr bool InVersions(Versions versions, std::int32_t version) {
  switch (versions) {
    case kUpTo15:
      // Used for "id" of "value_sequence", which has no counterpart for later versions: version 15
      // has the attribute and version 16 does not. The row is made with its entity, so the derived
      // sequences copy it or lack it in the same way.
      return version <= 15;
    case kUpTo16:
      return version <= 16;
    case kFrom17:
      // Version 17 is where "aolocalcolumn" gains "sequence_representation", "raw_datatype",
      // "generation_parameters" and "external_component", and where "local_column" of
      // "aoexternalcomponent" gets its partner. These rows depend on each other, so their ranges
      // must move together.
      return version >= 17;
    case kUpTo22:
      // Together with the case below this switches "id" and "objecttype" of "asam_base_entity"
      // from type 3 to type 4: version 22 still has 3 and version 23 has 4.
      return version <= 22;
    case kFrom23:
      return version >= 23;
    case kAll:
      break;
  }
  // Reached for kAll, but also for a value that the switch does not list. A new range without its
  // own case would thus silently apply to every version.
  return true;
}

// Keywords set to 1 once the attribute exists, and the flagged mark.
enum Flags : std::uint8_t {
  // The flags are separate bits and are combined with |, for example kInh | kRef = 12. Rows with
  // kOpt have a minimum of 0, but a minimum of 0 does not imply kOpt: "objecttype" has 0 and no
  // flag. The keyword can therefore not be derived from the bounds.
  kOpt = 1,      // "OPTIONAL"
  // Set on rows whose seq is 1, though not on all of them: "alias_names" has it in "name_map" but
  // not in "aonamemap". It has to be stated per row.
  kAggr = 2,     // "AGGRTYPE"
  // Appears on type 9 rows alone, and not on every one: "submatrices" of "aomeasurement" has it,
  // while "measurement" of "aosubmatrix", the other side of the same pair, does not.
  kRef = 4,      // "REFTYPE"
  // Set on "children" of "aotest" and "aosubtest", whose parent "aotestabstract" has a "children"
  // row too. That row is made later and is not copied down, so the two derived entities declare
  // the attribute again and mark it.
  kInh = 8,      // "INHERITED"
  // Not a keyword but a separate call on the attribute. It is set on "values" of the sequence
  // entities and on "flags" of "aolocalcolumn"; the "values" of the attribute entities, such as
  // "byte_attribute", do without it.
  kFlagged = 16  // IAttributeCv::SetFlagged
};

// The type of a row that only sets flags and the partner of an attribute made before.
constexpr std::int8_t kExisting = 0;

// type 9 names its target entity (two for the three "children" of the test entities); type 8 with a
// target names its enumeration; other rows make typed attributes. A maximum of 0 is unbounded.
struct AttributeRow {
  // Names a row of kEntities. An entity and attribute name may occur twice if the version ranges
  // exclude each other, as for "id", or if the second row is a kExisting one that refers to the
  // first.
  const char* entity;
  // Unique within one entity and version, not across entities: "children",
  // "measurement_quantities" and "values" occur on several, so a lookup needs the entity as well.
  const char* name;
  // The "values" rows show which codes go with which data: byte 1, short 2, long 3, float 5,
  // double 6, time 7 and string 8. "complex_sequence" shares 5 with the float sequence and
  // "dcomplex_sequence" shares 6 with the double one, so the code alone does not tell a complex
  // sequence from a real one.
  std::int8_t type;
  // 1 for a sequence and 0 for a single value. It cannot be worked out from max: "predecessor" of
  // "aoquantity" and "parent" of "aolog" are sequences with a maximum of 1.
  std::int8_t seq;
  // Lower bound of the count, 0 or 1 in these tables. "alias_names" of "name_map" has minimum 1
  // and maximum 0, which means at least one name and no upper limit.
  std::int8_t min;
  // Because 0 means unbounded, code that compares a count with this field must test for 0 first.
  // The kExisting row also has 0 here, but it makes no attribute and its bounds carry no meaning.
  std::int8_t max;
  // An entity name for type 9 and an enumeration name from kEnums for type 8; null leaves a plain
  // typed attribute. An entity may target itself, as "successors" of "aoquantity" does. In
  // kMadeLater the target may stand anywhere in kEntities, since all entities exist by then.
  const char* target;
  // Holds a combination of Flags values. Combining them gives an int, which the braces accept
  // because it is a constant that fits: kAggr | kOpt | kFlagged is 19. A flag above 128 would need
  // a wider field.
  std::uint8_t flags;
  // Names an attribute of the target entity, whose own target leads back here. "measurement" of
  // "aosubmatrix" names "submatrices", an attribute of "aomeasurement" that targets "aosubmatrix".
  // The declaration may stand on one side, as here, or on both, as with "default_unit" and
  // "quantities". The partner can be made after this row: "units_under_test" is named in the first
  // table and made in the second. It must exist in every version in which this row applies.
  const char* partner;  // the inverse partner declared on this attribute
  // Rows valid in every version can leave this out. The rows with a second target have to write
  // kAll, because the fields are filled by position.
  Versions versions = kAll;
  // Used by the "children" rows of "aotestabstract", "aotest" and "aosubtest": there a child is
  // either an "aosubtest", the first target, or an "aomeasurement", the second.
  const char* secondTarget = nullptr;
};

// Made right after their entity and before any entity derived from it, so derived entities hold
// copies of them; in the order of kEntities.
constexpr AttributeRow kMadeWithEntity[] = {
    {"instance_attribute", "name", 8, 0, 1, 1, nullptr, 0, nullptr},

    {"asam_base_entity", "name", 8, 0, 1, 1, nullptr, 0, nullptr},
    {"asam_base_entity", "id", 3, 0, 1, 1, nullptr, 0, nullptr, kUpTo22},
    {"asam_base_entity", "id", 4, 0, 1, 1, nullptr, 0, nullptr, kFrom23},
    {"asam_base_entity", "version", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"asam_base_entity", "description", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"asam_base_entity", "version_date", 7, 0, 0, 1, nullptr, kOpt, nullptr},
    {"asam_base_entity", "mime_type", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"asam_base_entity", "external_references", 8, 1, 0, 0, nullptr, 0, nullptr},
    {"asam_base_entity", "instance_attributes", 9, 1, 0, 0, "instance_attribute", kRef, nullptr},
    {"asam_base_entity", "objecttype", 3, 0, 0, 1, nullptr, 0, nullptr, kUpTo22},
    {"asam_base_entity", "objecttype", 4, 0, 0, 1, nullptr, 0, nullptr, kFrom23},
    {"asam_base_entity", "ao_created", 7, 0, 0, 1, nullptr, kOpt, nullptr},
    {"asam_base_entity", "ao_created_by", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"asam_base_entity", "ao_last_modified", 7, 0, 0, 1, nullptr, kOpt, nullptr},
    {"asam_base_entity", "ao_last_modified_by", 8, 0, 0, 1, nullptr, kOpt, nullptr},

    {"value_sequence", "id", 3, 0, 1, 1, nullptr, 0, nullptr, kUpTo15},

    {"aounitundertestabstract", "measurement", 9, 1, 0, 0, "aomeasurement", 0, "units_under_test"},
    {"aotestequipmentabstract", "measurement", 9, 1, 0, 0, "aomeasurement", 0, "equipments"},
    {"aotestequipmentabstract", "measurement_quantities", 9, 1, 0, 0, "aomeasurementquantity", 0, nullptr},
    {"aotestsequenceabstract", "measurement", 9, 1, 0, 0, "aomeasurement", 0, "sequences"},

    {"ACL", "users", 9, 0, 0, 1, "aousergroup", 0, nullptr},
    {"ACL", "appl_element_name", 8, 0, 0, 1, nullptr, 0, nullptr},
    {"ACL", "rights", 2, 0, 0, 1, nullptr, 0, nullptr},
    {"ACLI", "instance_id", 3, 0, 0, 1, nullptr, 0, nullptr},
    {"ACLA", "attribute_name", 8, 0, 0, 1, nullptr, 0, nullptr},
    {"ACLTemplate", "instance_id", 3, 0, 0, 1, nullptr, 0, nullptr},
    {"ACLTemplate", "ref_appl_elem_name", 8, 0, 0, 1, nullptr, 0, nullptr},
    {"SecurityLevel", "appl_element_name", 8, 0, 0, 1, nullptr, 0, nullptr},
    {"SecurityLevel", "level", 3, 0, 0, 1, nullptr, 0, nullptr},
    {"InitialRightsAt", "appl_element_name", 8, 0, 0, 1, nullptr, 0, nullptr},
    {"InitialRightsAt", "attribute_name", 8, 0, 0, 1, nullptr, 0, nullptr},
};

// Made once every entity exists, entity by entity; no entity derived later copies them.
constexpr AttributeRow kMadeLater[] = {
    {"name_map", "entity_name", 8, 0, 1, 1, nullptr, 0, nullptr},
    {"name_map", "alias_names", 8, 1, 1, 0, nullptr, kAggr, nullptr},
    {"name_map", "base_element_name", 8, 0, 1, 1, nullptr, 0, nullptr},
    {"name_map", "attribute_mapping", 9, 1, 0, 0, "attribute_map", kRef, nullptr},

    {"attribute_map", "attribute_name", 8, 0, 1, 1, nullptr, 0, nullptr},
    {"attribute_map", "alias_names", 8, 1, 1, 0, nullptr, kAggr, nullptr},
    {"attribute_map", "attribute_type", 8, 0, 1, 1, nullptr, 0, nullptr},
    {"attribute_map", "unit_instance", 9, 0, 0, 1, "aounit", kOpt, nullptr},
    {"attribute_map", "quantity_instance", 9, 0, 0, 1, "aoquantity", kOpt, nullptr},

    {"byte_attribute", "values", 1, 1, 1, 0, nullptr, kAggr, nullptr},
    {"short_attribute", "values", 2, 1, 1, 0, nullptr, kAggr, nullptr},
    {"long_attribute", "values", 3, 1, 1, 0, nullptr, kAggr, nullptr},
    {"float_attribute", "values", 5, 1, 1, 0, nullptr, kAggr, nullptr},
    {"double_attribute", "values", 6, 1, 1, 0, nullptr, kAggr, nullptr},
    {"string_attribute", "values", 8, 1, 1, 0, nullptr, kAggr, nullptr},
    {"time_attribute", "values", 7, 1, 1, 0, nullptr, kAggr, nullptr},

    {"aotestabstract", "children", 9, 1, 0, 0, "aosubtest", 0, nullptr, kAll, "aomeasurement"},
    {"aotest", "children", 9, 1, 0, 0, "aosubtest", kInh | kRef, nullptr, kAll, "aomeasurement"},
    {"aotest", "environment", 9, 0, 0, 1, "aoenvironment", 0, "tests"},
    {"aosubtest", "children", 9, 1, 0, 0, "aosubtest", kInh | kRef, nullptr, kAll, "aomeasurement"},
    {"aosubtest", "parent_test", 9, 0, 1, 1, "aotestabstract", 0, nullptr},

    {"aomeasurement", "test", 9, 0, 1, 1, "aotestabstract", 0, nullptr},
    {"aomeasurement", "measurement_quantities", 9, 1, 0, 0, "aomeasurementquantity", kRef, nullptr},
    {"aomeasurement", "submatrices", 9, 1, 0, 0, "aosubmatrix", kRef, nullptr},
    {"aomeasurement", "units_under_test", 9, 1, 0, 0, "aounitundertestabstract", 0, nullptr},
    {"aomeasurement", "sequences", 9, 1, 0, 0, "aotestsequenceabstract", 0, nullptr},
    {"aomeasurement", "equipments", 9, 1, 0, 0, "aotestequipmentabstract", 0, nullptr},
    {"aomeasurement", "measurement_begin", 7, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aomeasurement", "measurement_end", 7, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aomeasurement", "ao_values_accessed", 7, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aomeasurement", "ao_values_accessed_by", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aomeasurement", "ao_values_modified", 7, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aomeasurement", "ao_values_modified_by", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aomeasurement", "ao_storagetype", 8, 0, 0, 1, "ao_storagetype_enum", kOpt, nullptr},
    {"aomeasurement", "ao_mea_size", 4, 0, 0, 1, nullptr, kOpt, nullptr},

    {"aomeasurementquantity", "measurement", 9, 0, 1, 1, "aomeasurement", 0, "measurement_quantities"},
    {"aomeasurementquantity", "local_columns", 9, 1, 0, 0, "aolocalcolumn", kRef, nullptr},
    {"aomeasurementquantity", "quantity", 9, 0, 0, 1, "aoquantity", kOpt, "measurement_quantities"},
    {"aomeasurementquantity", "unit", 9, 0, 0, 1, "aounit", kOpt, "measurement_quantities"},
    {"aomeasurementquantity", "channel", 9, 0, 0, 1, "aotestequipmentabstract", kOpt, "measurement_quantities"},
    {"aomeasurementquantity", "is_scaled_by", 9, 1, 0, 0, "aomeasurementquantity", kOpt | kAggr, nullptr},
    {"aomeasurementquantity", "datatype", 8, 0, 1, 1, "datatype", 0, nullptr},
    {"aomeasurementquantity", "rank", 3, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aomeasurementquantity", "dimension", 3, 1, 0, 0, nullptr, kAggr | kOpt, nullptr},
    {"aomeasurementquantity", "type_size", 3, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aomeasurementquantity", "interpolation", 8, 0, 0, 1, "interpolation_enum", 0, nullptr},
    {"aomeasurementquantity", "minimum", 6, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aomeasurementquantity", "maximum", 6, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aomeasurementquantity", "average", 6, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aomeasurementquantity", "standard_deviation", 6, 0, 0, 1, nullptr, kOpt, nullptr},

    {"aosubmatrix", "measurement", 9, 0, 1, 1, "aomeasurement", 0, "submatrices"},
    {"aosubmatrix", "number_of_rows", 3, 0, 1, 1, nullptr, 0, nullptr},
    {"aosubmatrix", "local_columns", 9, 1, 0, 0, "aolocalcolumn", kAggr, nullptr},

    {"aolocalcolumn", "measurement_quantity", 9, 0, 1, 1, "aomeasurementquantity", 0, "local_columns"},
    {"aolocalcolumn", "submatrix", 9, 0, 1, 1, "aosubmatrix", 0, "local_columns"},
    {"aolocalcolumn", "flags", 2, 1, 0, 0, nullptr, kAggr | kOpt | kFlagged, nullptr},
    {"aolocalcolumn", "global_flag", 2, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aolocalcolumn", "independent", 2, 0, 1, 1, nullptr, 0, nullptr},
    {"aolocalcolumn", "minimum", 6, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aolocalcolumn", "maximum", 6, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aolocalcolumn", "sequence_representation", 8, 0, 1, 1, "seq_rep_enum", 0, nullptr, kFrom17},
    {"aolocalcolumn", "raw_datatype", 8, 0, 0, 1, "datatype", kOpt, nullptr, kFrom17},
    {"aolocalcolumn", "generation_parameters", 6, 1, 0, 0, nullptr, kOpt, nullptr, kFrom17},
    {"aolocalcolumn", "values", 9, 0, 1, 1, "value_sequence", kRef, nullptr, kUpTo16},
    {"aolocalcolumn", "values", 9, 0, 0, 1, "value_sequence", kOpt | kRef, nullptr, kFrom17},
    {"aolocalcolumn", "external_component", 9, 1, 0, 0, "aoexternalcomponent", kOpt | kRef, nullptr, kFrom17},

    {"byte_sequence", "values", 1, 1, 0, 0, nullptr, kAggr | kFlagged, nullptr},
    {"short_sequence", "values", 2, 1, 0, 0, nullptr, kAggr | kFlagged, nullptr},
    {"long_sequence", "values", 3, 1, 0, 0, nullptr, kAggr | kFlagged, nullptr},
    {"float_sequence", "values", 5, 1, 0, 0, nullptr, kAggr | kFlagged, nullptr},
    {"double_sequence", "values", 6, 1, 0, 0, nullptr, kAggr | kFlagged, nullptr},
    {"complex_sequence", "values", 5, 1, 0, 0, nullptr, kAggr | kFlagged, nullptr},
    {"dcomplex_sequence", "values", 6, 1, 0, 0, nullptr, kAggr | kFlagged, nullptr},
    {"time_sequence", "values", 7, 1, 0, 0, nullptr, kAggr | kFlagged, nullptr},
    {"string_sequence", "values", 8, 1, 0, 0, nullptr, kAggr | kFlagged, nullptr},

    {"aounitundertest", "children", 9, 1, 0, 0, "aounitundertestpart", kRef, nullptr},
    {"aounitundertest", "environment", 9, 0, 0, 1, "aoenvironment", 0, "uuts"},
    {"aounitundertestpart", "children", 9, 1, 0, 0, "aounitundertestpart", kRef, nullptr},
    {"aounitundertestpart", "parent_unit_under_test", 9, 0, 1, 1, "aounitundertest", 0, "children"},
    {"aounitundertestpart", "parent_unit_under_test_part", 9, 0, 1, 1, "aounitundertestpart", 0, "children"},
    // Declared here, after the derived entities hold their copies, so the partner stays on this entity.
    {"aotestequipmentabstract", "measurement_quantities", kExisting, 0, 0, 0, nullptr, 0, "channel"},
    {"aotestequipment", "children", 9, 1, 0, 0, "aotestequipmentpart", kRef, nullptr},
    {"aotestequipment", "environment", 9, 0, 0, 1, "aoenvironment", 0, "equipments"},
    {"aotestequipmentpart", "children", 9, 1, 0, 0, "aotestequipmentpart", kRef, nullptr},
    {"aotestequipmentpart", "parent_equipment", 9, 0, 1, 1, "aotestequipment", 0, "children"},
    {"aotestequipmentpart", "parent_equipment_part", 9, 0, 1, 1, "aotestequipmentpart", 0, "children"},
    {"aotestsequence", "children", 9, 1, 0, 0, "aotestsequencepart", kRef, nullptr},
    {"aotestsequence", "environment", 9, 0, 0, 1, "aoenvironment", 0, "sequences"},
    {"aotestsequencepart", "children", 9, 1, 0, 0, "aotestsequencepart", kRef, nullptr},
    {"aotestsequencepart", "parent_sequence", 9, 0, 1, 1, "aotestsequence", 0, "children"},
    {"aotestsequencepart", "parent_sequence_part", 9, 0, 1, 1, "aotestsequencepart", 0, "children"},

    {"aoquantity", "quantity_classification", 8, 0, 1, 1, "quantity_class_enum", 0, nullptr},
    {"aoquantity", "default_unit", 9, 0, 0, 1, "aounit", kOpt, "quantities"},
    {"aoquantity", "successors", 9, 1, 0, 0, "aoquantity", kRef, nullptr},
    {"aoquantity", "groups", 9, 1, 0, 0, "aoquantitygroup", 0, "quantities"},
    {"aoquantity", "default_rank", 3, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aoquantity", "default_dimension", 3, 1, 0, 0, nullptr, kOpt | kAggr, nullptr},
    {"aoquantity", "default_datatype", 8, 0, 0, 1, "datatype", kOpt, nullptr},
    {"aoquantity", "default_type_size", 3, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aoquantity", "default_mq_name", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aoquantity", "predecessor", 9, 1, 0, 1, "aoquantity", kRef, "successors"},
    {"aoquantity", "measurement_quantities", 9, 1, 0, 0, "aomeasurementquantity", 0, "quantity"},
    {"aounit", "phys_dimension", 9, 0, 1, 1, "aophysicaldimension", kRef, nullptr},
    {"aounit", "groups", 9, 1, 0, 0, "aounitgroup", 0, "units"},
    {"aounit", "factor", 6, 0, 1, 1, nullptr, 0, nullptr},
    {"aounit", "offset", 6, 0, 1, 1, nullptr, 0, nullptr},
    {"aounit", "quantities", 9, 1, 0, 0, "aoquantity", 0, "default_unit"},
    {"aounit", "measurement_quantities", 9, 1, 0, 0, "aomeasurementquantity", 0, nullptr},
    {"aounit", "parameters", 9, 1, 0, 0, "aoparameter", 0, nullptr},
    {"aoquantitygroup", "quantities", 9, 1, 0, 0, "aoquantity", 0, nullptr},
    {"aounitgroup", "units", 9, 1, 0, 0, "aounit", 0, nullptr},

    {"aophysicaldimension", "length_exp", 3, 0, 1, 1, nullptr, 0, nullptr},
    {"aophysicaldimension", "mass_exp", 3, 0, 1, 1, nullptr, 0, nullptr},
    {"aophysicaldimension", "time_exp", 3, 0, 1, 1, nullptr, 0, nullptr},
    {"aophysicaldimension", "current_exp", 3, 0, 1, 1, nullptr, 0, nullptr},
    {"aophysicaldimension", "temperature_exp", 3, 0, 1, 1, nullptr, 0, nullptr},
    {"aophysicaldimension", "molar_amount_exp", 3, 0, 1, 1, nullptr, 0, nullptr},
    {"aophysicaldimension", "luminous_intensity_exp", 3, 0, 1, 1, nullptr, 0, nullptr},
    {"aophysicaldimension", "units", 9, 1, 0, 0, "aounit", 0, "phys_dimension"},
    {"aophysicaldimension", "length_exp_den", 3, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aophysicaldimension", "mass_exp_den", 3, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aophysicaldimension", "time_exp_den", 3, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aophysicaldimension", "current_exp_den", 3, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aophysicaldimension", "temperature_exp_den", 3, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aophysicaldimension", "molar_amount_exp_den", 3, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aophysicaldimension", "luminous_intensity_exp_den", 3, 0, 0, 1, nullptr, kOpt, nullptr},

    {"aoany", "parent", 9, 0, 0, 1, "aoany", 0, "children"},
    {"aoany", "children", 9, 1, 0, 0, "aoany", 0, nullptr},
    {"aouser", "password", 8, 0, 1, 1, nullptr, 0, nullptr},
    {"aouser", "groups", 9, 1, 0, 0, "aousergroup", 0, "users"},
    {"aouser", "ao_disabled", 2, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aousergroup", "users", 9, 1, 0, 0, "aouser", 0, nullptr},
    {"aousergroup", "superuser_flag", 2, 0, 1, 1, nullptr, 0, nullptr},

    {"aoenvironment", "tests", 9, 1, 0, 0, "aotest", 0, nullptr},
    {"aoenvironment", "uuts", 9, 1, 0, 0, "aounitundertest", 0, nullptr},
    {"aoenvironment", "equipments", 9, 1, 0, 0, "aotestequipment", 0, nullptr},
    {"aoenvironment", "sequences", 9, 1, 0, 0, "aotestsequence", 0, nullptr},
    {"aoenvironment", "max_test_level", 3, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aoenvironment", "base_model_version", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aoenvironment", "application_model_type", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aoenvironment", "application_model_version", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aoenvironment", "entity_mapping", 9, 1, 0, 0, "aonamemap", 0, "environment"},
    {"aoenvironment", "timezone", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aoenvironment", "meaning_of_aliases", 8, 1, 0, 0, nullptr, kOpt, nullptr},
    {"aoparameter", "unit", 9, 0, 0, 1, "aounit", kOpt, nullptr},
    {"aoparameter", "parameter_datatype", 8, 0, 1, 1, "datatype", 0, nullptr},
    {"aoparameter", "pvalue", 8, 0, 1, 1, nullptr, 0, nullptr},
    {"aoparameter", "parameter_set", 9, 0, 1, 1, "aoparameterset", 0, "parameters"},
    {"aoparameterset", "parameters", 9, 1, 0, 0, "aoparameter", 0, nullptr},
    {"aolog", "date", 7, 0, 1, 1, nullptr, 0, nullptr},
    {"aolog", "children", 9, 1, 0, 0, "aolog", kRef, nullptr},
    {"aolog", "parent", 9, 1, 0, 1, "aolog", 0, "children"},

    {"aoexternalcomponent", "ordinal_number", 3, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aoexternalcomponent", "component_length", 3, 0, 1, 1, nullptr, 0, nullptr},
    {"aoexternalcomponent", "filename_url", 8, 0, 1, 1, nullptr, 0, nullptr},
    {"aoexternalcomponent", "value_type", 8, 0, 1, 1, "typespec_enum", 0, nullptr},
    {"aoexternalcomponent", "start_offset", 4, 0, 1, 1, nullptr, 0, nullptr},
    {"aoexternalcomponent", "block_size", 3, 0, 1, 1, nullptr, 0, nullptr},
    {"aoexternalcomponent", "valuesperblock", 3, 0, 1, 1, nullptr, 0, nullptr},
    {"aoexternalcomponent", "value_offset", 3, 0, 1, 1, nullptr, 0, nullptr},
    {"aoexternalcomponent", "flags_filename_url", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aoexternalcomponent", "flags_start_offset", 4, 0, 0, 1, nullptr, kOpt, nullptr},
    // The partner "external_component" exists from version 17 on; declaring it earlier would stop the
    // link pass at this pair and leave the pairs after it one-sided.
    {"aoexternalcomponent", "local_column", 9, 0, 1, 1, "aolocalcolumn", 0, nullptr, kUpTo16},
    {"aoexternalcomponent", "local_column", 9, 0, 1, 1, "aolocalcolumn", 0, "external_component", kFrom17},
    {"aoexternalcomponent", "ao_bit_count", 2, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aoexternalcomponent", "ao_bit_offset", 2, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aoexternalcomponent", "ao_values_file", 9, 0, 0, 1, "aofile", kOpt, "ao_extcomp_values"},
    {"aoexternalcomponent", "ao_flags_file", 9, 0, 0, 1, "aofile", kOpt, "ao_extcomp_flags"},
    {"aoexternalcomponent", "length_in_bytes", 3, 0, 0, 1, nullptr, 0, nullptr},

    {"aonamemap", "entity_name", 8, 0, 1, 1, nullptr, 0, nullptr},
    {"aonamemap", "alias_names", 8, 1, 0, 0, nullptr, 0, nullptr},
    {"aonamemap", "attribute_mapping", 9, 1, 0, 0, "aoattributemap", 0, "name_mapping"},
    {"aonamemap", "environment", 9, 1, 1, 1, "aoenvironment", 0, "entity_mapping"},
    {"aoattributemap", "attribute_name", 8, 0, 1, 1, nullptr, 0, nullptr},
    {"aoattributemap", "alias_names", 8, 1, 0, 0, nullptr, 0, nullptr},
    {"aoattributemap", "name_mapping", 9, 0, 1, 1, "aonamemap", 0, "attribute_mapping"},
    {"aozambinaryobject", "encoding", 8, 0, 1, 1, "aezambinaryobjectencoding", 0, nullptr},
    {"aozambinaryobject", "location", 8, 0, 1, 1, "aezambinaryobjectlocation", 0, nullptr},
    {"aozambinaryobject", "content", 8, 0, 0, 1, nullptr, 0, nullptr},
    {"aozambinaryobject", "url", 8, 0, 0, 1, nullptr, 0, nullptr},
    {"aozambinaryobject", "timestamp", 7, 0, 0, 1, nullptr, 0, nullptr},
    {"aofile", "ao_file_mimetype", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aofile", "ao_location", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aofile", "ao_size", 4, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aofile", "ao_original_filename", 8, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aofile", "ao_original_filedate", 7, 0, 0, 1, nullptr, kOpt, nullptr},
    {"aofile", "ao_extcomp_values", 9, 1, 0, 0, "aoexternalcomponent", kOpt, "ao_values_file"},
    {"aofile", "ao_extcomp_flags", 9, 1, 0, 0, "aoexternalcomponent", kOpt, "ao_flags_file"},
};

// An item without a value of its own takes the next one: 0 for the first, else the largest plus one.
constexpr std::int32_t kNextValue = std::numeric_limits<std::int32_t>::min();

// The order of items within an enumeration is part of its meaning, since an item with kNextValue
// gets its number from the items before it. Inserting or removing one in the middle renumbers
// those that follow, up to the next explicit value; new items belong at the end.
struct EnumItemRow {
  const char* name;
  // An explicit number or kNextValue. The marker is the smallest 32-bit integer, so 0 and ordinary
  // negative numbers remain usable as real values.
  std::int32_t value;
};

// Refers to an item array without owning it. The arrays are namespace constants and live as long
// as the program, so the rows can be copied freely.
struct EnumRow {
  const char* name;
  const EnumItemRow* items;
  // Has to match the length of the array behind items, which a plain pointer no longer reveals.
  // Enum fills it in, so build rows through that function rather than by hand.
  std::int32_t itemCount;
};

// The values come out as 0, 1, 2 and 3: the first is explicit and the others continue from it.
// Writing kNextValue for "database" would give the same result.
constexpr EnumItemRow kStorageTypeItems[] = {
    {"database", 0}, {"external_only", kNextValue}, {"mixed", kNextValue}, {"foreign_format", kNextValue}};

// The run from "DT_UNKNOWN" at 0 reaches "DT_DCOMPLEX" at 14; then "DT_EXTERNALREFERENCE" jumps to
// 28 and "DT_ENUM" to 30. An item added at the end with kNextValue would get 31 and not fill the
// gap. These numbers are not the codes of AttributeRow::type: "DT_STRING" is 1 here, while a
// string attribute has type 8.
constexpr EnumItemRow kDataTypeItems[] = {
    {"DT_UNKNOWN", 0},
    {"DT_STRING", kNextValue},
    {"DT_SHORT", kNextValue},
    {"DT_FLOAT", kNextValue},
    {"DT_BOOLEAN", kNextValue},
    {"DT_BYTE", kNextValue},
    {"DT_LONG", kNextValue},
    {"DT_DOUBLE", kNextValue},
    {"DT_LONGLONG", kNextValue},
    {"DT_ID", kNextValue},
    {"DT_DATE", kNextValue},
    {"DT_BYTESTR", kNextValue},
    {"DT_BLOB", kNextValue},
    {"DT_COMPLEX", kNextValue},
    {"DT_DCOMPLEX", kNextValue},
    {"DT_EXTERNALREFERENCE", 28},
    {"DT_ENUM", 30},
};

// Values 0, 1 and 2. With no explicit number in the list, the first item starts at 0 by the rule
// of kNextValue.
constexpr EnumItemRow kInterpolationItems[] = {
    {"no_interpolation", kNextValue}, {"linear_interpolation", kNextValue}, {"application_specific", kNextValue}};

// Runs from "explicit" at 0 to "raw_linear_calibrated_external" at 11, with "external_component"
// at 7. That item shares its name with an attribute of "aolocalcolumn" but is a separate thing, so
// a search by text finds both. The attribute that uses this list exists from version 17 on.
constexpr EnumItemRow kSeqRepItems[] = {
    {"explicit", kNextValue},
    {"implicit_constant", kNextValue},
    {"implicit_linear", kNextValue},
    {"implicit_saw", kNextValue},
    {"raw_linear", kNextValue},
    {"raw_polynomial", kNextValue},
    {"formula", kNextValue},
    {"external_component", kNextValue},
    {"raw_linear_external", kNextValue},
    {"raw_polynomial_external", kNextValue},
    {"raw_linear_calibrated", kNextValue},
    {"raw_linear_calibrated_external", kNextValue},
};

// "measured" is 0 and "state" is 1. The attribute that uses them, "quantity_classification", has
// minimum 1, so there is no third case for a missing value.
constexpr EnumItemRow kQuantityClassItems[] = {{"measured", kNextValue}, {"state", kNextValue}};

// Numbered 0 to 33 by position. The variants of a type are not at a fixed distance: "dt_short" is
// 2 and "dt_short_beo" is 7, while "dt_ushort" is 21 and "dt_ushort_beo" is 22. Code cannot get
// from one to the other by adding an offset, and sorting the list would change nearly every value.
constexpr EnumItemRow kTypeSpecItems[] = {
    {"dt_boolean", kNextValue},
    {"dt_byte", kNextValue},
    {"dt_short", kNextValue},
    {"dt_long", kNextValue},
    {"dt_longlong", kNextValue},
    {"ieeefloat4", kNextValue},
    {"ieeefloat8", kNextValue},
    {"dt_short_beo", kNextValue},
    {"dt_long_beo", kNextValue},
    {"dt_longlong_beo", kNextValue},
    {"ieeefloat4_beo", kNextValue},
    {"ieeefloat8_beo", kNextValue},
    {"dt_string", kNextValue},
    {"dt_bytestream", kNextValue},
    {"dt_blob", kNextValue},
    {"dt_boolean_flags_beo", kNextValue},
    {"dt_byte_flags_beo", kNextValue},
    {"dt_string_flags_beo", kNextValue},
    {"dt_bytestr_beo", kNextValue},
    {"dt_sbyte", kNextValue},
    {"dt_sbyte_flags_beo", kNextValue},
    {"dt_ushort", kNextValue},
    {"dt_ushort_beo", kNextValue},
    {"dt_ulong", kNextValue},
    {"dt_ulong_beo", kNextValue},
    {"dt_string_utf8", kNextValue},
    {"dt_string_utf8_flags_beo", kNextValue},
    {"dt_bit_int", kNextValue},
    {"dt_bit_int_beo", kNextValue},
    {"dt_bit_uint", kNextValue},
    {"dt_bit_uint_beo", kNextValue},
    {"dt_bit_ieeefloat", kNextValue},
    {"dt_bit_ieeefloat_beo", kNextValue},
    {"dt_bytestr_leo", kNextValue},
};

// "raw" is 0 and "base64" is 1, for "encoding" of "aozambinaryobject".
constexpr EnumItemRow kEncodingItems[] = {{"raw", kNextValue}, {"base64", kNextValue}};

// "external" is 0 and "internal" is 1; alphabetical order happens to agree with the numbering, but
// the position decides.
constexpr EnumItemRow kLocationItems[] = {{"external", kNextValue}, {"internal", kNextValue}};

// Takes the array by reference so that its length is deduced as N instead of being lost to a
// pointer. For kStorageTypeItems N is 4, and adding an item updates the count without another
// edit.
template <std::int32_t N>
constexpr EnumRow Enum(const char* name, const EnumItemRow (&items)[N]) {
  // The array decays to a pointer here, after N has been captured. Pass a namespace array and not
  // a local one, because the row keeps the address.
  return EnumRow{name, items, N};
}

// Each is made, through the base-model namespace, right before the first attribute that uses it, so
// "seq_rep_enum" exists only where an attribute of the version uses it.
constexpr EnumRow kEnums[] = {
    Enum("ao_storagetype_enum", kStorageTypeItems),
    Enum("datatype", kDataTypeItems),
    Enum("interpolation_enum", kInterpolationItems),
    Enum("seq_rep_enum", kSeqRepItems),
    Enum("quantity_class_enum", kQuantityClassItems),
    Enum("typespec_enum", kTypeSpecItems),
    Enum("aezambinaryobjectencoding", kEncodingItems),
    Enum("aezambinaryobjectlocation", kLocationItems),
};

// Derived from the array, currently 8, so a new enumeration needs no change here. A type 8
// attribute row whose target has no entry in kEnums would not be noticed by the compiler.
constexpr std::int32_t kEnumCount = static_cast<std::int32_t>(sizeof(kEnums) / sizeof(kEnums[0]));

}  // namespace base_model
