//! The public methods of the table types, written once for all of them.
//!
//! [`map_type!`] and [`set_type!`] declare a table type with the fields the
//! macros emit and give it its methods, which hand its fields to the one
//! lookup ([`crate::lookup::find`]) and turn the position found into each
//! method's answer. A new table type is its docs and one call of one of
//! them.

/// A map type `$map<K, V>` with the fields the macros emit and its methods,
/// after the type's own docs:
///
/// - `ordered` or `unordered`, before the name: the entries stand in the
///   written order, with an index from slot to position (`idxs`), and the
///   positional methods come with them; or they stand in slot order;
/// - `match`: the [`KeyMatch`](crate::lookup::KeyMatch) of its keys;
/// - `query`: the bounds a query `Q` and the key type `K` must meet;
/// - `matches`: how the docs say which stored key a query finds;
/// - `example`: a `static T` of this type holding `"a" => 1, "b" => 2`.
macro_rules! map_type {
    (
        $(#[$attr:meta])*
        $kind:ident $map:ident,
        match: $match:ty,
        query: [$($bound:tt)*],
        matches: $matches:literal,
        example: $example:literal $(,)?
    ) => {
        $crate::facade::map_type!(
            @$kind [$(#[$attr])*] $map, $match, [$($bound)*], $matches, $example
        );
    };

    (@unordered [$($attr:tt)*] $map:ident, $match:ty, [$($bound:tt)*], $matches:literal, $example:literal) => {
        $crate::facade::map_type!(@struct [$($attr)*] $map []);
        $crate::facade::map_type!(
            @methods $map, $match, [$($bound)*], |_map| None, $matches, "in table order", $example
        );
    };

    (@ordered [$($attr:tt)*] $map:ident, $match:ty, [$($bound:tt)*], $matches:literal, $example:literal) => {
        $crate::facade::map_type!(@struct [$($attr)*] $map [
            /// For each slot, the position in `entries` of the entry placed
            /// there.
            #[doc(hidden)]
            pub idxs: &'static [usize],
        ]);
        $crate::facade::map_type!(
            @methods $map, $match, [$($bound)*], |map| Some(map.idxs), $matches, "in the written order", $example
        );

        impl<K: 'static, V: 'static> $map<K, V> {
            $crate::facade::query_methods! {
                [$($bound)*]
                #[doc = concat!("The position, in the written order, of the key ", $matches, ", or `None`.")]
                ///
                #[doc = concat!("```\n", $example, "\nassert_eq!(T.get_index_of(\"b\"), Some(1));\nassert_eq!(T.get_index_of(\"c\"), None);\n```")]
                fn get_index_of -> Option<usize> = |this, key| this.get_full(key).map(|(position, _, _)| position);
            }

            /// The entry at `position` in the written order, or `None` past
            /// the end.
            ///
            #[doc = concat!("```\n", $example, "\nassert_eq!(T.get_index(0), Some((&\"a\", &1)));\nassert_eq!(T.get_index(2), None);\n```")]
            #[inline]
            pub const fn get_index(&self, position: usize) -> Option<(&'static K, &'static V)> {
                let entries: &'static [(K, V)] = self.entries;
                if position < entries.len() {
                    let (key, value) = &entries[position];
                    Some((key, value))
                } else {
                    None
                }
            }
        }

        /// The value of the entry at `position` in the written order.
        ///
        /// # Panics
        ///
        #[doc = concat!("When `position` is not less than [`len`](", stringify!($map), "::len).")]
        ///
        #[doc = concat!("```\n", $example, "\nassert_eq!(T[1], 2);\nassert_eq!(T[\"b\"], 2);\n```")]
        impl<K: 'static, V: 'static> core::ops::Index<usize> for $map<K, V> {
            type Output = V;

            #[inline]
            #[track_caller]
            fn index(&self, position: usize) -> &V {
                &self.entries[position].1
            }
        }
    };

    (@struct [$($attr:tt)*] $map:ident [$($idxs:tt)*]) => {
        $($attr)*
        pub struct $map<K: 'static, V: 'static> {
            /// The hash key the table was built under.
            #[doc(hidden)]
            pub key: u64,
            /// One displacement pair per bucket.
            #[doc(hidden)]
            pub disps: &'static [(u32, u32)],
            $($idxs)*
            /// The entries, keys as written: in slot order, or in source
            /// order where `idxs` leads from slot to entry.
            #[doc(hidden)]
            pub entries: &'static [(K, V)],
        }
    };

    (
        @methods $map:ident,
        $match:ty,
        [$($bound:tt)*],
        |$this:ident| $idxs:expr,
        $matches:literal,
        $order:literal,
        $example:literal
    ) => {
        impl<K: 'static, V: 'static> $map<K, V> {
            /// The number of entries.
            ///
            #[doc = concat!("```\n", $example, "\nassert_eq!(T.len(), 2);\n```")]
            #[inline]
            pub const fn len(&self) -> usize {
                self.entries.len()
            }

            /// Whether the map has no entries.
            ///
            #[doc = concat!("```\n", $example, "\nassert!(!T.is_empty());\n```")]
            #[inline]
            pub const fn is_empty(&self) -> bool {
                self.entries.is_empty()
            }

            $crate::facade::query_methods! {
                [$($bound)*]
                #[doc = concat!("The value stored for the key ", $matches, ", or `None`.")]
                ///
                #[doc = concat!("```\n", $example, "\nassert_eq!(T.get(\"b\"), Some(&2));\nassert_eq!(T.get(\"c\"), None);\n```")]
                fn get -> Option<&'static V> = |this, key| this.get_full(key).map(|(_, _, value)| value);

                #[doc = concat!("The stored key ", $matches, ", as written, or `None`.")]
                ///
                /// The stored key lives as long as the program, whatever the
                /// lifetime of the query.
                ///
                #[doc = concat!("```\n", $example, "\nlet query = String::from(\"a\");\nlet stored: &'static &'static str = T.get_key(query.as_str()).unwrap();\nassert_eq!(*stored, \"a\");\n```")]
                fn get_key -> Option<&'static K> = |this, key| this.get_full(key).map(|(_, key, _)| key);

                #[doc = concat!("The stored key, as written, and the value for the key ", $matches, ", or `None`.")]
                ///
                #[doc = concat!("```\n", $example, "\nassert_eq!(T.get_key_value(\"b\"), Some((&\"b\", &2)));\nassert_eq!(T.get_key_value(\"c\"), None);\n```")]
                fn get_key_value -> Option<(&'static K, &'static V)> = |this, key| this.get_full(key).map(|(_, key, value)| (key, value));

                #[doc = concat!("Whether the map has a key ", $matches, ".")]
                ///
                #[doc = concat!("```\n", $example, "\nassert!(T.contains_key(\"a\"));\nassert!(!T.contains_key(\"c\"));\n```")]
                fn contains_key -> bool = |this, key| this.get_full(key).is_some();
            }

            #[doc = concat!("An iterator over the entries, ", $order, ".")]
            ///
            #[doc = concat!("```\n", $example, "\nlet mut sum = 0;\nfor (key, value) in T.iter() {\n    assert_eq!(key.len(), 1);\n    sum += value;\n}\nassert_eq!(sum, 3);\n```")]
            #[inline]
            pub fn iter(&self) -> $crate::map::Iter<K, V> {
                $crate::map::Iter {
                    inner: self.entries.iter(),
                }
            }

            #[doc = concat!("An iterator over the keys as written, ", $order, ".")]
            ///
            #[doc = concat!("```\n", $example, "\nlet mut keys: Vec<&str> = T.keys().copied().collect();\nkeys.sort();\nassert_eq!(keys, [\"a\", \"b\"]);\n```")]
            #[inline]
            pub fn keys(&self) -> $crate::map::Keys<K, V> {
                $crate::map::Keys {
                    inner: self.entries.iter(),
                }
            }

            #[doc = concat!("An iterator over the values, ", $order, ".")]
            ///
            #[doc = concat!("```\n", $example, "\nassert_eq!(T.values().sum::<u8>(), 3);\n```")]
            #[inline]
            pub fn values(&self) -> $crate::map::Values<K, V> {
                $crate::map::Values {
                    inner: self.entries.iter(),
                }
            }

            #[doc = concat!("All entries as one slice, ", $order, ".")]
            ///
            #[doc = concat!("```\n", $example, "\nassert_eq!(T.entries().len(), 2);\n```")]
            #[inline]
            pub const fn entries(&self) -> &'static [(K, V)] {
                self.entries
            }

            /// Position, key and value of the entry for `key`.
            #[inline(always)]
            fn get_full<Q>(&self, key: &Q) -> Option<(usize, &'static K, &'static V)>
            where
                $($bound)*
            {
                let $this = self;
                let table = $crate::lookup::Table {
                    key: self.key,
                    disps: self.disps,
                    idxs: $idxs,
                    entries: self.entries,
                };
                $crate::lookup::find::<$match, K, V, Q>(table, key)
            }
        }

        #[doc = concat!("Looks `key` up like [`", stringify!($map), "::get`].")]
        ///
        /// # Panics
        ///
        #[doc = concat!("When the map has no key ", $matches, ".")]
        ///
        #[doc = concat!("```\n", $example, "\nassert_eq!(T[\"b\"], 2);\n```")]
        ///
        #[doc = concat!("```should_panic\n", $example, "\nlet _ = T[\"c\"];\n```")]
        impl<K: 'static, V: 'static, Q> core::ops::Index<&Q> for $map<K, V>
        where
            $($bound)*
        {
            type Output = V;

            #[inline(always)]
            fn index(&self, key: &Q) -> &V {
                self.get(key).expect("key not found")
            }
        }

        #[doc = concat!("Formats the map like std's maps: `{k: v, ...}`, ", $order, ".")]
        ///
        #[doc = concat!("```\n", $example, "\nlet text = format!(\"{T:?}\");\nassert!(text == r#\"{\"a\": 1, \"b\": 2}\"# || text == r#\"{\"b\": 2, \"a\": 1}\"#);\n```")]
        impl<K: core::fmt::Debug + 'static, V: core::fmt::Debug + 'static> core::fmt::Debug
            for $map<K, V>
        {
            fn fmt(&self, f: &mut core::fmt::Formatter<'_>) -> core::fmt::Result {
                f.debug_map().entries(self.iter()).finish()
            }
        }

        #[doc = concat!("Iterates over the entries, like [`", stringify!($map), "::iter`].")]
        ///
        #[doc = concat!("```\n", $example, "\nassert_eq!((&T).into_iter().count(), 2);\n```")]
        impl<K: 'static, V: 'static> IntoIterator for &$map<K, V> {
            type Item = (&'static K, &'static V);
            type IntoIter = $crate::map::Iter<K, V>;

            #[inline]
            fn into_iter(self) -> $crate::map::Iter<K, V> {
                self.iter()
            }
        }
    };
}

/// A set type `$set<T>`, whose one field `map` is a `$map<T, ()>` of
/// [`map_type!`], with its methods, after the type's own docs; `example`
/// declares a `static T` of this type holding `"a", "b"`. `ordered` (or
/// `unordered`) before the name as for [`map_type!`].
macro_rules! set_type {
    (
        $(#[$attr:meta])*
        $kind:ident $set:ident($map:ident),
        query: [$($bound:tt)*],
        matches: $matches:literal,
        example: $example:literal $(,)?
    ) => {
        $crate::facade::set_type!(@$kind [$(#[$attr])*] $set($map), [$($bound)*], $matches, $example);
    };

    (@unordered [$($attr:tt)*] $set:ident($map:ident), [$($bound:tt)*], $matches:literal, $example:literal) => {
        $crate::facade::set_type!(
            @define [$($attr)*] $set($map), [$($bound)*], $matches, "in table order", $example
        );
    };

    (@ordered [$($attr:tt)*] $set:ident($map:ident), [$($bound:tt)*], $matches:literal, $example:literal) => {
        $crate::facade::set_type!(
            @define [$($attr)*] $set($map), [$($bound)*], $matches, "in the written order", $example
        );

        impl<T: 'static> $set<T> {
            $crate::facade::query_methods! {
                [$($bound)*]
                #[doc = concat!("The position, in the written order, of the key ", $matches, ", or `None`.")]
                ///
                #[doc = concat!("```\n", $example, "\nassert_eq!(T.get_index_of(\"b\"), Some(1));\nassert_eq!(T.get_index_of(\"c\"), None);\n```")]
                fn get_index_of -> Option<usize> = |this, key| this.map.get_index_of(key);
            }

            /// The key at `position` in the written order, or `None` past the
            /// end.
            ///
            #[doc = concat!("```\n", $example, "\nassert_eq!(T.get_index(1), Some(&\"b\"));\nassert_eq!(T.get_index(2), None);\n```")]
            #[inline]
            pub const fn get_index(&self, position: usize) -> Option<&'static T> {
                match self.map.get_index(position) {
                    Some((key, _)) => Some(key),
                    None => None,
                }
            }
        }

        /// The key at `position` in the written order.
        ///
        /// # Panics
        ///
        #[doc = concat!("When `position` is not less than [`len`](", stringify!($set), "::len).")]
        ///
        #[doc = concat!("```\n", $example, "\nassert_eq!(T[0], \"a\");\n```")]
        impl<T: 'static> core::ops::Index<usize> for $set<T> {
            type Output = T;

            #[inline]
            #[track_caller]
            fn index(&self, position: usize) -> &T {
                &self.map.entries[position].0
            }
        }
    };

    (
        @define [$($attr:tt)*] $set:ident($map:ident),
        [$($bound:tt)*],
        $matches:literal,
        $order:literal,
        $example:literal
    ) => {
        $($attr)*
        pub struct $set<T: 'static> {
            /// The keys, each with the value `()`.
            #[doc(hidden)]
            pub map: $map<T, ()>,
        }

        impl<T: 'static> $set<T> {
            /// The number of keys.
            ///
            #[doc = concat!("```\n", $example, "\nassert_eq!(T.len(), 2);\n```")]
            #[inline]
            pub const fn len(&self) -> usize {
                self.map.len()
            }

            /// Whether the set has no keys.
            ///
            #[doc = concat!("```\n", $example, "\nassert!(!T.is_empty());\n```")]
            #[inline]
            pub const fn is_empty(&self) -> bool {
                self.map.is_empty()
            }

            $crate::facade::query_methods! {
                [$($bound)*]
                #[doc = concat!("Whether the set holds a key ", $matches, ".")]
                ///
                #[doc = concat!("```\n", $example, "\nassert!(T.contains(\"a\"));\nassert!(!T.contains(\"c\"));\n```")]
                fn contains -> bool = |this, key| this.map.contains_key(key);

                #[doc = concat!("The stored key ", $matches, ", as written, or `None`.")]
                ///
                #[doc = concat!("```\n", $example, "\nlet input = String::from(\"b\");\nlet stored: &'static str = T.get(input.as_str()).copied().unwrap();\nassert_eq!(stored, \"b\");\n```")]
                fn get -> Option<&'static T> = |this, key| this.map.get_key(key);
            }

            #[doc = concat!("An iterator over the keys as written, ", $order, ".")]
            ///
            #[doc = concat!("```\n", $example, "\nlet mut keys: Vec<&str> = T.iter().copied().collect();\nkeys.sort();\nassert_eq!(keys, [\"a\", \"b\"]);\n```")]
            #[inline]
            pub fn iter(&self) -> $crate::set::Iter<T> {
                $crate::set::Iter {
                    inner: self.map.entries.iter(),
                }
            }
        }

        #[doc = concat!("Formats the set like std's sets: `{k, ...}`, ", $order, ".")]
        ///
        #[doc = concat!("```\n", $example, "\nlet text = format!(\"{T:?}\");\nassert!(text == r#\"{\"a\", \"b\"}\"# || text == r#\"{\"b\", \"a\"}\"#);\n```")]
        impl<T: core::fmt::Debug + 'static> core::fmt::Debug for $set<T> {
            fn fmt(&self, f: &mut core::fmt::Formatter<'_>) -> core::fmt::Result {
                f.debug_set().entries(self.iter()).finish()
            }
        }

        #[doc = concat!("Iterates over the keys, like [`", stringify!($set), "::iter`].")]
        ///
        #[doc = concat!("```\n", $example, "\nassert_eq!((&T).into_iter().count(), 2);\n```")]
        impl<T: 'static> IntoIterator for &$set<T> {
            type Item = &'static T;
            type IntoIter = $crate::set::Iter<T>;

            #[inline]
            fn into_iter(self) -> $crate::set::Iter<T> {
                self.iter()
            }
        }
    };
}

/// Methods that look a query up: `fn name -> Ret = |this, key| answer;`
/// after each one's docs, with `this` the table and `key` the query, under
/// the query bounds in brackets.
macro_rules! query_methods {
    (
        $bounds:tt
        $($(#[$attr:meta])* fn $name:ident -> $ret:ty = |$this:ident, $key:ident| $answer:expr;)*
    ) => {$(
        $crate::facade::query_methods!(
            @one $bounds $(#[$attr])* fn $name -> $ret = |$this, $key| $answer;
        );
    )*};

    (
        @one [$($bound:tt)*]
        $(#[$attr:meta])* fn $name:ident -> $ret:ty = |$this:ident, $key:ident| $answer:expr;
    ) => {
        $(#[$attr])*
        #[inline(always)]
        pub fn $name<Q>(&self, $key: &Q) -> $ret
        where
            $($bound)*
        {
            let $this = self;
            $answer
        }
    };
}

pub(crate) use {map_type, query_methods, set_type};
