// A doc comment after `return` inside a group: the group goes back to rustc
// as it came, and rustc refuses the comment there, as it does without the
// macro.
use zuk::{zuk_map, Map};

static M: Map<&str, i32> = zuk_map! { "a" => (return /** d */ 1) };

fn main() {}
