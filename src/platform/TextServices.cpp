/*
 * Converts text between byte code pages and UTF-16 units and compares texts by unit value, for
 * platforms other than Windows. A conversion checks its arguments, maps the code page number to a
 * Page, copies plain ASCII directly and otherwise hands a per-thread iconv descriptor to Run,
 * which either fills the caller's buffer or just counts. Both comparisons share one loop that
 * widens units and, on request, folds their case through a sorted table of runs. Failures return 0
 * and leave their code in a per-thread variable that success does not clear, so read it after a 0
 * result.
 */
#include "platform/TextServices.h"

#if !defined(_WIN32)

#include <errno.h>
#include <iconv.h>

#include <cstring>

namespace {

thread_local DWORD lastError = 0;

// Returning 0 lets callers set the code and leave in one statement. Comparison results start at 1,
// so 0 cannot be mistaken for one of them.
int Fail(DWORD error) {
  lastError = error;
  return 0;
}

// A converter per direction and code page, opened on first use by each thread:
// an iconv descriptor holds shift state and must not be shared.
class Converter {
 public:
  Converter(const char* to, const char* from) : to_(to), from_(from) {}
  ~Converter() {
    // The value -1 means the descriptor was not opened, or that opening failed, and must not reach
    // iconv_close.
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  // A copy would hold the same descriptor, and the two destructors would close it twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  iconv_t Get() {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) cd_ = iconv_open(to_, from_);
    // Reset the shift state, since an earlier conversion that stopped on an error may have left
    // the descriptor in the middle of a sequence. A failed open leaves -1, so the next call tries
    // again.
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return cd_;
  }

