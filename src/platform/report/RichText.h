// The plain text of rich text (RTF) as rich-text components store it: paragraphs become lines, formatting is
// dropped, \'hh bytes are read in the document's code page (874 for Thai documents) and \uN as characters.
// Mail merge fills the tags of such a text with the fields of the current row.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace report {

QString richTextToPlain(const QByteArray& rtf);

// `text` with each <dbtext>field</dbtext> (the tag in any letter case; the field may be written
// Pipeline.field) replaced by value(pipeline, field), the pipeline empty when the tag names none.
QString mergeFields(const QString& text, const std::function<QString(const QString& pipeline, const QString& field)>& value);

} // namespace report
