// After its first attempt the candidate loop allocates nothing: every buffer
// is sized once per call. Counted with a replaced global operator new, which
// covers this whole test program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <variant>
#include <vector>

#include "generate/generator.h"
#include "generate/internal/generate.h"
#include "reference.h"

namespace {
std::size_t allocations = 0;
}  // namespace

// Every form that a program may replace and that pairs with the others,
// so that memory from one is never freed by a form left to the library.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t /*unused*/) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t /*unused*/) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t& /*unused*/) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t& /*unused*/) noexcept {
  std::free(p);
}

namespace zuk::testing {
namespace {

// Runs the search with a hash that `bend`s the values under the first
// `bent` candidates and records the allocation count as each attempt starts;
// from the second attempt on, the count must not move.
template <class Bend>
void expect_no_allocation_after_first_attempt(std::size_t n, std::size_t bent, Bend bend) {
  const std::vector<std::uint64_t> entries = random_integer_keys(n, n);
  const auto bent_hash = [bent, bend](const std::uint64_t& entry, std::uint64_t hash_key) {
    Hashes h = hash(entry, hash_key);
    if (candidate_number(hash_key) <= bent) bend(h);
    return h;
  };
  std::vector<std::size_t> at_attempt;
  at_attempt.reserve(10000);
  const auto counting_hash = [&](const std::uint64_t& entry, std::uint64_t hash_key) {
    if (&entry == entries.data()) at_attempt.push_back(allocations);
    return bent_hash(entry, hash_key);
  };
  const std::span<const std::uint64_t> span(entries);
  const HashState state = std::get<HashState>(generate_hash_with_hash_fn(span, counting_hash));
  expect_valid_table(span, bent_hash, state);
  ASSERT_GE(at_attempt.size(), 3U);
  for (std::size_t i = 2; i < at_attempt.size(); ++i) {
    EXPECT_EQ(at_attempt[i], at_attempt[1]) << "allocation before attempt " << i + 1;
  }
}

TEST(Allocation, NoneInTheCandidateLoopAfterTheFirstAttempt) {
  // Every bucket of two or more keys is hopeless: its keys share one slot.
  expect_no_allocation_after_first_attempt(3000, 20, [](Hashes& h) {
    h.f1 = 0;
    h.f2 = 0;
  });
  // All nine keys in one bucket of nine slots: attempts fail after a full
  // search, or succeed only after many pairs.
  expect_no_allocation_after_first_attempt(9, 1000, [](Hashes& h) { h.g = 0; });
}

}  // namespace
}  // namespace zuk::testing
