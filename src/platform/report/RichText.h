// The plain text of rich text (RTF) as rich-text components store it: paragraphs become lines, formatting is
// dropped but for the font of the first character, \'hh bytes are characters of their font's character set
// (\fcharset: Thai, Chinese, Cyrillic ...) or else of the document's code page (\ansicpg; Windows-1252 without
// one), and \uN are characters. Mail merge fills the tags of such a text with the fields of the current row.
#pragma once

#include "report/PageModel.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace report {

// With `font`, the font of the first character is written into it: the family from the font table, the size
// where the document gives one, bold, italic and underline.
QString richTextToPlain(const QByteArray& rtf, FontSpec* font = nullptr);

// `text` with each <dbtext>field</dbtext> (the tag in any letter case; the field may be written
// Pipeline.field) replaced by value(pipeline, field, format): the pipeline empty when the tag names none, the
// format that of its displayformat attribute (<dbtext displayformat='#,##0.00'>amt</dbtext>), empty without one.
// The tag's other attributes are dropped with it.
using FieldText = std::function<QString(const QString& pipeline, const QString& field, const QString& format)>;
QString mergeFields(const QString& text, const FieldText& value);

} // namespace report
