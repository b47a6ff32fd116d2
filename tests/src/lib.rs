//! Home of zuk's end-to-end tests (see `tests/`).
