// Draws pages of the page model. The one painting call of the engine: the preview, the printer and the PDF
// writer all draw through it, so that what the user sees is what prints.
#pragma once

#include "report/PageModel.h"

#include <QFont>

#include <vector>

class QPainter;

namespace report {

class PagePainter {
public:
    explicit PagePainter(const Document& doc);

    // Draws `page` from the painter's origin at its natural size: one point of the page model becomes one
    // point of the painter's device (its logical resolution), under whatever transform the painter has (the
    // preview's zoom). The painter's state is the same afterwards.
    void paint(const Page& page, QPainter& painter);

private:
    const Document& m_doc;
    double m_dpi = 0;
    std::vector<QFont> m_fonts;                         // Document::fonts for a device of m_dpi
};

} // namespace report
