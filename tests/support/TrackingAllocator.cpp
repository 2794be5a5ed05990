/*
 * Hands out zero-filled buffers from the C heap and checks each delete against what was handed
 * out. One process-wide State, guarded by its mutex, holds the live blocks, the freed addresses,
 * the counters and the planned failure. TrackingCvNew enters a block with its type and count, and
 * TrackingCvDelete looks it up, reports misuse and releases it. Type 8 buffers need the text hooks
 * to be set before the first allocation, since without them the request is reported and answers
 * null.
 */
#include "support/TrackingAllocator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include "values/DataTypeTable.h"

namespace support {
namespace {

struct Block {
  std::int32_t type;
  std::int32_t count;
};

struct State {
  std::mutex mutex;
  std::map<void*, Block> live;
  std::set<void*> freed;  // addresses deleted and not handed out again
  long errors = 0;
  long newCalls = 0;
  long deleteCalls = 0;
  // -1 means that no failure is planned, 0 that allocations answer null, and a number above 0 is
  // how many are still let through.
  int failCountdown = -1;
  TrackingAllocator::FailureReporter reporter = nullptr;
  TrackingAllocator::ElementHook constructText = nullptr;
  TrackingAllocator::ElementHook destroyText = nullptr;
};

State& GetState() {
  static State* state = new State();  // never destroyed: hosts may delete late
  return *state;
}

// Codes without elements still get a byte each, so that a buffer is handed out.
std::size_t ElementSize(std::int32_t type) {
  const std::size_t size = DataTypeSize(type);
  return size != 0 ? size : 1;
}

// Runs with the state's mutex held, so a reporter must not call back into the allocator: the mutex
// is not recursive.
void Report(State& state, const char* message) {
  ++state.errors;
  if (state.reporter != nullptr) {
    state.reporter(message);
  } else {
    ADD_FAILURE() << "TrackingAllocator: " << message;
  }
}

}  // namespace

void* CV_CDECL TrackingCvNew(std::int32_t type, std::int32_t count) {
  State& state = GetState();
  std::unique_lock<std::mutex> lock(state.mutex);
  // Counted before the checks, so calls that answer null are in the number too.
  ++state.newCalls;
  // The value arrays never ask for fewer than one element; a plug-in may.
  if (count < 1) return nullptr;
  if (state.failCountdown == 0) return nullptr;
  // FailAfter(2) lets two calls pass here and answers null from the third on, because the count
  // then stays at 0. A request for fewer than one element uses none up.
  if (state.failCountdown > 0) --state.failCountdown;
  std::size_t bytes = ElementSize(type) * static_cast<std::size_t>(count);
  void* buffer = std::calloc(1, bytes);
  if (buffer == nullptr) return nullptr;
  if (type == 8) {
    if (state.constructText == nullptr) {
      std::free(buffer);
      Report(state, "CvNew of texts without InstallWideStringElements");
      return nullptr;
    }
    // A C interface: memory that runs out while the strings are made is a null answer, not a throw.
    try {
      state.constructText(buffer, count);
    } catch (...) {
      std::free(buffer);
      return nullptr;
    }
  }
  // The C heap may hand out a freed address again, and an address must be either live or freed,
  // not both.
  state.freed.erase(buffer);
  state.live[buffer] = Block{type, count};
  return buffer;
}

void CV_CDECL TrackingCvDelete(std::int32_t type, void* buffer) {
  State& state = GetState();
  std::unique_lock<std::mutex> lock(state.mutex);
  ++state.deleteCalls;
  if (buffer == nullptr) {
    Report(state, "CvDelete of a null buffer");
    return;
  }
  auto it = state.live.find(buffer);
  // Nothing is released here, as the address belongs to no live block; the freed set only chooses
  // the message.
  if (it == state.live.end()) {
    char message[96];
    std::snprintf(message, sizeof message, "%s of type %d",
                  state.freed.count(buffer) != 0 ? "double free" : "CvDelete of a foreign pointer",
                  int(type));
    Report(state, message);
    return;
  }
  Block block = it->second;
  // A wrong type is reported, yet the buffer is still released below, so it does not count as live
  // as well.
  if (block.type != type) {
    char message[96];
    std::snprintf(message, sizeof message, "CvDelete with type %d of a buffer of type %d", int(type),
                  int(block.type));
    Report(state, message);
  }
  // Elements are destroyed by the type they were made with.
  if (block.type == 8 && state.destroyText != nullptr) state.destroyText(buffer, block.count);
  state.live.erase(it);
  state.freed.insert(buffer);
  std::free(buffer);
}

long TrackingAllocator::LiveCount() {
  State& state = GetState();
  std::unique_lock<std::mutex> lock(state.mutex);
  return static_cast<long>(state.live.size());
}

long TrackingAllocator::ErrorCount() {
  State& state = GetState();
  std::unique_lock<std::mutex> lock(state.mutex);
  return state.errors;
}

long TrackingAllocator::NewCalls() {
  State& state = GetState();
  std::unique_lock<std::mutex> lock(state.mutex);
  return state.newCalls;
}

long TrackingAllocator::DeleteCalls() {
  State& state = GetState();
  std::unique_lock<std::mutex> lock(state.mutex);
  return state.deleteCalls;
}

void TrackingAllocator::Reset() {
  State& state = GetState();
  std::unique_lock<std::mutex> lock(state.mutex);
  // Texts are destroyed with the hook that is set now. The reporter and the hooks themselves
  // outlast the reset.
  for (auto& entry : state.live) {
    if (entry.second.type == 8 && state.destroyText != nullptr)
      state.destroyText(entry.first, entry.second.count);
    std::free(entry.first);
  }
  state.live.clear();
  state.freed.clear();
  state.errors = 0;
  state.newCalls = 0;
  state.deleteCalls = 0;
  state.failCountdown = -1;
}

void TrackingAllocator::FailAfter(int countdown) {
  State& state = GetState();
  std::unique_lock<std::mutex> lock(state.mutex);
  state.failCountdown = countdown < 0 ? -1 : countdown;
}

void TrackingAllocator::SetFailureReporter(FailureReporter reporter) {
  State& state = GetState();
  std::unique_lock<std::mutex> lock(state.mutex);
  state.reporter = reporter;
}

void TrackingAllocator::SetTextElementHooks(ElementHook construct, ElementHook destroy) {
  State& state = GetState();
  std::unique_lock<std::mutex> lock(state.mutex);
  state.constructText = construct;
  state.destroyText = destroy;
}

}  // namespace support
