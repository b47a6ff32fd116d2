//! The key hash shared by zuk's table generator and its runtime lookups.
#![no_std]
