#include "platform/TaskAlloc.h"

#if !defined(_WIN32)
#include <dlfcn.h>

#include <cstdlib>

// The failure control and the count of live blocks. A process has one task
// allocator, as on Windows, but every module that links this layer holds its
// own copy of these functions: they all use the state of the program when the
// program exports one under this name (test programs do, so that the control
// reaches into the modules they load), else their own.
struct OstrevoTaskAllocStateCv {
  int failCountdown;
  long liveBlocks;
};
extern "C" {
__attribute__((visibility("default"))) OstrevoTaskAllocStateCv OstrevoTaskAllocState = {-1, 0};
}

namespace {

OstrevoTaskAllocStateCv& State() {
  static OstrevoTaskAllocStateCv* const state = [] {
    void* shared = dlsym(RTLD_DEFAULT, "OstrevoTaskAllocState");
    return shared != nullptr ? static_cast<OstrevoTaskAllocStateCv*>(shared) : &OstrevoTaskAllocState;
  }();
  return *state;
}

bool ShouldFail() {
  OstrevoTaskAllocStateCv& state = State();
  if (state.failCountdown < 0) return false;
  if (state.failCountdown == 0) return true;
  --state.failCountdown;
  return false;
}

}  // namespace

LPVOID CoTaskMemAlloc(SIZE_T bytes) {
  if (ShouldFail()) return nullptr;
  // A zero-byte request still yields a distinct block, as on Windows.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block) ++State().liveBlocks;
  return block;
}

LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T bytes) {
  if (block == nullptr) return CoTaskMemAlloc(bytes);
  if (ShouldFail()) return nullptr;
  // Never realloc to 0 bytes: that would free the block behind our back.
  return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void CoTaskMemFree(LPVOID block) {
  if (block == nullptr) return;
  --State().liveBlocks;
  std::free(block);
}

namespace platform {
bool SetTaskAllocFailure(int countdown) {
  State().failCountdown = countdown;
  return true;
}
bool TaskAllocFailureReached() { return State().failCountdown == 0; }
long TaskAllocLiveBlocks() { return State().liveBlocks; }
}  // namespace platform

#else
#include <mutex>
#include <new>
#include <unordered_set>

namespace {

// Watches the system task allocator of the whole process, so every module's
// blocks count and can be made to fail. It stays registered until the process
// ends: the system refuses to revoke a spy while blocks it saw are live.
//
// Live blocks are kept in a set of our own rather than trusted to the
// system's "spied" flag, which not every implementation keeps right across a
// refused reallocation. The set uses the C++ heap, never the task allocator.
class FailingSpy final : public IMallocSpy {
 public:
  bool SetFailure(int countdown) {
    std::lock_guard<std::mutex> lock(mutex_);
    countdown_ = countdown;
    return true;
  }

  long LiveBlocks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<long>(live_.size());
  }

  bool Reached() {
    std::lock_guard<std::mutex> lock(mutex_);
    return countdown_ == 0;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IMallocSpy))) {
      *out = static_cast<IMallocSpy*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Never deleted, so the reference count has nothing to decide.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // Answering 0 makes the system return null without allocating; a zero-byte
  // request cannot be refused that way, so it always succeeds.
  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T bytes) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (bytes != 0 && ShouldFail()) return 0;
    return bytes;
  }

  void* STDMETHODCALLTYPE PostAlloc(void* actual) override {
    if (actual) Track(actual);
    return actual;
  }

  void* STDMETHODCALLTYPE PreFree(void* request, BOOL) override {
    if (request) Untrack(request);
    return request;
  }
  void STDMETHODCALLTYPE PostFree(BOOL) override {}

  SIZE_T STDMETHODCALLTYPE PreRealloc(void* request, SIZE_T bytes, void** newRequest, BOOL) override {
    *newRequest = request;
    pending_ = nullptr;
    // Zero bytes frees the block, or allocates an empty one: neither can be refused.
    if (bytes == 0) {
      if (request) Untrack(request);
      return 0;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A refused reallocation returns null and leaves the old block as it was.
      if (ShouldFail()) return 0;
    }
    pending_ = request;
    return bytes;
  }

  void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL) override {
    // Null here is a real failure: the old block is still live.
    if (actual) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (pending_) live_.erase(pending_);
      TrackLocked(actual);
    }
    pending_ = nullptr;
    return actual;
  }

  void* STDMETHODCALLTYPE PreGetSize(void* request, BOOL) override { return request; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T actual, BOOL) override { return actual; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* request, BOOL) override { return request; }
  int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}

 private:
  bool ShouldFail() {
    if (countdown_ < 0) return false;
    if (countdown_ == 0) return true;
    --countdown_;
    return false;
  }

  void Track(void* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    TrackLocked(block);
  }

  // The spy is called from C code; if the set cannot grow, the block just goes uncounted.
  void TrackLocked(void* block) {
    try {
      live_.insert(block);
    } catch (const std::bad_alloc&) {
    }
  }

  void Untrack(void* block) {
    std::lock_guard<std::mutex> lock(mutex_);
    live_.erase(block);
  }

  std::mutex mutex_;
  int countdown_ = -1;
  std::unordered_set<void*> live_;
  // The block a reallocation started from, between its two calls on this thread.
  static thread_local void* pending_;
};

thread_local void* FailingSpy::pending_ = nullptr;

// Null if another spy holds the allocator.
FailingSpy* Spy() {
  // Deliberately leaked: allocations after static destruction still reach it.
  static FailingSpy* const spy = [] {
    auto* candidate = new FailingSpy;
    if (SUCCEEDED(CoRegisterMallocSpy(candidate))) return candidate;
    delete candidate;
    return static_cast<FailingSpy*>(nullptr);
  }();
  return spy;
}

}  // namespace

namespace platform {
bool SetTaskAllocFailure(int countdown) {
  FailingSpy* spy = Spy();
  return spy && spy->SetFailure(countdown);
}

bool TaskAllocFailureReached() {
  FailingSpy* spy = Spy();
  return spy && spy->Reached();
}

long TaskAllocLiveBlocks() {
  FailingSpy* spy = Spy();
  return spy ? spy->LiveBlocks() : -1;
}
}  // namespace platform

#endif
