// Printing and PDF files: both draw every page through PagePainter, on paper of the report's size with no
// margins of their own (the template's margins are part of the pages).
#pragma once

#include "report/PageModel.h"

#include <QPageLayout>

class QPrinter;

namespace report {

// The paper of the document, turned as the template says, with no margins.
QPageLayout pageLayout(const Document& doc);

// Writes the pages to a PDF file. Throws report::Error naming the file when it cannot be written.
void writePdf(const Document& doc, const QString& path);

// Prints on a printer the user has chosen: the pages of its page range (all when none is set).
// Throws report::Error when the printer cannot be opened.
void printDocument(const Document& doc, QPrinter& printer);

} // namespace report
