// Conditions written as XML text, and the data type of a dotted path through the model interfaces.
#include <gtest/gtest.h>

#include <string>

#include "FilterTestSupport.h"
#include "store/ConditionXml.h"
#include "store/IEntityCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "support/hostmodel/HostModel.h"
#include "values/ToTimeCv.h"

namespace {

using filter_test::MakeCondition;
using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

// UTF-16 text as UTF-8-free ASCII for comparison; the golden texts are ASCII.
std::string Text(const WideString& text) { return Ascii(text); }

class ConditionXmlTest : public filter_test::FilterFixture {};

// The filter gets a comparison, two operators and a default-constructed condition, so the golden
// text shows what each kind of entry contributes. Whichever operators were added, the conditions
// sit inside one element named AND.
TEST_F(ConditionXmlTest, AFilterOfOneConditionGivesTheGoldenText) {
  ToFilterCv filter;
  ASSERT_EQ(filter.AddCondition(MakeCondition("a.b", 0, dtI32, std::int32_t(5))), cErrOk);
  ASSERT_EQ(filter.AddOperator(ToFilterCv::kAnd), cErrOk);
  ASSERT_EQ(filter.AddOperator(ToFilterCv::kNot), cErrOk);
  ASSERT_EQ(filter.AddCondition(ToFilterCv::Condition()), cErrOk);
  WideString xml;
  filter.ToXml(xml);
  // The operators are not written; the condition without a value contributes a line break alone.
  EXPECT_EQ(Text(xml),
            "<q:function name=\"AND\">\n"
            "\t<q:function name=\"==\">\n"
            "\t\t<q:identifier>a.b</q:identifier>\n"
            "\t\t<q:constant>5</q:constant>\n"
            "\t</q:function>\n"
            "\n"
            "</q:function>");
  // No filter and an empty filter differ: a null pointer gives empty text, while a filter without
  // entries still gives the enclosing AND element, with its end tag on the line after the start
  // tag.
  EXPECT_EQ(Text(QueryConditionsToXml(nullptr)), "");
  const ToFilterCv none;
  EXPECT_EQ(Text(QueryConditionsToXml(&none)), "<q:function name=\"AND\">\n</q:function>");
}

TEST_F(ConditionXmlTest, OperatorsAndValueTypesHaveTheirTexts) {
  // The closing 0 ends the text, since WideString gets no length here. In the expected constants
  // '<' and '&' are escaped but '>' stays as it is, which XML permits in element content; the
  // operator names, being attribute values, have their '>' written as &gt;.
  const unsigned short text[] = {'x', '<', 'y', '&', 'z', '>', 0};
  // The expected constant joins the fields without separators, padding month, day, hour, minute
  // and second to two digits: 1998, 07, 25, 14, 30, 05. The three sub-second fields follow with
  // three digits each, giving 19980725143005123456789.
  const Corvane::ToTimeCv time(1998, 7, 25, 14, 30, 5, 123, 456, 789);
  struct Row {
    const char* what;
    ToFilterCv::Condition condition;
    const char* name;
    const char* constant;
  };
  // Operators 0 to 5, 10 and 11 have a name; 6 to 9 and 15 give an empty name, yet the element is
  // still written in full. The wildcards attribute depends on both operator and type: operator 10
  // writes it for a text but not for the number 2.5, and operator 15 omits it even for a text.
  Row rows[] = {
      {"not equal", MakeCondition("p", 1, dtI32, std::int32_t(-7)), "&lt;&gt;", "<q:constant>-7</q:constant>"},
      {"less", MakeCondition("p", 2, dtByte, std::uint8_t(200)), "&lt;", "<q:constant>200</q:constant>"},
      {"less or equal", MakeCondition("p", 3, dtI16, std::int16_t(-3)), "&lt;=", "<q:constant>-3</q:constant>"},
      {"greater", MakeCondition("p", 4, dtI64, std::int64_t(-9000000000LL)), "&gt;",
       "<q:constant>-9000000000</q:constant>"},
      {"greater or equal", MakeCondition("p", 5, dtU64, std::uint64_t(18446744073709551615ULL)), "&gt;=",
       "<q:constant>18446744073709551615</q:constant>"},
      {"pattern on a number", MakeCondition("p", 10, dtR32, 2.5f), "=", "<q:constant>2.5</q:constant>"},
      {"negated pattern", MakeCondition("p", 11, dtR64, 0.125), "!=", "<q:constant>0.125</q:constant>"},
      {"time", MakeCondition("p", 0, dtTime, time), "==", "<q:constant>19980725143005123456789</q:constant>"},
      {"text", MakeCondition("p", 0, dtText, WideString(text)), "==", "<q:constant>x&lt;y&amp;z></q:constant>"},
      {"text pattern", MakeCondition("p", 10, dtText, WideString(text)), "=",
       "<q:constant wildcards=\"?*\">x&lt;y&amp;z></q:constant>"},
      {"reference", MakeCondition("p", 0, dtReference, static_cast<void*>(nullptr)), "==",
       "<q:constant></q:constant>"},
      {"all in", MakeCondition("p", 6, dtI32, std::int32_t(1)), "", "<q:constant>1</q:constant>"},
      {"not all in", MakeCondition("p", 7, dtI32, std::int32_t(1)), "", "<q:constant>1</q:constant>"},
      {"all found", MakeCondition("p", 8, dtI32, std::int32_t(1)), "", "<q:constant>1</q:constant>"},
      {"not all found", MakeCondition("p", 9, dtI32, std::int32_t(1)), "", "<q:constant>1</q:constant>"},
      {"reverse pattern", MakeCondition("p", 15, dtText, WideString(text)), "",
       "<q:constant>x&lt;y&amp;z></q:constant>"},
  };
  for (Row& row : rows) {
    // The name column is pasted in as it stands, so its rows must already be escaped. The leading
    // tab belongs to the condition's own text, which is therefore indented for its place inside
    // the filter's element; the line break after it is not part of it.
    const std::string expected = std::string("\t<q:function name=\"") + row.name +
                                 "\">\n\t\t<q:identifier>p</q:identifier>\n\t\t" + row.constant + "\n\t</q:function>";
    EXPECT_EQ(Text(QueryConditionToXml(row.condition)), expected) << row.what;
  }

  // A condition that was set with a path and a type but no value data still writes its element,
  // with an empty constant. A default-constructed condition writes nothing at all, so the lone
  // line break in the filter's golden text comes from the filter and not from the condition.
  ToFilterCv::Condition empty;
  ASSERT_EQ(empty.Set(W("p"), 0, dtI32, nullptr, 0), cErrOk);
  EXPECT_EQ(Text(QueryConditionToXml(empty)),
            "\t<q:function name=\"==\">\n\t\t<q:identifier>p</q:identifier>\n\t\t<q:constant></q:constant>\n\t"
            "</q:function>");
  EXPECT_EQ(Text(QueryConditionToXml(ToFilterCv::Condition())), "");
}

TEST_F(ConditionXmlTest, NamesAndWildcardCharactersWithMarkupCharactersStayWellFormed) {
  ToFilterCv::Condition condition = MakeCondition("a&b<c\">d", 10, dtText, W("v"));
  // The any-character sign is written first and the any-sequence sign second, as in the default
  // "?*". The quote needs escaping only where it would end the attribute value: it becomes &quot;
  // in wildcards but stays a plain quote in the identifier.
  condition.SetAnyCharacter('"');
  condition.SetAnySequence('&');
  EXPECT_EQ(Text(QueryConditionToXml(condition)),
            "\t<q:function name=\"=\">\n"
            "\t\t<q:identifier>a&amp;b&lt;c\">d</q:identifier>\n"
            "\t\t<q:constant wildcards=\"&quot;&amp;\">v</q:constant>\n"
            "\t</q:function>");
}

TEST_F(ConditionXmlTest, ElementsTrimTheirTagAndWriteNothingWithoutOne) {
  const struct {
    const char* tag;
    const char* attributes;
    const char* written;
  } cases[] = {
      {"  q:x  ", "", "<q:x>c</q:x>"},
      {"q:x", "k=\"v\"", "<q:x k=\"v\">c</q:x>"},
      {"\tq:x", "", "<\tq:x>c</\tq:x>"},  // only blanks are trimmed
      {"   ", "k=\"v\"", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // The text starts with "[" to show that the element is appended to what is already there. For
    // a tag that is empty after trimming, only the "[" may remain, even when attributes are given.
    WideString out = W("[");
    WriteXmlElement(out, W(c.tag), W("c"), W(c.attributes));
    EXPECT_EQ(Text(out), std::string("[") + c.written) << c.tag;
  }
}

// Holder.part -> Part.unit -> Unit, whose sub-entity SubUnit has "name"; Holder.count is no reference.
class PathDataTypeTest : public filter_test::FilterFixture {
 protected:
  // The entities are made from the far end of the path backwards, because a reference attribute
  // takes a pointer to its target: Unit before Part, Part before Holder. As "name" is added to
  // SubUnit and not to Unit, "part.unit.name" is answered only if the search goes down into
  // sub-entities.
  void SetUp() override {
    FilterFixture::SetUp();
    ToEntityCv* unit = Make("Unit");
    ToEntityCv* subUnit = model_->CreateSubEntity(W("SubUnit"), unit, 0);
    ASSERT_EQ(subUnit->AddTypedAttribute(W("name"), dtText, 0, 1, 1), cErrOk);
    ToEntityCv* part = Make("Part");
    ASSERT_EQ(part->AddReferenceAttribute(W("unit"), unit, 0, 1, 1), cErrOk);
    ASSERT_EQ(part->AddTypedAttribute(W("weight"), dtR64, 0, 1, 1), cErrOk);
    holder_ = Make("Holder");
    ASSERT_EQ(holder_->AddReferenceAttribute(W("part"), part, 0, 1, 1), cErrOk);
    ASSERT_EQ(holder_->AddTypedAttribute(W("count"), dtI32, 0, 1, 1), cErrOk);
  }

  ToEntityCv* holder_ = nullptr;
};

TEST_F(PathDataTypeTest, PathsAnswerTheirLastAttributesTypeOrThrow) {
  // A row with thrown 0 expects a type; the others expect a thrown code. "count.x" differs from
  // "part.missing": count exists but is no reference, so the path cannot go on from it and the
  // code is cErrNotApplicable, not cErrAttributeNotFound.
  const struct {
    const char* path;
    std::int32_t type;  // or the code thrown
    std::int32_t thrown;
  } cases[] = {
      {"count", dtI32, 0},
      {"part", dtReference, 0},
      {"part.weight", dtR64, 0},
      {"part.unit.name", dtText, 0},
      {"missing", 0, cErrAttributeNotFound},
      {"part.missing", 0, cErrAttributeNotFound},
      {"count.x", 0, cErrNotApplicable},
      {"", 0, cErrAttributeNotFound},
  };
  for (const auto& c : cases) {
    std::int32_t type = -1;
    EXPECT_EQ(ThrownCode([&] { type = GetPathDataType(W(c.path), holder_); }), c.thrown) << c.path;
    if (c.thrown == 0) {
      EXPECT_EQ(type, c.type) << c.path;
    }
  }
  // Without a starting entity the call throws before the path can matter, although "count" would
  // be found on Holder.
  EXPECT_EQ(ThrownCode([] { GetPathDataType(W("count"), nullptr); }), cErrBaseModelEntity);
}

TEST(PathDataTypeCycleTest, ACircleOfSubEntitiesEndsTheSearch) {
  support::HostModel host(W("urn:base"));
  host.Import(W("ASAM"), W(""));
  support::HostEntity* top = host.Entity("aotest");
  ASSERT_NE(host.CreateEntityFrom(W("below"), top, 1), nullptr);
  support::HostEntity* below = host.Entity("below");
  // This closes the circle top, below, top. A search that simply followed sub-entity links would
  // never return for a missing name, so it has to notice entities it has already been to.
  below->AddSubEntityLink(top);
  EXPECT_EQ(ThrownCode([&] { GetPathDataType(W("missing"), top); }), cErrAttributeNotFound);
  // Ending at the circle must not cut the search short: "deep" exists only on below and is still
  // found when starting from top.
  below->AddAttribute(W("deep"), dtI16, 1, 1);
  EXPECT_EQ(GetPathDataType(W("deep"), top), dtI16);
}

}  // namespace
