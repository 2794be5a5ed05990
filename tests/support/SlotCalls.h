// Calls an interface through its table of functions by slot number, the way
// a host compiled elsewhere reaches it, with the binary conventions.
#pragma once

#include "platform/WinTypes.h"

// Member calls of the 32-bit Windows build pass the object in a register.
#if defined(_WIN32) && !defined(_WIN64)
#define OSTREVO_SLOT_MEMBER_CALL __attribute__((thiscall))
#else
#define OSTREVO_SLOT_MEMBER_CALL
#endif

namespace support {

inline void* SlotAddress(void* object, int slot) { return (*static_cast<void***>(object))[slot]; }

// Slots 0 to 2: the callee removes the arguments and the object comes first.
template <typename R, typename... A>
R CallUnknown(void* object, int slot, A... args) {
  typedef R(CV_STDCALL * Fn)(void*, A...);
  return reinterpret_cast<Fn>(SlotAddress(object, slot))(object, args...);
}

// Every other slot is a member call.
template <typename R, typename... A>
R CallMember(void* object, int slot, A... args) {
  typedef R(OSTREVO_SLOT_MEMBER_CALL * Fn)(void*, A...);
  return reinterpret_cast<Fn>(SlotAddress(object, slot))(object, args...);
}

}  // namespace support