 private:
  const char* to_;
  const char* from_;
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
// The byte order is named because WCHAR buffers are passed to iconv as raw bytes. Plain "UTF-16"
// could add or expect a byte order mark.
constexpr const char* kUtf16 = "UTF-16BE";
#else
constexpr const char* kUtf16 = "UTF-16LE";
#endif

thread_local Converter fromCp1252(kUtf16, "CP1252");
thread_local Converter toCp1252("CP1252", kUtf16);
thread_local Converter fromCp932(kUtf16, "CP932");
thread_local Converter toCp932("CP932", kUtf16);

enum class Page { kAscii, kCp1252, kCp932, kUnknown };

Page PageOf(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case 1252:
      return Page::kCp1252;
    case 20127:
      return Page::kAscii;
    case 932:
      return Page::kCp932;
    default:
      return Page::kUnknown;
  }
}

bool AllAscii(const unsigned char* p, int n) {
  for (int i = 0; i < n; ++i) {
    if (p[i] >= 0x80) return false;
  }
  return true;
}

bool AllAscii(const WCHAR* p, int n) {
  for (int i = 0; i < n; ++i) {
    if (p[i] >= 0x80) return false;
  }
  return true;
}

// Runs the descriptor over the input into `out`, or, when out is null, into a
// scratch block to count. Returns the number of output bytes or -1 with the error.
long Run(iconv_t cd, const char* in, std::size_t inBytes, char* out, std::size_t outBytes, DWORD& error,
         std::size_t inStep, const char* replacement, std::size_t replacementBytes, bool& replaced) {
  char scratch[256];
  long total = 0;
  char* src = const_cast<char*>(in);
  for (;;) {
    char* dst = out != nullptr ? out + total : scratch;
    std::size_t room = out != nullptr ? outBytes - static_cast<std::size_t>(total) : sizeof scratch;
    std::size_t before = room;
    // iconv advances src and lowers inBytes even when it stops early, so the next round resumes
    // where this one ended. The bytes it did write are added to total before the result is
    // examined.
    std::size_t r = iconv(cd, &src, &inBytes, &dst, &room);
    total += static_cast<long>(before - room);
    if (r != static_cast<std::size_t>(-1)) {
      // Flush any shift state.
      before = room;
      if (iconv(cd, nullptr, nullptr, &dst, &room) == static_cast<std::size_t>(-1)) {
        error = ERROR_INSUFFICIENT_BUFFER;
        return -1;
      }
      total += static_cast<long>(before - room);
      return total;
    }
    if (errno == E2BIG) {
      if (out != nullptr) {
        error = ERROR_INSUFFICIENT_BUFFER;
        return -1;
      }
      // When measuring, a full scratch block is simply reused. For example, 200 accented CP1252
      // letters need 400 bytes: 256 in the first round and 144 in the second.
      continue;
    }
    // Without a replacement the conversion is strict: an invalid sequence or one cut off at the
    // end of the input fails the whole call.
    if (replacement == nullptr) {
      error = ERROR_NO_UNICODE_TRANSLATION;
      return -1;
    }
    // Not representable: one replacement per input unit, as the Windows converters do.
    if (out != nullptr && outBytes - static_cast<std::size_t>(total) < replacementBytes) {
      error = ERROR_INSUFFICIENT_BUFFER;
      return -1;
    }
    if (out != nullptr) std::memcpy(out + total, replacement, replacementBytes);
    total += static_cast<long>(replacementBytes);
    replaced = true;
    // Step over one input unit, or over what is left if that is less. A surrogate pair that the
    // page lacks is skipped in two steps and so yields two replacements.
    std::size_t skip = inBytes < inStep ? inBytes : inStep;
    src += skip;
    inBytes -= skip;
    if (inBytes == 0) return total;
  }
}

}  // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int count, LPWSTR out, int capacity) {
  Page page = PageOf(codePage);
  if (page == Page::kUnknown || flags != 0 || text == nullptr || count <= 0 || capacity < 0)
    return Fail(ERROR_INVALID_PARAMETER);
  bool measure = out == nullptr || capacity == 0;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  // Both code pages agree with US-ASCII below 0x80; most text never needs iconv.
  if (AllAscii(bytes, count)) {
    // ASCII gives one unit per byte, so the count is already the exact size.
    if (measure) return count;
    if (capacity < count) return Fail(ERROR_INSUFFICIENT_BUFFER);
    for (int i = 0; i < count; ++i) out[i] = bytes[i];
    return count;
  }
  if (page == Page::kAscii) return Fail(ERROR_NO_UNICODE_TRANSLATION);
  iconv_t cd = (page == Page::kCp1252 ? fromCp1252 : fromCp932).Get();
  if (cd == reinterpret_cast<iconv_t>(-1)) return Fail(ERROR_INVALID_PARAMETER);
  DWORD error = 0;
  bool replaced = false;
  long bytesOut =
      Run(cd, text, static_cast<std::size_t>(count), measure ? nullptr : reinterpret_cast<char*>(out),
          measure ? 0 : static_cast<std::size_t>(capacity) * sizeof(WCHAR), error, 1, nullptr, 0, replaced);
  if (bytesOut < 0) return Fail(error);
  // Run counts bytes, while callers expect units: 400 bytes are 200 units.
  return static_cast<int>(bytesOut / static_cast<long>(sizeof(WCHAR)));
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int count, LPSTR out, int capacity,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  Page page = PageOf(codePage);
  if (page == Page::kUnknown || flags != 0 || text == nullptr || count <= 0 || capacity < 0)
    return Fail(ERROR_INVALID_PARAMETER);
  bool measure = out == nullptr || capacity == 0;
  char fallback = defaultChar != nullptr ? *defaultChar : '?';
  // Cleared after the argument check, so a call rejected there leaves the caller's flag untouched.
  if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
  // US-ASCII needs no descriptor: one unit gives one byte, either itself or the fallback.
  if (page == Page::kAscii || AllAscii(text, count)) {
    if (measure) return count;
    if (capacity < count) return Fail(ERROR_INSUFFICIENT_BUFFER);
    for (int i = 0; i < count; ++i) {
      if (text[i] < 0x80) {
        out[i] = static_cast<char>(text[i]);
      } else {
        out[i] = fallback;
        if (usedDefaultChar != nullptr) *usedDefaultChar = TRUE;
      }
    }
    return count;
  }
  iconv_t cd = (page == Page::kCp1252 ? toCp1252 : toCp932).Get();
  if (cd == reinterpret_cast<iconv_t>(-1)) return Fail(ERROR_INVALID_PARAMETER);
  DWORD error = 0;
  bool replaced = false;
  long bytesOut =
      Run(cd, reinterpret_cast<const char*>(text), static_cast<std::size_t>(count) * sizeof(WCHAR),
          measure ? nullptr : out, measure ? 0 : static_cast<std::size_t>(capacity), error, sizeof(WCHAR),
          &fallback, 1, replaced);
  if (bytesOut < 0) return Fail(error);
  if (replaced && usedDefaultChar != nullptr) *usedDefaultChar = TRUE;
  return static_cast<int>(bytesOut);
}

