// User errors as values: a message and the span range it is about.
#pragma once

#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "diagnostics/span.h"
#include "zuk/shared/stop.h"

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
// needs "value or error" and early return. A union rather than a
// `std::variant`: every parser rule returns one, and the variant's machinery,
// instantiated for each of them, was a large part of the engine's compile time.
template <class T>
class [[nodiscard]] Result {
  static_assert(std::is_nothrow_move_constructible_v<T>,
                "a Result's assignment moves its value without a way back");

 public:
  Result(T value) : ok_(true) {  // NOLINT(google-explicit-constructor)
    ::new (static_cast<void*>(&value_)) T(std::move(value));
  }
  Result(Error error) : ok_(false) {  // NOLINT(google-explicit-constructor)
    ::new (static_cast<void*>(&error_)) Error(std::move(error));
  }
  Result(const Result& other) : ok_(other.ok_) {
    if (ok_) {
      ::new (static_cast<void*>(&value_)) T(other.value_);
    } else {
      ::new (static_cast<void*>(&error_)) Error(other.error_);
    }
  }
  Result(Result&& other) noexcept : ok_(other.ok_) {
    if (ok_) {
      ::new (static_cast<void*>(&value_)) T(std::move(other.value_));
    } else {
      ::new (static_cast<void*>(&error_)) Error(std::move(other.error_));
    }
  }
  Result& operator=(const Result& other) {
    if (this != &other) *this = Result(other);
    return *this;
  }
  Result& operator=(Result&& other) noexcept {
    if (this != &other) {
      destroy();
      ::new (static_cast<void*>(this)) Result(std::move(other));
    }
    return *this;
  }
  ~Result() { destroy(); }

  [[nodiscard]] bool ok() const { return ok_; }
  explicit operator bool() const { return ok(); }

  [[nodiscard]] T& value() & { return checked_value(); }
  [[nodiscard]] const T& value() const& { return const_cast<Result*>(this)->checked_value(); }
  [[nodiscard]] T&& value() && { return std::move(checked_value()); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  [[nodiscard]] const Error& error() const& { return const_cast<Result*>(this)->checked_error(); }
  [[nodiscard]] Error&& error() && { return std::move(checked_error()); }

 private:
  // Reading the side that is not there is a fault of ours, never of the
  // input: it ends the invocation as an internal error instead of reading
  // the other side's bytes.
  T& checked_value() {
    if (!ok_) stop("internal error: a failed result's value was read");
    return value_;
  }
  Error& checked_error() {
    if (ok_) stop("internal error: a successful result's error was read");
    return error_;
  }
  void destroy() noexcept {
    if (ok_) {
      value_.~T();
    } else {
      error_.~Error();
    }
  }

  union {
    T value_;
    Error error_;
  };
  bool ok_;
};

// `Result<void>`: success or an error.
struct Ok {};
using Status = Result<Ok>;

}  // namespace zuk
