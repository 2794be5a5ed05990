// Selection filters built from the fuzzer's bytes (operators, paths, patterns, values of any type)
// over a small fixed model with instances: compiled against an entity, matched against every instance
// of the model, installed on the entity and counted through the filter switch, and written as XML,
// which must be well-formed. Crashes, leaks and endless loops are findings.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/ConditionXml.h"
#include "store/IEnumCv.h"
#include "store/ToEntityCv.h"
#include "store/ToFilterCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "support/PlainHostAllocator.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

struct ModelDeleter {
  void operator()(ToStructureCv* model) const { ToStructureCv::Destroy(model); }
};

WideString W(const char* text) { return WideString(text); }

// part: name (text), size (I32), weight (R64), when (time), level (enumeration), tags (text sequence),
// unit (reference to unit), parent (reference to part, a circle too); unit: name, factor (R32); its
// sub-entity subunit adds code (I64).
struct Fixture {
  std::unique_ptr<ToStructureCv, ModelDeleter> model{ToStructureCv::Create()};
  std::vector<ToEntityCv*> entities;

  Fixture() {
    BindHostCvAllocators(&support::PlainCvNew, &support::PlainCvDelete);
    Corvane::IEnumCv* level = model->CreateEnum(W("level"));
    level->AddItem(W("low"));
    level->AddItem(W("high"));
    ToEntityCv* unit = model->CreateEntity(W("unit"), 1);
    unit->AddTypedAttribute(W("name"), dtText, 0, 1, 1);
    unit->AddTypedAttribute(W("factor"), dtR32, 0, 1, 1);
    ToEntityCv* subunit = model->CreateSubEntity(W("subunit"), unit, 2);
    subunit->AddTypedAttribute(W("name"), dtText, 0, 1, 1);
    subunit->AddTypedAttribute(W("code"), dtI64, 0, 1, 1);
    ToEntityCv* part = model->CreateEntity(W("part"), 3);
    part->AddTypedAttribute(W("name"), dtText, 0, 1, 1);
    part->AddTypedAttribute(W("size"), dtI32, 0, 1, 1);
    part->AddTypedAttribute(W("weight"), dtR64, 0, 1, 1);
    part->AddTypedAttribute(W("when"), dtTime, 0, 1, 1);
    part->AddEnumAttribute(W("level"), level, 0, 1, 1);
    part->AddTypedAttribute(W("tags"), dtText, 1, 0, 0);
    part->AddReferenceAttribute(W("unit"), unit, 1, 0, 0);
    part->AddReferenceAttribute(W("parent"), part, 0, 1, 1);
    entities = {part, unit, subunit};

    std::int32_t status = 0;
    std::vector<ToInstCv*> units;
    const char* unitNames[] = {"mm", "Kg", "s*", "a&b<c"};
    for (int i = 0; i < 4; ++i) {
      ToInstCv* u = (i % 2 == 0 ? unit : subunit)->CreateInstance(status);
      u->SetTextValuesByName(W("name"), W(unitNames[i]), 1, 1);
      u->SetValueByName(W("factor"), float(i) * 0.5f, 1, 1);
      if (i % 2 == 1) u->SetValueByName(W("code"), std::int64_t(i) << 40, 1, 1);
      units.push_back(u);
    }
    const char* partNames[] = {"Bolt", "nut", "Motor12", "*X", ""};
    ToInstCv* previous = nullptr;
    for (int i = 0; i < 5; ++i) {
      ToInstCv* p = part->CreateInstance(status);
      p->SetTextValuesByName(W("name"), W(partNames[i]), 1, 1);
      p->SetValueByName(W("size"), std::int32_t(i * 7 - 10), 1, 1);
      if (i != 4) p->SetValueByName(W("weight"), i * 0.25, 1, 1);
      p->SetValueByName(W("when"), Corvane::ToTimeCv(2000 + i, 1, 2, 3, 4, 5, 0, 0, 0), 1, 1);
      p->SetTextValuesByName(W("level"), W(i % 2 ? "high" : "low"), 1, 1);
      for (int t = 0; t < i; ++t) p->SetTextValuesByName(W("tags"), W(partNames[t]), t + 1, 1);
      for (int u = 0; u <= i % 4; ++u) p->AddReference(W("unit"), units[(i + u) % 4]);
      p->AddReference(W("parent"), previous != nullptr ? previous : p);
      previous = p;
    }
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

const char* const kNames[] = {"name", "size", "weight", "when", "level", "tags", "unit", "parent",
                              "factor", "code", "NAME", "missing", ""};

WideString TakeText(FuzzedDataProvider& data, std::size_t maxUnits) {
  WideString text;
  const std::size_t n = data.ConsumeIntegralInRange<std::size_t>(0, maxUnits);
  for (std::size_t i = 0; i < n && data.remaining_bytes() > 0; ++i) {
    // Mostly printable ASCII and the wildcard and markup characters, now and then any unit.
    const std::uint8_t b = data.ConsumeIntegral<std::uint8_t>();
    text += b < 0xF0 ? static_cast<unsigned short>(0x20 + b % 0x5F) : data.ConsumeIntegral<std::uint16_t>();
  }
  return text;
}

WideString TakePath(FuzzedDataProvider& data) {
  if (data.ConsumeIntegralInRange<int>(0, 7) == 0) return TakeText(data, 24);
  WideString path;
  const int steps = data.ConsumeIntegralInRange<int>(1, 5);
  for (int i = 0; i < steps; ++i) {
    if (i > 0) path += static_cast<unsigned short>('.');
    path += W(kNames[data.ConsumeIntegralInRange<std::size_t>(0, sizeof kNames / sizeof kNames[0] - 1)]);
  }
  return path;
}

// A condition with up to four values of a type from the bytes (any code, channel types more often).
ToFilterCv::Condition TakeCondition(FuzzedDataProvider& data) {
  ToFilterCv::Condition condition;
  const WideString path = TakePath(data);
  const std::int32_t op = data.ConsumeIntegralInRange<std::int32_t>(-1, 17);
  const std::int32_t types[] = {dtByte, dtI16, dtI32, dtI64, dtR32, dtR64, dtTime, dtText, dtText, dtText,
                                dtReference, dtU64, 0, 10, 12, 13, 14};
  const std::int32_t type = types[data.ConsumeIntegralInRange<std::size_t>(0, sizeof types / sizeof types[0] - 1)];
  const std::int32_t count = data.ConsumeIntegralInRange<std::int32_t>(0, 4);
  if (data.ConsumeBool()) {
    std::vector<WideString> texts;
    std::vector<unsigned char> bytes;
    if (type == dtText) {
      for (std::int32_t i = 0; i < count; ++i) texts.push_back(TakeText(data, 12));
      condition.Set(path, op, type, texts.data(), count);
    } else if (type == dtTime) {
      std::vector<Corvane::ToTimeCv> times;
      for (std::int32_t i = 0; i < count; ++i) {
        times.emplace_back(std::int16_t(data.ConsumeIntegralInRange<int>(1999, 2006)), 1, 2, 3, 4, 5, 0, 0, 0);
      }
      condition.Set(path, op, type, times.data(), count);
    } else if (type == dtReference) {
      // References to instances of the model, or none.
      std::vector<ToInstCv*> refs;
      ToEntityCv* entity = Shared().entities[data.ConsumeIntegralInRange<std::size_t>(0, 2)];
      for (std::int32_t i = 0; i < count; ++i) {
        refs.push_back(entity->GetInstance(data.ConsumeIntegralInRange<std::int32_t>(0, 5)));
      }
      condition.Set(path, op, type, refs.data(), count);
    } else {
      bytes = data.ConsumeBytes<unsigned char>(static_cast<std::size_t>(count) * 8);
      bytes.resize(static_cast<std::size_t>(count) * 8);
      condition.Set(path, op, type, bytes.data(), count);
    }
  } else {
    // No value: a step whose references are walked to no further condition.
    condition.Set(path, op, 0, nullptr, 0);
    ToFilterCv::Condition none;
    if (data.ConsumeBool()) condition = none;
  }
  if (data.ConsumeBool()) condition.SetCaseSensitive(data.ConsumeIntegral<std::int32_t>());
  if (data.ConsumeIntegralInRange<int>(0, 3) == 0) {
    condition.SetAnyCharacter(data.ConsumeIntegral<std::uint16_t>());
    condition.SetAnySequence(data.ConsumeIntegral<std::uint16_t>());
    condition.SetEscape(data.ConsumeIntegral<std::uint16_t>());
  }
  return condition;
}

// A small XML checker: one element with balanced tags, attributes name="value", and '&' only as the
// start of an entity; units that XML cannot carry at all (controls other than tab, LF and CR) are
// passed over.
class XmlCheck {
 public:
  explicit XmlCheck(const WideString& text) : p_(text.CStr()), end_(text.End()) {}

  bool WellFormed() {
    if (p_ == end_) return true;
    if (!Element()) return false;
    return p_ == end_;
  }

 private:
  static bool NameUnit(unsigned short c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '_' ||
           c == '-' || c == '.';
  }
  bool Name(std::u16string& name) {
    name.clear();
    while (p_ != end_ && NameUnit(*p_)) name += char16_t(*p_++);
    return !name.empty();
  }
  bool Entity() {
    static const char* const kEntities[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    ++p_;
    for (const char* e : kEntities) {
      const unsigned short* q = p_;
      const char* c = e;
      while (*c != 0 && q != end_ && *q == static_cast<unsigned short>(*c)) {
        ++q;
        ++c;
      }
      if (*c == 0) {
        p_ = q;
        return true;
      }
    }
    return false;
  }
  bool Element() {
    // Iterative over nesting: the open tags wait on a stack.
    std::vector<std::u16string> open;
    do {
      if (p_ == end_ || *p_ != '<') return false;
      ++p_;
      if (p_ != end_ && *p_ == '/') {
        ++p_;
        std::u16string name;
        if (!Name(name) || open.empty() || open.back() != name || p_ == end_ || *p_ != '>') return false;
        ++p_;
        open.pop_back();
      } else {
        std::u16string name;
        if (!Name(name)) return false;
        while (p_ != end_ && *p_ == ' ') {
          ++p_;
          std::u16string attribute;
          if (!Name(attribute) || p_ == end_ || *p_++ != '=' || p_ == end_ || *p_++ != '"') return false;
          while (p_ != end_ && *p_ != '"') {
            if (*p_ == '<') return false;
            if (*p_ == '&') {
              if (!Entity()) return false;
            } else {
              ++p_;
            }
          }
          if (p_ == end_) return false;
          ++p_;
        }
        if (p_ == end_ || *p_ != '>') return false;
        ++p_;
        open.push_back(name);
      }
      // Character data up to the next tag.
      while (!open.empty() && p_ != end_ && *p_ != '<') {
        if (*p_ == '&') {
          if (!Entity()) return false;
        } else {
          ++p_;
        }
      }
    } while (!open.empty());
    return true;
  }

  const unsigned short* p_;
  const unsigned short* end_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Fixture& fixture = Shared();
  FuzzedDataProvider data(bytes, size);
  ToFilterCv filter;
  const int items = data.ConsumeIntegralInRange<int>(0, 24);
  for (int i = 0; i < items && data.remaining_bytes() > 0; ++i) {
    if (data.ConsumeIntegralInRange<int>(0, 2) == 0) {
      filter.AddCondition(TakeCondition(data));
    } else {
      filter.AddOperator(data.ConsumeIntegralInRange<std::int32_t>(-1, 7));
    }
  }
  ToEntityCv* entity = fixture.entities[data.ConsumeIntegralInRange<std::size_t>(0, 2)];
  const std::int32_t compiled = filter.Compile(entity);
  Check(compiled == cErrOk || !filter.IsCompiled());

  for (ToEntityCv* other : fixture.entities) {
    for (std::int32_t position = 1; position <= other->GetInstanceCount(); ++position) {
      std::int32_t status = -1;
      const bool match = filter.Matches(other->GetInstance(position), status);
      Check(!match || status == cErrOk);
      Check(compiled == cErrOk || status == cErrEntityNotFound);
    }
  }

  // Through the entity and the filter switch; the filter is the entity's until the next input.
  if (entity->SetFilter(&filter) == cErrOk) {
    fixture.model->SetFilterSwitch(1);
    const std::int32_t counted = entity->CountInstances(3);
    ToInstCv* listed[8] = {};
    std::int32_t count = 0;
    Check(entity->GetInstances(3, 0, 8, listed, count) == cErrOk);
    Check(count == counted);
    fixture.model->SetFilterSwitch(0);
  }

  WideString xml;
  filter.ToXml(xml);
  // Units that XML cannot carry are left to the caller; the check passes over them.
  WideString carried;
  for (const unsigned short* p = xml.CStr(); p != xml.End(); ++p) {
    if (*p >= 0x20 || *p == '\t' || *p == '\n' || *p == '\r') carried += *p;
  }
  Check(XmlCheck(carried).WellFormed());

  for (std::int32_t k = 1; k <= filter.CountOperands(); ++k) {
    ToFilterCv::Condition* condition = nullptr;
    filter.GetOperandCondition(k, condition);
    WideString path;
    std::int32_t op = 0, type = 0, count = 0;
    const void* values = nullptr;
    condition->Get(path, op, type, values, count);
    try {
      GetPathDataType(path, entity);
    } catch (cErrCodeCv) {
    }
  }
  return 0;
}
