// Text conversion and comparison services of the operating system, with the
// Windows names and signatures. On Windows these are the real functions.
#pragma once

#include "platform/WinTypes.h"

// Whether CompareStringW/A with NORM_IGNORECASE is the ordinal comparison of
// case-folded units (ours), so that a caller may fold plain ASCII in place and
// skip equal units; the real ones compare linguistically, by the locale's rules.
#if defined(_WIN32)
constexpr bool kSystemNoCaseIsOrdinalFold = false;
#else
constexpr bool kSystemNoCaseIsOrdinalFold = true;
#endif

// Our folding of a plain ASCII unit (below 0x80).
constexpr unsigned short FoldAsciiCase(unsigned short u) {
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned short>(u + ('a' - 'A')) : u;
}

#if !defined(_WIN32)

#define CP_ACP 0
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_NO_UNICODE_TRANSLATION 1113L

#define NORM_IGNORECASE 0x00000001
#define LOCALE_USER_DEFAULT 0x0400
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

DWORD GetLastError();
void SetLastError(DWORD error);

// Code pages CP_ACP (Windows-1252 here), 1252, 20127 (US-ASCII) and 932.
// With a null buffer or a capacity of 0 the call measures. A buffer that is
// too small answers 0 with ERROR_INSUFFICIENT_BUFFER; bytes that the code page
// does not define answer 0 with ERROR_NO_UNICODE_TRANSLATION.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int count, LPWSTR out, int capacity);
// Units that the code page cannot represent become defaultChar (or "?"), and
// *usedDefaultChar tells whether that happened.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int count, LPSTR out, int capacity,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

// Ordinal comparison; with NORM_IGNORECASE after simple Unicode case folding
// of each unit. A count of -1 stands for a zero-terminated text. The narrow
// form reads its bytes as Windows-1252.
int CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int na, LPCWSTR b, int nb);
int CompareStringA(LCID locale, DWORD flags, LPCSTR a, int na, LPCSTR b, int nb);

#endif
