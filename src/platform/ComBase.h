// The IUnknown base of the system's COM-like interfaces and the interface identifier type.
// Ours on both builds, so that the slot order and the calling convention are fixed and known.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/WinTypes.h"

#if !defined(_WIN32)
typedef std::uint32_t ULONG;
#endif

namespace Corvane {

// The 16 bytes of an interface identifier as stored.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};

bool operator==(const GUID& a, const GUID& b) noexcept;
inline bool operator!=(const GUID& a, const GUID& b) noexcept { return !(a == b); }

// Reads the textual form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (hex digits of either case, optionally
// in braces) of exactly `length` characters; false leaves `out` unchanged.
bool ParseGuid(const char* text, std::size_t length, GUID& out) noexcept;

namespace detail {
constexpr std::uint32_t HexDigit(char c) {
  return c >= '0' && c <= '9'   ? static_cast<std::uint32_t>(c - '0')
         : c >= 'a' && c <= 'f' ? static_cast<std::uint32_t>(c - 'a' + 10)
         : c >= 'A' && c <= 'F' ? static_cast<std::uint32_t>(c - 'A' + 10)
                                : 0x100u;
}
constexpr std::uint32_t HexField(const char* text, int digits) {
  std::uint32_t value = 0;
  for (int i = 0; i < digits; ++i) value = (value << 4) | HexDigit(text[i]);
  return value;
}
}  // namespace detail

// A compile-time identifier from its 36-character textual form; only for literals that are known good.
constexpr GUID GuidFromText(const char (&text)[37]) {
  GUID g{detail::HexField(text, 8),
         static_cast<std::uint16_t>(detail::HexField(text + 9, 4)),
         static_cast<std::uint16_t>(detail::HexField(text + 14, 4)),
         {}};
  const int offsets[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<std::uint8_t>(detail::HexField(text + offsets[i], 2));
  return g;
}

// {00000000-0000-0000-c000-000000000046}
extern const GUID IID_IUnknown;

// The answer of QueryInterface for an identifier that the object does not implement.
constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002u);

// Slots 0 to 2 of every model interface; the callee removes the arguments, the object comes first.
class IUnknown {
 public:
  virtual HRESULT CV_STDCALL QueryInterface(const GUID& iid, void** out) = 0;  // 0
  virtual ULONG CV_STDCALL AddRef() = 0;                                       // 1
  virtual ULONG CV_STDCALL Release() = 0;                                      // 2

 protected:
  ~IUnknown() = default;
};

// QueryInterface, AddRef and Release of an object that implements one interface. QueryInterface
// answers the object for its interface's identifier and for IUnknown's, adding a reference. The count
// starts at 1; when it drops to 0, an object made with kFreesItself calls Derived::FreeSelf(), and any
// other object stays, since its owner frees it.
template <typename Derived, typename Interface, const GUID* kIid, bool kFreesItself = false>
class ComObjectCv : public Interface {
 public:
  HRESULT CV_STDCALL QueryInterface(const GUID& iid, void** out) override {
    if (out == nullptr) return kNoInterface;
    *out = nullptr;
    if (iid != *kIid && iid != IID_IUnknown) return kNoInterface;
    *out = static_cast<Interface*>(this);
    AddRef();
    return 0;
  }
  ULONG CV_STDCALL AddRef() override { return static_cast<ULONG>(++refCount_); }
  ULONG CV_STDCALL Release() override {
    --refCount_;
    if constexpr (kFreesItself) {
      if (refCount_ == 0) {
        static_cast<Derived*>(this)->FreeSelf();
        return 0;
      }
    }
    return static_cast<ULONG>(refCount_);
  }

 protected:
  ComObjectCv() = default;
  ~ComObjectCv() = default;

  std::int32_t refCount_ = 1;
};

}  // namespace Corvane
