// Compiled, not run, by the `messages_fill_count.*` tests: a message pattern
// filled with the wrong number of parts, or declared with a text whose `{}`
// disagree with its type, must not compile. CASE 0 is the right use, which
// must compile, so the other cases fail for their own reason.
#include <string>

#include "diagnostics/messages.h"

namespace zuk::messages {

#if CASE == 0
std::string right() {
  return fill(kTokenPair, {"`a`", "`b`"});
}
#elif CASE == 1
std::string too_few() {
  return fill(kTokenPair, {"`a`"});
}
#elif CASE == 2
std::string too_many() {
  return fill(kExpected, {"`a`", "`b`"});
}
#elif CASE == 3
inline constexpr Pattern<1> kTwoHoles = "{} and {}";
#endif

}  // namespace zuk::messages
