// Where each transcoding failure is reported from: the source file and
// position that its exception carries, one row per place that throws, so
// that the converters and their tests name the same position.
#pragma once

#include "kx/pvl/Exception.h"

namespace kx {
namespace pvl {

// Rows: place, source file, position.
#define OSTREVO_TRANSCODING_ERRORS(X)                                          \
  X(kCodePageName, "kx\\pvl\\osdep\\_GetCodePageID", 58)                       \
  X(kAnsiToWideMeasure, "kx\\pvl\\osdep\\AnsiToWide", 142)                     \
  X(kAnsiToWideConvert, "kx\\pvl\\osdep\\AnsiToWide", 173)                     \
  X(kAsciiToWideName, "kx\\pvl\\osdep\\AnsiToWide", 103)                       \
  X(kAsciiToWideBuffer, "kx\\pvl\\osdep\\AnsiToWide", 111)                     \
  X(kWideToAnsiMeasure, "kx\\pvl\\osdep\\WideToAnsi", 151)                     \
  X(kWideToAnsiConvert, "kx\\pvl\\osdep\\WideToAnsi", 178)                     \
  X(kWideToAsciiName, "kx\\pvl\\osdep\\WideToAnsi", 104)                       \
  X(kWideToAsciiBuffer, "kx\\pvl\\osdep\\WideToAnsi", 112)                     \
  X(kUtf8BadTwoByte, "kx\\pvl\\Utf8ToWide", 61)                                \
  X(kUtf8BadThreeByte, "kx\\pvl\\Utf8ToWide", 75)                              \
  X(kUtf8FourByte, "kx\\pvl\\Utf8ToWide", 150)                                 \
  X(kUtf8PastEndInRange, "kx\\pvl\\Utf8ToWide", 171)                           \
  X(kUtf8PastEndInDecodeNext, "kx\\pvl\\Utf8ToWide", 322)                      \
  X(kUtf8ToWideArgument, "kx\\pvl\\Utf8ToWide", 272)                           \
  X(kUtf8ToWideOverflow, "kx\\pvl\\Utf8ToWide", 298)                           \
  X(kUtf8ToWideNewOverflow, "kx\\pvl\\Utf8ToWide", 243)                        \
  X(kWideToUtf8Argument, "kx\\pvl\\WideToUtf8", 230)                           \
  X(kWideToUtf8Overflow, "kx\\pvl\\WideToUtf8", 262)                           \
  X(kWideToUtf8NewOverflow, "kx\\pvl\\WideToUtf8", 204)

enum TranscodingError {
#define OSTREVO_TRANSCODING_ERROR_ENUM(place, file, line) place,
  OSTREVO_TRANSCODING_ERRORS(OSTREVO_TRANSCODING_ERROR_ENUM)
#undef OSTREVO_TRANSCODING_ERROR_ENUM
};

struct SourcePosition {
  const char* file;
  int line;
};

constexpr SourcePosition kTranscodingErrors[] = {
#define OSTREVO_TRANSCODING_ERROR_ROW(place, file, line) {file, line},
    OSTREVO_TRANSCODING_ERRORS(OSTREVO_TRANSCODING_ERROR_ROW)
#undef OSTREVO_TRANSCODING_ERROR_ROW
};

constexpr const SourcePosition& PositionOf(TranscodingError place) { return kTranscodingErrors[place]; }

// Throws the exception located at the place's row.
template <typename E>
[[noreturn]] void ThrowAt(E e, TranscodingError place) {
  throw exception::Locate(e, PositionOf(place).file, PositionOf(place).line);
}

}  // namespace pvl
}  // namespace kx
