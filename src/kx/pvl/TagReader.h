// Reader of parameter text made of elements "<name attributes>content</name>".
// Not an XML parser: no nesting, entities, comments or escapes; elements are
// found one after another by searching for "<", ">" and the closing text.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kx {
namespace pvl {

// The reader's own text type: UTF-16 units, as the system's strings.
// std::u16string: the standard provides char_traits for char16_t, not for unsigned short.
typedef std::u16string StdWideString;
static_assert(sizeof(char16_t) == sizeof(unsigned short), "one UTF-16 unit");

// Between the reader's text type and the system's 16-bit units.
inline StdWideString ToStdWide(const unsigned short* units, std::size_t count) {
  return StdWideString(reinterpret_cast<const char16_t*>(units), count);
}
inline const unsigned short* UnitsOf(const StdWideString& text) {
  return reinterpret_cast<const unsigned short*>(text.data());
}

// Whether `a` orders before `b` when only the letters A to Z fold.
struct NoCaseLess {
  bool operator()(const StdWideString& a, const StdWideString& b) const;
};

typedef std::map<StdWideString, StdWideString, NoCaseLess> AttributeMap;

void TrimInPlace(StdWideString& text, const StdWideString& set);
StdWideString TrimCopy(const StdWideString& text, const StdWideString& set);

// Parses «a='x y' b=2 c» into a -> «x y», b -> «2», c -> «».
AttributeMap ParseTagAttributes(const StdWideString& text);

class TagTokenizer {
 public:
  explicit TagTokenizer(StdWideString text);

  // Reads the next token: units in `skip` are passed over first, the token
  // ends before the next unit of `delimiters`. False when there is none.
  bool Next(const StdWideString& skip, const StdWideString& delimiters, StdWideString& token);

 private:
  StdWideString token_;
  StdWideString text_;
  std::uint32_t start_ = 0;
  std::uint32_t position_ = 0;
};

class TagReader {
 public:
  // A null text counts as empty.
  TagReader(const unsigned short* text, bool seekFirst, bool trim);
  TagReader(StdWideString text, bool seekFirst, bool trim);

  bool NextTag();
  StdWideString TagName() const;
  StdWideString Content() const;
  StdWideString AttributeText() const;
  AttributeMap Attributes() const;
  StdWideString Rest() const;

  // The lookups always search from the start of the whole text, whatever
  // element is current; element names compare exactly.
  bool FindTag(const StdWideString& name, StdWideString& content, StdWideString& attributeText) const;
  bool FindTag(const StdWideString& name, StdWideString& content, AttributeMap& attributes) const;
  StdWideString GetValue(const StdWideString& name) const;
  AttributeMap GetAttributes(const StdWideString& name) const;
  bool HasTag(const StdWideString& name) const;
  bool HasElement(const StdWideString& name) const;

  void Reset(StdWideString text);
  void Rewind();

 private:
  // Where one pass over the text stands; lookups run their own pass over
  // the reader's text instead of copying it into a second reader.
  struct Cursor {
    std::uint32_t scan = 0;
    std::uint32_t tagStart = 0;
    std::uint32_t tagLength = 0;
    std::uint32_t contentStart = 0;
    std::uint32_t contentLength = 0;
  };

  void Init(StdWideString text, bool seekFirst, bool trim);
  static Cursor FirstElement(const StdWideString& text, bool trim);
  static bool ReadNext(const StdWideString& text, bool trim, Cursor& cursor);
  static StdWideString::size_type NameEnd(const StdWideString& text, const Cursor& cursor);
  static bool NameIs(const StdWideString& text, const Cursor& cursor, const StdWideString& name);
  static StdWideString AttributeTextAt(const StdWideString& text, const Cursor& cursor);
  bool Find(const StdWideString& name, Cursor& found) const;

  StdWideString text_;
  Cursor cursor_;
  bool seekFirst_ = false;
  bool trim_ = false;
};

}  // namespace pvl
}  // namespace kx
