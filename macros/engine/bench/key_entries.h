// The input the engine benchmarks share: N entries `"keyN" => N,` (five
// tokens each), the shape of a generated table's source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zuk::bench {

inline std::string key_entries(std::int64_t count) {
  std::string source;
  source.reserve(static_cast<std::size_t>(count) * 20);
  for (std::int64_t i = 0; i < count; ++i) {
    source += "\"key";
    source += std::to_string(i);
    source += "\" => ";
    source += std::to_string(i);
    source += ",\n";
  }
  return source;
}

}  // namespace zuk::bench
