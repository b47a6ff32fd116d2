//! `usize` and `isize` keys outside the 32-bit range: found on a 64-bit
//! target; on a 32-bit one the program holds other numbers than the table
//! was built for, and the build fails naming the key (cmake/check-targets.sh
//! expects both).
#![allow(overflowing_literals)]
use zuk::{zuk_map, zuk_set, Map, Set};

// Bit patterns, as a user writes them for `isize`.
static PATTERNS: Set<isize> = zuk_set! { 0xffffffffisize, 0x80000000isize, -1isize };
// Hashed, not scanned: more than sixteen entries.
static SIZES: Map<usize, u8> = zuk_map! {
    0usize => 0, 1usize => 1, 2usize => 2, 3usize => 3, 4usize => 4, 5usize => 5, 6usize => 6,
    7usize => 7, 8usize => 8, 9usize => 9, 10usize => 10, 11usize => 11, 12usize => 12,
    13usize => 13, 14usize => 14, 15usize => 15, 16usize => 16, 4294967296usize => 17,
};

fn main() {
    assert!(PATTERNS.contains(&0xffffffff) && PATTERNS.contains(&0x80000000));
    assert!(PATTERNS.contains(&-1) && !PATTERNS.contains(&0x7fffffff));
    assert_eq!(SIZES.get(&4294967296), Some(&17));
    assert_eq!(SIZES.get(&0), Some(&0));
    println!("wide keys found");
}
