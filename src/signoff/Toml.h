#pragma once

// toml++ for the criteria and report information readers, which include it
// only through this header: a fault of the parser (toml++ 3.3, as Debian
// has it) that a hostile file reaches is mended here.

#include <toml++/impl/preprocessor.h>

// The parser checks its own expectations with TOML_ASSERT_ASSUME: an
// assert() where NDEBUG is not defined, and where it is, built by clang, a
// __builtin_assume, after which a broken expectation is undefined behaviour.
// Hostile text breaks one: a table header's "[" or "[[" followed by anything
// that cannot begin a key ("[" then a line end, "[[[", "[[=") reaches the
// key reader, which expects a key's first character. Without the
// expectation, the key reader refuses that character as it refuses any
// other ("expected bare key starting character or string delimiter"), as a
// gcc build with NDEBUG does already.
#undef TOML_ASSERT_ASSUME
#define TOML_ASSERT_ASSUME(expr) static_assert(true)

#include <toml++/toml.h>
