// Small packets for the dataset tests, built from texts as the server would send them; the connection options
// of the suites that load from the sandbox server.
#pragma once

#include "dataset/DataPacket.h"
#include "mysql/Connection.h"
#include "support/ConnectOptionsFor.h"
#include "support/TestDatabase.h"

#include <QStringList>

#include <initializer_list>
#include <optional>

namespace fixtures {

inline dataset::FieldDef field(const char* name, dataset::FieldType type, bool key = false, int size = 0)
{
    dataset::FieldDef f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.primaryKey = key;
    f.size = size;
    return f;
}

using Cells = std::initializer_list<std::optional<const char*>>;

inline dataset::DataPacket packet(QVector<dataset::FieldDef> fields, std::initializer_list<Cells> rows)
{
    mysql::RowSet set(static_cast<int>(fields.size()));
    for (const Cells& row : rows) {
        set.beginRow();
        for (const auto& cell : row) {
            if (cell)
                set.appendCell(QByteArrayView(*cell));
            else
                set.appendNull();
        }
    }
    return dataset::DataPacket(std::move(fields), std::move(set));
}

// id (key), name, amount, visit date: three patients' rows.
inline dataset::DataPacket patients()
{
    using dataset::FieldType;
    return packet({field("id", FieldType::Integer, true), field("name", FieldType::String, false, 40),
                   field("amount", FieldType::Decimal), field("vstdate", FieldType::Date)},
                  {{"1", "สมชาย", "10.50", "2024-03-05"},
                   {"2", "", std::nullopt, "0000-00-00"},
                   {"3", "Ann", "7", std::nullopt}});
}

using testsupport::optionsFor;

} // namespace fixtures
