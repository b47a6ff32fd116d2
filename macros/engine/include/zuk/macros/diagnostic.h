// User errors as values: a message and the span range it is about.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "zuk/macros/token.h"

namespace zuk {

// An error a user can cause. `start` and `end` mark the stretch of source the
// message is about; an error at one token has start == end.
struct Error {
  std::string message;
  SpanId start = kCallSite;
  SpanId end = kCallSite;

  friend bool operator==(const Error&, const Error&) = default;
};

// Either a value or the first error met. Small on purpose: the engine only
// needs "value or error" and early return.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Error error)
      : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] T& value() & { return std::get<0>(state_); }
  [[nodiscard]] const T& value() const& { return std::get<0>(state_); }
  [[nodiscard]] T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  [[nodiscard]] const Error& error() const& { return std::get<1>(state_); }
  [[nodiscard]] Error&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

// `Result<void>`: success or an error.
struct Ok {};
using Status = Result<Ok>;

}  // namespace zuk
