// The compact row store without a server: rows that fill several blocks, rows cut off at a block's end, a
// row larger than a block, and copies that go their own way.
#include "mysql/RowSet.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Cell `c` of row `r`: NULL in every seventh row's middle cell; lengths that cross every prefix form (1, 3 and 5
// bytes) as the rows go on.
std::optional<QByteArray> cellOf(int r, int c)
{
    if (c == 1 && r % 7 == 0)
        return std::nullopt;
    const int sizes[] = {r % 250, (r * 37) % 3000, r % 5 == 0 ? 70000 : r % 40};
    return QByteArray(sizes[c], char('a' + (r + c) % 26));
}

void appendRows(mysql::RowSet& set, int from, int to)
{
    for (int r = from; r < to; ++r) {
        set.beginRow();
        for (int c = 0; c < 3; ++c) {
            const auto cell = cellOf(r, c);
            if (cell)
                set.appendCell(*cell);
            else
                set.appendNull();
        }
    }
}

void expectRows(const mysql::RowSet& set, int count)
{
    ASSERT_EQ(set.rowCount(), count);
    for (int r = 0; r < count; ++r) {
        mysql::Cell cells[3];
        mysql::RowSet::decodeRow(set.rowBytes(r), cells, 3);
        for (int c = 0; c < 3; ++c) {
            const auto expected = cellOf(r, c);
            ASSERT_EQ(cells[c].null, !expected) << "row " << r << " cell " << c;
            if (expected) {
                ASSERT_EQ(cells[c].bytes(), *expected) << "row " << r << " cell " << c;
            }
            ASSERT_EQ(set.cell(r, c).bytes(), cells[c].bytes());
        }
    }
}

} // namespace

TEST(RowSet, RowsAcrossManyBlocksReadBackWhole)
{
    // about 30 MB: the rows run through several blocks, and many end where a block is full
    mysql::RowSet set(3);
    appendRows(set, 0, 2000);
    set.squeeze();
    expectRows(set, 2000);
    EXPECT_LT(set.memoryBytes(), qsizetype(32) << 20);

    // a single cell larger than a block
    mysql::RowSet big(1);
    big.beginRow();
    big.appendCell(QByteArray(5 << 20, 'x'));
    big.beginRow();
    big.appendNull();
    ASSERT_EQ(big.rowCount(), 2);
    EXPECT_EQ(big.cell(0, 0).size, 5 << 20);
    EXPECT_TRUE(big.cell(1, 0).null);
}

TEST(RowSet, ACopyGrowsWithoutTouchingTheOriginal)
{
    mysql::RowSet set(3);
    appendRows(set, 0, 600);
    mysql::RowSet copy = set;
    appendRows(copy, 600, 1200);
    mysql::RowSet rows(3);
    for (int r = 0; r < copy.rowCount(); ++r)
        rows.appendRow(copy.rowBytes(r));
    expectRows(set, 600);
    expectRows(copy, 1200);
    expectRows(rows, 1200);
}
