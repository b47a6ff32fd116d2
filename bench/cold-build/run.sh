#!/usr/bin/env bash
# Cold build of a crate that depends on zuk, against the same crate built on a
# small proc macro written with syn (feature "full") and quote: what a user
# pays the first time, dependencies included.
#
# Generates, under $WORK (default: target/cold-build):
#   with_zuk   one small `zuk_map!`, looked up in main
#   with_syn   the same table through `syn_map!`, a proc macro that parses
#              `key => value, ...` with syn and emits a `match` with quote
# fetches every dependency once, then builds each crate from a fresh target
# folder in turns (the order alternates between rounds), pinned to two cores
# (taskset -c 0,1, cargo -j2), in the dev and the release profile, without
# incremental compilation (as registry dependencies are built), and reports
# the median and the fastest wall time of each and their ratio.
#
# Environment: RUNS (rounds, default 5), WORK, CXX (passed to cc, as a user
# would set it), PROFILES (default "dev release").
set -euo pipefail

repo="$(cd "$(dirname "$0")/../.." && pwd)"
runs="${RUNS:-5}"
work="${WORK:-$repo/target/cold-build}"
profiles="${PROFILES:-dev release}"

mkdir -p "$work/with_zuk/src" "$work/with_syn/src" "$work/syn_map/src"
manifest() { # name, extra lines...
  printf '[package]\nname = "%s"\nversion = "0.1.0"\nedition = "2021"\npublish = false\n\n' "$1"
  shift
  printf '%s\n' "$@"
  # Each crate is its own workspace, built as a user's crate would be.
  printf '\n[workspace]\n'
  # zuk and syn_map come by path here, and cargo builds path dependencies
  # incrementally in the dev profile; from a registry, as users get them,
  # nothing is built incrementally. Incremental builds are off for every
  # crate alike, so each side is built as a registry dependency would be.
  printf '\n[profile.dev]\nincremental = false\n'
}
manifest with_zuk '[dependencies]' "zuk = { path = \"$repo/zuk\" }" >"$work/with_zuk/Cargo.toml"
manifest with_syn '[dependencies]' 'syn_map = { path = "../syn_map" }' >"$work/with_syn/Cargo.toml"
manifest syn_map '[lib]' 'proc-macro = true' '' '[dependencies]' \
  'syn = { version = "2", features = ["full"] }' 'quote = "1"' 'proc-macro2 = "1"' \
  >"$work/syn_map/Cargo.toml"

cat >"$work/with_zuk/src/main.rs" <<'RUST'
static STATUS: zuk::Map<&'static str, u16> = zuk::zuk_map! {
    "ok" => 200, "created" => 201, "moved" => 301, "not found" => 404, "teapot" => 418,
};

fn main() {
    let query = std::env::args().nth(1).unwrap_or_else(|| "teapot".to_owned());
    println!("{:?}", STATUS.get(query.as_str()));
}
RUST
cat >"$work/with_syn/src/main.rs" <<'RUST'
syn_map::syn_map! {
    "ok" => 200, "created" => 201, "moved" => 301, "not found" => 404, "teapot" => 418,
}

fn main() {
    let query = std::env::args().nth(1).unwrap_or_else(|| "teapot".to_owned());
    println!("{:?}", lookup(query.as_str()));
}
RUST
cat >"$work/syn_map/src/lib.rs" <<'RUST'
//! `syn_map! { "k" => 1u16, ... }` becomes `fn lookup(&str) -> Option<u16>`.
use proc_macro::TokenStream;
use quote::quote;
use syn::parse::{Parse, ParseStream};
use syn::punctuated::Punctuated;
use syn::{Expr, Token};

struct Entry {
    key: Expr,
    value: Expr,
}

impl Parse for Entry {
    fn parse(input: ParseStream) -> syn::Result<Self> {
        let key = input.parse()?;
        input.parse::<Token![=>]>()?;
        Ok(Entry { key, value: input.parse()? })
    }
}

struct Entries(Punctuated<Entry, Token![,]>);

impl Parse for Entries {
    fn parse(input: ParseStream) -> syn::Result<Self> {
        Ok(Entries(Punctuated::parse_terminated(input)?))
    }
}

#[proc_macro]
pub fn syn_map(input: TokenStream) -> TokenStream {
    let entries = syn::parse_macro_input!(input as Entries);
    let keys = entries.0.iter().map(|entry| &entry.key);
    let values = entries.0.iter().map(|entry| &entry.value);
    quote! {
        fn lookup(key: &str) -> Option<u16> {
            match key { #(#keys => Some(#values),)* _ => None }
        }
    }
    .into()
}
RUST

# Dependencies are fetched once, outside the timed builds.
for crate in with_zuk with_syn; do
  (cd "$work/$crate" && cargo fetch --quiet)
done

# One cold build: a fresh target folder, two cores. Prints seconds.
cold_build() { # crate profile
  local target="$work/target-$1"
  rm -rf "$target"
  local start end
  start=$(date +%s.%N)
  (cd "$work/$1" && CARGO_TARGET_DIR="$target" taskset -c 0,1 \
    cargo build --offline --quiet -j2 --profile "$2" >/dev/null 2>"$work/$1.$2.stderr")
  end=$(date +%s.%N)
  "$target/$([[ $2 == dev ]] && echo debug || echo "$2")/$1" >/dev/null
  echo "$end - $start" | bc
}

median() { printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
fastest() { printf '%s\n' "$@" | sort -n | head -n 1; }

for profile in $profiles; do
  zuk_times=()
  syn_times=()
  for ((round = 0; round < runs; round++)); do
    if ((round % 2 == 0)); then
      zuk_times+=("$(cold_build with_zuk "$profile")")
      syn_times+=("$(cold_build with_syn "$profile")")
    else
      syn_times+=("$(cold_build with_syn "$profile")")
      zuk_times+=("$(cold_build with_zuk "$profile")")
    fi
  done
  zuk_median=$(median "${zuk_times[@]}")
  syn_median=$(median "${syn_times[@]}")
  zuk_fastest=$(fastest "${zuk_times[@]}")
  syn_fastest=$(fastest "${syn_times[@]}")
  printf '%-8s with_zuk median %6.2f s fastest %6.2f s | with_syn median %6.2f s fastest %6.2f s | ratio of medians %.2f, of fastest %.2f (%s rounds)\n' \
    "$profile" "$zuk_median" "$zuk_fastest" "$syn_median" "$syn_fastest" \
    "$(echo "$zuk_median / $syn_median" | bc -l)" "$(echo "$zuk_fastest / $syn_fastest" | bc -l)" "$runs"
  if grep -q warning "$work"/with_zuk."$profile".stderr; then
    echo "warnings in the zuk build ($work/with_zuk.$profile.stderr)"
  fi
done
