/*
 * Turns a model into EXPRESS schema text and builds the time stamp for the schema's opening
 * remark. The file is opened first; then one ExpressSchemaWriter puts out the schema line, the
 * enumerations and the entities, in that order. The text of each attribute is built as a string
 * together with a code saying which defined type it needs. These codes are collected per entity
 * and acted on only after its END_ENTITY, while state kept for the whole file stops a type from
 * being declared twice.
 */
#include "sources/ExpressWriter.h"

#include <cstdio>
#include <exception>
#include <new>
#include <set>
#include <vector>

#include "platform/FileServices.h"
#include "platform/TimeServices.h"
#include "sources/AsciiText.h"
#include "sources/StepHeaderTable.h"
#include "sources/TextFileSink.h"
#include "store/IEnumCv.h"
#include "store/NameOrder.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

const unsigned short kWrite[] = {'w', 0};
constexpr Corvane::AsciiWide<11> kDefaultSchema("brevo_tam1");

// By AGGRTYPE 0 to 3.
const char* const kAggregateWords[] = {"SET [", "LIST [", "BAG [", "ARRAY ["};
// By supertype constraint 1 to 3.
const char* const kConstraintWords[] = {"ONEOF(", "AND(", "ANDOR("};

const char kDateDeclaration[] = "\nTYPE t_date = STRING;\nEND_TYPE;\n";
const char kUnknownDeclaration[] =
    "\nTYPE t_unknown = SELECT (\n  t_short,\n  t_long,\n  t_float,\n  t_double,\n  t_string,\n"
    "  t_boolean );\nEND_TYPE;\n";

// Entity, attribute and type-table names all pass through here before they are written, so that a
// mention and its declaration are spelled alike. Enumeration names do not; they are written as
// stored in both places.
WideString Lower(const WideString& name) { return ToStructureCv::ToLowerAscii(name); }

void AppendAscii(WideString& text, const char* ascii) {
  // The step through unsigned char keeps a byte above 127 from being sign-extended into a wrong
  // 16-bit unit.
  for (; *ascii != 0; ++ascii) text += static_cast<unsigned short>(static_cast<unsigned char>(*ascii));
}

void AppendNumber(WideString& text, std::int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign, so 24 leave room for the
  // terminator.
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  AppendAscii(text, digits);
}

// "sel_", the attribute number, "_" and the entity's stored name.
WideString AttributeSelectName(ToEntityCv& entity, std::int32_t number) {
  // Attribute 3 of entity Part gives "sel_3_part". The attribute line and the later declaration
  // both call this, which keeps the two names equal.
  WideString name;
  AppendAscii(name, "sel_");
  AppendNumber(name, number);
  name += '_';
  name += entity.StoredName();
  return Lower(name);
}

