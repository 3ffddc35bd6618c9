// Template files of tests/report/templates as other programs wrote them, and the rows they print.
#pragma once

#include "report/DataPipeline.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace reporttest {

inline QByteArray templateFile(const QString& name)
{
    QFile file(QStringLiteral(QUILL_SOURCE_DIR "/tests/report/templates/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Six rows of pipeline Main: name row-1 .. row-6, code A1, A2, B1, B2, C1, C2 and amt 10 .. 60.
inline report::MemoryCursor codedRows()
{
    std::vector<QVariantList> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back({QStringLiteral("row-%1").arg(i + 1),
                        QStringLiteral("%1%2").arg(QChar(u'A' + i / 2)).arg(i % 2 + 1), 10.0 * (i + 1)});
    return report::MemoryCursor({QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("amt")},
                                std::move(rows));
}

} // namespace reporttest
