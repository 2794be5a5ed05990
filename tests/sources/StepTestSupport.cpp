/*
 * Prints the instances of a model as text, one line each, so that tests can compare whole models
 * as strings. PrintInstances walks entities, instances and attributes by position from 1 and hands
 * each value to Value, which chooses the C++ type by the channel type and reads through Get.
 * References print as entity name and position, so two models built separately give the same text
 * when their contents agree.
 */
#include "sources/StepTestSupport.h"

#include <cstdio>
#include <sstream>

#include "sources/ReaderTestSupport.h"
#include "store/ModelTestSupport.h"
#include "store/ToAttributeCv.h"
#include "store/ToChaHolderCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"

namespace step_test {

namespace {

std::string Text(const WideString& text) {
  std::string out = "\"";
  for (std::uint32_t i = 0; i < text.Length(); ++i) {
    const unsigned short c = text[i];
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[12];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
      out += escaped;
    }
  }
  return out + "\"";
}

// False when there is no channel of this type, the position is unset or the reading fails; Value
// then prints "-".
template <typename T>
bool Get(ToChaHolderCv& holder, std::int32_t position, T& value) {
  ToChaAbsCv<T>* channel = holder.GetTypedChannel<T>();
  return channel != nullptr && channel->IsValid(position) && channel->GetValue(position, value) == cErrOk;
}

std::string Value(ToChaHolderCv& holder, std::int32_t position, bool enumeration) {
  char number[64];
  switch (holder.GetChannelType()) {
    case dtByte: {
      std::uint8_t v;
      if (!Get(holder, position, v)) break;
      return std::to_string(v);
    }
    case dtI16: {
      std::int16_t v;
      if (!Get(holder, position, v)) break;
      return std::to_string(v);
    }
    case dtI32: {
      std::int32_t v;
      if (!Get(holder, position, v)) break;
      return std::to_string(v);
    }
    case dtI64: {
      std::int64_t v;
      if (!Get(holder, position, v)) break;
      return std::to_string(v);
    }
    case dtU64: {
      std::uint64_t v;
      if (!Get(holder, position, v)) break;
      return std::to_string(v) + "u";
    }
    case dtR32: {
      float v;
      if (!Get(holder, position, v)) break;
      // Nine significant digits tell any two floats apart, as 17 do for doubles. The f keeps an
      // R32 from looking like an R64.
      std::snprintf(number, sizeof number, "%.9gf", static_cast<double>(v));
      return number;
    }
    case dtR64: {
      double v;
      if (!Get(holder, position, v)) break;
      std::snprintf(number, sizeof number, "%.17g", v);
      return number;
    }
    case dtTime: {
      Corvane::ToTimeCv v;
      if (!Get(holder, position, v)) break;
      // 23 digits and the closing zero.
      char text[24];
      v.ToText(23, text);
      return std::string("t") + text;
    }
    case dtText: {
      WideString v;
      if (!Get(holder, position, v)) break;
      // Without this, "green" set by a test and "GREEN" read from a file would differ.
      return Text(enumeration ? ToStructureCv::ToUpperAscii(v) : v);
    }
    case dtReference: {
      ToInstCv* v = nullptr;
      if (!Get(holder, position, v)) break;
      // A position that is set but holds no instance differs from an unset one.
      if (v == nullptr) return "null";
      return model_test::Ascii(v->GetEntity()->StoredName()) + "#" +
             std::to_string(v->GetEntity()->FindInstanceIndex(v));
    }
    default:
      return "?";
  }
  return "-";
}

}  // namespace

std::string PrintInstances(ToStructureCv& model, bool lengths, const std::string& skip) {
  std::ostringstream out;
  // The blanks at both ends make the search match whole names: skipping "x" leaves "next" in.
  const std::string skipped = " " + skip + " ";
  for (std::int32_t p = 1; p <= model.CountEntities(); ++p) {
    ToEntityCv* entity = model.EntityAt(p);
    const std::int32_t count = entity->CountInstances(3);
    for (std::int32_t k = 1; k <= count; ++k) {
      ToInstCv* instance = entity->GetInstance(k);
      out << model_test::Ascii(entity->StoredName()) << " #" << k << ":";
      for (std::int32_t a = 1; a <= entity->CountAttributes(); ++a) {
        ToAttributeCv* attribute = entity->AttributeAt(a);
        const std::string name = model_test::Ascii(attribute->StoredName());
        if (skipped.find(" " + name + " ") != std::string::npos) continue;
        ToChaHolderCv* holder = instance->GetChannel(a);
        // Without a channel the attribute is left out altogether, not shown as "-".
        if (holder == nullptr || !holder->HasChannel()) continue;
        out << " " << name << "=";
        const bool enumeration = attribute->GetEnum() != nullptr;
        if (attribute->SequenceFlag() == 0) {
          out << Value(*holder, 1, enumeration);
          continue;
        }
        // The channel length can take in unset positions at the end; the value count leaves the
        // size of the channel out of a comparison.
        const std::int32_t last = lengths ? holder->GetLength() : instance->GetValueCount(a);
        out << "[";
        for (std::int32_t position = 1; position <= last; ++position) {
          out << (position > 1 ? "," : "") << Value(*holder, position, enumeration);
        }
        out << "]";
        if (lengths) out << "/" << holder->GetLength();
      }
      out << "\n";
    }
  }
  return out.str();
}

}  // namespace step_test
