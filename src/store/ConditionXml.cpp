/*
 * Renders filter conditions as nested XML elements and, separately, resolves a dotted attribute
 * path to a data type. QueryConditionsToXml walks the filter's items and lets QueryConditionToXml
 * build the element for each operand. Paths, values and wildcard characters pass through
 * AppendEscaped before WriteXmlElement, which inserts what it gets unchanged, so escaping has to
 * come first. GetPathDataType shares nothing with the rendering and works on the entity and
 * attribute interfaces.
 */
#include "store/ConditionXml.h"

#include <cinttypes>
#include <cstring>
#include <set>
#include <vector>

#include "platform/NumberServices.h"
#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"
#include "values/ToValueCv.h"

namespace {

// The operator texts, already escaped for an attribute value; operators without a row give "".
struct OperatorText {
  std::int32_t code;
  const char* text;
};
// These go into the name attribute as they stand; a second escaping would turn &lt; into &amp;lt;.
// Codes 6 to 9 and 15 have no row.
constexpr OperatorText kOperatorTexts[] = {
    {0, "=="}, {1, "&lt;&gt;"}, {2, "&lt;"}, {3, "&lt;="}, {4, "&gt;"}, {5, "&gt;="}, {10, "="}, {11, "!="},
};

const char* TextOfOperator(std::int32_t code) {
  for (const OperatorText& row : kOperatorTexts)
    if (row.code == code) return row.text;
  return "";
}

// Appends the text with '&' and '<' written as entities, and in an attribute value also '"', so that
// names and values of any content stay well-formed; nothing else is replaced.
void AppendEscaped(WideString& out, const WideString& text, bool attributeValue) {
  static const unsigned short kAmp[] = {'&', 'a', 'm', 'p', ';', 0};
  static const unsigned short kLt[] = {'&', 'l', 't', ';', 0};
  static const unsigned short kQuot[] = {'&', 'q', 'u', 'o', 't', ';', 0};
  const unsigned short* p = text.CStr();
  const unsigned short* end = text.End();
  // Start of the stretch not yet copied. For a&b the loop appends a, then the entity, and moves
  // run to b, which the append after the loop writes.
  const unsigned short* run = p;
  for (; p != end; ++p) {
    const unsigned short* entity = *p == '&' ? kAmp : *p == '<' ? kLt : attributeValue && *p == '"' ? kQuot : nullptr;
    if (entity == nullptr) continue;
    out.Append(run, static_cast<std::uint32_t>(p - run));
    out.Append(entity);
    run = p + 1;
  }
  // Copies what follows the last replaced character, or the whole text when nothing was replaced.
  out.Append(run, static_cast<std::uint32_t>(end - run));
}

// The text of a value's first element: integers and floats as the formatted print gives them, a time
// as its 23-digit text, a text as it is; references, blobs and empty values give "".
WideString FirstElementText(const ToValueCv& value) {
  // Has to precede the switch, whose cases read the first element without a further check.
  if (value.GetCount() < 1 || value.GetData() == nullptr) return WideString();
  char buffer[64] = {};
  const void* data = value.GetData();
  switch (value.GetType()) {
    case dtByte:
      // The element is read as unsigned, so a byte of 200 prints as 200 and not as -56.
      platform::PrintInt32(buffer, sizeof buffer, "", 'd', *static_cast<const std::uint8_t*>(data));
      break;
    case dtI16:
      platform::PrintInt32(buffer, sizeof buffer, "", 'd', *static_cast<const std::int16_t*>(data));
      break;
    case dtI32:
      platform::PrintInt32(buffer, sizeof buffer, "", 'd', *static_cast<const std::int32_t*>(data));
      break;
    case dtI64:
      platform::PrintInt64(buffer, sizeof buffer, "", 'd', *static_cast<const std::int64_t*>(data));
      break;
    case dtU64:
      // The cast keeps the bits and the 'u' conversion reads them as unsigned again, so values
      // above the signed 64-bit maximum do not come out negative.
      platform::PrintInt64(buffer, sizeof buffer, "", 'u',
                           static_cast<std::int64_t>(*static_cast<const std::uint64_t*>(data)));
      break;
    case dtR32:
      platform::PrintDouble(buffer, sizeof buffer, "", 'g', *static_cast<const float*>(data));
      break;
    case dtR64:
      platform::PrintDouble(buffer, sizeof buffer, "", 'g', *static_cast<const double*>(data));
      break;
    case dtTime:
      static_cast<const Corvane::ToTimeCv*>(data)->ToText(23, buffer);
      break;
    case dtText:
      // Returned directly, so the 64-byte buffer does not limit the length of a text.
      return *static_cast<const WideString*>(data);
    default:
      return WideString();
  }
  return WideString(buffer);
}

WideString Ascii(const char* text) { return WideString(text); }

}  // namespace

void WriteXmlElement(WideString& out, const WideString& tag, const WideString& content,
                     const WideString& attributes) {
  const WideString trimmed = ToStructureCv::TrimBlanks(ToStructureCv::TrimBlanks(tag, 1), 2);
  // Returns before anything is appended, so out is left as it was.
  if (trimmed.IsEmpty()) return;
  out += static_cast<unsigned short>('<');
  out += trimmed;
  if (!attributes.IsEmpty()) {
    out += static_cast<unsigned short>(' ');
    out += attributes;
  }
  out += static_cast<unsigned short>('>');
  out += content;
  out += Ascii("</");
  out += trimmed;
  out += static_cast<unsigned short>('>');
}

