// Rows of cells measured in megabytes, loaded from the sandbox server the way every query loads them: the
// dataset holds little more than its cells, whether two rows fill most of a block or one row is larger than a
// block, and every cell reads back whole.
#include "dataset/Query.h"
#include "mysql/Connection.h"
#include "support/TestDatabase.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

using testsupport::DatabaseTest;

class LargeCellsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        connection.open(fixtures::optionsFor(db()));
    }

    mysql::Connection connection{QStringLiteral("large-cells")};
};

TEST_F(LargeCellsTest, ALoadedDatasetHoldsLittleMoreThanItsCells)
{
    struct Shape {
        const char* name;
        int rows;
        int cells;      // large cells a row, beside a short id
        int cellBytes;
    };
    // sizes in KiB as a file's size is shown: 3000 KiB cells, two to a row, leave most of a block empty when the
    // next row cannot follow them; a 2100 KiB cell is more than half a block, so each block holds one row
    const Shape shapes[] = {
        {"two 3000 KiB cells a row", 20, 2, 3000 << 10},
        {"one 2100 KiB cell a row", 30, 1, 2100 << 10},
        {"one 5000 KiB cell a row, larger than a block", 8, 1, 5000 << 10},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        QString sql = QStringLiteral("select seq as id");
        for (int c = 0; c < shape.cells; ++c)
            sql += QStringLiteral(", repeat(char(97 + (seq + %1) mod 26), %2) as c%1").arg(c).arg(shape.cellBytes);
        sql += QStringLiteral(" from seq_1_to_%1").arg(shape.rows);

        dataset::QueryDataSet ds;
        ds.setConnection(&connection);
        ds.setSql(sql);
        ds.open();
        ASSERT_EQ(ds.recordCount(), shape.rows);

        qint64 cellBytes = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            const int id = ds.fieldByName(u"id").asInteger();
            cellBytes += QByteArray::number(id).size();
            for (int c = 0; c < shape.cells; ++c) {
                const QByteArray cell = ds.field(1 + c).asBytes();
                ASSERT_EQ(cell.size(), shape.cellBytes) << "row " << id << " cell " << c;
                const char letter = char('a' + (id + c) % 26);
                ASSERT_EQ(cell.front(), letter);
                ASSERT_EQ(cell.back(), letter);
                cellBytes += cell.size();
            }
        }
        EXPECT_LE(double(ds.memoryBytes()) / double(cellBytes), 1.3)
            << ds.memoryBytes() << " bytes held for " << cellBytes << " bytes of cells";
    }
}
