// The generic half of the table search, which the templates of generator.h
// are made of: hash inputs, the groups of entries that share one, and the
// one search every kind of entry runs (generator.cpp). Also the search under
// a hash of the caller's, which the tests and benchmarks use.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "generate/hash_state.h"
#include "zuk/shared/hash.h"

namespace zuk {

// The average number of keys per bucket: N keys get (N + 4) / 5 buckets.
inline constexpr std::size_t KEYS_PER_BUCKET = 5;

namespace internal {

// Collects the hash input a value feeds into the key hash.
struct HashInputBytes {
  std::vector<std::uint8_t> bytes;
  void write(const std::uint8_t* data, std::size_t size) {
    bytes.insert(bytes.end(), data, data + size);
  }
};

using PositionGroups = std::vector<std::vector<std::uint32_t>>;

// Puts `groups` in the order `Unsolvable` promises: positions ascending
// within a group, groups by their first position.
inline PositionGroups in_position_order(PositionGroups groups) {
  for (auto& group : groups) std::sort(group.begin(), group.end());
  std::sort(groups.begin(), groups.end(),
            [](const auto& a, const auto& b) { return a.front() < b.front(); });
  return groups;
}

// The entries of `entries` that share their input with another, looking only
// within `groups` of equal hashes, compared pairwise with `same_input`: one
// group per input that two or more of them share.
template <class Entry, class SameInput>
PositionGroups same_input_groups(std::span<const Entry> entries, const PositionGroups& groups,
                                 SameInput& same_input) {
  PositionGroups same;
  std::vector<bool> taken;
  for (const auto& group : groups) {
    taken.assign(group.size(), false);
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (taken[i]) continue;
      std::vector<std::uint32_t> alike = {group[i]};
      for (std::size_t j = i + 1; j < group.size(); ++j) {
        if (!taken[j] && same_input(entries[group[i]], entries[group[j]])) {
          taken[j] = true;
          alike.push_back(group[j]);
        }
      }
      if (alike.size() > 1) same.push_back(std::move(alike));
    }
  }
  return in_position_order(std::move(same));
}

// The same for entries that have a hash input: their bytes, sorted, so that
// a hash that gives many entries equal values costs no more than a sort.
template <ZukHash Entry>
PositionGroups same_hash_input_groups(std::span<const Entry> entries,
                                      const PositionGroups& groups) {
  PositionGroups same;
  std::vector<std::pair<std::vector<std::uint8_t>, std::uint32_t>> inputs;
  for (const auto& group : groups) {
    inputs.clear();
    for (const std::uint32_t position : group) {
      HashInputBytes input;
      zuk_hash(entries[position], input);
      inputs.emplace_back(std::move(input.bytes), position);
    }
    // Shorter inputs first, equal lengths by their bytes: any order that puts
    // equal inputs side by side serves.
    const auto before = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
      if (a.size() != b.size()) return a.size() < b.size();
      return !a.empty() && std::memcmp(a.data(), b.data(), a.size()) < 0;
    };
    std::sort(inputs.begin(), inputs.end(),
              [&before](const auto& a, const auto& b) { return before(a.first, b.first); });
    for (std::size_t begin = 0; begin < inputs.size();) {
      std::size_t end = begin + 1;
      while (end < inputs.size() && !before(inputs[begin].first, inputs[end].first)) ++end;
      if (end - begin > 1) {
        same.emplace_back();
        for (std::size_t i = begin; i < end; ++i) same.back().push_back(inputs[i].second);
      }
      begin = end;
    }
  }
  return in_position_order(std::move(same));
}

// A callable borrowed for the length of one call, so that the search behind
// `generate_hash` is compiled once, in the generator's sources, for every
// kind of entry.
template <class Signature>
class FunctionRef;
template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  template <class F>
  explicit FunctionRef(F& function) noexcept
      : object_(const_cast<void*>(static_cast<const void*>(&function))),
        call_([](void* object, Args... args) -> R {
          return (*static_cast<F*>(object))(std::forward<Args>(args)...);
        }) {}
  R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void* object_;
  R (*call_)(void*, Args...);
};

// The search over the candidate stream for `n` entries (generator.cpp).
// `hash_of(i, key)` gives the hashes of entry i under the candidate `key`;
// `same_input_among(groups)` the entries within the groups of equal hashes
// that share their input.
[[nodiscard]] Generated search(std::size_t n,
                               FunctionRef<Hashes(std::size_t, std::uint64_t)> hash_of,
                               FunctionRef<PositionGroups(const PositionGroups&)> same_input_among);

template <class Entry, class HashFn, class SameInputAmong>
Generated generate(std::span<const Entry> entries, HashFn& hash_fn,
                   SameInputAmong&& same_input_among) {
  auto hash_of = [&](std::size_t i, std::uint64_t key) -> Hashes {
    return hash_fn(entries[i], key);
  };
  return search(entries.size(), FunctionRef<Hashes(std::size_t, std::uint64_t)>(hash_of),
                FunctionRef<PositionGroups(const PositionGroups&)>(same_input_among));
}

}  // namespace internal

// The table for `entries` under the hash `hash_fn(entry, hash_key) -> Hashes`,
// which is called once per entry and candidate, in entry order. Two entries
// for which `same_input(a, b)` holds must hash equally under every key: they
// can never be separated, and the call gives `Unsolvable`. For any other
// pair `hash_fn` must behave like a hash of distinct inputs, or the search
// may never end.
template <class Entry, class HashFn, class SameInput>
Generated generate_hash_with_hash_fn(std::span<const Entry> entries, HashFn&& hash_fn,
                                     SameInput&& same_input) {
  return internal::generate(entries, hash_fn, [&](const auto& groups) {
    return internal::same_input_groups(entries, groups, same_input);
  });
}

// As above, with two entries the same input when they feed the same bytes
// into the key hash (ZukHash entries) or compare equal (others).
template <class Entry, class HashFn>
Generated generate_hash_with_hash_fn(std::span<const Entry> entries, HashFn&& hash_fn) {
  if constexpr (ZukHash<Entry>) {
    return internal::generate(entries, hash_fn, [&](const auto& groups) {
      return internal::same_hash_input_groups(entries, groups);
    });
  } else {
    static_assert(std::equality_comparable<Entry>,
                  "entries without a hash input need a same-input predicate");
    const auto equal = [](const Entry& a, const Entry& b) { return a == b; };
    return generate_hash_with_hash_fn(entries, hash_fn, equal);
  }
}

}  // namespace zuk
