// The date/time format over runs of equal characters of a canonical format.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "util/CoTaskVector.h"
#include "util/ITimeFormat.h"

namespace kx {
namespace util {
namespace conv {

class TimeFormatImp final : public ITimeFormat {
 public:
  // One reference; no runs and fixed-width until a format is set.
  TimeFormatImp() = default;

  std::uint32_t Release() override;
  std::uint32_t AddRef() override;
  WideString Format(const TimeFields& time) override;
  TimeFields Parse(const WideString& text) override;
  bool SetFormat(const WideString& format, const WideString& letters) override;
  bool SetCanonicalFormat(const WideString& format) override;
  TimeFields ParseText(const unsigned short* text, const std::uint32_t* length) override;
  TimeFields ParseString(const WideString& text) override;
  WideString FormatTime(const TimeFields& time) override;

  // The fields from texts that line up with the runs; empty texts and
  // literal runs leave their field 0.
  TimeFields AssignFields(const CoTaskVector<WideString>& texts);

  bool IsFixedWidth() const { return fixedWidth_; }
  const CoTaskVector<WideString>& Runs() const { return runs_; }

 private:
  ~TimeFormatImp() = default;
  TimeFormatImp(const TimeFormatImp&) = delete;
  TimeFormatImp& operator=(const TimeFormatImp&) = delete;

  void FixedWidthCut(const unsigned short* text, std::uint32_t length, CoTaskVector<WideString>& texts) const;
  void SeparatorCut(const unsigned short* text, std::uint32_t length, CoTaskVector<WideString>& texts) const;
  double ReadFraction(const WideString& text);

  CoTaskVector<WideString> runs_;
  bool fixedWidth_ = true;
  CoTaskVector<char> scratch_;
  std::uint32_t references_ = 1;
};

}  // namespace conv
}  // namespace util
}  // namespace kx
