// Calendar services of the platform: Windows names and layouts; on Linux our
// own implementations over the C library's time zone.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/WinTypes.h"

#if defined(_WIN32)
#include <oleauto.h>
#else
typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

// OLE automation date (days since 1899-12-30, the time of day counted
// forward also for negative days) to calendar parts, rounded to the second;
// FALSE outside the years 100 to 9999.
int VariantTimeToSystemTime(double vtime, LPSYSTEMTIME systemTime);
// Local to universal 100-ns ticks since 1601 with the current zone offset.
BOOL LocalFileTimeToFileTime(const FILETIME* localTime, LPFILETIME universalTime);
#endif

namespace platform {

// Local broken-down time of seconds since 1970; false when there is none.
bool LocalTime64(std::int64_t seconds, std::tm* out);
// Seconds since 1970 of a local broken-down time; -1 when it has none.
std::int64_t MakeTime64(std::tm* local);

}  // namespace platform
