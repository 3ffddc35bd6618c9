// Data packets in the XML notation: every field type through a file and back, deltas with row states, and
// packets the way other programs write them.
#include "dataset/ClientDataSet.h"
#include "dataset/DataPacket.h"
#include "dataset/Error.h"
#include "support/ExpectThrow.h"

#include "Fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using dataset::DataPacket;
using dataset::FieldType;
using fixtures::field;

namespace {

// Builds a packet with one field of each type and three rows: one with XML-special and non-Latin
// text, one with edge values such as empty texts, the zero date and a time past 24 hours, and one
// of NULLs.
DataPacket everyType()
{
    // The key field carries an origin table, an origin column and the required flag, so the round
    // trip must keep these too.
    auto key = field("id", FieldType::Integer, true);
    key.originTable = QStringLiteral("pp_special");
    key.originColumn = QStringLiteral("pp_special_id");
    key.required = true;
    // A decimal of width 12 with 2 decimals.
    auto price = field("price", FieldType::Decimal, false, 12);
    price.decimals = 2;
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so the large integer has
    // to travel as an exact 64-bit value.
    return fixtures::packet(
        {key, field("name", FieldType::String, false, 50), field("code", FieldType::FixedChar, false, 3),
         field("note", FieldType::Memo), field("small", FieldType::SmallInt), field("big", FieldType::LargeInt),
         field("flag", FieldType::Boolean), field("ratio", FieldType::Float), price, field("d", FieldType::Date),
         field("t", FieldType::Time), field("dt", FieldType::DateTime), field("pic", FieldType::Blob)},
        {{"1", "สมชาย \"ใจดี\" <&>", "A1 ", "line one\nline two", "-5", "9007199254740993", "1", "0.1", "12.50",
          "2024-03-05", "08:09:10", "2024-03-05 08:09:10.250", "\x01\x02\xff"},
         {"2", "", "", "", "0", "0", "0", "-1e+20", "0.00", "0000-00-00", "838:59:59", "0000-00-00 00:00:00", ""},
         {"3", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}});
}

// Renders each cell as the hex of its stored bytes, or as NULL, so a comparison is byte-exact and
// tells NULL from empty.
QStringList cells(const DataPacket& p)
{
    QStringList out;
    for (int r = 0; r < p.rowCount(); ++r)
        for (int c = 0; c < p.fieldCount(); ++c)
            out << (p.isNull(r, c) ? QStringLiteral("NULL") : QString::fromLatin1(p.rows().cell(r, c).bytes().toByteArray().toHex()));
    return out;
}

} // namespace

TEST(DataPacketXml, EveryTypeSurvivesARoundTripThroughAFile)
{
    const DataPacket original = everyType();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("packet.xml"));
    // After saveToFile and loadFromFile, the field descriptions and every cell's bytes must come
    // back equal.
    original.saveToFile(path);
    const DataPacket back = DataPacket::loadFromFile(path);
    EXPECT_EQ(back.fields(), original.fields());
    EXPECT_EQ(cells(back), cells(original));

    dataset::ClientDataSet ds;
    // A ClientDataSet reads the same file: the boolean prints as True and the datetime keeps its
    // milliseconds.
    ds.loadFromFile(path);
    EXPECT_EQ(ds.fieldByName(u"name").asString(), QStringLiteral("สมชาย \"ใจดี\" <&>"));
    EXPECT_EQ(ds.fieldByName(u"dt").asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10, 250)));
    EXPECT_EQ(ds.fieldByName(u"flag").asString(), QStringLiteral("True"));
    EXPECT_EQ(ds.fieldByName(u"big").asLargeInt(), 9007199254740993LL);
    // Row 2 reads the zero date as an invalid QDate and keeps the time beyond 24 hours as text.
    ds.next();
    EXPECT_EQ(ds.fieldByName(u"d").value(), QVariant(QDate()));
    EXPECT_EQ(ds.fieldByName(u"t").asString(), QStringLiteral("838:59:59"));
}

TEST(DataPacketXml, FieldNamesThatAreNoXmlNamesSurvive)
{
    // names of expressions and aliases as a SELECT gives them
    const DataPacket original = fixtures::packet({field("count(*)", FieldType::LargeInt),
                                                  field("ชื่อ ผู้ป่วย", FieldType::String), field("1st", FieldType::String),
                                                  field("ชื่อ", FieldType::String)},
                                                 {{"5", "สมชาย", "a", "b"}, {"0", std::nullopt, "", std::nullopt}});
    // A name that is not a valid XML name keeps its text in fieldname while attrname gets a
    // derived one, here with each of (, * and ) turned into an underscore. A Thai name is a valid
    // XML name and gets attrname alone.
    const QString xml = original.toXml();
    EXPECT_TRUE(xml.contains(QStringLiteral("<FIELD fieldname=\"count(*)\" attrname=\"count___\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<FIELD attrname=\"ชื่อ\"")));
    const DataPacket back = DataPacket::fromXml(xml);
    EXPECT_EQ(back.fields(), original.fields());
    EXPECT_EQ(cells(back), cells(original));
}

