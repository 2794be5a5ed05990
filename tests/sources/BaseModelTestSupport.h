// Helpers of the base-model tests: a text form of a whole model, one line per element, and edits of
// such a text by the key that starts each line.
#pragma once

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sources/ModelSourcesInstall.h"
#include "store/IEnumCv.h"
#include "store/IModelNamespaceCv.h"
#include "store/ModelTestSupport.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToIEnumImpCv.h"
#include "store/ToStructureCv.h"

namespace base_model_test {

using model_test::Ascii;

// Lines, in model order:
//   schema <model's schema name>
//   elements <the distinct schema names that the entities and enumerations recorded>
//   namespace "<prefix>" <URI>
//   [<entity>] #<position> id=<id> kind=<base kind> super=<names or -> abstract=<0|1> ns=<namespace index>
//   <entity>.<attribute> t=<type> s=<seq> <min>..<max> [-> targets] [enum=] [inv<word>=<partner>]
//       [inh=] [opt] [aggr=] [ref=] [flagged] [base=]
//   {<enumeration>} ns=<namespace index> base=<0|1>: <item>=<value> ...
inline std::vector<std::string> DumpModel(ToStructureCv& model) {
  std::vector<std::string> lines;
  std::set<std::string> schemas;
  auto namespaceIndex = [&model](Corvane::IModelNamespaceCv* view) {
    for (std::int32_t i = 0; i < model.GetNamespaceCount(); ++i) {
      if (model.GetNamespace(i) == view) return std::to_string(i);
    }
    return std::string("-");
  };
  lines.push_back("schema " + Ascii(model.GetSchemaName()));
  lines.push_back("elements");
  for (std::int32_t i = 0; i < model.GetNamespaceCount(); ++i) {
    Corvane::IModelNamespaceCv* view = model.GetNamespace(i);
    lines.push_back("namespace \"" + Ascii(view->GetPrefix()) + "\" " + Ascii(view->GetUri()));
  }
  for (std::int32_t position = 1; position <= model.CountEntities(); ++position) {
    ToEntityCv* entity = model.EntityAt(position);
    const std::string name = Ascii(entity->StoredName());
    schemas.insert(Ascii(entity->SchemaNameRef()));
    std::ostringstream line;
    line << "[" << name << "] #" << position << " id=" << entity->GetEntityId() << " kind=" << entity->GetBaseKind()
         << " super=";
    if (entity->GetSuperEntityCount() == 0) line << "-";
    for (std::int32_t k = 1; k <= entity->GetSuperEntityCount(); ++k) {
      line << (k > 1 ? "," : "") << Ascii(entity->GetSuperEntity(k)->StoredName());
    }
    line << " abstract=" << entity->IsAbstract() << " ns=" << namespaceIndex(entity->GetNamespace());
    lines.push_back(line.str());
    for (std::int32_t k = 1; k <= entity->CountAttributes(); ++k) {
      ToAttributeCv* attribute = entity->AttributeAt(k);
      std::int32_t minimum = 0;
      std::int32_t maximum = 0;
      attribute->GetBounds(minimum, maximum);
      std::ostringstream text;
      text << name << "." << Ascii(attribute->StoredName()) << " t=" << attribute->DataType()
           << " s=" << attribute->SequenceFlag() << " " << minimum << ".." << maximum;
      for (std::int32_t t = 1; t <= attribute->CountTargets(); ++t) {
        ToEntityCv* target = attribute->TargetAt(t);
        text << (t == 1 ? " -> " : ",") << (target != nullptr ? Ascii(target->StoredName()) : "null");
      }
      if (attribute->GetEnum() != nullptr) text << " enum=" << Ascii(attribute->GetEnum()->GetName());
      const std::int32_t inverse = attribute->GetPropertyWord(ToAttributeCv::kInverse);
      if (inverse != 0) text << " inv" << inverse << "=" << Ascii(attribute->GetInverseName());
      const std::int32_t inherited = attribute->GetPropertyWord(ToAttributeCv::kInherited);
      if (inherited != 0) text << " inh=" << inherited;
      if (attribute->GetPropertyWord(ToAttributeCv::kOptional) != 0) text << " opt";
      const std::int32_t aggregate = attribute->GetPropertyWord(ToAttributeCv::kAggrType);
      if (aggregate != 0) text << " aggr=" << aggregate;
      const std::int32_t refType = attribute->GetPropertyWord(ToAttributeCv::kRefType);
      if (refType != 0) text << " ref=" << refType;
      if (attribute->GetFlag()) text << " flagged";
      if (!attribute->GetBaseName().IsEmpty()) text << " base=" << Ascii(attribute->GetBaseName());
      lines.push_back(text.str());
    }
  }
  for (std::int32_t i = 0; i < model.GetEnumCount(); ++i) {
    Corvane::IEnumCv* enumeration = model.GetEnum(i);
    schemas.insert(Ascii(static_cast<Corvane::ToIEnumImpCv*>(enumeration)->GetSchemaName()));
    std::ostringstream text;
    text << "{" << Ascii(enumeration->GetName()) << "} ns=" << namespaceIndex(enumeration->GetNamespace())
         << " base=" << enumeration->IsBaseEnum() << ":";
    for (std::int32_t k = 0; k < enumeration->GetItemCount(); ++k) {
      text << " " << Ascii(enumeration->GetItemNameAt(k)) << "=" << enumeration->GetItemValueAt(k);
    }
    lines.push_back(text.str());
  }
  for (const std::string& schema : schemas) lines[1] += " " + schema;
  return lines;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The lines only in `expected` ("-") and only in `actual` ("+"), in order, by a longest common
// subsequence; empty when both are equal.
inline std::vector<std::string> Difference(const std::vector<std::string>& expected,
                                           const std::vector<std::string>& actual) {
  const std::size_t n = expected.size();
  const std::size_t m = actual.size();
  std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      common[i][j] = expected[i] == actual[j] ? common[i + 1][j + 1] + 1
                                              : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::vector<std::string> out;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && expected[i] == actual[j]) {
      ++i;
      ++j;
    } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
      out.push_back("+ " + actual[j++]);
    } else {
      out.push_back("- " + expected[i++]);
    }
  }
  return out;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The key of a line: its text up to the first blank ("[aotest]", "aotest.children", "{datatype}").
inline std::string KeyOf(const std::string& line) { return line.substr(0, line.find(' ')); }

// Edits of a dump by key; each names a line that must exist.
struct Edits {
  std::vector<std::string>& lines;

  std::vector<std::string>::iterator Find(const std::string& key) {
    for (auto it = lines.begin(); it != lines.end(); ++it) {
      if (KeyOf(*it) == key) return it;
    }
    ADD_FAILURE() << "no line " << key;
    return lines.end();
  }
  Edits& Replace(const std::string& line) {
    auto it = Find(KeyOf(line));
    if (it != lines.end()) *it = line;
    return *this;
  }
  Edits& Remove(const std::string& key) {
    auto it = Find(key);
    if (it != lines.end()) lines.erase(it);
    return *this;
  }
  Edits& InsertAfter(const std::string& key, const std::string& line) {
    auto it = Find(key);
    if (it != lines.end()) lines.insert(it + 1, line);
    return *this;
  }
};

// Each test starts with the sources library installed, as the driver does.
class SourcesFixture : public ::testing::Test {
 protected:
  void SetUp() override { Corvane::InstallModelSources(); }
};

}  // namespace base_model_test
