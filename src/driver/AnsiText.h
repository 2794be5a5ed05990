// Conversions between the system's UTF-16 strings and the plug-in's narrow
// strings in the system ANSI code page.
#pragma once

#include "kx/pvl/Strings.h"
#include "platform/NarrowString.h"

// The empty text, the common case of status texts, converts without allocating.
void AssignAnsi(NarrowString& target, const WideString& source);
WideString WideFromAnsi(const NarrowString& source);
