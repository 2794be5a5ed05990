/*
 * Writes a model's instances as the text of a STEP physical file. The stream goes to a local
 * writer object, which finds or makes the three header entities, emits the header, numbers the
 * instances of the model's own schema and then writes them entity by entity. Numbering must be
 * complete before the first instance is written, because a reference may point to an instance
 * further down. A running estimate of the line's width, shared by the value writers, decides where
 * line feeds go.
 */
#include "sources/StepWriter.h"

#include <cstring>
#include <exception>
#include <type_traits>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/FileServices.h"
#include "sources/AsciiText.h"
#include "sources/ExpressWriter.h"
#include "sources/StepHeaderTable.h"
#include "sources/StepParameters.h"
#include "sources/StepText.h"
#include "sources/TextFileSink.h"
#include "store/ToAttributeCv.h"
#include "store/ToChaHolderCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

const unsigned short kWrite[] = {'w', 0};
// Used when the model has no schema name of its own.
constexpr Corvane::AsciiWide<11> kDefaultSchema("brevo_tam1");
constexpr Corvane::AsciiWide<12> kFileSchema("FILE_SCHEMA");
// The order counts: FillStepHeader pairs each name by index with one of its output pointers.
const char* const kHeaderEntities[] = {"file_description", "file_name", "file_schema"};
constexpr std::int32_t kHeaderEntityId = 0;
// Significant digits of a real.
constexpr std::int32_t kRealDigits = 14;
// A line feed goes in once a line's estimate passes these.
constexpr std::int32_t kLineLimit = 60;
// Checked with the length of the coming text added, so the feed goes in before a text that would
// overrun. A text is never split.
constexpr std::int32_t kTextLineLimit = 76;

bool IsHeaderEntity(ToEntityCv& entity) { return EqualsAscii(entity.SchemaNameRef(), kHeaderSchemaName); }

