// Element buffers of the exchange value arrays: times, narrow strings and
// record addresses live on the driver's heap, plain numbers come from the
// host's allocator so that they can pass to the host without a copy.
#pragma once

#include <cstdint>

// Null when the buffer cannot be had or its byte size exceeds 32 bits.
void* ExchangeNew(std::int32_t type, std::int32_t count);
// Frees a buffer from ExchangeNew of the same type; record addresses are
// freed as an array only, not the records they point to.
void ExchangeDelete(std::int32_t type, void* buffer);
