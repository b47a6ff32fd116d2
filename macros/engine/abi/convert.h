// Conversions between the C ABI's token records and the engine's streams.
// Internal to the ABI layer; declared here so tests can reach them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "abi/abi.h"
#include "emit/output.h"
#include "tokens/token.h"

namespace zuk::internal {

// What a `ZukOutput` points into; `ZukOutput::owner` holds one.
struct AbiStorage {
  std::vector<ZukOutputToken> tokens;
  std::string text;  // output texts, or the stop message
};

// The input records as a token stream. A raw identifier arrives as the host
// prints it, `r#name`, and becomes `name` with its raw flag. A buffer the
// adapter cannot have meant (unknown kinds or delimiters, unbalanced or
// mismatched groups, texts out of bounds, empty identifiers or literals, a
// punctuation character the host never makes) is an internal fault: throws
// `zuk::Stop`.
[[nodiscard]] TokenStream input_from_abi(std::span<const ZukInputToken> tokens,
                                         std::string_view text);

// The output as ABI records, ready for the adapter to convert without a
// check of its own. Every splice must name whole top-level trees of `input`,
// each tree at most once, since the adapter moves those trees into the
// output; anything else throws `zuk::Stop`. Splices become runs of top-level
// tree numbers. A non-empty group whose tokens are all the engine's own at
// the call site, in a form whose text reads back as exactly these tokens,
// becomes one SOURCE_GROUP record holding that text, which the host parses
// in one call.
[[nodiscard]] AbiStorage output_to_abi(const TokenStream& output, const TokenStream& input);

// Every token of `input` created anew with its own span (groups with their
// whole span), nothing spliced: the output of `zuk_round_trip`.
[[nodiscard]] TokenStream round_trip(const TokenStream& input);

}  // namespace zuk::internal
