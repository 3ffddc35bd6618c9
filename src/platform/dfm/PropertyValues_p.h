// How the values that definitions and scripts write read as flags and numbers, the same for every class.
#pragma once

#include <QVariant>

namespace dfm::detail {

// A true bool, or the text 'True' in any letter case.
bool isTrue(const QVariant& v);
// An integer or a float; a text that looks like a number is not one.
bool isNumber(const QVariant& v);

} // namespace dfm::detail
