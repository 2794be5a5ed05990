/*
 * Turns OLE dates into calendar fields and local file times into universal ones on Linux, and
 * gives both platforms the same pair of 64-bit local time functions. The date path splits a day
 * number into whole days and seconds, then converts the days by integer arithmetic. The zone paths
 * rely on the C library's current time zone.
 */
#include "platform/TimeServices.h"

#include <cmath>

#if !defined(_WIN32)
namespace {

// Days since 1970-01-01 to a Gregorian date.
void CivilFromDays(std::int64_t z, int& year, unsigned& month, unsigned& day) {
  z += 719468;
  // Rounds the division down for negative days too, which keeps doe within 0 to 146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = std::int64_t(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = int(y + (month <= 2));
}

// Days from 1899-12-30 to 1970-01-01.
constexpr std::int64_t kOleEpochToUnix = 25569;

}  // namespace

int VariantTimeToSystemTime(double vtime, LPSYSTEMTIME systemTime) {
  // Written as a negated range test so that NaN is rejected as well.
  if (systemTime == nullptr || !(vtime >= -657434.0 && vtime < 2958466.0)) return FALSE;
  double whole = std::trunc(vtime);
  // The fraction counts forward even on negative days: -1.25 is day -1 at 06:00, not 18:00.
  double part = std::fabs(vtime - whole);
  std::int64_t days = std::int64_t(whole);
  std::int64_t seconds = std::llround(part * 86400.0);
  // Rounding can reach a full day: 0.999999 gives 86399.9 seconds, which becomes 00:00:00 of the
  // next day.
  if (seconds >= 86400) {
    seconds -= 86400;
    days += 1;
  }
  int year;
  unsigned month, day;
  CivilFromDays(days - kOleEpochToUnix, year, month, day);
  if (year < 100 || year > 9999) return FALSE;
  systemTime->wYear = WORD(year);
  systemTime->wMonth = WORD(month);
  systemTime->wDay = WORD(day);
  // 1970-01-01 was a Thursday.
  std::int64_t unixDays = days - kOleEpochToUnix;
  // Adding 7 keeps negative remainders positive: day -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
  systemTime->wDayOfWeek = WORD(((unixDays % 7) + 7 + 4) % 7);
  systemTime->wHour = WORD(seconds / 3600);
  systemTime->wMinute = WORD(seconds / 60 % 60);
  systemTime->wSecond = WORD(seconds % 60);
  systemTime->wMilliseconds = 0;
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localTime, LPFILETIME universalTime) {
  if (localTime == nullptr || universalTime == nullptr) return FALSE;
  std::time_t now = std::time(nullptr);
  std::tm local;
  if (localtime_r(&now, &local) == nullptr) return FALSE;
  const std::int64_t bias = std::int64_t(local.tm_gmtoff) * 10000000;
  std::uint64_t ticks = (std::uint64_t(localTime->dwHighDateTime) << 32) | localTime->dwLowDateTime;
  std::int64_t result = std::int64_t(ticks) - bias;
  if (result < 0) return FALSE;
  universalTime->dwLowDateTime = DWORD(std::uint64_t(result));
  universalTime->dwHighDateTime = DWORD(std::uint64_t(result) >> 32);
  return TRUE;
}
#endif

namespace platform {

bool LocalTime64(std::int64_t seconds, std::tm* out) {
#if defined(_WIN32)
  __time64_t t = seconds;
  return _localtime64_s(out, &t) == 0;
#else
  std::time_t t = std::time_t(seconds);
  return localtime_r(&t, out) != nullptr;
#endif
}

std::int64_t MakeTime64(std::tm* local) {
#if defined(_WIN32)
  return _mktime64(local);
#else
  return std::int64_t(std::mktime(local));
#endif
}

}  // namespace platform
