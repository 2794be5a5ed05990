// The string operations that names and values go through, each beside the same operation on the
// standard library's string of the same unit type.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kx/pvl/Strings.h"

namespace {

// The few operations the cases need, for our strings and the standard ones.
template <typename S>
struct Ops;

// Gives the templates below one set of names over two string classes. Make widens each char to one
// 16-bit unit, so it suits ASCII text only. The units carry no terminator, so their count goes to
// the constructor.
template <>
struct Ops<WideString> {
  typedef unsigned short Unit;
  static WideString Make(const char* ascii) {
    std::vector<unsigned short> units(ascii, ascii + std::char_traits<char>::length(ascii));
    return WideString(units.data(), static_cast<std::uint32_t>(units.size()));
  }
  static void Append(WideString& s, const WideString& part) { s.Append(part); }
  static std::size_t Find(const WideString& s, const WideString& needle) { return s.Find(needle); }
  static std::size_t Find(const WideString& s, Unit unit) { return s.Find(unit); }
  static const Unit* Data(const WideString& s) { return s.CStr(); }
};

// Same unit width as the WideString version, so both sides of a comparison handle the same number
// of bytes of text.
template <>
struct Ops<std::u16string> {
  typedef char16_t Unit;
  static std::u16string Make(const char* ascii) {
    return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
  }
  static void Append(std::u16string& s, const std::u16string& part) { s.append(part); }
  static std::size_t Find(const std::u16string& s, const std::u16string& needle) { return s.find(needle); }
  static std::size_t Find(const std::u16string& s, Unit unit) { return s.find(unit); }
  static const Unit* Data(const std::u16string& s) { return s.data(); }
};

// Only what CopyNarrow uses is defined here and for std::string. A case that needs Unit, Append or
// Find does not compile with either of them.
template <>
struct Ops<LocalString> {
  static LocalString Make(const char* text) { return LocalString(text); }
  static const char* Data(const LocalString& s) { return s.CStr(); }
};

template <>
struct Ops<std::string> {
  static std::string Make(const char* text) { return std::string(text); }
  static const char* Data(const std::string& s) { return s.data(); }
};

// The string starts empty and nothing is reserved, so the time includes every reallocation on the
// way to count units. The letters run from a to z and start over: i = 27 appends 'b'. The rate is
// in units, which makes the 16 and 1024 runs comparable.
template <typename S>
void AppendUnits(benchmark::State& state) {
  typedef typename Ops<S>::Unit Unit;
  const std::uint32_t count = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) {
    S s;
    for (std::uint32_t i = 0; i < count; ++i) s += static_cast<Unit>('a' + i % 26);
    benchmark::DoNotOptimize(Ops<S>::Data(s));
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK_TEMPLATE(AppendUnits, WideString)->Arg(16)->Arg(1024);
BENCHMARK_TEMPLATE(AppendUnits, std::u16string)->Arg(16)->Arg(1024);

// Appends 13 units 32 times, so each iteration builds a string of 416 units from empty. The
// reported time is for the whole string, not for one append.
template <typename S>
void AppendStrings(benchmark::State& state) {
  const S part = Ops<S>::Make("AoMeasurement");
  for (auto _ : state) {
    S s;
    for (int i = 0; i < 32; ++i) Ops<S>::Append(s, part);
    benchmark::DoNotOptimize(Ops<S>::Data(s));
  }
}
BENCHMARK_TEMPLATE(AppendStrings, WideString);
BENCHMARK_TEMPLATE(AppendStrings, std::u16string);

template <typename S>
void AssignSimilarLengths(benchmark::State& state) {
  const S names[] = {Ops<S>::Make("name"), Ops<S>::Make("description"), Ops<S>::Make("version_date"),
                     Ops<S>::Make("mime_type")};
  // The target lives across the iterations, so an assignment meets a string that already held
  // another name. The lengths cycle through 4, 11, 12 and 9 units, and after the first round the
  // target has held the longest of them.
  S target;
  std::size_t i = 0;
  for (auto _ : state) {
    target = names[i++ % 4];
    benchmark::DoNotOptimize(Ops<S>::Data(target));
  }
}
BENCHMARK_TEMPLATE(AssignSimilarLengths, WideString);
BENCHMARK_TEMPLATE(AssignSimilarLengths, std::u16string);

// Repeats 17 units 64 times, giving 1088 units that contain neither "needle" nor '#'. The find
// cases rely on that: a part containing either would end their search early.
template <typename S>
S Haystack() {
  S text;
  const S part = Ops<S>::Make("entity_attribute_");
  for (int i = 0; i < 64; ++i) Ops<S>::Append(text, part);
  return text;
}

// The match sits at index 1088, so each search crosses the whole text. Every repeat also offers
// one false start, the 'n' of "entity", which fails at the second unit.
template <typename S>
void FindText(benchmark::State& state) {
  S text = Haystack<S>();
  const S needle = Ops<S>::Make("needle");
  Ops<S>::Append(text, needle);
  for (auto _ : state) benchmark::DoNotOptimize(Ops<S>::Find(text, needle));
}
BENCHMARK_TEMPLATE(FindText, WideString);
BENCHMARK_TEMPLATE(FindText, std::u16string);

template <typename S>
void FindUnit(benchmark::State& state) {
  typedef typename Ops<S>::Unit Unit;
  S text = Haystack<S>();
  text += static_cast<Unit>('#');
  // The cast to Unit selects the overload that looks for a single unit rather than a string. The
  // hit is again at index 1088, behind the whole text.
  for (auto _ : state) benchmark::DoNotOptimize(Ops<S>::Find(text, static_cast<Unit>('#')));
}
BENCHMARK_TEMPLATE(FindUnit, WideString);
BENCHMARK_TEMPLATE(FindUnit, std::u16string);

template <typename S>
void CopyNarrow(benchmark::State& state) {
  // At 42 characters the text is too long for the inline buffer of the common std::string
  // implementations, so that copy allocates. The copy dies within the iteration, so its release is
  // timed as well.
  const S source = Ops<S>::Make("The system cannot find the file specified.");
  for (auto _ : state) {
    S copy(source);
    benchmark::DoNotOptimize(Ops<S>::Data(copy));
  }
}
BENCHMARK_TEMPLATE(CopyNarrow, LocalString);
BENCHMARK_TEMPLATE(CopyNarrow, std::string);

// Growing a vector of names moves them: no text is copied.
template <typename S>
void GrowNameVector(benchmark::State& state) {
  const S name = Ops<S>::Make("a_rather_long_attribute_name_beyond_small_buffers");
  for (auto _ : state) {
    std::vector<S> names;
    // Each push_back copies name once, which makes 64 copies on either side. With no reserve the
    // vector also reallocates several times, and std::vector moves copyable elements then only if
    // their move constructor is noexcept; a string type without that would have its texts copied
    // at every growth.
    for (int i = 0; i < 64; ++i) names.push_back(name);
    benchmark::DoNotOptimize(names.data());
  }
}
BENCHMARK_TEMPLATE(GrowNameVector, WideString);
BENCHMARK_TEMPLATE(GrowNameVector, std::u16string);

}  // namespace
