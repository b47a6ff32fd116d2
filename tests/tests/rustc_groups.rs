//! How rustc treats an invisible group (a `macro_rules!` fragment) in a
//! proc macro's output, shown by the control macros of `zuk_control`: it
//! keeps the fragment's meaning inside any tree or stream it handed in, as
//! long as that goes back unchanged, and reads a group the proc macro
//! placed into a stream or group of its own as if its delimiters were not
//! there. zuk's emission rests on exactly this; a rustc that behaves
//! otherwise turns this test red before it turns a table wrong.

use zuk_control::{
    collect, new_group, parenthesize_streams, parenthesize_trees, pass_through, rebuild_groups,
};

macro_rules! times_two {
    ($control:ident, $e:expr) => {
        $control!($e * 2)
    };
}
macro_rules! in_brackets {
    ($control:ident, $e:expr) => {
        $control!([$e, $e * 2][1])
    };
}
macro_rules! receiver_in_brackets {
    ($control:ident, $l:literal) => {
        $control!([$l.pow(2)][0])
    };
}
// A fragment inside another: the outer group is a top-level tree, the
// inner one is inside it.
macro_rules! nested {
    ($control:ident, $e:expr) => {
        nested!(@outer $control, $e * 2)
    };
    (@outer $control:ident, $f:expr) => {
        $control!($f * 1)
    };
}

#[test]
fn rustc_keeps_a_fragments_meaning_only_inside_what_it_handed_in() {
    // `$e * 2` with `$e = 1 + 1`: 4 with the fragment's grouping, 3 without.
    assert_eq!(times_two!(pass_through, 1 + 1), 4);
    assert_eq!(times_two!(collect, 1 + 1), 3);
    assert_eq!(times_two!(new_group, 1 + 1), 3);
    assert_eq!(times_two!(rebuild_groups, 1 + 1), 3);
    // A bracket group moved as rustc handed it in keeps the groups inside.
    assert_eq!(in_brackets!(collect, 1 + 1), 4);
    assert_eq!(in_brackets!(rebuild_groups, 1 + 1), 3);
    assert_eq!(receiver_in_brackets!(collect, -3i64), 9);
    assert_eq!(receiver_in_brackets!(rebuild_groups, -3i64), -9);
    // A group that becomes parentheses keeps the fragments inside it when
    // the new group gets the group's own stream, not its trees.
    assert_eq!(times_two!(parenthesize_streams, 1 + 1), 4);
    assert_eq!(nested!(parenthesize_streams, 1 + 1), 4);
    assert_eq!(nested!(parenthesize_trees, 1 + 1), 3);
    // A top-level group moved whole keeps the fragments inside it.
    assert_eq!(nested!(new_group, 1 + 1), 4);
}
