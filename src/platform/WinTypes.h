// Basic Windows types and calling conventions used by the system code.
// On Windows these come from the real headers; elsewhere they are ours.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdint>

typedef std::uint32_t DWORD;
typedef std::uint32_t UINT;
typedef std::int32_t LONG;
typedef std::int32_t BOOL;
typedef std::int32_t HRESULT;
typedef std::uint16_t WORD;
typedef std::uint8_t BYTE;
typedef unsigned short WCHAR;  // one UTF-16 unit, as on Windows
typedef char CHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BOOL* LPBOOL;
typedef std::size_t SIZE_T;
typedef std::uint32_t LCID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define WINAPI
#endif

// The two calling conventions of the system's boundaries: exports for host
// and plug-ins (caller removes the arguments) and the plug-in's Ind
// functions (callee removes them). They matter only on 32-bit Windows.
#if defined(_WIN32) && !defined(_WIN64)
#define CV_CDECL __cdecl
#define CV_STDCALL __stdcall
#else
#define CV_CDECL
#define CV_STDCALL
#endif

// Undecorated exports of the driver module.
#if defined(_WIN32)
#define CV_EXPORT extern "C" __declspec(dllexport)
#else
#define CV_EXPORT extern "C" __attribute__((visibility("default")))
#endif
