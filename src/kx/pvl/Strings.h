// The four instantiations of the string template.
#pragma once

#include "kx/pvl/StringBase.h"

// UTF-16 text: names, values, parameters and messages between subsystems.
typedef kx::pvl::StringBase<unsigned short, char, unsigned short> WideString;
// Text in the system ANSI code page: messages of the library's exceptions.
typedef kx::pvl::StringBase<char, char, kx::pvl::AnsiCodePage> LocalString;
// Text in the code page "US-ASCII".
typedef kx::pvl::StringBase<char, char, kx::pvl::AsciiCodePage> AsciiString;
// UTF-8 text, one to three bytes per 16-bit unit.
typedef kx::pvl::StringBase<char, char, kx::pvl::Utf8Encoding> Utf8String;

namespace kx {
namespace pvl {
using ::AsciiString;
using ::LocalString;
using ::Utf8String;
using ::WideString;
}  // namespace pvl
}  // namespace kx
