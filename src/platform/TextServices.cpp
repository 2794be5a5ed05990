#include "platform/TextServices.h"

#if !defined(_WIN32)

#include <errno.h>
#include <iconv.h>

#include <cstring>

namespace {

thread_local DWORD lastError = 0;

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
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  iconv_t Get() {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) cd_ = iconv_open(to_, from_);
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return cd_;
  }

 private:
  const char* to_;
  const char* from_;
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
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
      continue;
    }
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
  return static_cast<int>(bytesOut / static_cast<long>(sizeof(WCHAR)));
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int count, LPSTR out, int capacity,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  Page page = PageOf(codePage);
  if (page == Page::kUnknown || flags != 0 || text == nullptr || count <= 0 || capacity < 0)
    return Fail(ERROR_INVALID_PARAMETER);
  bool measure = out == nullptr || capacity == 0;
  char fallback = defaultChar != nullptr ? *defaultChar : '?';
  if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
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

// Simple Unicode case folding of the Basic Multilingual Plane (Unicode 14),
// as runs: `count` units from `first`, `stride` apart, each folding to itself
// plus `delta`.
struct FoldRun {
  unsigned short first;
  unsigned short count;
  unsigned char stride;
  int delta;
};

constexpr FoldRun kFoldRuns[] = {
    {0x0041, 26, 1, 32},    {0x00B5, 1, 1, 775},    {0x00C0, 23, 1, 32},     {0x00D8, 7, 1, 32},
    {0x0100, 24, 2, 1},     {0x0132, 3, 2, 1},      {0x0139, 8, 2, 1},       {0x014A, 23, 2, 1},
    {0x0178, 1, 1, -121},   {0x0179, 3, 2, 1},      {0x017F, 1, 1, -268},    {0x0181, 1, 1, 210},
    {0x0182, 2, 2, 1},      {0x0186, 1, 1, 206},    {0x0187, 1, 1, 1},       {0x0189, 2, 1, 205},
    {0x018B, 1, 1, 1},      {0x018E, 1, 1, 79},     {0x018F, 1, 1, 202},     {0x0190, 1, 1, 203},
    {0x0191, 1, 1, 1},      {0x0193, 1, 1, 205},    {0x0194, 1, 1, 207},     {0x0196, 1, 1, 211},
    {0x0197, 1, 1, 209},    {0x0198, 1, 1, 1},      {0x019C, 1, 1, 211},     {0x019D, 1, 1, 213},
    {0x019F, 1, 1, 214},    {0x01A0, 3, 2, 1},      {0x01A6, 1, 1, 218},     {0x01A7, 1, 1, 1},
    {0x01A9, 1, 1, 218},    {0x01AC, 1, 1, 1},      {0x01AE, 1, 1, 218},     {0x01AF, 1, 1, 1},
    {0x01B1, 2, 1, 217},    {0x01B3, 2, 2, 1},      {0x01B7, 1, 1, 219},     {0x01B8, 1, 1, 1},
    {0x01BC, 1, 1, 1},      {0x01C4, 1, 1, 2},      {0x01C5, 1, 1, 1},       {0x01C7, 1, 1, 2},
    {0x01C8, 1, 1, 1},      {0x01CA, 1, 1, 2},      {0x01CB, 9, 2, 1},       {0x01DE, 9, 2, 1},
    {0x01F1, 1, 1, 2},      {0x01F2, 2, 2, 1},      {0x01F6, 1, 1, -97},     {0x01F7, 1, 1, -56},
    {0x01F8, 20, 2, 1},     {0x0220, 1, 1, -130},   {0x0222, 9, 2, 1},       {0x023A, 1, 1, 10795},
    {0x023B, 1, 1, 1},      {0x023D, 1, 1, -163},   {0x023E, 1, 1, 10792},   {0x0241, 1, 1, 1},
    {0x0243, 1, 1, -195},   {0x0244, 1, 1, 69},     {0x0245, 1, 1, 71},      {0x0246, 5, 2, 1},
    {0x0345, 1, 1, 116},    {0x0370, 2, 2, 1},      {0x0376, 1, 1, 1},       {0x037F, 1, 1, 116},
    {0x0386, 1, 1, 38},     {0x0388, 3, 1, 37},     {0x038C, 1, 1, 64},      {0x038E, 2, 1, 63},
    {0x0391, 17, 1, 32},    {0x03A3, 9, 1, 32},     {0x03C2, 1, 1, 1},       {0x03CF, 1, 1, 8},
    {0x03D0, 1, 1, -30},    {0x03D1, 1, 1, -25},    {0x03D5, 1, 1, -15},     {0x03D6, 1, 1, -22},
    {0x03D8, 12, 2, 1},     {0x03F0, 1, 1, -54},    {0x03F1, 1, 1, -48},     {0x03F4, 1, 1, -60},
    {0x03F5, 1, 1, -64},    {0x03F7, 1, 1, 1},      {0x03F9, 1, 1, -7},      {0x03FA, 1, 1, 1},
    {0x03FD, 3, 1, -130},   {0x0400, 16, 1, 80},    {0x0410, 32, 1, 32},     {0x0460, 17, 2, 1},
    {0x048A, 27, 2, 1},     {0x04C0, 1, 1, 15},     {0x04C1, 7, 2, 1},       {0x04D0, 48, 2, 1},
    {0x0531, 38, 1, 48},    {0x10A0, 38, 1, 7264},  {0x10C7, 1, 1, 7264},    {0x10CD, 1, 1, 7264},
    {0x13F8, 6, 1, -8},     {0x1C80, 1, 1, -6222},  {0x1C81, 1, 1, -6221},   {0x1C82, 1, 1, -6212},
    {0x1C83, 2, 1, -6210},  {0x1C85, 1, 1, -6211},  {0x1C86, 1, 1, -6204},   {0x1C87, 1, 1, -6180},
    {0x1C88, 1, 1, 35267},  {0x1C90, 43, 1, -3008}, {0x1CBD, 3, 1, -3008},   {0x1E00, 75, 2, 1},
    {0x1E9B, 1, 1, -58},    {0x1E9E, 1, 1, -7615},  {0x1EA0, 48, 2, 1},      {0x1F08, 8, 1, -8},
    {0x1F18, 6, 1, -8},     {0x1F28, 8, 1, -8},     {0x1F38, 8, 1, -8},      {0x1F48, 6, 1, -8},
    {0x1F59, 4, 2, -8},     {0x1F68, 8, 1, -8},     {0x1F88, 8, 1, -8},      {0x1F98, 8, 1, -8},
    {0x1FA8, 8, 1, -8},     {0x1FB8, 2, 1, -8},     {0x1FBA, 2, 1, -74},     {0x1FBC, 1, 1, -9},
    {0x1FBE, 1, 1, -7173},  {0x1FC8, 4, 1, -86},    {0x1FCC, 1, 1, -9},      {0x1FD8, 2, 1, -8},
    {0x1FDA, 2, 1, -100},   {0x1FE8, 2, 1, -8},     {0x1FEA, 2, 1, -112},    {0x1FEC, 1, 1, -7},
    {0x1FF8, 2, 1, -128},   {0x1FFA, 2, 1, -126},   {0x1FFC, 1, 1, -9},      {0x2126, 1, 1, -7517},
    {0x212A, 1, 1, -8383},  {0x212B, 1, 1, -8262},  {0x2132, 1, 1, 28},      {0x2160, 16, 1, 16},
    {0x2183, 1, 1, 1},      {0x24B6, 26, 1, 26},    {0x2C00, 48, 1, 48},     {0x2C60, 1, 1, 1},
    {0x2C62, 1, 1, -10743}, {0x2C63, 1, 1, -3814},  {0x2C64, 1, 1, -10727},  {0x2C67, 3, 2, 1},
    {0x2C6D, 1, 1, -10780}, {0x2C6E, 1, 1, -10749}, {0x2C6F, 1, 1, -10783},  {0x2C70, 1, 1, -10782},
    {0x2C72, 1, 1, 1},      {0x2C75, 1, 1, 1},      {0x2C7E, 2, 1, -10815},  {0x2C80, 50, 2, 1},
    {0x2CEB, 2, 2, 1},      {0x2CF2, 1, 1, 1},      {0xA640, 23, 2, 1},      {0xA680, 14, 2, 1},
    {0xA722, 7, 2, 1},      {0xA732, 31, 2, 1},     {0xA779, 2, 2, 1},       {0xA77D, 1, 1, -35332},
    {0xA77E, 5, 2, 1},      {0xA78B, 1, 1, 1},      {0xA78D, 1, 1, -42280},  {0xA790, 2, 2, 1},
    {0xA796, 10, 2, 1},     {0xA7AA, 1, 1, -42308}, {0xA7AB, 1, 1, -42319},  {0xA7AC, 1, 1, -42315},
    {0xA7AD, 1, 1, -42305}, {0xA7AE, 1, 1, -42308}, {0xA7B0, 1, 1, -42258},  {0xA7B1, 1, 1, -42282},
    {0xA7B2, 1, 1, -42261}, {0xA7B3, 1, 1, 928},    {0xA7B4, 8, 2, 1},       {0xA7C4, 1, 1, -48},
    {0xA7C5, 1, 1, -42307}, {0xA7C6, 1, 1, -35384}, {0xA7C7, 2, 2, 1},       {0xA7D0, 1, 1, 1},
    {0xA7D6, 2, 2, 1},      {0xA7F5, 1, 1, 1},      {0xAB70, 80, 1, -38864}, {0xFF21, 26, 1, 32},
};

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
  if (offset % run.stride != 0 || offset / run.stride >= run.count) return u;
  return static_cast<unsigned short>(u + run.delta);
}

// Names are mostly ASCII: their units fold without the table search.
inline unsigned short FoldCase(unsigned short u) noexcept {
  if (u < 0x80) return (u >= 'A' && u <= 'Z') ? static_cast<unsigned short>(u + 32) : u;
  return FoldCaseBeyondAscii(u);
}

// Windows-1252 bytes 0x80..0x9F; the five it leaves undefined keep their value.
constexpr unsigned short kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

unsigned short FromCp1252(char c) noexcept {
  unsigned char b = static_cast<unsigned char>(c);
  return (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
}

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
    if (aEnd || bEnd) return aEnd == bEnd ? CSTR_EQUAL : (aEnd ? CSTR_LESS_THAN : CSTR_GREATER_THAN);
    // Equal units widen and fold alike; common prefixes cost no folding.
    if (a[i] == b[i]) continue;
    unsigned short x = widen(a[i]);
    unsigned short y = widen(b[i]);
    if (fold) {
      x = FoldCase(x);
      y = FoldCase(y);
    }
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
