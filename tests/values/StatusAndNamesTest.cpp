/*
 * Checks the status codes, the status object that pairs a code with a text, the host allocator
 * binding and the data type name tables. Most tests are tables of input and expected output, with
 * wide strings narrowed first so that they compare with plain literals. The allocator tests work
 * on state shared by the whole process: the bound entry points, the failure countdown, the live
 * count and the reporter. They therefore reset it at the start and put back what they changed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/TrackingAllocator.h"
#include "values/DataTypeNames.h"
#include "values/HostAllocator.h"
#include "values/ToIntMsgCv.h"

using Corvane::ToIntMsgCv;

namespace {

// Keeps only the low byte of each character, which is enough for the ASCII texts compared here. It
// goes by the stored length and not by a terminator.
std::string Narrow(const WideString& w) {
  std::string s;
  for (std::uint32_t i = 0; i < w.Length(); ++i) s += char(w[i]);
  return s;
}

// Pins the numbers themselves, so renumbering or inserting an enumerator breaks the test. The name
// lookup takes the plain integer, and a gap such as 153 gives null.
TEST(StatusCodes, EveryCodeHasItsNumber) {
  struct Row {
    cErrCodeCv code;
    int value;
    const char* name;
  } rows[] = {
      {cErrOk, 0, "cErrOk"},
      {cErrNotImplemented, 1, "cErrNotImplemented"},
      {cErrAttributeIndex, 11, "cErrAttributeIndex"},
      {cErrOutOfRange, 14, "cErrOutOfRange"},
      {cErrDataType, 20, "cErrDataType"},
      {cErrValueNotSet, 26, "cErrValueNotSet"},
      {cErrInstanceNotFound, 34, "cErrInstanceNotFound"},
      {cErrModelState, 42, "cErrModelState"},
      {cErrOpenFailed, 60, "cErrOpenFailed"},
      {cErrDriverUnsupported, 61, "cErrDriverUnsupported"},
      {cErrFailed, 65, "cErrFailed"},
      {cErrOutOfMemory, 81, "cErrOutOfMemory"},
      {cErrNotBound, 82, "cErrNotBound"},
      {cErrFilterCondition, 151, "cErrFilterCondition"},
      {cErrNoFilter, 152, "cErrNoFilter"},
      {cErrFilterCloseParen, 154, "cErrFilterCloseParen"},
      {cErrUnknownSelector, 157, "cErrUnknownSelector"},
      {cErrConditionValue, 158, "cErrConditionValue"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(int(r.code), r.value) << r.name;
    EXPECT_STREQ(StatusCodeName(r.value), r.name);
  }
  EXPECT_EQ(StatusCodeName(153), nullptr);
  EXPECT_EQ(sizeof(cErrCodeCv), 4u);
  try {
    // The code is thrown as a bare enumerator, so a handler has to catch the enumeration type
    // itself.
    throw cErrModelState;
  } catch (cErrCodeCv code) {
    EXPECT_EQ(code, 42);
  }
}

TEST(ToIntMsgCv, CodeAndText) {
  ToIntMsgCv status(cErrFailed, WideString("kept"));
  // Assigning a code replaces only the code; the text given at construction stays.
  status = cErrDriverUnsupported;
  EXPECT_EQ(status.GetCode(), 61);
  EXPECT_EQ(Narrow(status.GetText()), "kept");
  EXPECT_EQ(status.SetCode(cErrUnknownSelector), 157);
  ToIntMsgCv other(cErrInstanceNotFound);
  other.SetText(WideString("whatever"));
  // Comparison looks at the code alone, in either operand order, so the text "whatever" makes no
  // difference.
  EXPECT_TRUE(other == cErrInstanceNotFound);
  EXPECT_TRUE(cErrInstanceNotFound == other);
  EXPECT_TRUE(other != cErrOk);
  EXPECT_FALSE(cErrOk != ToIntMsgCv());
  EXPECT_EQ(cErrCodeCv(other), 34);

  ToIntMsgCv copy(other);
  EXPECT_EQ(Narrow(copy.GetText()), "whatever");
  copy.AppendText(WideString("!"));
  EXPECT_EQ(Narrow(other.GetText()), "whatever");  // separate buffers
  other = copy;
  // Self-assignment must not release the text before copying it.
  other = other;
  EXPECT_EQ(Narrow(other.GetText()), "whatever!");
  // ClearText keeps the code, whereas Clear below resets both the code and the text.
  other.ClearText();
  EXPECT_EQ(other.GetCode(), 34);
  EXPECT_EQ(other.GetText().Length(), 0u);
  copy.Clear();
  EXPECT_EQ(copy.GetCode(), 0);
  EXPECT_EQ(copy.GetText().Length(), 0u);
  copy.Set(cErrNoModel, WideString("none"));
  EXPECT_EQ(copy.GetCode(), 29);
  EXPECT_EQ(Narrow(copy.GetText()), "none");
}

TEST(ToIntMsgCv, Renderings) {
  const unsigned short wide[] = {'w', 0};
  ToIntMsgCv s;
  // The 8-bit integers must come out as numbers and not as characters, and null strings add
  // nothing. The smallest 32-bit value is written as -2147483647 - 1 because 2147483648 does not
  // fit an int.
  s << std::int8_t(-1) << "|" << std::uint8_t(255) << "|" << 0.5 << "|" << 2.5f << "|" << std::int16_t(-7)
    << "|" << std::uint16_t(65535) << "|" << std::int32_t(-2147483647 - 1) << "|"
    << std::uint32_t(4294967295u) << "|" << -1234567890123LL << "|" << 18446744073709551615ULL << "|"
    << WideString("ws") << "|" << wide << static_cast<const char*>(nullptr)
    << static_cast<const unsigned short*>(nullptr) << "|" << long(-5) << "|" << 1e20;
  EXPECT_EQ(
      Narrow(s.GetText()),
      "-1|255|0.5|2.5|-7|65535|-2147483648|4294967295|-1234567890123|18446744073709551615|ws|w|-5|1e+20");
  // Adding text does not touch the code.
  EXPECT_EQ(s.GetCode(), 0);
}

// The name starts after the last slash or backslash and ends before its last dot. So "x/y.tar.gz"
// gives "y.tar", the dot in "a.b/c" is ignored because it belongs to a directory, and ".hidden"
// leaves an empty name. The earlier text "old" is replaced.
TEST(ToIntMsgCv, SetWithLocation) {
  struct Case {
    const char* file;
    const char* expected;
  } cases[] = {
      {"src\\dir\\name.ext", "name(12): ERROR(42): "},
      {"a.b/c", "c(12): ERROR(42): "},
      {nullptr, "(12): ERROR(42): "},
      {"", "(12): ERROR(42): "},
      {"dir/.hidden", "(12): ERROR(42): "},
      {"x/y.tar.gz", "y.tar(12): ERROR(42): "},
      {"plain", "plain(12): ERROR(42): "},
      {"ends/", "(12): ERROR(42): "},
  };
  for (const Case& c : cases) {
    ToIntMsgCv s(cErrFailed, WideString("old"));
    s.SetWithLocation(c.file, 12, cErrModelState);
    EXPECT_EQ(s.GetCode(), 42);
    EXPECT_EQ(Narrow(s.GetText()), c.expected) << (c.file ? c.file : "null");
  }
}

TEST(HostAllocator, ForwardsToTheBoundEntryPoints) {
  support::InstallWideStringElements();
  support::TrackingAllocator::Reset();
  BindHostCvAllocators(nullptr, nullptr);
  // Unbound: no buffer, and a free that does nothing.
  EXPECT_EQ(HostCvNew(dtI32, 3), nullptr);
  int local = 0;
  // Passing the address of a local is possible only because nothing is bound; a bound function
  // would be asked to free it.
  HostCvDelete(dtI32, &local);

  BindHostCvAllocators(&support::TrackingCvNew, &support::TrackingCvDelete);
  void* texts = HostCvNew(dtText, 3);
  ASSERT_NE(texts, nullptr);
  // Reading the last of the three elements shows that the whole array was constructed, not just
  // its first entry.
  EXPECT_EQ(static_cast<WideString*>(texts)[2].Length(), 0u);
  EXPECT_EQ(support::TrackingAllocator::LiveCount(), 1);
  HostCvDelete(dtText, texts);
  // A count of 0 makes the next allocation fail, and -1 switches the failures off again so that
  // later allocations succeed.
  support::TrackingAllocator::FailAfter(0);
  EXPECT_EQ(HostCvNew(dtText, 3), nullptr);  // the host's null comes back unchanged
  support::TrackingAllocator::FailAfter(-1);
  EXPECT_EQ(support::TrackingAllocator::LiveCount(), 0);

  // A module without the two exports binds nothing and answers 60.
  HMODULE self = GetModuleHandleA(nullptr);
  // The tracking functions are still bound at this point. A failed binding must clear both of them
  // and not leave the old pair in place.
  EXPECT_EQ(BindHostCvAllocators(&self), 60);
  EXPECT_EQ(BoundHostCvNew(), nullptr);
  EXPECT_EQ(BoundHostCvDelete(), nullptr);
  EXPECT_EQ(BindHostCvAllocators(static_cast<const HMODULE*>(nullptr)), 60);
}

TEST(TrackingAllocator, ReportsMisuse) {
  support::TrackingAllocator::Reset();
  // The counter is static so that the reporter lambda can reach it without a capture. It is set to
  // 0 separately because a static keeps its value when the test is repeated in one process.
  static int reports = 0;
  reports = 0;
  support::TrackingAllocator::SetFailureReporter([](const char*) { ++reports; });
  void* a = support::TrackingCvNew(dtI32, 2);
  // The three misuses give one report each. The mismatched type still frees the block, which is
  // why the next call counts as a double free and the live count ends at 0.
  support::TrackingCvDelete(dtR64, a);  // wrong type, still freed
  support::TrackingCvDelete(dtI32, a);  // double free
  int foreign = 0;
  support::TrackingCvDelete(dtI32, &foreign);
  EXPECT_EQ(reports, 3);
  EXPECT_EQ(support::TrackingAllocator::ErrorCount(), 3);
  EXPECT_EQ(support::TrackingAllocator::LiveCount(), 0);
  // Removes this test's reporter and clears the error count so that neither reaches later tests.
  support::TrackingAllocator::SetFailureReporter(nullptr);
  support::TrackingAllocator::Reset();
}

TEST(DataTypeNames, Tables) {
  // The two directions are not inverse: DT_ID maps to 9, but 9 maps back to DT_UNKNOWN.
  EXPECT_EQ(Narrow(DataTypeToDtName(9)), "DT_UNKNOWN");
  EXPECT_EQ(DtNameToDataType(WideString("DT_ID")), 9);
  struct CodeRow {
    std::int32_t code;
    const char* dtName;
    const char* shortName;
    const char* attributeName;
    const char* sequenceName;
    std::uint32_t size;
  } rows[] = {
      {0, "DT_UNKNOWN", "NoTyp", "", "", 0},
      {1, "DT_BYTE", "Byte", "byte_attribute", "byte_sequence", 1},
      {2, "DT_SHORT", "I16", "short_attribute", "short_sequence", 2},
      {3, "DT_LONG", "I32", "long_attribute", "long_sequence", 4},
      {4, "DT_LONGLONG", "I64", "", "double_sequence", 8},
      {5, "DT_FLOAT", "R32", "float_attribute", "float_sequence", 4},
      {6, "DT_DOUBLE", "R64", "double_attribute", "double_sequence", 8},
      {7, "DT_DATE", "Time", "time_attribute", "time_sequence", 16},
      {8, "DT_STRING", "Text", "string_attribute", "string_sequence", sizeof(WideString)},
      {9, "DT_UNKNOWN", "undefined", "", "", sizeof(void*)},
      {10, "DT_BLOB", "undefined", "", "", 0},
      {11, "DT_UNKNOWN", "U64", "", "double_sequence", 8},
      {12, "DT_UNKNOWN", "undefined", "", "double_sequence", 4},
      {13, "DT_UNKNOWN", "undefined", "", "double_sequence", 2},
      {14, "DT_UNKNOWN", "undefined", "", "short_sequence", 1},
      {15, "DT_UNKNOWN", "undefined", "", "", 0},
      {-1, "DT_UNKNOWN", "undefined", "", "", 0},
  };
  for (const CodeRow& r : rows) {
    EXPECT_EQ(Narrow(DataTypeToDtName(r.code)), r.dtName) << r.code;
    EXPECT_STREQ(DataTypeShortName(r.code), r.shortName) << r.code;
    EXPECT_EQ(Narrow(DataTypeToAttributeName(r.code)), r.attributeName) << r.code;
    EXPECT_EQ(Narrow(DataTypeToSequenceName(r.code)), r.sequenceName) << r.code;
    EXPECT_EQ(DataTypeSize(r.code), r.size) << r.code;
    // Several codes share the empty attribute name, so only rows with a real name can be mapped
    // back. Sequence names are not mapped back at all, since "double_sequence" stands for several
    // codes.
    if (r.attributeName[0] != '\0') {
      EXPECT_EQ(AttributeNameToDataType(WideString(r.attributeName)), r.code);
    }
  }
  // Several names can share a code, as DT_SHORT and DT_BOOLEAN do with 2. Matching is exact: a
  // change of case, a trailing blank or a missing letter gives 0.
  struct NameRow {
    const char* name;
    std::int32_t code;
  } names[] = {
      {"DT_UNKNOWN", 0}, {"DT_BYTE", 1},     {"DT_SHORT", 2},   {"DT_BOOLEAN", 2},
      {"DT_LONG", 3},    {"DT_LONGLONG", 4}, {"DT_FLOAT", 5},   {"DT_DOUBLE", 6},
      {"DT_COMPLEX", 5}, {"DT_DCOMPLEX", 6}, {"DT_DATE", 7},    {"DT_STRING", 8},
      {"DT_ID", 9},      {"DT_BLOB", 10},    {"DT_BYTESTR", 1}, {"DT_EXTERNALREFERENCE", 8},
      {"DT_ENUM", 8},    {"dt_byte", 0},     {"DT_BYTE ", 0},   {"DT_BYT", 0},
      {"", 0},
  };
  for (const NameRow& n : names) EXPECT_EQ(DtNameToDataType(WideString(n.name)), n.code) << n.name;
  EXPECT_EQ(DtNameToDataType(static_cast<const unsigned short*>(nullptr)), 0);
  EXPECT_EQ(AttributeNameToDataType(static_cast<const unsigned short*>(nullptr)), 0);
  EXPECT_EQ(AttributeNameToDataType(WideString("Byte_attribute")), 0);
  // Code 4 has no attribute name in the table above, so the name one might expect is unknown too.
  EXPECT_EQ(AttributeNameToDataType(WideString("longlong_attribute")), 0);
}

}  // namespace
