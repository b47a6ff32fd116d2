// Tokens handed back by the adapter carry the spans they came with, so an
// error in round-tripped code points at the code as written.
use zuk_macros::__round_trip;

fn main() {
    __round_trip! {
        let number: u32 = "not a number";
    }
}
