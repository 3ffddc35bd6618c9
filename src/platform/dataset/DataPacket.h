// The whole content of a dataset as one value: its columns with their metadata and its rows. Copies are
// cheap (the rows are shared). In memory the rows are the compact cells of mysql::RowSet; on disk the XML
// data-packet notation:
//
//   <?xml version="1.0" standalone="yes"?>
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="hn" fieldtype="string" WIDTH="9"/> ...
//   </FIELDS><PARAMS/></METADATA>
//   <ROWDATA><ROW hn="0001" .../> ...</ROWDATA></DATAPACKET>
//
// A field whose name is no XML name ("count(*)") gets an attribute name of '_' in place of the other
// characters, and its own name in the FIELD's fieldname attribute. A NULL is an absent attribute. A packet of a delta carries RowState on each row (1 original of a modified
// row, 2 deleted, 4 inserted, 8 modified).
#pragma once

#include "dataset/FieldDef.h"
#include "mysql/Result.h"
#include "mysql/RowSet.h"

#include <QSharedDataPointer>
#include <QString>
#include <QVector>

class QXmlStreamReader;

namespace dataset {

class DataPacket {
public:
    DataPacket();
    DataPacket(QVector<FieldDef> fields, mysql::RowSet rows, QVector<quint8> rowStates = {});
    DataPacket(const DataPacket&);
    DataPacket(DataPacket&&) noexcept;
    DataPacket& operator=(const DataPacket&);
    DataPacket& operator=(DataPacket&&) noexcept;
    ~DataPacket();
    // Adopts the result's rows without copying them.
    static DataPacket fromResult(mysql::Result&& result);

    // A packet that was never given columns (as opposed to one with columns and no rows).
    bool isNull() const;
    const QVector<FieldDef>& fields() const;
    int fieldCount() const;
    // Case-insensitive; -1 when absent.
    int fieldIndex(QStringView name) const;

    int rowCount() const;
    const mysql::RowSet& rows() const;
    QVariant value(int row, int field) const;
    bool isNull(int row, int field) const;
    QString text(int row, int field) const;
    // RowState of a delta's row; 0 for plain packets.
    int rowState(int row) const;

    QString toXml() const;
    // Throws dataset::Error naming what is wrong and where.
    static DataPacket fromXml(const QString& xml);
    // The bytes of a file: the encoding its XML declaration names (UTF-8 when it names none).
    static DataPacket fromXml(const QByteArray& xml);
    void saveToFile(const QString& path) const;
    static DataPacket loadFromFile(const QString& path);

    qsizetype memoryBytes() const;

private:
    static DataPacket read(QXmlStreamReader& reader);

    struct Data;
    QSharedDataPointer<Data> d;
};

} // namespace dataset
