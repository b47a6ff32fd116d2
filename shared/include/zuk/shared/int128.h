// 128-bit integers. GCC and Clang provide them as an extension; the
// `__extension__` keeps -Wpedantic quiet about it.
#pragma once

namespace zuk {

__extension__ using Int128 = __int128;
__extension__ using Uint128 = unsigned __int128;

}  // namespace zuk
