// The options that the model itself stores: one row per option index, read by SetOption, GetOptionValue,
// GetOptionText, the defaults and CopyOptions alike. The options of the value converter's markers and
// formats (11 to 19, 21 to 28, 41, 42) live in the converter.
#pragma once

#include <cstdint>
#include <limits>

enum class ModelOptionKind : std::uint8_t { kInteger, kText };

struct ModelOptionRow {
  std::int32_t index;
  ModelOptionKind kind;
  // Set by the constructor only, not again by SetOption with index 0.
  bool constructorDefault;
  std::int64_t integer;  // default of an integer option
  const char* text;      // default of a text option
  // Integers below it leave the option as it is.
  std::int64_t smallest;
};

constexpr std::int64_t kAnyOptionValue = std::numeric_limits<std::int64_t>::min();

constexpr ModelOptionRow kModelOptions[] = {
    {1, ModelOptionKind::kText, false, 0, "4.1", kAnyOptionValue},
    {2, ModelOptionKind::kInteger, false, 20, nullptr, kAnyOptionValue},
    {3, ModelOptionKind::kInteger, false, 100, nullptr, kAnyOptionValue},  // entity growth
    {4, ModelOptionKind::kInteger, false, 20, nullptr, kAnyOptionValue},   // attribute growth
    {5, ModelOptionKind::kInteger, false, 200, nullptr, kAnyOptionValue},  // instance growth
    {6, ModelOptionKind::kInteger, false, 100, nullptr, kAnyOptionValue},
    {7, ModelOptionKind::kInteger, false, 100000, nullptr, kAnyOptionValue},
    {8, ModelOptionKind::kInteger, false, 1000, nullptr, kAnyOptionValue},
    {10, ModelOptionKind::kText, false, 0, "read.log", kAnyOptionValue},
    {31, ModelOptionKind::kInteger, false, 1, nullptr, kAnyOptionValue},
    {33, ModelOptionKind::kInteger, true, -1, nullptr, kAnyOptionValue},
    {34, ModelOptionKind::kInteger, true, 50000000, nullptr, kAnyOptionValue},
    {35, ModelOptionKind::kInteger, true, 20, nullptr, kAnyOptionValue},
    {36, ModelOptionKind::kText, true, 0, "TEMP", kAnyOptionValue},
    {37, ModelOptionKind::kInteger, true, 4096, nullptr, 1},
    {39, ModelOptionKind::kInteger, false, 0x80000, nullptr, kAnyOptionValue},
};

constexpr int kModelOptionCount = static_cast<int>(sizeof kModelOptions / sizeof kModelOptions[0]);

// The row of an option index; -1 for an index that the model does not store.
constexpr int ModelOptionRowOf(std::int32_t index) {
  for (int i = 0; i < kModelOptionCount; ++i) {
    if (kModelOptions[i].index == index) return i;
  }
  return -1;
}

// The place of a row among the options of its kind.
constexpr int ModelOptionSlot(int row) {
  int slot = 0;
  for (int i = 0; i < row; ++i) {
    if (kModelOptions[i].kind == kModelOptions[row].kind) ++slot;
  }
  return slot;
}

constexpr int ModelOptionCountOf(ModelOptionKind kind) {
  int count = 0;
  for (const ModelOptionRow& row : kModelOptions) {
    if (row.kind == kind) ++count;
  }
  return count;
}
