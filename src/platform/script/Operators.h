// The arithmetic, comparison and set operators of the language over Values, with the variant rules: Null
// propagates through arithmetic, a numeric string meets a number as a number, two strings concatenate or compare
// as text, integer division by zero and real division by zero raise their own exception classes.
#pragma once

#include "script/Ast.h"
#include "script/Value.h"

namespace script {

// a op b for every binary Op (And, Or, Xor are bitwise for integers and logical for Booleans, without the
// short-circuit, which the interpreter does itself). Throws ScriptError.
Value binaryOp(Op op, const Value& a, const Value& b);
// op a for Neg, Pos and Not.
Value unaryOp(Op op, const Value& a);

bool valuesEqual(const Value& a, const Value& b);
// -1, 0 or 1; throws ScriptError for values that have no order.
int compareValues(const Value& a, const Value& b);

// The ordinal of an Integer, a Boolean (0, 1) or a one-character string; throws ScriptError for others.
qint64 ordinalOf(const Value& v);
// A set of the given ordinals (ranges already expanded).
Value makeSet(std::vector<qint64> items);
// `item in container`: container is a set, or an array (an open array written as [a, b]).
bool isMember(const Value& item, const Value& container);

} // namespace script
