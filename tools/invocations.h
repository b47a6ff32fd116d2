// Finding the zuk macros' invocations in the token trees of a Rust source
// file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pipeline.h"
#include "tokens/token.h"

namespace zuk::tool {

// `PATH! (...)`, `PATH! [...]` or `PATH! {...}` where the path's last segment
// names one of the macros: `zuk_map!`, `zuk::zuk_set!`, `::zuk::zuk_map!`.
struct Invocation {
  MacroKind kind = MacroKind::Map;
  std::uint32_t path_begin = 0;  // the path's first token
  std::uint32_t open = 0;        // the argument group's opening token
  std::string path;              // as written, without spaces: `zuk::zuk_map`
  // Why the invocation is not expanded, when its tokens are only known once
  // another macro has run: it stands in a `macro_rules!` or `macro`
  // definition, or it is a template (`#keys`, `$key`) in another macro's
  // arguments, as in `quote! { zuk_set! { #(#keys),* } }`.
  std::optional<std::string> not_expanded;
};

// Every invocation in `file`, in source order. Invocations inside another
// invocation's arguments are found too: the compiler expands them once the
// outer macro has passed them on.
[[nodiscard]] std::vector<Invocation> find_invocations(const TokenStream& file);

// The argument tokens of the group opened at `open`, as a stream of their
// own: what the compiler hands the macro. Spans are those of `file`.
[[nodiscard]] TokenStream argument_tokens(const TokenStream& file, std::uint32_t open);

// The same tokens, in place: `stream` is cut to what stands inside the group
// that opens at `open`, and its groups' partner indices shifted to match. No
// second copy of the tokens, for text that holds one invocation alone.
void keep_arguments(TokenStream& stream, std::uint32_t open);

}  // namespace zuk::tool
