// Export of a grid to a spreadsheet file in the spreadsheet program's native format (.xlsx): a header row of
// the column captions, then every row the grid shows, in its order, as shown (look-ups resolved, computed
// columns computed, check boxes as TRUE or FALSE), numbers, dates and times as such, and the footer's values
// under their columns when the footer is shown. Hidden columns are left out.
#pragma once

#include <QString>

namespace widgets {

class DataGrid;

// Writes `fileName`, replacing a file of that name. Throws std::runtime_error naming the file and the reason
// when it cannot be written.
void exportGridToXlsx(const DataGrid& grid, const QString& fileName);

} // namespace widgets