// The type word of the attribute, with the code it needs.
void AppendType(ToStructureCv& model, ToEntityCv& entity, std::int32_t number, ToAttributeCv& attribute,
                WideString& text, std::int32_t& code) {
  // The order of the tests matters: the logical flag and the enumeration win over the data type,
  // which would otherwise choose the word.
  const std::int32_t logical = attribute.GetPropertyWord(ToAttributeCv::kLogical);
  if (logical != 0) {
    if (logical == 1) AppendAscii(text, "BOOLEAN");
    if (logical == 2) AppendAscii(text, "LOGICAL");
    return;
  }
  // No code is set here because Write puts the model's enumerations out ahead of the entities.
  if (Corvane::IEnumCv* enumeration = attribute.GetEnum()) {
    text += enumeration->GetName();
    return;
  }
  const std::int32_t entry = attribute.GetPropertyWord(ToAttributeCv::kTypeEntry);
  const std::int32_t dataType = attribute.DataType();
  // A plain value with a type entry is written under the type's name. The negative code, -5 for
  // entry 5, tells WriteDeclaration to note the name but write no SELECT.
  if (entry != 0 && dataType != dtReference) {
    text += Lower(model.GetTypeWord(entry, 1));
    code = -entry;
    return;
  }
  switch (dataType) {
    case dtR32:
    case dtR64:
      AppendAscii(text, "REAL");
      return;
    case dtByte:
    case dtI16:
    case dtI32:
    case dtI64:
    case dtU64:
      AppendAscii(text, "INTEGER");
      return;
    case dtText:
      AppendAscii(text, "STRING");
      return;
    case dtTime:
      AppendAscii(text, "t_date");
      code = kExpressDateType;
      return;
    case dtNone:
      AppendAscii(text, "t_unknown");
      code = kExpressUnknownType;
      return;
    case dtReference:
      break;
    default:
      return;
  }
  // One target is written as the entity's name, even when there is a type entry, and needs no
  // declaration. Several need a SELECT: it bears the type entry's name if there is one, otherwise
  // the name made from attribute number and entity.
  const std::int32_t targets = attribute.CountTargets();
  if (targets == 0) {
    AppendAscii(text, "???");
  } else if (targets == 1) {
    text += Lower(attribute.TargetAt(1)->StoredName());
  } else if (entry != 0) {
    text += Lower(model.GetTypeWord(entry, 1));
    code = entry;
  } else {
    text += AttributeSelectName(entity, number);
    code = kExpressAttributeSelect;
  }
  // FOR names the partner attribute in the one target entity, so it is left out when there are
  // several targets or no partner name.
  if (attribute.GetPropertyWord(ToAttributeCv::kInverse) == 1 && targets == 1) {
    const WideString partner = attribute.GetInverseName();
    if (!partner.IsEmpty()) {
      AppendAscii(text, " FOR ");
      text += Lower(partner);
    }
  }
}

// Serves a single file: the flags and the name set are never reset. It keeps a reference to the
// model and a sink on the caller's open file, so both must outlive it.
class ExpressSchemaWriter {
 public:
  ExpressSchemaWriter(ToStructureCv& model, std::FILE* file) : model_(model), out_(file) {}

  void Write() {
    const WideString schemaName = model_.GetSchemaName().IsEmpty() ? WideString(kDefaultSchema.CStr())
                                                                    : model_.GetSchemaName();
    out_.Put("SCHEMA ");
    out_.PutAnsi(schemaName);
    out_.Put(";\n  (* ");
    out_.Put(StepTimeStamp());
    out_.Put(" *)\n\n");
    const std::int32_t enumCount = model_.GetEnumCount();
    // Enumerations count from 0, entities from 1.
    for (std::int32_t i = 0; i < enumCount; ++i) WriteEnumeration(*model_.GetEnum(i));
    const std::int32_t entityCount = model_.CountEntities();
    for (std::int32_t p = 1; p <= entityCount; ++p) {
      ToEntityCv* entity = model_.EntityAt(p);
      // Entities of the header schema hold the header records of a STEP file, which the reader
      // creates under that schema name; they are no part of the model's own schema.
      if (!EqualsAscii(entity->SchemaNameRef(), kHeaderSchemaName)) WriteEntity(*entity);
    }
    out_.Put("\nEND_SCHEMA;\n");
  }

  bool Flush() { return out_.Flush(); }

 private:
  void WriteEnumeration(Corvane::IEnumCv& enumeration) {
    out_.Put("TYPE ");
    out_.PutAnsi(enumeration.GetName());
    out_.Put(" = ENUMERATION OF (\n");
    const std::int32_t items = enumeration.GetItemCount();
    for (std::int32_t k = 0; k < items; ++k) {
      out_.Put("    ");
      out_.PutAnsi(enumeration.GetItemNameAt(k));
      // The separator goes before the remark: items red = 0 and blue = 5 give "red, (* 0 *)" and
      // "blue); (* 5 *)".
      out_.Put(k + 1 < items ? "," : ");");
      out_.Put(" (* ");
      out_.PutInteger(enumeration.GetItemValueAt(k));
      out_.Put(" *)\n");
    }
    out_.Put("END_TYPE;\n\n");
  }