namespace {

// Simple Unicode case folding of the Basic Multilingual Plane as runs: `count` units from `first`,
// `stride` apart, each folding to itself plus `delta`. The rows are generated (scripts/gen-casefold).
struct FoldRun {
  unsigned short first;
  unsigned short count;
  // Must not be 0, because the lookup divides by it.
  unsigned char stride;
  int delta;
};

constexpr FoldRun kFoldRuns[] = {
#include "platform/CaseFoldRuns.inc"
};

// The lookup is a binary search over the first units.
constexpr bool RunsSorted() {
  for (std::size_t i = 1; i < sizeof kFoldRuns / sizeof kFoldRuns[0]; ++i) {
    // The last unit a run covers must lie below the next run's start. With first 0x0100, count 3
    // and stride 2, a run ends at 0x0104, so the next may start at 0x0105.
    if (kFoldRuns[i - 1].first + (kFoldRuns[i - 1].count - 1) * kFoldRuns[i - 1].stride >= kFoldRuns[i].first) {
      return false;
    }
  }
  return true;
}
static_assert(RunsSorted(), "fold runs must be sorted and must not overlap");

// The search ends with lo at the first run that starts above u, so the run before it is the one
// candidate. If lo is 0, u lies below the whole table.
unsigned short FoldCaseBeyondAscii(unsigned short u) noexcept {
  std::size_t lo = 0, hi = sizeof kFoldRuns / sizeof kFoldRuns[0];
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (kFoldRuns[mid].first <= u) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == 0) return u;
  const FoldRun& run = kFoldRuns[lo - 1];
  unsigned offset = static_cast<unsigned>(u - run.first);
  // Reject units between the strides or past the end. In a run from 0x0100 with count 3 and stride
  // 2, 0x0103 has offset 3, which is odd, and 0x0106 gives index 3, which is too large; both stay
  // unchanged.
  if (offset % run.stride != 0 || offset / run.stride >= run.count) return u;
  return static_cast<unsigned short>(u + run.delta);
}

// Names are mostly ASCII: their units fold without the table search.
inline unsigned short FoldCase(unsigned short u) noexcept {
  if (u < 0x80) return FoldAsciiCase(u);
  return FoldCaseBeyondAscii(u);
}

// Windows-1252 bytes 0x80..0x9F; the five it leaves undefined keep their value.
constexpr unsigned short kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

unsigned short FromCp1252(char c) noexcept {
  // char may be signed; without the cast, bytes from 0x80 up could become negative and miss the
  // range test.
  unsigned char b = static_cast<unsigned char>(c);
  return (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
}

// Widen turns a Unit into a 16-bit value, so one loop serves wide and narrow text. A null pointer
// is accepted with a count of 0.
template <typename Unit, typename Widen>
int CompareUnits(DWORD flags, const Unit* a, int na, const Unit* b, int nb, Widen widen) {
  if ((flags & ~static_cast<DWORD>(NORM_IGNORECASE)) != 0 || (a == nullptr && na != 0) ||
      (b == nullptr && nb != 0) || na < -1 || nb < -1)
    return Fail(ERROR_INVALID_PARAMETER);
  bool fold = (flags & NORM_IGNORECASE) != 0;
  // A count of -1 runs to the zero unit, which then ends the text.
  for (int i = 0;; ++i) {
    bool aEnd = na < 0 ? a[i] == 0 : i >= na;
    bool bEnd = nb < 0 ? b[i] == 0 : i >= nb;
    // A text that is a prefix of the other sorts first: "ab" is less than "abc".
    if (aEnd || bEnd) return aEnd == bEnd ? CSTR_EQUAL : (aEnd ? CSTR_LESS_THAN : CSTR_GREATER_THAN);
    // Equal units widen and fold alike; common prefixes cost no folding.
    if (a[i] == b[i]) continue;
    unsigned short x = widen(a[i]);
    unsigned short y = widen(b[i]);
    if (fold) {
      x = FoldCase(x);
      y = FoldCase(y);
    }
    // The order is that of 16-bit units, not of code points, so surrogates sort below 0xE000 to
    // 0xFFFF.
    if (x != y) return x < y ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
  }
}

}  // namespace

int CompareStringW(LCID, DWORD flags, LPCWSTR a, int na, LPCWSTR b, int nb) {
  return CompareUnits(flags, a, na, b, nb, [](WCHAR u) { return static_cast<unsigned short>(u); });
}

int CompareStringA(LCID, DWORD flags, LPCSTR a, int na, LPCSTR b, int nb) {
  return CompareUnits(flags, a, na, b, nb, FromCp1252);
}

#endif
