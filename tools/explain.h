// What zuk-expand says about an invocation that did not expand: the error
// where it is, or why the invocation stopped, in plain words.
#pragma once

#include <cstdint>

#include "diagnostics/diagnostic.h"
#include "lex/source_map.h"
#include "pipeline.h"
#include "report.h"
#include "tokens/token.h"

namespace zuk::tool {

// `error`, an error in the argument tokens `input`, whose spans `map` holds.
// An error at the call site is about the end of the input, `end_of_input`:
// where a missing token would stand.
[[nodiscard]] Diagnostic describe_error(const Error& error, const SourceMap& map,
                                        std::uint32_t end_of_input);

// Why the invocation whose argument tokens are `input` stopped: the macro's
// own message, the keys that caused it, and what to do.
[[nodiscard]] Diagnostic describe_stop(const Stopped& stopped, const TokenStream& input,
                                       const SourceMap& map);

}  // namespace zuk::tool
