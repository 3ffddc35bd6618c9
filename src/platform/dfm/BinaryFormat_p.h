// The value tags and object flags of the binary stream form, shared by its reader and its writer.
#pragma once

#include <cstdint>

namespace dfm::detail {

inline constexpr char kSignature[] = "TPF0";

enum class Tag : std::uint8_t {
    Null = 0, List = 1, Int8 = 2, Int16 = 3, Int32 = 4, Extended = 5, String = 6, Ident = 7, False = 8, True = 9,
    Binary = 10, Set = 11, LString = 12, Nil = 13, Collection = 14, Single = 15, Currency = 16, Date = 17,
    WString = 18, Int64 = 19, Utf8String = 20, Double = 21,
};

// The high nibble 0xF0 marks a flags byte before an object's class name.
enum ObjectFlag : std::uint8_t { Inherited = 1, ChildPos = 2, Inline = 4 };
inline constexpr std::uint8_t kFlagsMarker = 0xF0;

} // namespace dfm::detail