  void WriteEntity(ToEntityCv& entity) {
    out_.Put("\nENTITY ");
    out_.PutAnsi(Lower(entity.StoredName()));
    const std::int32_t subCount = entity.CountSubEntities();
    if (subCount > 0) {
      out_.Put("\n");
      if (entity.IsAbstract()) out_.Put(" ABSTRACT");
      out_.Put(" SUPERTYPE OF (");
      const std::int32_t constraint = entity.GetSupertypeConstraint();
      // A constraint word opens a second parenthesis, which is why the list then ends in ") )".
      // Constraint 1 with a and b gives "SUPERTYPE OF (ONEOF( a, b) )", apart from line breaks.
      const bool word = constraint >= 1 && constraint <= 3;
      if (word) out_.Put(kConstraintWords[constraint - 1]);
      for (std::int32_t k = 1; k <= subCount; ++k) {
        out_.Put("\n   ");
        out_.PutAnsi(Lower(entity.SubEntityAt(k)->StoredName()));
        if (k < subCount) out_.Put(",");
      }
      out_.Put(word ? ") )" : ")");
    }
    const std::int32_t superCount = entity.GetSuperEntityCount();
    if (superCount > 0) {
      out_.Put("\n SUBTYPE OF (");
      for (std::int32_t k = 1; k <= superCount; ++k) {
        out_.PutAnsi(Lower(entity.GetSuperEntity(k)->StoredName()));
        out_.Put(k < superCount ? ",\n    " : ")");
      }
    }
    out_.Put(";\n");

    const std::int32_t attributeCount = entity.CountAttributes();
    // Refilled for each entity, so that attributes skipped below keep the code for no type and
    // cause no declaration. The size must be set before the loop, as the codes are stored through
    // a bare pointer.
    codes_.assign(static_cast<std::size_t>(attributeCount), kExpressNoType);
    bool inverseHead = false;
    // Two passes, because EXPRESS wants the INVERSE clause after the explicit attributes. Its
    // heading appears once, and only if an inverse attribute is really written.
    for (int inverse = 0; inverse <= 1; ++inverse) {
      for (std::int32_t a = 1; a <= attributeCount; ++a) {
        ToAttributeCv* attribute = entity.AttributeAt(a);
        // Copies from super-entities are left out; SUBTYPE OF already brings them in.
        if (attribute->GetPropertyWord(ToAttributeCv::kInherited) == 1) continue;
        if ((attribute->GetPropertyWord(ToAttributeCv::kInverse) == 1) != (inverse == 1)) continue;
        if (inverse == 1 && !inverseHead) {
          out_.Put(" INVERSE\n");
          inverseHead = true;
        }
        out_.PutAnsi(WriteExpressAttributeType(model_, entity, a, codes_.data()));
        out_.Put(";\n");
      }
    }
    out_.Put("END_ENTITY;\n");

    // A TYPE cannot stand inside an ENTITY, so the declarations wait until the entity is closed.
    for (std::int32_t a = 1; a <= attributeCount; ++a) WriteDeclaration(entity, a, codes_[a - 1]);
  }

  void WriteDeclaration(ToEntityCv& entity, std::int32_t number, std::int32_t code) {
    switch (code) {
      case kExpressNoType:
        return;
      case kExpressDateType:
        if (!dateDeclared_) out_.Put(kDateDeclaration);
        dateDeclared_ = true;
        return;
      case kExpressUnknownType:
        if (!unknownDeclared_) out_.Put(kUnknownDeclaration);
        unknownDeclared_ = true;
        return;
      default:
        break;
    }
    WideString name = code == kExpressAttributeSelect ? AttributeSelectName(entity, number)
                                                      : Lower(model_.GetTypeWord(code < 0 ? -code : code, 1));
    // The insertion must come first in this test: it records names with a negative code too. After
    // code -5 has noted a name, a later code 5 finds it taken and writes nothing. For a shared
    // type entry the first attribute's targets therefore make up the SELECT.
    if (!declared_.insert(name).second || code < 0) return;
    out_.Put("\nTYPE ");
    out_.PutAnsi(name);
    out_.Put(" = SELECT (");
    ToAttributeCv* attribute = entity.AttributeAt(number);
    const std::int32_t targets = attribute->CountTargets();
    // Codes that get this far were set only for more than one target, so the last round always
    // closes the list.
    for (std::int32_t k = 1; k <= targets; ++k) {
      out_.Put("\n  ");
      out_.PutAnsi(Lower(attribute->TargetAt(k)->StoredName()));
      out_.Put(k < targets ? "," : " );");
    }
    out_.Put("\nEND_TYPE;\n");
  }

