/*
 * Turns a command line into one of three runs and returns the exit status. A single pass over the
 * arguments splits options from operands; after that the operands and `--write` decide the path:
 * one file rewritten to an output, one macro's argument text expanded, or each listed source file
 * expanded in turn. The last two paths read their input here first and answer an unreadable one
 * with `kNoInput`, while the first hands the file name and `in` on. One `Printout`, built once
 * parsing has succeeded, carries both streams and the `--check` setting into whichever path runs.
 */
#include "command.h"

#include <algorithm>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "expand.h"
#include "pipeline.h"
#include "write.h"

namespace zuk::tool {

namespace {

constexpr std::string_view kUsageText =
    "usage: zuk-expand [--check] FILE...\n"
    "       zuk-expand [--check] MACRO [FILE]\n"
    "       zuk-expand --write OUT FILE\n"
    "FILE is Rust source, `-` for standard input; MACRO is zuk_map, zuk_set,\n"
    "zuk_ordered_map or zuk_ordered_set, or its uncased twin (zuk_uncased_map,\n"
    "...), whose argument text FILE (or standard input) holds. `zuk-expand\n"
    "--help` says more.\n";

// The status table in this text repeats the values of `ExitStatus`, and the synopsis repeats
// `kUsageText`, so a new status or form has to be entered in each place by hand.
constexpr std::string_view kHelpText =
    "zuk-expand: what zuk's macros expand to, and why an invocation fails.\n"
    "\n"
    "usage:\n"
    "  zuk-expand [--check] FILE...        every invocation in Rust source files\n"
    "  zuk-expand [--check] MACRO [FILE]   one macro's argument text (what stands\n"
    "                                      between its braces)\n"
    "  zuk-expand --write OUT FILE         FILE with every invocation replaced by\n"
    "                                      its expansion, written to OUT\n"
    "  zuk-expand -h | --help\n"
    "\n"
    "FILE `-` is standard input; so is a missing FILE after MACRO. MACRO is\n"
    "zuk_map, zuk_set, zuk_ordered_map or zuk_ordered_set, or its uncased twin\n"
    "(zuk_uncased_map, zuk_uncased_set, zuk_uncased_ordered_map,\n"
    "zuk_uncased_ordered_set; a file of that name is given as ./NAME). Its\n"
    "argument text may also be the whole invocation, `zuk_map! { .. }`, or the\n"
    "group with its braces, as copied from a program.\n"
    "\n"
    "In Rust source, an invocation is a path ending in a macro's name, `!` and a\n"
    "group in any delimiter: `zuk_map! { .. }`, `zuk::zuk_set!(..)`. Each one is\n"
    "printed under a `// FILE:LINE:COLUMN: PATH!` header, in source order: its\n"
    "expansion as Rust source on standard output, or its error rustc-style on\n"
    "standard error. Invocations inside a `macro_rules!` (or `macro`) definition,\n"
    "and templates in another macro's arguments (`quote! { zuk_set! { #k } }`),\n"
    "are listed but not expanded: their tokens are known only once that macro\n"
    "has run.\n"
    "\n"
    "When an invocation stops, the tool says why: for \"failed to solve ZUK\",\n"
    "which keys feed the same bytes into the key hash; for \"number too large to\n"
    "fit in target type\", which key, and its type's range.\n"
    "\n"
    "With --write, FILE is written to OUT (`-` for standard output; OUT may be\n"
    "FILE itself) with each invocation replaced by its expansion and every other\n"
    "byte as it was: tables generated ahead of time, which build against zuk's\n"
    "runtime alone (`default-features = false`), with no proc macro and no C++.\n"
    "Invocations that cannot be expanded (in a `macro_rules!` definition, a\n"
    "template) are left as written, and so are other mentions of a macro's name\n"
    "(a `use`), each with a warning on standard error, and the exit status is 3.\n"
    "When an invocation has an error or stops, OUT is not written.\n"
    "\n"
    "options:\n"
    "  --check      print nothing but errors (for CI)\n"
    "  --write OUT  write FILE with its invocations expanded to OUT\n"
    "  -h, --help   print this help\n"
    "\n"
    "exit status (over several invocations or files, the highest that applies):\n"
    "  0   every invocation expanded\n"
    "  1   an error in the input, one the compiler would report\n"
    "  2   an invocation stopped (a key too large for its type, \"failed to solve\n"
    "      ZUK\", an internal fault)\n"
    "  3   --write: OUT is written, but still needs the macros (an invocation\n"
    "      left as written, a `use` of a macro)\n"
    "  64  the command line is wrong\n"
    "  66  an input cannot be read (missing, a directory, unreadable)\n"
    "  73  --write: OUT cannot be written\n"
    "\n"
    "examples:\n"
    "  zuk-expand src/tables.rs             expand every invocation in a file\n"
    "  zuk-expand --check src/*.rs          in CI: does every invocation expand?\n"
    "  printf '\"a\" => 1' | zuk-expand zuk_map\n"
    "                                       expand one macro's argument text\n"
    "  zuk-expand --write src/tables.rs tables.in.rs\n"
    "                                       generate src/tables.rs ahead of time\n";

// The views borrow the characters behind `args`, so these options must not outlive the caller's
// argument strings.
struct Options {
  bool check = false;
  // Empty means the option was not given, which is also how a second `--write` is noticed.
  std::optional<std::string_view> write;  // --write OUT
  std::vector<std::string_view> operands;
};

// Returns the status so that a caller can leave with `return usage(err)`; a caller with a specific
// complaint prints it first, so the reason stands above the usage text.
int usage(std::ostream& err) {
  err << kUsageText;
  return kUsage;
}

}  // namespace

int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  Options options;
  // Set by `--`, after which even an argument starting with `-` is an operand: `-- --check` names
  // a file called `--check`.
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!options_end && arg.starts_with('-') && arg != kStandardInput) {
      if (arg == "--") {
        options_end = true;
      } else if (arg == "-h" || arg == "--help") {
        // Help wins at the point where it is met: `--help --bogus` prints it and succeeds, but
        // `--bogus --help` has already ended as a usage error.
        out << kHelpText;
        return kExpanded;
      } else if (arg == "--check") {
        options.check = true;
      } else if (arg == "--write") {
        // The bounds test must come before the `++i` below, which would otherwise read past the
        // end of `args`. The next argument is taken as OUT whatever it looks like, even if it
        // starts with `-`.
        if (i + 1 == args.size() || options.write) {
          err << "zuk-expand: --write takes one output file\n";
          return usage(err);
        }
        options.write = args[++i];
      } else {
        err << "zuk-expand: unknown option `" << arg << "`\n";
        return usage(err);
      }
      continue;
    }
    options.operands.push_back(arg);
  }
  // From here on at least one operand exists, which the calls to `front()` below rely on.
  if (options.operands.empty()) return usage(err);

  Printout print(out, err, options.check);
  if (options.write) {
    if (options.check || options.operands.size() != 1 ||
        macro_from_name(options.operands.front())) {
      err << "zuk-expand: --write takes one Rust source file, and no --check\n";
      return usage(err);
    }
    return write_expanded(*options.write, options.operands.front(), in, out, print);
  }
  // Only the first operand can name a macro: `zuk_map a.rs` expands argument text from `a.rs`,
  // while `a.rs zuk_map` treats both as source files.
  if (const std::optional<MacroKind> kind = macro_from_name(options.operands.front())) {
    if (options.operands.size() > 2) return usage(err);
    const std::string_view file =
        options.operands.size() == 2 ? options.operands[1] : kStandardInput;
    std::optional<Source> source = read_input(file, in, print);
    return source ? expand_argument_text(*kind, *std::move(source), print) : kNoInput;
  }
  // An unreadable or failing file does not end the loop. Files giving 1, 66 and 0 are all
  // processed, and the result is 66.
  int status = kExpanded;
  for (const std::string_view file : options.operands) {
    std::optional<Source> source = read_input(file, in, print);
    status = std::max(status, source ? expand_source_file(*std::move(source), print)
                                     : static_cast<int>(kNoInput));
  }
  return status;
}

}  // namespace zuk::tool
