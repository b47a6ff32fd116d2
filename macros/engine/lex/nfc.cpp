// Normalization Form C, for identifiers: rustc interns every identifier in
// NFC, so `e` + U+0301 reaches a proc macro as `é`.
#include <algorithm>
#include <vector>

#include "lex/internal/unicode.h"

namespace zuk::internal {

namespace {

// Hangul syllables compose and decompose by arithmetic, not by table.
constexpr char32_t kSBase = 0xAC00;
constexpr char32_t kLBase = 0x1100;
constexpr char32_t kVBase = 0x1161;
constexpr char32_t kTBase = 0x11A7;
constexpr char32_t kLCount = 19;
constexpr char32_t kVCount = 21;
constexpr char32_t kTCount = 28;
constexpr char32_t kNCount = kVCount * kTCount;
constexpr char32_t kSCount = kLCount * kNCount;

std::uint8_t combining_class(char32_t c) {
  const auto table = combining_classes();
  const auto it =
      std::upper_bound(table.begin(), table.end(), c,
                       [](char32_t v, const CombiningClassRange& r) { return v < r.lo; });
  return it != table.begin() && c <= (it - 1)->hi ? (it - 1)->ccc : 0;
}

void decompose(char32_t c, std::vector<char32_t>& out) {
  if (c >= kSBase && c < kSBase + kSCount) {
    const char32_t index = c - kSBase;
    out.push_back(kLBase + index / kNCount);
    out.push_back(kVBase + (index % kNCount) / kTCount);
    if (index % kTCount != 0) out.push_back(kTBase + index % kTCount);
    return;
  }
  const auto table = decompositions();
  const auto it =
      std::lower_bound(table.begin(), table.end(), c,
                       [](const Decomposition& d, char32_t v) { return d.code_point < v; });
  if (it == table.end() || it->code_point != c) {
    out.push_back(c);
    return;
  }
  const auto parts = decomposition_data().subspan(it->offset, it->size);
  out.insert(out.end(), parts.begin(), parts.end());
}

// The composite of a starter and a following character, or 0.
char32_t compose(char32_t first, char32_t second) {
  if (first >= kLBase && first < kLBase + kLCount && second >= kVBase &&
      second < kVBase + kVCount) {
    return kSBase + ((first - kLBase) * kVCount + (second - kVBase)) * kTCount;
  }
  if (first >= kSBase && first < kSBase + kSCount && (first - kSBase) % kTCount == 0 &&
      second > kTBase && second < kTBase + kTCount) {
    return first + (second - kTBase);
  }
  const auto table = compositions();
  const auto it = std::lower_bound(table.begin(), table.end(), std::pair{first, second},
                                   [](const Composition& c, std::pair<char32_t, char32_t> v) {
                                     return std::pair{c.first, c.second} < v;
                                   });
  return it != table.end() && it->first == first && it->second == second ? it->composite : 0;
}

// The NFC quick check: Yes for every character and combining classes in
// canonical order means the text is already normalised.
bool quick_check_yes(std::string_view text) {
  std::uint8_t last_class = 0;
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = decode_utf8(text, i);
    i += d.size;
    if (d.c < 0x300) {  // nothing below U+0300 combines or decomposes in NFC
      last_class = 0;
      continue;
    }
    if (in_ranges(nfc_quick_check_not_yes(), d.c)) return false;
    const std::uint8_t cls = combining_class(d.c);
    if (cls != 0 && last_class > cls) return false;
    last_class = cls;
  }
  return true;
}

}  // namespace

std::string nfc_normalize(std::string_view text) {
  if (quick_check_yes(text)) return std::string(text);
  // 1. Full canonical decomposition.
  std::vector<char32_t> chars;
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = decode_utf8(text, i);
    i += d.size;
    decompose(d.c, chars);
  }
  // 2. Canonical order: each run of non-starters sorted stably by class.
  for (std::size_t i = 0; i < chars.size();) {
    if (combining_class(chars[i]) == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < chars.size() && combining_class(chars[end]) != 0) ++end;
    std::stable_sort(chars.begin() + static_cast<std::ptrdiff_t>(i),
                     chars.begin() + static_cast<std::ptrdiff_t>(end), [](char32_t a, char32_t b) {
                       return combining_class(a) < combining_class(b);
                     });
    i = end;
  }
  // 3. Canonical composition: each character joins the last starter unless
  // a character of the same or a higher class stands between them.
  std::vector<char32_t> composed;
  std::ptrdiff_t starter = -1;
  std::uint8_t last_class = 0;
  for (const char32_t c : chars) {
    const std::uint8_t cls = combining_class(c);
    if (starter >= 0) {
      const bool blocked = !composed.empty() &&
                           static_cast<std::ptrdiff_t>(composed.size()) - 1 != starter &&
                           (last_class == 0 || last_class >= cls);
      if (!blocked) {
        if (const char32_t composite = compose(composed[static_cast<std::size_t>(starter)], c)) {
          composed[static_cast<std::size_t>(starter)] = composite;
          continue;
        }
      }
    }
    if (cls == 0) starter = static_cast<std::ptrdiff_t>(composed.size());
    last_class = cls;
    composed.push_back(c);
  }
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : composed) append_utf8(out, c);
  return out;
}

}  // namespace zuk::internal