  ToStructureCv& model_;
  TextFileSink out_;
  std::vector<std::int32_t> codes_;
  bool dateDeclared_ = false;
  bool unknownDeclared_ = false;
  // Declared and named select and type names of this file; it grows with the schema.
  std::set<WideString, OrdinalNameLess> declared_;
};

}  // namespace

WideString WriteExpressAttributeType(ToStructureCv& model, ToEntityCv& entity, std::int32_t number,
                                     std::int32_t* codes) {
  // The number is used unchecked and must be from 1 to the entity's attribute count, with room for
  // as many codes.
  ToAttributeCv& attribute = *entity.AttributeAt(number);
  WideString text;
  AppendAscii(text, "  ");
  text += Lower(attribute.StoredName());
  AppendAscii(text, " : ");
  if (attribute.GetPropertyWord(ToAttributeCv::kOptional) != 0) AppendAscii(text, "OPTIONAL ");
  if (attribute.SequenceFlag() != 0) {
    const std::int32_t aggregate = attribute.GetPropertyWord(ToAttributeCv::kAggrType);
    if (aggregate >= 0 && aggregate <= 3) AppendAscii(text, kAggregateWords[aggregate]);
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    // A maximum of 0 or less means no upper bound. An optional attribute points with aggregate 1,
    // bounds 0 and 0 and a 32-bit integer type becomes "points : OPTIONAL LIST [0:?] OF INTEGER".
    attribute.GetBounds(minimum, maximum);
    AppendNumber(text, minimum > 0 ? minimum : 0);
    text += ':';
    if (maximum > 0) {
      AppendNumber(text, maximum);
    } else {
      text += '?';
    }
    AppendAscii(text, "] OF ");
  }
  std::int32_t code = kExpressNoType;
  AppendType(model, entity, number, attribute, text, code);
  codes[number - 1] = code;
  return text;
}

std::int32_t WriteExpressSchema(ToStructureCv& model, const WideString& path, std::int32_t /*flag*/) {
  platform::UniqueFile file(platform::OpenFileW(path.CStr(), kWrite));
  if (file == nullptr) return cErrOpenFailed;
  return WriterGuarded([&] {
    // The writer lives inside the guarded block, so its sink is gone before the file handle is
    // released at return.
    ExpressSchemaWriter writer(model, file.get());
    writer.Write();
    writer.Flush();
    return static_cast<std::int32_t>(cErrOk);
  });
}

std::string StepTimeStampOf(const std::tm& local) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The substitute has three characters like the real names, so the cuts below still fall in the
  // right places.
  const char* day = local.tm_wday >= 0 && local.tm_wday < 7 ? kDays[local.tm_wday] : "???";
  const char* month = local.tm_mon >= 0 && local.tm_mon < 12 ? kMonths[local.tm_mon] : "???";
  // The runtime's time text: "Www Mmm dd hh:mm:ss yyyy", the day padded with a blank.
  char text[64];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %4d", day, month, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec, local.tm_year + 1900);
  std::string stamp;
  // Cuts by fixed position: weekday at 0, month at 4, day at 8, time at 11, year at 20. A
  // one-digit day keeps its blank, as in "Sat,  5. Dec 2026 / 11:58:58".
  stamp.append(text, 3).append(", ");
  stamp.append(text + 8, 2).append(". ");
  stamp.append(text + 4, 3).append(" ");
  stamp.append(text + 20, 4).append(" / ");
  stamp.append(text + 11, 8);
  return stamp;
}

std::string StepTimeStamp() {
  // Zeroed so that every field has a defined value before the conversion fills it.
  std::tm local = {};
  platform::LocalTime64(static_cast<std::int64_t>(std::time(nullptr)), &local);
  return StepTimeStampOf(local);
}
