/*
 * Keeps the reader's single state and the memory blocks it hands out. Each block is recorded in a
 * fixed slot, so that FreeAll can release whatever an abandoned read left behind. BeginRead resets
 * the state before a parse, and EndRead drops the pointers into the model and the read's own
 * storage afterwards.
 */
#include "sources/StepReaderState.h"

#include <cstdlib>
#include <utility>

template <int N>
void* HeldBlocks<N>::Allocate(std::size_t bytes) {
  // A null slot is a free one. When all N are taken the request fails like an exhausted heap.
  for (void*& slot : blocks) {
    if (slot != nullptr) continue;
    slot = std::malloc(bytes);
    if (slot == nullptr) allocationFailed = true;
    return slot;
  }
  allocationFailed = true;
  return nullptr;
}

template <int N>
void* HeldBlocks<N>::Reallocate(void* block, std::size_t bytes) {
  if (block == nullptr) return Allocate(bytes);
  for (void*& slot : blocks) {
    if (slot != block) continue;
    // A failed reallocation leaves the old block held, and freed with the others.
    void* grown = std::realloc(block, bytes);
    if (grown == nullptr) {
      allocationFailed = true;
      return nullptr;
    }
    slot = grown;
    return grown;
  }
  // A block that no slot holds is refused, not passed to realloc.
  allocationFailed = true;
  return nullptr;
}

template <int N>
void HeldBlocks<N>::Free(void* block) {
  if (block == nullptr) return;
  for (void*& slot : blocks) {
    if (slot != block) continue;
    std::free(block);
    slot = nullptr;
    return;
  }
}

template <int N>
void HeldBlocks<N>::FreeAll() {
  for (void*& slot : blocks) {
    std::free(slot);
    slot = nullptr;
  }
  allocationFailed = false;
}

// The member definitions are visible only here, so each size in use must be instantiated here.
template struct HeldBlocks<8>;
template struct HeldBlocks<4>;

namespace reader_state_detail {

StepReaderState* made = nullptr;

StepReaderState& Make() {
  static StepReaderState state;
  // Set only after construction: if that throws, the pointer stays null and the next call tries
  // again.
  made = &state;
  return state;
}

}  // namespace reader_state_detail

void BeginRead(ToStructureCv* model) {
  StepReaderState& state = ReaderState();
  ExpressReadState fresh;
  state.express = std::move(fresh);
  state.step = StepReadState();
  state.scanner.mode = 1;
  state.scanner.stepFile = false;
  state.scanner.before = '\n';
  state.scanner.last = '\n';
  // Only the flags are cleared; blocks the scanner already holds stay held.
  state.scanner.blocks.allocationFailed = false;
  state.parser.stacks.allocationFailed = false;
  state.texts.Clear();
  state.model = model;
}

void EndRead() {
  StepReaderState& state = ReaderState();
  state.parser.stacks.FreeAll();
  state.texts.Clear();
  // Released without allocating: this runs on the way out of failed reads too.
  std::vector<WideString>().swap(state.express.names);
  std::unordered_map<std::string, ToEntityCv*>().swap(state.express.known);
  state.express.entity = nullptr;
  // Also drops the rows and every pointer to entities and instances.
  state.step = StepReadState();
  state.model = nullptr;
}
