/*
 * Writes a grid's visible columns to an .xlsx file through libxlsxwriter. exportGridToXlsx
 * collects the visible columns and the field definition behind each plain field column. It writes
 * the captions in row 0, with widths converted from pixels to characters, then one sheet row per
 * model row, then the footer values below the last row. Sheet wraps the workbook: it creates the
 * bold, date, date-time and time formats up front, caches one decimal format per number of places,
 * and turns failures into std::runtime_error. close() saves the file; without it the destructor
 * closes the book.
 */
#include "widgets/GridExport.h"

#include "dataset/ClientDataSet.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"

#include <QFile>
#include <QHeaderView>

#include <xlsxwriter.h>

#include <stdexcept>

namespace widgets {

namespace {

lxw_datetime toCell(const QDate& d, const QTime& t)
{
    // Zero-initialised, so an invalid date leaves year, month and day at 0, which the time-only
    // cells rely on.
    lxw_datetime cell{};
    if (d.isValid()) {
        cell.year = d.year();
        cell.month = d.month();
        cell.day = d.day();
    }
    cell.hour = t.hour();
    cell.min = t.minute();
    cell.sec = t.second();
    return cell;
}

class Sheet {
public:
    explicit Sheet(const QString& fileName)
        : m_name(fileName)
        , m_book(workbook_new(QFile::encodeName(fileName).constData()))
    {
        // Throwing from the constructor means the destructor never runs for this object.
        if (!m_book)
            fail(QStringLiteral("out of memory"));
        m_sheet = workbook_add_worksheet(m_book, nullptr);
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        m_date = numberFormat("dd/mm/yyyy");
        m_dateTime = numberFormat("dd/mm/yyyy hh:mm:ss");
        m_time = numberFormat("hh:mm:ss");
    }
    ~Sheet()
    {
        if (m_book)
            workbook_close(m_book); // only after a failure: close() has taken the book otherwise
    }

    void close()
    {
        const lxw_error error = workbook_close(m_book);
        // Cleared before the error check, so the destructor does not close the book a second time
        // when fail throws.
        m_book = nullptr;
        if (error != LXW_NO_ERROR)
            fail(QString::fromUtf8(lxw_strerror(error)));
    }

    void caption(int row, int column, const QString& text)
    {
        worksheet_write_string(m_sheet, row, column, text.toUtf8().constData(), m_bold);
    }

    void width(int column, double characters)
    {
        worksheet_set_column(m_sheet, column, column, characters, nullptr);
    }

    void value(int row, int column, const QVariant& v, const dataset::FieldDef* field)
    {
        switch (v.typeId()) {
        // An invalid QVariant (NULL) leaves the cell blank.
        case QMetaType::UnknownType: return;
        case QMetaType::Bool: worksheet_write_boolean(m_sheet, row, column, v.toBool(), nullptr); return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            // Every integral type and double is written as a number; a decimal field's format
            // keeps its places.
            worksheet_write_number(m_sheet, row, column, v.toDouble(), decimalFormat(field));
            return;
        case QMetaType::QDate: {
            if (!v.toDate().isValid())
                return; // the zero date
            lxw_datetime cell = toCell(v.toDate(), QTime(0, 0));
            worksheet_write_datetime(m_sheet, row, column, &cell, m_date);
            return;
        }
        case QMetaType::QDateTime: {
            const QDateTime d = v.toDateTime();
            if (!d.isValid())
                return;
            lxw_datetime cell = toCell(d.date(), d.time());
            worksheet_write_datetime(m_sheet, row, column, &cell, m_dateTime);
            return;
        }
        case QMetaType::QTime: {
            // A time alone has no date, so the cell carries a zero date and only the time part,
            // shown with the time format.
            lxw_datetime cell = toCell(QDate(), v.toTime());
            worksheet_write_datetime(m_sheet, row, column, &cell, m_time);
            return;
        }
        default:
            // Strings and any other type are written as their QVariant text, without a format.
            worksheet_write_string(m_sheet, row, column, v.toString().toUtf8().constData(), nullptr);
        }
    }

private:
    [[noreturn]] void fail(const QString& reason) const
    {
        throw std::runtime_error(
            QStringLiteral("Cannot write the spreadsheet file %1: %2").arg(m_name, reason).toStdString());
    }

    lxw_format* numberFormat(const char* pattern)
    {
        lxw_format* f = workbook_add_format(m_book);
        format_set_num_format(f, pattern);
        return f;
    }

    // Decimal fields keep their places ("0.00"); other numbers show as the spreadsheet program chooses.
    lxw_format* decimalFormat(const dataset::FieldDef* field)
    {
        if (!field || field->type != dataset::FieldType::Decimal || field->decimals <= 0)
            return nullptr;
        // The reference into the hash inserts a null entry on first use, and the new format is
        // stored through it. For example, 2 decimals builds "0.00" once and reuses it for every
        // later 2-place field.
        lxw_format*& f = m_decimals[field->decimals];
        if (!f)
            f = numberFormat(("0." + QByteArray(field->decimals, '0')).constData());
        return f;
    }

    QString m_name;
    lxw_workbook* m_book;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
    lxw_format* m_time = nullptr;
    QHash<int, lxw_format*> m_decimals;
};

} // namespace

void exportGridToXlsx(const DataGrid& grid, const QString& fileName)
{
    const DataSetModel& model = *grid.model();
    const QHeaderView& header = *grid.view()->horizontalHeader();
    const dataset::ClientDataSet* ds = model.dataSet();
    Sheet sheet(fileName);

    QVector<int> columns;
    QVector<const dataset::FieldDef*> fields;
    for (int c = 0; c < model.columnCount(); ++c) {
        if (grid.view()->isColumnHidden(c))
            continue;
        columns << c;
        const GridColumn& column = model.column(c);
        // Only plain field columns get a FieldDef; look-up, check and computed columns get nullptr
        // and so no decimal format.
        const int f = ds && column.kind == GridColumn::Kind::Field ? ds->fieldIndex(column.fieldName) : -1;
        fields << (f >= 0 ? &ds->fieldDef(f) : nullptr);
    }
    const QFontMetrics metrics(grid.font());
    // One character is the width of '0' in the grid's font, at least 1 so the division below never
    // divides by zero. For example, a 90-pixel section at 7 pixels per digit becomes about 12.9
    // characters.
    const double characterWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    for (int i = 0; i < columns.size(); ++i) {
        sheet.caption(0, i, model.column(columns[i]).shownCaption());
        sheet.width(i, header.sectionSize(columns[i]) / characterWidth);
    }
    const int rows = model.rowCount();
    // Model row r lands on sheet row r + 1 because row 0 holds the captions.
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < columns.size(); ++i)
            sheet.value(r + 1, i, model.cellValue(r, columns[i]), fields[i]);
    if (grid.isFooterVisible()) {
        for (int i = 0; i < columns.size(); ++i) {
            const QString text = model.footerText(columns[i]);
            bool number = false;
            // Footer text that reads as a number is written as a number; other text stays text,
            // and an empty footer cell is skipped.
            const double n = text.toDouble(&number);
            if (!text.isEmpty())
                sheet.value(rows + 1, i, number ? QVariant(n) : QVariant(text), fields[i]);
        }
    }
    // Saves the file; a failure throws here, after every cell has been written.
    sheet.close();
}

} // namespace widgets
