// A user's program, built from the unpacked packages alone: every macro form,
// looked up and iterated.
use zuk::{zuk_map, zuk_ordered_map, zuk_ordered_set, zuk_set, Map, OrderedMap, OrderedSet, Set};

static STATUS: Map<&'static str, u16> =
    zuk_map! { "ok" => 200, "not found" => 404, "teapot" => 418 };
static VOWELS: Set<char> = zuk_set! { 'a', 'e', 'i', 'o', 'u' };
static LEVELS: OrderedMap<u8, &'static str> = zuk_ordered_map! { 3u8 => "debug", 1u8 => "warn" };
const MAGIC: OrderedSet<&'static [u8]> = zuk_ordered_set! { b"GIF8", b"\x89PNG" };

fn main() {
    assert_eq!(STATUS.get("teapot"), Some(&418));
    assert_eq!(STATUS.get("gone"), None);
    assert!(VOWELS.contains(&'e') && !VOWELS.contains(&'y'));
    assert_eq!(
        LEVELS.values().copied().collect::<Vec<_>>(),
        ["debug", "warn"]
    );
    assert_eq!(MAGIC.get_index_of(&b"\x89PNG"[..]), Some(1));
    println!("packaged zuk: ok");
}
