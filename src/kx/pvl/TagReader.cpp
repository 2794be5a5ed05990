/*
 * Walks a text with a cursor of offsets and cuts names, contents and attributes out of it on
 * request. ReadNext does the scanning: from the cursor's scan offset it records where the parts of
 * one element lie, then moves scan past the closing text. NextTag applies it to the reader's own
 * cursor, while the lookups use a local one and so leave the current element alone. Attribute text
 * is split by TagTokenizer into a map whose keys ignore the case of ASCII letters.
 */
#include "kx/pvl/TagReader.h"

#include <utility>

namespace kx {
namespace pvl {

namespace {

typedef StdWideString::size_type Index;
const Index npos = StdWideString::npos;

// Unit sets of the reader, spelled as UTF-16 literals of the unit type.
const StdWideString& Set(const char* ascii, StdWideString& storage) {
  for (; *ascii; ++ascii) storage.push_back(static_cast<unsigned char>(*ascii));
  return storage;
}

// The sets differ on purpose: valueSkip holds "=" so that a value may follow it after blanks, and
// none is empty so that nothing is skipped inside quotes.
struct Sets {
  StdWideString nameEnd, attributeStart, blankTab, whitespace, keySkip, keyEnd, valueSkip, valueEnd, quotes,
      doubleQuote, singleQuote, none;
  Sets() {
    Set(" >\t\n\r", nameEnd);
    Set(" \t>", attributeStart);
    Set(" \t", blankTab);
    Set(" \n\r\t", whitespace);
    Set(" \t", keySkip);
    Set("=\r\n", keyEnd);
    Set(" =\t\n\r", valueSkip);
    Set(" \t\n\r", valueEnd);
    Set("\"'", quotes);
    Set("\"", doubleQuote);
    Set("'", singleQuote);
  }
};

// Built on the first call and shared read-only afterwards.
const Sets& UnitSets() {
  static const Sets sets;
  return sets;
}

unsigned short FoldAsciiLetter(unsigned short unit) {
  return (unit >= 'A' && unit <= 'Z') ? static_cast<unsigned short>(unit + ('a' - 'A')) : unit;
}

bool InSet(unsigned short unit, const StdWideString& set) { return set.find(unit) != npos; }

// Reads a possibly quoted value on: a value cut at a blank inside quotes
// gets the rest up to the closing quote, joined by one blank.
void CompleteQuoted(TagTokenizer& tokenizer, unsigned short quote, const StdWideString& quoteSet,
                    StdWideString& value) {
  // At most one of the caller's two calls acts, since the value starts with one kind of quote. A
  // lone quote is an opening one followed by a blank, so its size is tested before its last unit
  // is taken as the closing quote.
  if (value.empty() || value.front() != quote) return;
  if (value.size() != 1 && value.back() == quote) return;
  StdWideString rest;
  // The tokenizer consumed the blank that cut the value, which is why one is put back; further
  // blanks arrive in rest. The closing quote is consumed but not appended, and without one the
  // rest of the text is taken.
  if (tokenizer.Next(UnitSets().none, quoteSet, rest)) {
    value.push_back(' ');
    value.append(rest);
  }
}

}  // namespace

// Both sides fold to lower case before comparing by unit value, so "Key" and "kEY" are equivalent
// and share one map entry. When the common part is equal, the shorter text sorts first.
bool NoCaseLess::operator()(const StdWideString& a, const StdWideString& b) const {
  const Index common = a.size() < b.size() ? a.size() : b.size();
  for (Index i = 0; i < common; ++i) {
    const unsigned short x = FoldAsciiLetter(a[i]);
    const unsigned short y = FoldAsciiLetter(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

void TrimInPlace(StdWideString& text, const StdWideString& set) {
  // npos means the text is empty or made only of units of the set. Past this check a unit to keep
  // exists, so the search from the end below cannot fail.
  const Index first = text.find_first_not_of(set);
  if (first == npos) {
    text.clear();
    return;
  }
  text.erase(text.find_last_not_of(set) + 1);
  text.erase(0, first);
}

StdWideString TrimCopy(const StdWideString& text, const StdWideString& set) {
  StdWideString copy(text);
  TrimInPlace(copy, set);
  return copy;
}

AttributeMap ParseTagAttributes(const StdWideString& text) {
  const Sets& sets = UnitSets();
  AttributeMap attributes;
  if (text.empty()) return attributes;
  TagTokenizer tokenizer(text);
  StdWideString key;
  StdWideString value;
  // For "a='x y' b=2 c" the first key is "a" and its value token "'x", which CompleteQuoted
  // extends to "'x y". Then come "b" with "2", and "c" with nothing after it. Each token read
  // moves the position forward, so the loop ends.
  while (tokenizer.Next(sets.keySkip, sets.keyEnd, key)) {
    TrimInPlace(key, sets.whitespace);
    if (!tokenizer.Next(sets.valueSkip, sets.valueEnd, value)) {
      // operator[] creates the entry, so a key at the end of the text is present with an empty
      // value.
      attributes[key].clear();
    } else {
      CompleteQuoted(tokenizer, '"', sets.doubleQuote, value);
      CompleteQuoted(tokenizer, '\'', sets.singleQuote, value);
      // Whitespace goes before the quotes, so a blank right after the opening quote is still
      // shielded by it and stays in the value.
      TrimInPlace(value, sets.whitespace);
      TrimInPlace(value, sets.quotes);
      // operator[] keeps the first spelling of a key that differs only in
      // case; the value is replaced all the same.
      attributes[key] = value;
    }
  }
  return attributes;
}

TagTokenizer::TagTokenizer(StdWideString text) : text_(std::move(text)) {}

bool TagTokenizer::Next(const StdWideString& skip, const StdWideString& delimiters, StdWideString& token) {
  // On failure neither the position nor the caller's token changes.
  const Index start = text_.find_first_not_of(skip, position_);
  if (start == npos) return false;
  const Index delimiter = text_.find_first_of(delimiters, start);
  const Index end = delimiter == npos ? text_.size() : delimiter;
  if (end == start && skip == delimiters) return false;
  start_ = static_cast<std::uint32_t>(start);
  token_.assign(text_, start, end - start);
  // Steps over the delimiter, so the next call does not see it; the end of the text acts as a
  // delimiter that takes no room.
  position_ = static_cast<std::uint32_t>(delimiter == npos ? text_.size() : delimiter + 1);
  token = token_;
  return true;
}

TagReader::TagReader(const unsigned short* text, bool seekFirst, bool trim) {
  std::size_t length = 0;
  if (text != nullptr) {
    while (text[length] != 0) ++length;
  }
  Init(ToStdWide(text, length), seekFirst, trim);
}

TagReader::TagReader(StdWideString text, bool seekFirst, bool trim) {
  Init(std::move(text), seekFirst, trim);
}

void TagReader::Init(StdWideString text, bool seekFirst, bool trim) {
  text_ = std::move(text);
  seekFirst_ = seekFirst;
  trim_ = trim;
  // With seekFirst the first element is already current and NextTag moves to the second. Otherwise
  // the cursor stands at offset 0, and NextTag must succeed before the element accessors describe
  // an element.
  cursor_ = seekFirst ? FirstElement(text_, trim) : Cursor();
}

TagReader::Cursor TagReader::FirstElement(const StdWideString& text, bool trim) {
  Cursor cursor;
  if (!ReadNext(text, trim, cursor)) {
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    // A failed ReadNext may have filled some fields. Starting afresh with the offsets at the end
    // of the text makes the accessors return empty results and further reads fail.
    cursor = Cursor();
    cursor.scan = cursor.tagStart = cursor.contentStart = length;
  }
  return cursor;
}

// In "<a x='1'> hi </a>" tagStart is 1, tagLength 7 and the closing text is found at 13; trimming
// leaves content at 10 with length 2, and scan becomes 17. scan moves only on success, so after a
// failure Rest still begins behind the last complete element, though other fields may have
// changed.
bool TagReader::ReadNext(const StdWideString& text, bool trim, Cursor& cursor) {
  const Index open = text.find('<', cursor.scan);
  if (open == npos) return false;
  cursor.tagStart = static_cast<std::uint32_t>(open + 1);
  const Index close = text.find('>', cursor.tagStart);
  if (close == npos) return false;
  cursor.tagLength = static_cast<std::uint32_t>(close - cursor.tagStart);

  const Index nameEnd = NameEnd(text, cursor);
  const Index nameLength = nameEnd == npos ? 0 : nameEnd - cursor.tagStart;
  StdWideString closing;
  closing.reserve(nameLength + 3);
  closing.push_back('<');
  closing.push_back('/');
  closing.append(text, cursor.tagStart, nameLength);
  closing.push_back('>');

  Index contentStart = close + 1;
  cursor.contentStart = static_cast<std::uint32_t>(contentStart);
  // The first match ends the element, and whatever elements lie in its content are passed over. If
  // there is no match the pass stops here, even when complete elements follow.
  const Index closingAt = text.find(closing, contentStart);
  if (closingAt == npos) return false;
  Index contentEnd = closingAt;
  if (trim) {
    // Only blanks and tabs are trimmed, not line ends. Each loop stops at the other bound, so
    // content of blanks alone gets length 0.
    const StdWideString& blankTab = UnitSets().blankTab;
    while (contentStart < contentEnd && InSet(text[contentStart], blankTab)) ++contentStart;
    while (contentEnd > contentStart && InSet(text[contentEnd - 1], blankTab)) --contentEnd;
  }
  cursor.contentStart = static_cast<std::uint32_t>(contentStart);
  cursor.contentLength = static_cast<std::uint32_t>(contentEnd - contentStart);
  cursor.scan = static_cast<std::uint32_t>(closingAt + closing.size());
  return true;
}

StdWideString::size_type TagReader::NameEnd(const StdWideString& text, const Cursor& cursor) {
  if (cursor.tagStart > text.size()) return npos;
  return text.find_first_of(UnitSets().nameEnd, cursor.tagStart);
}

bool TagReader::NameIs(const StdWideString& text, const Cursor& cursor, const StdWideString& name) {
  const Index end = NameEnd(text, cursor);
  if (end == npos) return name.empty();
  return text.compare(cursor.tagStart, end - cursor.tagStart, name) == 0;
}

StdWideString TagReader::AttributeTextAt(const StdWideString& text, const Cursor& cursor) {
  const Index tagEnd = static_cast<Index>(cursor.tagStart) + cursor.tagLength;
  if (cursor.tagStart > text.size() || tagEnd >= text.size()) return StdWideString();
  const Index separator = text.find_first_of(UnitSets().attributeStart, cursor.tagStart);
  // A tag without attributes stops the search at its own ">", which is at tagEnd, so content is
  // never mistaken for attributes.
  if (separator == npos || separator >= tagEnd) return StdWideString();
  return text.substr(separator + 1, tagEnd - separator - 1);
}

bool TagReader::NextTag() { return ReadNext(text_, trim_, cursor_); }

StdWideString TagReader::TagName() const {
  const Index end = NameEnd(text_, cursor_);
  if (end == npos) return StdWideString();
  return text_.substr(cursor_.tagStart, end - cursor_.tagStart);
}

StdWideString TagReader::Content() const {
  if (cursor_.contentStart >= text_.size()) return StdWideString();
  return text_.substr(cursor_.contentStart, cursor_.contentLength);
}

StdWideString TagReader::AttributeText() const { return AttributeTextAt(text_, cursor_); }

AttributeMap TagReader::Attributes() const { return ParseTagAttributes(AttributeText()); }

StdWideString TagReader::Rest() const {
  if (cursor_.scan >= text_.size()) return StdWideString();
  return text_.substr(cursor_.scan);
}

// The first element of that name wins, and found is written only on a match.
bool TagReader::Find(const StdWideString& name, Cursor& found) const {
  Cursor cursor = FirstElement(text_, trim_);
  for (;;) {
    const Index end = NameEnd(text_, cursor);
    // An element without a name ends the search.
    if (end == npos || end == cursor.tagStart) return false;
    if (NameIs(text_, cursor, name)) {
      found = cursor;
      return true;
    }
    if (!ReadNext(text_, trim_, cursor)) return false;
  }
}

// Both outputs keep their old values when the element is missing.
bool TagReader::FindTag(const StdWideString& name, StdWideString& content,
                        StdWideString& attributeText) const {
  Cursor found;
  if (!Find(name, found)) return false;
  content.assign(text_, found.contentStart, found.contentLength);
  attributeText = AttributeTextAt(text_, found);
  return true;
}

bool TagReader::FindTag(const StdWideString& name, StdWideString& content, AttributeMap& attributes) const {
  Cursor found;
  if (!Find(name, found)) return false;
  content.assign(text_, found.contentStart, found.contentLength);
  attributes = ParseTagAttributes(AttributeTextAt(text_, found));
  return true;
}

// A missing element and one with empty content both give an empty text; HasElement tells them
// apart.
StdWideString TagReader::GetValue(const StdWideString& name) const {
  Cursor found;
  if (!Find(name, found)) return StdWideString();
  return text_.substr(found.contentStart, found.contentLength);
}

AttributeMap TagReader::GetAttributes(const StdWideString& name) const {
  Cursor found;
  if (!Find(name, found)) return AttributeMap();
  return ParseTagAttributes(AttributeTextAt(text_, found));
}

// Unlike HasElement, this does not stop at an element without a name but goes on to those after
// it. The trim argument affects content only, so it has no bearing on the answer.
bool TagReader::HasTag(const StdWideString& name) const {
  Cursor cursor;
  while (ReadNext(text_, true, cursor)) {
    if (NameIs(text_, cursor, name)) return true;
  }
  return false;
}

bool TagReader::HasElement(const StdWideString& name) const {
  Cursor found;
  return Find(name, found);
}

// The new text is read with the seekFirst and trim choices made at construction.
void TagReader::Reset(StdWideString text) { Init(std::move(text), seekFirst_, trim_); }

void TagReader::Rewind() {
  // The text is moved out and back in, so rewinding does not copy it.
  StdWideString own(std::move(text_));
  Init(std::move(own), seekFirst_, trim_);
}

}  // namespace pvl
}  // namespace kx
