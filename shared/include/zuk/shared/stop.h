// The fatal-stop path: conditions that end a whole macro invocation without a
// compile-error expression (a key literal too large for its type, a table that
// cannot be solved, internal faults). The C ABI boundary catches `Stop` and
// hands its message to the host as the call's failure. A stop that the user's
// input caused is thrown as a subclass that also says which input: the host
// only ever sees the message, while `zuk-expand` explains it.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace zuk {

class Stop : public std::exception {
 public:
  explicit Stop(std::string message) : message_(std::move(message)) {}
  [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }
  [[nodiscard]] const std::string& message() const noexcept { return message_; }

 private:
  std::string message_;
};

// Ends the invocation with `message`.
[[noreturn]] inline void stop(std::string message) {
  throw Stop(std::move(message));
}

}  // namespace zuk
