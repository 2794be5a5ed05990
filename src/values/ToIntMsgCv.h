// The status object that carries an outcome and its message to the host.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "values/StatusCodes.h"

namespace Corvane {

class ToIntMsgCv {
 public:
  ToIntMsgCv() : code_(cErrOk) {}
  ToIntMsgCv(const cErrCodeCv& code) : code_(code) {}  // NOLINT: a code converts to a status
  ToIntMsgCv(cErrCodeCv code, const WideString& text) : code_(code), text_(text) {}
  ToIntMsgCv(const ToIntMsgCv& other) = default;
  ~ToIntMsgCv() = default;

  ToIntMsgCv& operator=(const ToIntMsgCv& other);
  // Only the code: a message written by an earlier step stays beside it.
  ToIntMsgCv& operator=(const cErrCodeCv& code) {
    code_ = code;
    return *this;
  }

  cErrCodeCv SetCode(cErrCodeCv code) {
    code_ = code;
    return code_;
  }
  void Set(cErrCodeCv code, const WideString& text) {
    code_ = code;
    text_ = text;
  }
  cErrCodeCv GetCode() const { return code_; }
  operator cErrCodeCv() const { return code_; }

  WideString GetText() const { return text_; }
  // Read access without a copy, for callers that only look at the text.
  const WideString& Text() const { return text_; }
  void SetText(const WideString& text) { text_ = text; }
  void AppendText(const WideString& text) { text_.Append(text); }
  void ClearText() { text_.Clear(); }
  void Clear() {
    code_ = cErrOk;
    text_.Clear();
  }

  ToIntMsgCv& operator<<(const std::int8_t& value);
  ToIntMsgCv& operator<<(const std::int16_t& value);
  ToIntMsgCv& operator<<(const std::int32_t& value);
  ToIntMsgCv& operator<<(const long& value);
  ToIntMsgCv& operator<<(const std::uint8_t& value);
  ToIntMsgCv& operator<<(const std::uint16_t& value);
  ToIntMsgCv& operator<<(const std::uint32_t& value);
  ToIntMsgCv& operator<<(const unsigned long& value);
  ToIntMsgCv& operator<<(const float& value);
  ToIntMsgCv& operator<<(const double& value);
  ToIntMsgCv& operator<<(const long long& value);
  ToIntMsgCv& operator<<(const unsigned long long& value);
  ToIntMsgCv& operator<<(const WideString& value);
  ToIntMsgCv& operator<<(const unsigned short* text);
  ToIntMsgCv& operator<<(const char* text);

  // Text "<base>(<line>): ERROR(<code>): " where base is the file name's last
  // component without its extension.
  void SetWithLocation(const char* file, int line, const cErrCodeCv& code);

 private:
  ToIntMsgCv& AppendFormatted(const char* format, ...);

  cErrCodeCv code_;
  WideString text_;
};

inline bool operator==(const ToIntMsgCv& status, cErrCodeCv code) { return status.GetCode() == code; }
inline bool operator==(cErrCodeCv code, const ToIntMsgCv& status) { return status.GetCode() == code; }
inline bool operator!=(const ToIntMsgCv& status, cErrCodeCv code) { return !(status == code); }
inline bool operator!=(cErrCodeCv code, const ToIntMsgCv& status) { return !(status == code); }

}  // namespace Corvane
