// Element buffers of the exchange value arrays: times, narrow strings and
// record addresses live on the driver's heap, plain numbers come from the
// host's allocator so that they can pass to the host without a copy.
//
// Every buffer handed out is remembered with the type and element count it
// was made for, so that a type or count that a plug-in reports later never
// makes the driver read or free past it, nor free it as another type.
#pragma once

#include <cstddef>
#include <cstdint>

// Null when the buffer cannot be had or its byte size exceeds 32 bits. Types
// outside 1 to 9 are asked of the host as type 0.
void* ExchangeNew(std::int32_t type, std::int32_t count);
// Frees a buffer from ExchangeNew by the type it was made with, whatever type
// is passed; record addresses are freed as an array only, not the records
// they point to. Null is ignored. A buffer that ExchangeNew did not hand out
// is never freed when it claims types 7 to 9 (only the driver's heap holds
// those); any other goes to the host's allocator.
void ExchangeDelete(std::int32_t type, void* buffer);

// What ExchangeNew made a buffer for: its type (types outside 1 to 9 as 0)
// and its element count.
struct ExchangeBlock {
  std::int32_t type;
  std::int32_t count;
};

// False when the buffer is not one that ExchangeNew handed out and that is
// still the driver's.
bool FindExchangeBlock(const void* buffer, ExchangeBlock& block);
// The buffer has passed to the host, whose allocator frees it from now on.
void ForgetExchangeBlock(const void* buffer);
// Buffers handed out and still the driver's. The list of them keeps each one
// reachable, so leak checkers no longer see a lost one: tests count here.
std::size_t ExchangeLiveBlocks();
