#include "store/MatchWildcard.h"

namespace {

inline unsigned short Folded(unsigned short c, bool fold) {
  return fold && c >= 'A' && c <= 'Z' ? static_cast<unsigned short>(c + ('a' - 'A')) : c;
}

constexpr std::uint32_t kNoStar = 0xFFFFFFFFu;

}  // namespace

bool MatchWildcardUnits(const unsigned short* text, std::uint32_t textLength, const unsigned short* pattern,
                        std::uint32_t patternLength, WildcardCharsCv chars, bool foldAscii) {
  std::uint32_t i = 0;
  std::uint32_t j = 0;
  // The pattern position after the latest any-sequence character and the text position it was tried
  // from: on a mismatch the run it stands for grows by one unit. Only the latest one needs to be kept,
  // since whatever an earlier one could take, the latest can take as well.
  std::uint32_t starNext = kNoStar;
  std::uint32_t starText = 0;
  while (i < textLength) {
    if (j < patternLength) {
      const unsigned short c = Folded(pattern[j], foldAscii);
      if (c == chars.anySequence) {
        if (j + 1 == patternLength) return true;
        starNext = j + 1;
        starText = i;
        j = starNext;
        continue;
      }
      const unsigned short t = Folded(text[i], foldAscii);
      std::uint32_t width = 1;
      bool same;
      if (c == chars.escape) {
        if (j + 1 < patternLength) {
          same = Folded(pattern[j + 1], foldAscii) == t;
          width = 2;
        } else {
          same = c == t;
        }
      } else {
        same = c == chars.anyCharacter || c == t;
      }
      if (same) {
        ++i;
        j += width;
        continue;
      }
    }
    if (starNext == kNoStar) return false;
    j = starNext;
    i = ++starText;
  }
  while (j < patternLength && Folded(pattern[j], foldAscii) == chars.anySequence) ++j;
  return j == patternLength;
}

std::int32_t MatchWildcard(const WideString& text, const WideString& pattern, unsigned short anyCharacter,
                           unsigned short anySequence, unsigned short escape) {
  return MatchWildcardUnits(text.CStr(), text.Length(), pattern.CStr(), pattern.Length(),
                            WildcardCharsCv{anyCharacter, anySequence, escape}, false)
             ? 1
             : 0;
}
