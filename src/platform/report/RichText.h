// The plain text of rich text (RTF) as rich-text components store it: paragraphs become lines, formatting is
// dropped, \'hh bytes are read in the document's code page (874 for Thai documents) and \uN as characters.
#pragma once

#include <QByteArray>
#include <QString>

namespace report {

QString richTextToPlain(const QByteArray& rtf);

} // namespace report