// A text that the reader takes back as an enumeration value: letters, digits and "_".
bool IsEnumerationWord(const WideString& text) {
  // An empty word would come out as "..", so an empty text is written as a quoted string instead.
  if (text.IsEmpty()) return false;
  for (std::uint32_t i = 0; i < text.Length(); ++i) {
    const unsigned short c = text[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Positions count from 1. The status of the read is not passed on; the caller gets just the text.
WideString TextValue(ToInstCv& instance, const WideString& attribute, std::int32_t position) {
  WideString value;
  instance.GetTextValuesByName(attribute, &value, position, 1);
  return value;
}

// The new instance of a header entity with the writer's values.
void FillHeaderInstance(ToInstCv& instance, const char* record, const std::string& timeStamp,
                        const WideString& schemaName) {
  // Each row of the table describes one attribute of one record and up to two values. A null first
  // value stands for one known only at run time: the time stamp for "time_stamp", else the schema
  // name. A null second value means that there is none.
  for (const StepHeaderAttributeRow& row : kStepHeaderAttributes) {
    if (std::strcmp(row.record, record) != 0) continue;
    const WideString attribute = WidenAscii(row.attribute);
    for (std::int32_t k = 0; k < 2; ++k) {
      WideString value;
      if (row.writerValues[k] != nullptr) {
        value = WidenAscii(row.writerValues[k]);
      } else if (k == 0) {
        value = std::strcmp(row.attribute, "time_stamp") == 0 ? WidenAscii(timeStamp.c_str()) : schemaName;
      } else {
        continue;
      }
      // Other codes are passed over, so one refused value does not stop the rest. The exception
      // becomes a status code in WriterGuarded; a caller of FillStepHeader outside that guard
      // receives the exception itself.
      if (instance.SetTextValuesByName(attribute, value, k + 1, 1) == cErrOutOfMemory) throw std::bad_alloc();
    }
  }
}

// One object writes one file: NumberInstances appends to written_ and numbers_ without clearing
// them, so Write is to be called once. The model and the stream are borrowed and must outlive the
// object.
class StepFileWriter {
 public:
  StepFileWriter(ToStructureCv& model, std::FILE* file) : model_(model), out_(file) {}

  std::int32_t Write(const WideString& schemaText) {
    // A copy taken before FillStepHeader, which switches the model's schema name while it makes an
    // entity and restores it from this text.
    const WideString schemaName = model_.SchemaNameRef().IsEmpty() ? WideString(kDefaultSchema.CStr())
                                                                    : model_.GetSchemaName();
    const std::string timeStamp = StepTimeStamp();
    out_.Put("ISO-10303-21;\nHEADER;\n");
    ToInstCv* description = nullptr;
    ToInstCv* name = nullptr;
    ToInstCv* schema = nullptr;
    FillStepHeader(model_, WideString(), timeStamp, schemaName, description, name, schema);
    // The two lines put above still reach the file on this return, since the sink's destructor
    // flushes.
    if (description == nullptr || name == nullptr || schema == nullptr) return cErrWriteHeader;

    out_.Put("FILE_DESCRIPTION((");
    PutTextList(*description, "description");
    out_.Put("),");
    PutQuoted(TextValue(*description, WidenAscii("implementation_level"), 1));
    out_.Put(");\nFILE_NAME(");
    PutQuoted(TextValue(*name, WidenAscii("name"), 1));
    out_.Put(",");
    // The record carries the time of this run, even if the "file_name" instance came from an
    // earlier read and holds another time stamp.
    PutQuoted(WidenAscii(timeStamp.c_str()));
    out_.Put(",\n(");
    PutTextList(*name, "author");
    out_.Put("),(");
    PutTextList(*name, "organization");
    out_.Put("),");
    for (const char* attribute : {"preprocessor_version", "originating_system", "authorisation"}) {
      PutQuoted(TextValue(*name, WidenAscii(attribute), 1));
      out_.Put(std::strcmp(attribute, "authorisation") == 0 ? ");\n" : ",");
    }
    out_.Put("FILE_SCHEMA((");
    // The replacing text goes into this record alone; the model and its "file_schema" instance
    // keep their own.
    PutQuoted(schemaText.IsEmpty() ? schemaName : schemaText);
    out_.Put("));\nENDSEC;\nDATA;\n");

    // Must follow FillStepHeader, which can add entities to the model and set its schema name,
    // both of which the selection depends on.
    NumberInstances();
    for (ToEntityCv* entity : written_) WriteEntity(*entity);
    out_.Put("ENDSEC;\nEND-ISO-10303-21;");
    out_.Flush();
    return cErrOk;
  }

 private:
  // The quotes go on here, while AppendStepString doubles those inside: it's becomes 'it''s'.
  void PutQuoted(const WideString& text) {
    scratch_.assign(1, '\'');
    AppendStepString(scratch_, text);
    scratch_ += '\'';
    out_.Put(scratch_);
  }

  // The caller writes the parentheses, so an attribute without values leaves an empty list "()".
  void PutTextList(ToInstCv& instance, const char* attribute) {
    const WideString name = WidenAscii(attribute);
    const std::int32_t count = instance.GetValueCountByName(name);
    for (std::int32_t k = 1; k <= count; ++k) {
      if (k > 1) out_.Put(",");
      PutQuoted(TextValue(instance, name, k));
    }
  }

  // The entities of the model's own schema, and the number of each of their instances: the instances
  // of the entities before it, plus its position.
  void NumberInstances() {
    const std::int32_t count = model_.CountEntities();
    std::int32_t last = count;
    // Header entities that a read made sit at the end, FILE_SCHEMA last.
    const bool headerAtEnd = count > 0 && model_.EntityAt(count)->GetName().CompareNoCase(kFileSchema.CStr()) == 0;
    // The first pass only selects and counts, so that the map can reserve its room once before the
    // second pass fills it.
    std::size_t instances = 0;
    for (std::int32_t p = 1; p <= count; ++p) {
      ToEntityCv* entity = model_.EntityAt(p);
      // With 10 entities only positions 8 to 10 are tested here. The header records have their own
      // section and must not appear again among the data.
      if (headerAtEnd && p > last - 3 && IsHeaderEntity(*entity)) continue;
      const WideString& schema = entity->SchemaNameRef();
      // An entity without a schema name counts as the model's own.
      if (!schema.IsEmpty() && schema.Compare(model_.SchemaNameRef()) != 0) continue;
      written_.push_back(entity);
      instances += static_cast<std::size_t>(entity->CountInstances(3));
    }
    numbers_.reserve(instances);
    std::int64_t offset = 0;
    for (ToEntityCv* entity : written_) {
      const std::int32_t n = entity->CountInstances(3);
      // Two entities with 3 and 2 instances get the numbers 1 to 3 and 4 to 5. WriteEntity walks
      // the same lists in the same order, so the numbers rise through the file.
      for (std::int32_t k = 1; k <= n; ++k) numbers_.emplace(entity->GetInstance(k), offset + k);
      offset += n;
    }
  }

  void LineFeed() {
    out_.Put('\n');
    estimate_ = 0;
  }

  void WriteEntity(ToEntityCv& entity) {
    const LocalString upper(ToStructureCv::ToUpperAscii(entity.StoredName()));
    const std::int32_t count = entity.CountInstances(3);
    const std::int32_t attributes = entity.CountAttributes();
    for (std::int32_t k = 1; k <= count; ++k) {
      ToInstCv* instance = entity.GetInstance(k);
      out_.Put('#');
      // NumberInstances entered each of these instances. For one that is absent this lookup would
      // add the number 0, which WriteValue treats as having no number.
      out_.PutInteger(numbers_[instance]);
      out_.Put('=');
      out_.Put(upper.CStr(), upper.Length());
      out_.Put('(');
      // A fixed allowance covers the signs and the number before the parameters, whatever its
      // digits: a name of 10 letters starts the estimate at 17.
      estimate_ = static_cast<std::int32_t>(upper.Length()) + 7;
      bool first = true;
      for (std::int32_t a = 1; a <= attributes; ++a) {
        ToAttributeCv* attribute = entity.AttributeAt(a);
        // Attributes can be skipped here and below, so the comma depends on the flag "first" and
        // not on the position; otherwise a skipped first attribute would leave a leading comma.
        if (!HasStepParameter(*attribute)) continue;
        ToChaHolderCv* holder = instance->GetChannel(a);
        if (holder == nullptr) continue;
        if (!first) {
          out_.Put(',');
          if (estimate_ > kLineLimit) LineFeed();
        }
        first = false;
        WriteAttribute(*instance, a, *attribute, *holder);
      }
      out_.Put(");\n");
    }
  }

  void WriteAttribute(ToInstCv& instance, std::int32_t number, ToAttributeCv& attribute, ToChaHolderCv& holder) {
    // Without values the holder is not asked for its type. A sequence attribute then gives "()"
    // and a single one "$".
    const std::int32_t count = instance.GetValueCount(number);
    const std::int32_t dataType = count > 0 ? holder.GetDataType() : dtNone;
    if (attribute.SequenceFlag() == 1) {
      out_.Put('(');
      for (std::int32_t p = 1; p <= count; ++p) {
        if (p > 1) {
          out_.Put(',');
          if (estimate_ > kLineLimit) LineFeed();
        }
        WriteValue(attribute, holder, dataType, p);
      }
      out_.Put(')');
    } else if (count == 0) {
      PutNone();
    } else {
      WriteValue(attribute, holder, dataType, 1);
    }
    // The positions of removed attributes that followed this one.
    for (std::int32_t r = attribute.GetPropertyWord(ToAttributeCv::kRemovedPositions); r > 0; --r) out_.Put(",$");
  }

  void PutNone() {
    out_.Put('$');
    estimate_ += 2;
  }

  // False both when the holder has no channel of type T and when the position cannot be read; the
  // callers write "$" for either.
  template <typename T>
  bool Get(ToChaHolderCv& holder, std::int32_t position, T& value) {
    ToChaAbsCv<T>* channel = holder.GetTypedChannel<T>();
    return channel != nullptr && channel->GetValue(position, value) == cErrOk;
  }

  template <typename T>
  void PutInteger(ToChaHolderCv& holder, std::int32_t position, std::int32_t estimate) {
    T v = 0;
    if (!Get(holder, position, v)) return PutNone();
    // The unsigned route keeps large 64-bit values: 18446744073709551615 would come out as -1
    // through the signed one. It also writes a byte as a number, not as a character.
    if (std::is_signed<T>::value) {
      out_.PutInteger(static_cast<std::int64_t>(v));
    } else {
      out_.PutUnsigned(static_cast<std::uint64_t>(v));
    }
    estimate_ += estimate;
  }

  void PutReal(double value) {
    if (StepRealText(value, kRealDigits, real_) == 0) {
      // No real text carries an infinity or a NaN.
      PutNone();
      return;
    }
    out_.Put(real_);
    estimate_ += static_cast<std::int32_t>(real_.size()) + 1;
  }

  // An unset position inside a list is written "$", as the reader leaves one.
  void WriteValue(ToAttributeCv& attribute, ToChaHolderCv& holder, std::int32_t dataType, std::int32_t position) {
    // Each case puts exactly one parameter, a "$" if there is no value, so the commas put by the
    // callers keep matching the positions.
    switch (dataType) {
      case dtNone:
        PutNone();
        return;
      case dtByte:
        return PutInteger<std::uint8_t>(holder, position, 3);
      case dtI16: {
        if (attribute.GetPropertyWord(ToAttributeCv::kLogical) == 0) return PutInteger<std::int16_t>(holder, position, 4);
        std::int16_t v = 0;
        if (!Get(holder, position, v)) return PutNone();
        // 0 is false, 1 is true, and any other value, such as 2 or -1, is unknown.
        out_.Put(v == 0 ? ".F." : v == 1 ? ".T." : ".U.");
        estimate_ += 4;
        return;
      }
      case dtI32:
        return PutInteger<std::int32_t>(holder, position, 3);
      case dtI64:
        return PutInteger<std::int64_t>(holder, position, 8);
      case dtU64:
        return PutInteger<std::uint64_t>(holder, position, 8);
      case dtR32: {
        // The text of R64, so that the value reads back as the same float.
        float v = 0;
        if (!Get(holder, position, v)) return PutNone();
        // Widened, 0.1f is written as 0.10000000149012, which rounds to the same float again; 14
        // digits are more than a float needs.
        return PutReal(static_cast<double>(v));
      }
      case dtR64: {
        double v = 0;
        if (!Get(holder, position, v)) return PutNone();
        return PutReal(v);
      }
      case dtTime: {
        Corvane::ToTimeCv v;
        // A value equal to the model's time marker stands for an unset one, as the text marker
        // does below.
        if (!Get(holder, position, v) || v == *model_.GetTimeMarker()) return PutNone();
        out_.Put('\'');
        out_.Put(StepTimeText(v));
        out_.Put('\'');
        estimate_ += 17;
        return;
      }
      case dtText: {
        WideString v;
        if (!Get(holder, position, v) || v.Compare(*model_.GetTextMarker()) == 0) return PutNone();
        const std::int32_t length = static_cast<std::int32_t>(v.Length());
        // With an estimate of 50 a text of 30 characters gives 80, above 76, and moves to a new
        // line. Doubled quotes and escapes are not counted.
        if (length + estimate_ > kTextLineLimit) LineFeed();
        const bool enumeration = attribute.GetPropertyWord(ToAttributeCv::kDefType) == 1;
        if (enumeration && IsEnumerationWord(v)) {
          out_.Put('.');
          // The word "open" becomes .OPEN. here, while "on hold" fails the test for its space and
          // keeps its case between quotes.
          out_.PutAnsi(ToStructureCv::ToUpperAscii(v));
          out_.Put('.');
        } else {
          // An enumeration text that no enumeration value can carry is written as a string.
          PutQuoted(v);
        }
        estimate_ += length + 3;
        return;
      }
      case dtReference: {
        ToInstCv* target = nullptr;
        if (!Get(holder, position, target) || target == nullptr) return PutNone();
        const auto found = numbers_.find(target);
        // A target outside the written entities has no number of its own in this file.
        if (found == numbers_.end() || found->second == 0) return PutNone();
        out_.Put('#');
        out_.PutInteger(found->second);
        estimate_ += 5;
        return;
      }
      default:
        out_.Put('X');
        estimate_ += 2;
        return;
    }
  }

  ToStructureCv& model_;
  TextFileSink out_;
  std::vector<ToEntityCv*> written_;
  // Gives an instance its own number and resolves the references to it.
  std::unordered_map<const ToInstCv*, std::int64_t> numbers_;
  // A rough width that leaves out some signs, such as the commas. It steers line feeds only, so a
  // wrong estimate changes the layout and not the values.
  std::int32_t estimate_ = 0;
  std::string scratch_;
  std::string real_;
};

}  // namespace

void FillStepHeader(ToStructureCv& model, const WideString& /*path*/, const std::string& timeStamp,
                    const WideString& schemaName, ToInstCv*& description, ToInstCv*& name, ToInstCv*& schema) {
  // Cleared first, so that each early return below leaves null for what was not reached.
  description = name = schema = nullptr;
  ToInstCv** outs[] = {&description, &name, &schema};
  for (std::size_t h = 0; h < 3; ++h) {
    const char* record = kHeaderEntities[h];
    ToEntityCv* entity = model.FindEntityByStoredName(WidenAscii(record));
    if (entity == nullptr) {
      // The entity is made under the header schema's name. The model's name is put back before the
      // null test, so a failed creation does not leave the model under the header's name.
      model.SetSchemaName(WidenAscii(kHeaderSchemaName));
      entity = model.CreateEntity(WidenAscii(record), kHeaderEntityId);
      model.SetSchemaName(schemaName);
      if (entity == nullptr) return;
      // Only a newly made entity gets attributes from the table; one that was found keeps those it
      // has.
      for (const StepHeaderAttributeRow& row : kStepHeaderAttributes) {
        if (std::strcmp(row.record, record) != 0) continue;
        if (entity->AddTypedAttribute(WidenAscii(row.attribute), dtText, row.writerSequenceFlag, row.minimum,
                                      row.maximum) != cErrOk) {
          return;
        }
      }
    }
    const std::int32_t count = entity->CountInstances(3);
    ToInstCv* instance = nullptr;
    if (count > 0) {
      instance = entity->GetInstance(count);
    } else {
      std::int32_t status = cErrOk;
      instance = entity->CreateInstance(status);
      // Only a new instance is filled, so values that a read or a user put into an existing one
      // are written unchanged.
      if (instance != nullptr) FillHeaderInstance(*instance, record, timeStamp, schemaName);
    }
    if (instance == nullptr) return;
    *outs[h] = instance;
  }
}

std::int32_t WriteStepPhysicalFile(ToStructureCv& model, std::FILE* file, const WideString& /*path*/,
                                   std::int32_t /*flag*/, const WideString& schemaText) {
  return WriterGuarded([&] {
    // The writer lives inside the guarded call: if an exception ends the writing, its sink still
    // flushes the gathered text before the code is answered.
    StepFileWriter writer(model, file);
    return writer.Write(schemaText);
  });
}

std::int32_t WriteStepFile(ToStructureCv& model, const WideString& path, std::int32_t flag,
                           const WideString& schemaText) {
  // The handle closes when this function returns, after the writer below has flushed and gone.
  platform::UniqueFile file(platform::OpenFileW(path.CStr(), kWrite));
  if (file == nullptr) return cErrOpenFailed;
  return WriteStepPhysicalFile(model, file.get(), path, flag, schemaText);
}
