/*
 * Works out a column's width in characters from the server's metadata, finds a column by name and
 * reads a cell of the RowSet as UTF-8 text.
 */
#include "mysql/Result.h"

#include <mysql.h>

namespace mysql {

int Column::charLength() const
{
    if (binary || charset == 63)
        return static_cast<int>(length);
    const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(charset);
    // An unknown collation or a zero width divides by 1, so 40 bytes at 4 bytes a character give
    // 10.
    const unsigned widest = cs && cs->char_maxlen ? cs->char_maxlen : 1;
    return static_cast<int>(length / widest);
}

int Result::columnIndex(QStringView name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Result::text(int row, int column) const
{
    const Cell c = m_rows.cell(row, column);
    return c.null ? QString() : QString::fromUtf8(c.data, c.size);
}

} // namespace mysql
