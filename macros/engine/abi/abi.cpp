#include "abi/abi.h"

#include <cstdint>
#include <exception>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "abi/convert.h"
#include "emit/emit.h"
#include "emit/output.h"
#include "pipeline.h"
#include "zuk/shared/stop.h"

namespace {

using zuk::internal::AbiStorage;

// Used when not even the stop message can be allocated.
constexpr std::string_view kOutOfMemory = "internal error: out of memory";

// Hands `storage` to the adapter, which gives it back to `zuk_output_free`.
// The records and the text are read from their new owner: a moved string
// may have moved its characters too.
ZukOutput owned(ZukStatus status, AbiStorage storage) {
  auto* owner = new AbiStorage(std::move(storage));
  ZukOutput out{};
  out.status = status;
  out.tokens = owner->tokens.data();
  out.token_count = owner->tokens.size();
  out.text = owner->text.data();
  out.text_len = owner->text.size();
  out.owner = owner;
  return out;
}

ZukOutput stop_output(std::string_view prefix, std::string_view detail) noexcept {
  try {
    AbiStorage storage;
    storage.text.reserve(prefix.size() + detail.size());
    storage.text.append(prefix).append(detail);
    return owned(ZUK_STATUS_STOP, std::move(storage));
  } catch (...) {
    ZukOutput out{};
    out.status = ZUK_STATUS_STOP;
    out.text = kOutOfMemory.data();
    out.text_len = kOutOfMemory.size();
    out.owner = nullptr;
    return out;
  }
}

// The input as the engine's token stream, once the arguments are sound.
zuk::TokenStream read_input(const ZukInputToken* tokens, std::size_t token_count, const char* text,
                            std::size_t text_len) {
  if ((tokens == nullptr && token_count != 0) || (text == nullptr && text_len != 0)) {
    zuk::stop("internal error: malformed input tokens: null buffer");
  }
  const std::span<const ZukInputToken> records =
      token_count == 0 ? std::span<const ZukInputToken>() : std::span(tokens, token_count);
  const std::string_view text_view =
      text_len == 0 ? std::string_view() : std::string_view(text, text_len);
  return zuk::internal::input_from_abi(records, text_view);
}

ZukOutput tokens_output(const zuk::TokenStream& expansion, const zuk::TokenStream& input) {
  return owned(ZUK_STATUS_TOKENS, zuk::internal::output_to_abi(expansion, input));
}

// A macro crosses the boundary as its number: the engine's are the
// boundary's, and the last is the highest number `zuk_expand` accepts.
static_assert(static_cast<std::uint8_t>(zuk::MacroKind::Map) == ZUK_MACRO_MAP);
static_assert(static_cast<std::uint8_t>(zuk::MacroKind::Set) == ZUK_MACRO_SET);
static_assert(static_cast<std::uint8_t>(zuk::MacroKind::OrderedMap) == ZUK_MACRO_ORDERED_MAP);
static_assert(static_cast<std::uint8_t>(zuk::MacroKind::OrderedSet) == ZUK_MACRO_ORDERED_SET);
static_assert(static_cast<std::uint8_t>(zuk::MacroKind::UncasedMap) == ZUK_MACRO_UNCASED_MAP);
static_assert(static_cast<std::uint8_t>(zuk::MacroKind::UncasedSet) == ZUK_MACRO_UNCASED_SET);
static_assert(static_cast<std::uint8_t>(zuk::MacroKind::UncasedOrderedMap) ==
              ZUK_MACRO_UNCASED_ORDERED_MAP);
static_assert(static_cast<std::uint8_t>(zuk::MacroKind::UncasedOrderedSet) ==
              ZUK_MACRO_UNCASED_ORDERED_SET);

// What the macro hands rustc: the expression, the compile-error form of the
// input's first error, or the stop's message as the call's failure.
ZukOutput expand(zuk::MacroKind kind, const zuk::TokenStream& input) {
  zuk::TokenStream out;
  zuk::OutputWriter writer(out);
  const zuk::Expansion expansion = zuk::run(kind, input, writer);
  if (const auto* stopped = std::get_if<zuk::Stopped>(&expansion)) {
    return stop_output(stopped->message, {});
  }
  if (const auto* error = std::get_if<zuk::Error>(&expansion)) out = zuk::compile_error(*error);
  return tokens_output(out, input);
}

// Nothing may unwind into the host: every exception, an internal fault,
// becomes a stop.
template <class Run>
ZukOutput without_exceptions(Run run) noexcept {
  try {
    return run();
  } catch (const zuk::Stop& stopped) {
    return stop_output(stopped.message(), {});
  } catch (const std::bad_alloc&) {
    return stop_output(kOutOfMemory, {});
  } catch (const std::exception& error) {
    return stop_output("internal error: ", error.what());
  } catch (...) {
    return stop_output("internal error: unknown exception", {});
  }
}

}  // namespace

extern "C" ZukOutput zuk_expand(uint32_t macro_kind, const ZukInputToken* tokens,
                                size_t token_count, const char* text, size_t text_len) {
  return without_exceptions([&] {
    if (macro_kind > ZUK_MACRO_UNCASED_ORDERED_SET) {
      zuk::stop("internal error: unknown macro kind " + std::to_string(macro_kind));
    }
    const zuk::TokenStream input = read_input(tokens, token_count, text, text_len);
    return expand(static_cast<zuk::MacroKind>(macro_kind), input);
  });
}

extern "C" ZukOutput zuk_round_trip(const ZukInputToken* tokens, size_t token_count,
                                    const char* text, size_t text_len) {
  return without_exceptions([&] {
    const zuk::TokenStream input = read_input(tokens, token_count, text, text_len);
    return tokens_output(zuk::internal::round_trip(input), input);
  });
}

extern "C" void zuk_output_free(ZukOutput* output) {
  if (output == nullptr) {
    return;
  }
  delete static_cast<AbiStorage*>(output->owner);
  *output = ZukOutput{};
}
