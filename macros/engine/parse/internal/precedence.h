// Binary operators of Rust expressions: binding power and associativity, in
// one table, weakest first.
#pragma once

#include <cstdint>
#include <string_view>

#include "parse/internal/cursor.h"

namespace zuk::internal {

enum class Prec : std::uint8_t {
  Assign = 1,  // `=` `+=` ...
  Range,       // `..` `..=`
  Or,          // `||`
  And,         // `&&`
  Compare,     // `==` `!=` `<` `>` `<=` `>=`
  BitOr,       // `|`
  BitXor,      // `^`
  BitAnd,      // `&`
  Shift,       // `<<` `>>`
  Sum,         // `+` `-`
  Product,     // `*` `/` `%`
  Cast,        // `as`
};

enum class Assoc : std::uint8_t { Left, Right, None };

enum class OpKind : std::uint8_t {
  Arith,       // evaluates both sides
  Compare,     // cannot be chained
  LazyAnd,     // `&&`: the only operator a `let` chain may use
  LazyOr,      // `||`
  Assign,      // `=`
  AssignOp,    // `+=` ...
  Range,       // `..`
  RangeIncl,   // `..=`
  Cast,        // `as Type`
  Misspelled,  // `...` and `<-`: rustc reads them only to reject them
};

struct BinaryOp {
  std::string_view spelling;
  Prec prec;
  Assoc assoc;
  OpKind kind;
};

// clang-format off
inline constexpr BinaryOp kBinaryOps[] = {
    // spelling  precedence     associativity  kind
    {"=",        Prec::Assign,  Assoc::Right,  OpKind::Assign},
    {"+=",       Prec::Assign,  Assoc::Right,  OpKind::AssignOp},
    {"-=",       Prec::Assign,  Assoc::Right,  OpKind::AssignOp},
    {"*=",       Prec::Assign,  Assoc::Right,  OpKind::AssignOp},
    {"/=",       Prec::Assign,  Assoc::Right,  OpKind::AssignOp},
    {"%=",       Prec::Assign,  Assoc::Right,  OpKind::AssignOp},
    {"^=",       Prec::Assign,  Assoc::Right,  OpKind::AssignOp},
    {"&=",       Prec::Assign,  Assoc::Right,  OpKind::AssignOp},
    {"|=",       Prec::Assign,  Assoc::Right,  OpKind::AssignOp},
    {"<<=",      Prec::Assign,  Assoc::Right,  OpKind::AssignOp},
    {">>=",      Prec::Assign,  Assoc::Right,  OpKind::AssignOp},
    {"..",       Prec::Range,   Assoc::None,   OpKind::Range},
    {"..=",      Prec::Range,   Assoc::None,   OpKind::RangeIncl},
    {"...",      Prec::Range,   Assoc::None,   OpKind::Misspelled},
    {"||",       Prec::Or,      Assoc::Left,   OpKind::LazyOr},
    {"&&",       Prec::And,     Assoc::Left,   OpKind::LazyAnd},
    {"==",       Prec::Compare, Assoc::None,   OpKind::Compare},
    {"!=",       Prec::Compare, Assoc::None,   OpKind::Compare},
    {"<",        Prec::Compare, Assoc::None,   OpKind::Compare},
    {">",        Prec::Compare, Assoc::None,   OpKind::Compare},
    {"<=",       Prec::Compare, Assoc::None,   OpKind::Compare},
    {">=",       Prec::Compare, Assoc::None,   OpKind::Compare},
    {"<-",       Prec::Compare, Assoc::None,   OpKind::Misspelled},
    {"|",        Prec::BitOr,   Assoc::Left,   OpKind::Arith},
    {"^",        Prec::BitXor,  Assoc::Left,   OpKind::Arith},
    {"&",        Prec::BitAnd,  Assoc::Left,   OpKind::Arith},
    {"<<",       Prec::Shift,   Assoc::Left,   OpKind::Arith},
    {">>",       Prec::Shift,   Assoc::Left,   OpKind::Arith},
    {"+",        Prec::Sum,     Assoc::Left,   OpKind::Arith},
    {"-",        Prec::Sum,     Assoc::Left,   OpKind::Arith},
    {"*",        Prec::Product, Assoc::Left,   OpKind::Arith},
    {"/",        Prec::Product, Assoc::Left,   OpKind::Arith},
    {"%",        Prec::Product, Assoc::Left,   OpKind::Arith},
    {"as",       Prec::Cast,    Assoc::Left,   OpKind::Cast},
};
// clang-format on

// The binary operator at the cursor (the keyword `as` included), or nullptr.
// `as` stays the table's last row.
[[nodiscard]] const BinaryOp* binary_op_at(const Cursor& cursor);

}  // namespace zuk::internal
