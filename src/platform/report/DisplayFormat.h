// Display formats of report components in the pattern language that templates are written in: numbers as
// "#,##0.00;(#,##0.00);-" reads them, dates as "dd/mm/yyyy hh:nn" does (text::formatDateTime, with the
// workstation's date settings).
#pragma once

#include "text/NumberFormat.h"

#include <QString>
#include <QVariant>

namespace report {

// The number settings of the workstation that the number patterns refer to.
using FormatSettings = text::NumberFormatSettings;

// The settings in force (the defaults unless the program sets others).
const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);

// A field or variable value as a component prints it: numbers and dates by `format` when it is given, texts as
// they are (the format does not apply to them), NULL as an empty text.
QString formatValue(const QVariant& value, const QString& format, const FormatSettings& s = formatSettings());

} // namespace report
