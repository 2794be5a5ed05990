// System message texts for Windows error numbers.
#pragma once

#include "platform/WinTypes.h"

#if !defined(_WIN32)
#include <cstdarg>

typedef void* HLOCAL;

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000

// Only the system-table form that allocates its buffer: `buffer` is then the
// address of a pointer that receives a LocalFree-able text ending in "\r\n".
// Answers the text length, or 0 when the number has no text.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     va_list* arguments);
HLOCAL LocalFree(HLOCAL block);
#endif
