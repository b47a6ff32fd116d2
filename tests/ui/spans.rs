// Keys and values keep the spans they were written with, so rustc's own
// errors in them point at the user's tokens.
use zuk::{zuk_map, zuk_ordered_set, Map, OrderedSet};

static WRONG_VALUE: Map<&str, u32> = zuk_map! { "a" => 1, "b" => "two" };
static WRONG_KEY: OrderedSet<&str> = zuk_ordered_set! { "a", 'b' };

fn main() {}