TEST(DataPacketXml, NotationAsWritten)
{
    const QString xml = fixtures::patients().toXml();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
                                              "<METADATA><FIELDS>")))
        << xml.toStdString();
    // The width, the amount with two decimals and the date as yyyymmdd are written as shown.
    EXPECT_TRUE(xml.contains(QStringLiteral("<FIELD attrname=\"name\" fieldtype=\"string\" WIDTH=\"40\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<ROW id=\"1\" name=\"สมชาย\" amount=\"10.50\" vstdate=\"20240305\"/>")));
    // NULL is an absent attribute; an empty text is an empty one
    EXPECT_TRUE(xml.contains(QStringLiteral("<ROW id=\"2\" name=\"\" vstdate=\"00000000\"/>")));
}

TEST(DataPacketXml, ReadsPacketsOfTheOldProgram)
{
    // Written by another program: text after the declaration, the types i4, fixed and bin.hex with
    // a text subtype, times with milliseconds run onto the seconds, a datetime with a T, and line
    // breaks as character references.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"vn\" fieldtype=\"string\" WIDTH=\"13\"/><FIELD attrname=\"qty\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"price\" fieldtype=\"fixed\" DECIMALS=\"4\" WIDTH=\"32\"/>"
        "<FIELD attrname=\"vsttime\" fieldtype=\"time\"/><FIELD attrname=\"rxdate\" fieldtype=\"date\"/>"
        "<FIELD attrname=\"last_modified\" fieldtype=\"dateTime\"/>"
        "<FIELD attrname=\"memo\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/></FIELDS>"
        "<PARAMS CHANGE_LOG=\"1 0 4\" LCID=\"1054\"/></METADATA><ROWDATA>"
        "<ROW RowState=\"4\" vn=\"670305080910\" qty=\"2\" price=\"15.5\" vsttime=\"08:09:10000\" rxdate=\"20240305\""
        " last_modified=\"20240305T08:09:10000\" memo=\"x&#13;&#10;y\"/></ROWDATA></DATAPACKET>");
    const DataPacket p = DataPacket::fromXml(xml);
    ASSERT_EQ(p.rowCount(), 1);
    EXPECT_EQ(p.value(0, 0), QVariant(QStringLiteral("670305080910")));
    EXPECT_EQ(p.value(0, 1), QVariant(2));
    EXPECT_EQ(p.value(0, 2), QVariant(15.5));
    EXPECT_EQ(p.value(0, 3), QVariant(QTime(8, 9, 10)));
    EXPECT_EQ(p.value(0, 4), QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(p.value(0, 5), QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))));
    EXPECT_EQ(p.value(0, 6), QVariant(QStringLiteral("x\r\ny")));
    // The row state attribute is kept as the number read.
    EXPECT_EQ(p.rowState(0), 4);

    // An unknown field type is refused with the line and column of its element.
    EXPECT_THROW_MSG(DataPacket::fromXml(QStringLiteral("<DATAPACKET><METADATA><FIELDS>\n<FIELD attrname=\"a\" "
                                                        "fieldtype=\"nested\"/></FIELDS></METADATA></DATAPACKET>")),
                     dataset::Error, "malformed data packet at line 2, column 40: field 'a' has the unknown type 'nested'");
    // A packet cut off inside an element is refused as well.
    EXPECT_THROW(DataPacket::fromXml(QStringLiteral("<DATAPACKET><ROWDATA><ROW")), dataset::Error);
}

TEST(DataPacketXml, DeltaCarriesRowStatesAndReloadsAsTheRowsAfterIt)
{
    dataset::ClientDataSet ds;
    ds.setData(fixtures::patients());
    // Edit row 1, delete the last row and append id 4.
    ds.edit();
    ds.fieldByName(u"name").setAsString(QStringLiteral("new name"));
    ds.post();
    ds.last();
    ds.deleteRecord();
    ds.append();
    ds.fieldByName(u"id").setAsInteger(4);
    ds.post();
    // The delta is written as XML and read back as a packet whose rows each carry a state; the
    // three changes give four rows.
    const DataPacket delta = DataPacket::fromXml(ds.delta().toXml());
    QList<int> states;
    for (int r = 0; r < delta.rowCount(); ++r)
        states << delta.rowState(r);
    EXPECT_EQ(states, (QList<int>{1, 8, 2, 4}));

    dataset::ClientDataSet after;
    // Loaded as data, the delta yields only the rows as they stand after the changes: the edited
    // row and the new one.
    after.setData(delta);
    QStringList ids;
    for (after.first(); !after.eof(); after.next())
        ids << after.fieldByName(u"id").asString() + QLatin1Char(':') + after.fieldByName(u"name").asString();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("1:new name"), QStringLiteral("4:")}));
}
