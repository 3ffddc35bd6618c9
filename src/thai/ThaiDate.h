// Numbers, amounts and dates in the Thai forms that forms, reports and scripts print: amounts in Thai words with
// baht and satang, and dates in the Buddhist era (calendar year + 543) in a fixed set of layouts.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

// Thai words for n, without blanks between them ("สองแสนห้าหมื่น"); empty for 0.
QString NumberToThaiWords(std::uint32_t n);

// The amount in Thai words ending in "บาท", then a blank and the satang in words and "สตางค์" when there are
// satang. The amount is first rounded to whole satang (a half goes to the even neighbour), so 1.999 is
// "สองบาท". Empty for amounts below 1 or above 4294967295.99 (and for NaN).
QString BahtText(double x);
QString MoneyToThaiString(double x);

// `value` laid out by the option code `options` (compared exactly: "dd/mm/yyyy", "ddmmyy", "d mmmm yyyy", ...),
// with the era year in place of the calendar year. Another text is formatted as a date pattern after its
// "yyyy" (or else "yy") is replaced by the era year; another text that holds "ee" is shown as an unknown option
// in a message box and gives an empty text.
QString FormatThaiDate(const QString& options, const QDateTime& value);
