// Calls a virtual function through its slot number, as code compiled
// elsewhere does.
#pragma once

// Member calls of the 32-bit Windows build pass the object in a register.
#if defined(_WIN32) && !defined(_WIN64)
#define SLOT_THISCALL __thiscall
#else
#define SLOT_THISCALL
#endif

namespace support {

template <typename R, typename... A>
R CallSlot(void* object, int slot, A... args) {
  using Fn = R(SLOT_THISCALL*)(void*, A...);
  return reinterpret_cast<Fn>((*static_cast<void***>(object))[slot])(object, args...);
}

}  // namespace support
