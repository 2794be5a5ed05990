/*
 * Turns text matched by the scanner into token codes and values for the parser. The Emit functions
 * trace the match to the read log, fill exchangelval and return the code. Two remembered bytes in
 * the reader's scanner state tell whether a keyword stands alone; where it does not,
 * KeywordFallback picks a shorter match and EmitFallback emits it. Input blocks pass through
 * ReadInput, which joins CR LF pairs into LF, and failures end in an exception from Fatal or
 * EmitInstance.
 */
#include "sources/ExchangeScannerActions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "sources/ExchangeGrammar.hpp"
#include "sources/ExchangeParser.h"
#include "sources/ExchangeScanner.h"
#include "sources/StepReaderState.h"
#include "util/DecimalText.h"

namespace scanner_actions {

namespace {

bool IsSeparator(int c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == ' '; }

// Most reads keep no log: the token's name is looked up only for one.
void Trace(int token, const char* text, int length) {
  if (ReaderState().log != nullptr) TraceScannerToken(text, length, ExchangeTokenName(token));
}

char* StoreText(const char* text, int length) {
  return ReaderState().texts.Store(text, static_cast<std::uint32_t>(length));
}

// The digits from `first` on; false for a run beyond the 32-bit range.
bool ReadDecimal(const char* first, const char* last, std::int32_t& value) {
  // The range is checked after each digit, so the 64-bit sum cannot overflow however long the run
  // is. 2147483647 is accepted, 2147483648 is not, and on failure value keeps what it held.
  std::int64_t magnitude = 0;
  for (const char* p = first; p != last && *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > std::numeric_limits<std::int32_t>::max()) return false;
  }
  value = static_cast<std::int32_t>(magnitude);
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int EmitText(int token, const char* text, int length) {
  Trace(token, text, length);
  exchangelval.text = StoreText(text, length);
  exchangelval.length = static_cast<std::uint32_t>(length);
  return token;
}

// The value is the length of the match, so a separator of three blanks carries 3.
int EmitLength(int token, const char* text, int length) {
  Trace(token, text, length);
  exchangelval.integer = length;
  return token;
}

int EmitOne(int token, const char* text, int length) {
  Trace(token, text, length);
  exchangelval.integer = 1;
  return token;
}

// Leaves exchangelval as the token before it set it.
int EmitUnchanged(int token, const char* text, int length) {
  Trace(token, text, length);
  return token;
}

int EmitInteger(const char* text, int length) {
  Trace(TOK_INTEGER, text, length);
  const char* first = text;
  bool negative = false;
  if (*first == '+' || *first == '-') negative = *first++ == '-';
  std::uint64_t magnitude = 0;
  for (const char* p = first; p != text + length; ++p) {
    const unsigned digit = static_cast<unsigned>(*p - '0');
    // Tests before multiplying whether the next digit still fits 64 bits; if not, the magnitude
    // stays at the largest value and the remaining digits are ignored.
    if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      magnitude = std::numeric_limits<std::uint64_t>::max();
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  // A bound or width beyond 32 bits means as much as the largest one; other integers of a schema
  // are dropped with their statements.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : std::numeric_limits<std::int32_t>::max();
  // A negative number may reach 2147483648, one more than a positive one, so -2147483648 is kept
  // exactly while +2147483648 becomes 2147483647. The unclamped magnitude and the sign are handed
  // on separately.
  const std::int64_t bounded = static_cast<std::int64_t>(std::min(magnitude, limit));
  exchangelval.integer = static_cast<std::int32_t>(negative ? -bounded : bounded);
  exchangelval.magnitude = magnitude;
  exchangelval.negative = negative;
  return TOK_INTEGER;
}

int EmitReal(const char* text, int length) {
  Trace(TOK_REAL, text, length);
  // The token text is the scanner's zero-terminated match; the parser reads it without the locale.
  exchangelval.real = ParseDoubleNarrow(text);
  return TOK_REAL;
}

namespace {

// Strings and enumeration values without their closing characters, their escapes resolved.
int EmitUnescaped(int token, const char* text, int length) {
  Trace(token, text, length);
  // Unescaping edits in place and only shortens, so it works on the stored text and the length is
  // taken from its result.
  char* copy = StoreText(text, length);
  exchangelval.text = copy;
  exchangelval.length = static_cast<std::uint32_t>(UnescapeStepLiteral(copy, length, 2));
  return token;
}

}  // namespace

int EmitString(const char* text, int length) { return EmitUnescaped(TOK_STRING, text, length); }

int EmitEnumValue(const char* text, int length) { return EmitUnescaped(TOK_EnumVALUE, text, length); }

int EmitInstance(const char* text, int length) {
  Trace(TOK_INSTANCE, text, length);
  // The match may have other characters before the '#'; the digits start right after it. The
  // pattern must guarantee a '#', since the result is used unchecked.
  const char* hash = static_cast<const char*>(std::memchr(text, '#', static_cast<std::size_t>(length)));
  // An instance number names one record: one that no 32-bit number holds must not stand for another.
  if (!ReadDecimal(hash + 1, text + length, exchangelval.integer)) {
    throw ExchangeScannerError("instance number out of range");
  }
  return TOK_INSTANCE;
}

int EmitLogical(int value, const char* text, int length) {
  Trace(TOK_LOGIVAL, text, length);
  exchangelval.integer = value;
  return TOK_LOGIVAL;
}

int EmitOther(const char* text, int length) {
  Trace(TOK_SONSTIGES, text, length);
  std::printf("TokSon(%s)\n", text);
  exchangelval.text = StoreText(text, length);
  exchangelval.length = static_cast<std::uint32_t>(length);
  return TOK_SONSTIGES;
}

void TraceComment(const char* text, int length) { TraceScannerToken(text, length, "comment"); }

bool IsWordByte(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A keyword is cut short only when its last byte and the byte after it are both word bytes: "OF"
// before "X" fails, "OF" before "(" passes. The casts keep bytes above 127 from being negative.
bool KeywordEndsWhole(const char* text, int length, int next) {
  return !IsWordByte(static_cast<unsigned char>(text[length - 1])) || !IsWordByte(static_cast<unsigned char>(next));
}

// Also looks to the left, at the last byte of the preceding token. This needs NoteToken to have
// run for the present match, because only then does `before` belong to the token in front. A match
// that opens with a separator is detached on that side already.
bool EchoTokenStandsWhole(const char* text, int length, int next) {
  const unsigned char first = static_cast<unsigned char>(text[0]);
  if (!IsSeparator(first) && IsWordByte(ReaderState().scanner.before)) return false;
  return KeywordEndsWhole(text, length, next);
}

// Chooses how much of a rejected keyword match to keep, and as which token. With kOptionalOf, a
// match ending in a separator and "OF" gives up just those two letters. Otherwise leading
// separators go first: " ENTITY" yields one separator byte, while "ENTITY x" yields a six-byte
// identifier. A first byte that is neither separator nor word byte would give a cut of length 0,
// except for kAggregateEnd.
FallbackCut KeywordFallback(const char* text, int length, Fallback kind) {
  if (kind == Fallback::kOptionalOf && length > 2 && IsSeparator(static_cast<unsigned char>(text[length - 3])) &&
      (text[length - 2] == 'O' || text[length - 2] == 'o') && (text[length - 1] == 'F' || text[length - 1] == 'f')) {
    return {length - 2, TOK_ABSTRACT};
  }
  int n = 0;
  while (n < length && IsSeparator(static_cast<unsigned char>(text[n]))) ++n;
  if (n > 0) return {n, TOK_SEPARATOR};
  if (kind == Fallback::kAggregateEnd) return {1, TOK_SONSTIGES};
  while (n < length && IsWordByte(static_cast<unsigned char>(text[n]))) ++n;
  return {n, TOK_IDENTIFIER};
}

int EmitFallback(int token, const char* text, int length) {
  switch (token) {
    case TOK_SEPARATOR:
      return EmitLength(token, text, length);
    case TOK_SONSTIGES:
      return EmitOther(text, length);
    case TOK_ABSTRACT:
      return EmitUnchanged(token, text, length);
    default:
      return EmitText(token, text, length);
  }
}

// Shifts the last byte of the previous token into `before`, so it must run once per match; a
// second call would lose that byte. The length must be at least 1.
void NoteToken(const char* text, int length) {
  ScannerState& scanner = ReaderState().scanner;
  scanner.before = scanner.last;
  scanner.last = static_cast<unsigned char>(text[length - 1]);
}

// After a match is cut back, only its last byte changes. `before` still describes the token in
// front and must not shift again.
void NoteShortened(const char* text, int length) {
  ReaderState().scanner.last = static_cast<unsigned char>(text[length - 1]);
}

std::size_t ReadInput(std::FILE* stream, char* buffer, std::size_t size) {
  std::size_t n = std::fread(buffer, 1, size, stream);
  if (n == 0) {
    if (std::ferror(stream)) Fatal("read() in flex scanner failed");
    return 0;
  }
  // Blocks without a CR are returned untouched; otherwise compaction starts at the first CR, as
  // nothing before it moves.
  char* cr = static_cast<char*>(std::memchr(buffer, '\r', n));
  if (cr == nullptr) return n;
  std::size_t written = static_cast<std::size_t>(cr - buffer);
  // Drops a CR only when LF follows, so "a\r\nb" shrinks from 4 bytes to 3 and a lone CR stays.
  // `written` never passes `i`, which lets the buffer be its own target.
  for (std::size_t i = written; i < n; ++i) {
    if (buffer[i] == '\r') {
      if (i + 1 < n) {
        if (buffer[i + 1] == '\n') continue;
      } else {
        // The block ends between CR and what follows it.
        int next = std::getc(stream);
        // The byte is only peeked at: put back, it opens the next block, so the LF of a split pair
        // is still delivered.
        if (next != EOF) std::ungetc(next, stream);
        if (next == '\n') continue;
      }
    }
    buffer[written++] = buffer[i];
  }
  return written;
}

void* Allocate(std::size_t bytes) { return ReaderState().scanner.blocks.Allocate(bytes); }

void* Reallocate(void* block, std::size_t bytes) { return ReaderState().scanner.blocks.Reallocate(block, bytes); }

void Free(void* block) { ReaderState().scanner.blocks.Free(block); }

// Does not return. A failed allocation also arrives here as a message, and the flag separates it
// from scanner errors so that callers see std::bad_alloc.
void Fatal(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  if (ReaderState().scanner.blocks.allocationFailed) throw std::bad_alloc();
  throw ExchangeScannerError(message);
}

}  // namespace scanner_actions

void TraceScannerToken(const char* text, std::int32_t length, const char* /*name*/) {
  std::FILE* log = ReaderState().log;
  if (log == nullptr) return;
  // The precision bounds the read, so the text need not end in a zero byte within the length.
  // Flushing each token keeps the log complete up to the last one if the read breaks off.
  std::fprintf(log, "%.*s", length < 127 ? static_cast<int>(length) : 127, text);
  std::fflush(log);
}

std::int32_t UnescapeStepLiteral(char* text, std::int32_t length, std::int32_t n) {
  if (n != 1 && n != 2) return length;
  std::int32_t result = length - n;
  // Nothing lies between the delimiters, as in "''" with n of 2, or the text is shorter than n;
  // both become an empty text.
  if (result < 1) {
    if (result < 0) result = 0;
    text[result] = 0;
    return result;
  }
  std::int32_t read = 1;
  std::int32_t written = 0;
  // `result` is the expected output length and shrinks with each escape, which also ends the loop
  // before the closing characters. For '/X/41b' it starts at 6, falls to 2 when five bytes become
  // "A", and the text ends as "Ab".
  while (written < result) {
    const std::int32_t remaining = length - read;
    const char c = text[read];
    if (c == '\'' && remaining >= 2 && text[read + 1] == '\'') {
      text[written++] = c;
      read += 2;
      --result;
      continue;
    }
    // Needs a capital X and two hex digits; anything else falls through and the slash is copied as
    // an ordinary character.
    if (c == '/' && remaining >= 5 && text[read + 1] == 'X' && text[read + 2] == '/') {
      const int high = scanner_actions::HexValue(text[read + 3]);
      const int low = high < 0 ? -1 : scanner_actions::HexValue(text[read + 4]);
      if (low >= 0) {
        text[written++] = static_cast<char>(high * 16 + low);
        read += 5;
        result -= 4;
        continue;
      }
    }
    text[written++] = c;
    ++read;
  }
  text[result] = 0;
  return result;
}
