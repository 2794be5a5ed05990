// Plain records that cross the plug-in boundary, with their fixed layouts.
#pragma once

#include <cstdint>

#include "platform/NarrowString.h"

// An instance identifier as the plug-in names it.
struct ToInstExIdCv {
  // Attached by the plug-in; carried to the host and back unread.
  NarrowString firstText;
  // The entity's name as the store names it.
  NarrowString entityName;
  std::int32_t id = 0;
  std::int32_t reserved = 0;
};

// A time element: seconds counted from the year-0 origin, split in two.
struct ToTimeExCv {
  double whole = 0.0;
  double fraction = 0.0;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(ToInstExIdCv) == 16, "instance identifier record is 16 bytes");
#endif
static_assert(sizeof(ToTimeExCv) == 16, "time element is 16 bytes");