WideString QueryConditionToXml(const ToFilterCv::Condition& condition) {
  // The constant comes from this value, while the path and operator come from Get below; the type,
  // data and count that Get also fills are not used.
  const ToValueCv* value = condition.GetLastValue();
  if (value == nullptr) return WideString();

  WideString path;
  std::int32_t op = 0;
  {
    std::int32_t type = 0;
    std::int32_t count = 0;
    const void* data = nullptr;
    condition.Get(path, op, type, data, count);
  }
  WideString identifierContent;
  AppendEscaped(identifierContent, path, false);
  WideString identifier;
  WriteXmlElement(identifier, Ascii("q:identifier"), identifierContent, WideString());

  WideString constantContent;
  AppendEscaped(constantContent, FirstElementText(*value), false);
  WideString constantAttributes;
  // Only a pattern test on a text needs to tell the reader which characters are wildcards. The
  // single-character one is written first, then the one for a sequence.
  if (value->GetType() == dtText && (op == 10 || op == 11)) {
    WideString wildcards;
    wildcards += condition.GetAnyCharacter();
    wildcards += condition.GetAnySequence();
    constantAttributes = Ascii("wildcards=\"");
    // Escaped as an attribute value because a quote chosen as a wildcard would otherwise end the
    // attribute early.
    AppendEscaped(constantAttributes, wildcards, true);
    constantAttributes += static_cast<unsigned short>('"');
  }
  WideString constant;
  WriteXmlElement(constant, Ascii("q:constant"), constantContent, constantAttributes);

  WideString content = Ascii("\n\t\t");
  content += identifier;
  content += Ascii("\n\t\t");
  content += constant;
  content += Ascii("\n\t");
  WideString functionAttributes = Ascii("name=\"");
  functionAttributes += Ascii(TextOfOperator(op));
  functionAttributes += static_cast<unsigned short>('"');
  // The tab is put in before the element because WriteXmlElement appends to what out already
  // holds.
  WideString out = Ascii("\t");
  WriteXmlElement(out, Ascii("q:function"), content, functionAttributes);
  return out;
}

WideString QueryConditionsToXml(const ToFilterCv* filter) {
  if (filter == nullptr) return WideString();
  WideString list;
  const std::int32_t count = filter->CountItems();
  // Item positions start at 1 and include count itself.
  for (std::int32_t position = 1; position <= count; ++position) {
    std::int32_t kind = 0;
    ToFilterCv::Condition* condition = nullptr;
    filter->GetItem(position, kind, condition);
    // Items that are not operands are skipped without leaving a line. An operand without a value
    // still leaves its line break, since its text is empty.
    if (kind != ToFilterCv::kOperand || condition == nullptr) continue;
    list += static_cast<unsigned short>('\n');
    list += QueryConditionToXml(*condition);
  }
  list += static_cast<unsigned short>('\n');
  WideString out;
  WriteXmlElement(out, Ascii("q:function"), list, Ascii("name=\"AND\""));
  return out;
}

std::int32_t GetPathDataType(const WideString& path, Corvane::IEntityCv* entity) {
  if (entity == nullptr) throw cErrBaseModelEntity;
  std::uint32_t start = 0;
  for (;;) {
    const std::uint32_t dot = path.Find(static_cast<unsigned short>('.'), start);
    // Without a further dot the part runs to the end of the path: for a.b the parts are a, then b.
    const WideString part(path, start, dot == WideString::npos ? WideString::npos : dot - start);
    // The part in this entity or, depth first, its sub-entities; each entity is searched once, so a
    // circle of sub-entities ends.
    Corvane::IAttributeCv* attribute = nullptr;
    std::vector<Corvane::IEntityCv*> pending{entity};
    std::set<Corvane::IEntityCv*> seen;
    while (!pending.empty()) {
      Corvane::IEntityCv* current = pending.back();
      pending.pop_back();
      if (!seen.insert(current).second) continue;
      // The entity itself is asked before its sub-entities, so its own attribute wins over one of
      // the same stored name further down.
      attribute = current->FindAttributeByStoredName(part);
      if (attribute != nullptr) break;
      // Pushed from last to first so that the first sub-entity is on top of the stack and is
      // searched next, together with everything below it.
      for (std::int32_t i = current->GetSubEntityCount(); i-- > 0;) pending.push_back(current->GetSubEntity(i));
    }
    if (attribute == nullptr) throw cErrAttributeNotFound;
    if (dot == WideString::npos) return attribute->GetDataType();
    // Checked only when another part follows; a path that ends at a reference simply returns
    // dtReference above.
    if (attribute->GetDataType() != dtReference) throw cErrNotApplicable;
    std::int32_t refType = 0;
    entity = attribute->GetReferencedEntity(refType);
    // Skips the dot, so the next search begins at the first character of the following part.
    start = dot + 1;
  }
}
