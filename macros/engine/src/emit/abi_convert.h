// Conversions between the C ABI's token records and the engine's streams.
// Internal to the ABI layer; declared here so tests can reach them.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zuk/macros/abi.h"
#include "zuk/macros/output.h"
#include "zuk/macros/token.h"

namespace zuk::internal {

// What a `ZukOutput` points into; `ZukOutput::owner` holds one.
struct AbiStorage {
  std::vector<ZukToken> tokens;
  std::string text;  // output texts, or the stop message
};

// The input records as a token stream. A buffer the adapter cannot have
// meant (unknown kinds or delimiters, unbalanced or mismatched groups, texts
// out of bounds, empty identifiers or literals, a punctuation character the
// host never makes) is an internal fault: throws `zuk::Stop`.
[[nodiscard]] TokenStream input_from_abi(std::span<const ZukToken> tokens, std::string_view text);

// The output as ABI records. Every splice must name whole top-level trees of
// `input`, each tree at most once, since the adapter moves those trees into
// the output; anything else throws `zuk::Stop`.
[[nodiscard]] std::unique_ptr<AbiStorage> output_to_abi(Output output, const TokenStream& input);

}  // namespace zuk::internal
