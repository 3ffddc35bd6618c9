#include "data/SaveTransaction.h"

#include "data/WXDMu.h"
#include "dataset/ClientDataSet.h"
#include "mysql/Connection.h"
#include "mysql/Result.h"
#include "ui/UserPrompts.h"
#include "widgets/FieldDataLink.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// "Incorrect string value: '\xF0\x9F\x98\x80' for column `db`.`table`.`note` at row 1"; older servers quote
// the column as 'note'.
const QRegularExpression kUnstorable(QStringLiteral(
    R"(^Incorrect string value: '((?:\\x[0-9A-Fa-f]{2})+)(?:\.\.\.)?' for column (?:`[^`]*`\.)*[`']([^`']*)[`'] at row)"));

// The first character of the server's \xHH bytes: the one that cannot be stored (the bytes after it belong to
// the characters that follow).
QString firstCharacter(const QString& escaped)
{
    QByteArray bytes;
    for (qsizetype i = 0; i + 4 <= escaped.size(); i += 4)
        bytes += char(escaped.mid(i + 2, 2).toUInt(nullptr, 16));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return text.left(!text.isEmpty() && text[0].isHighSurrogate() ? 2 : 1);
}

// The label of an editable box of the windows that is bound to `field` of `ds`; empty when none is found.
QString boxLabel(const dataset::ClientDataSet* ds, const QString& field)
{
    if (!ds)
        return {};
    for (QWidget* window : QApplication::topLevelWidgets())
        for (const widgets::FieldDataLink* link : window->findChildren<widgets::FieldDataLink*>()) {
            if (link->dataSet() != ds || link->isReadOnly()
                || link->fieldName().compare(field, Qt::CaseInsensitive) != 0)
                continue;
            for (const QLabel* label : window->findChildren<QLabel*>())
                if (label->buddy() && label->buddy() == link->parent())
                    return label->text().remove(QLatin1Char('&')).trimmed();
        }
    return {};
}

} // namespace

QString RefusedRowsMessages(const dataset::ApplyResult& result, const dataset::ClientDataSet* ds)
{
    QStringList lines;
    for (const dataset::RowError& e : result.errors) {
        const QRegularExpressionMatch m = kUnstorable.match(e.message);
        if (e.code == 1366 && m.hasMatch()) {
            const QString label = boxLabel(ds, m.captured(2));
            lines << QStringLiteral("ช่อง %1 มีตัวอักษรที่ฐานข้อมูลเก็บไม่ได้ \"%2\" (เช่น อีโมจิ) "
                                    "กรุณาลบตัวอักษรนั้นออกแล้วบันทึกอีกครั้ง")
                         .arg(label.isEmpty() ? m.captured(2) : QLatin1Char('"') + label + QLatin1Char('"'),
                              firstCharacter(m.captured(1)));
        } else {
            lines << e.message;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

mysql::Connection& connectionOf(SaveTransaction::Server server)
{
    return server == SaveTransaction::Server::ImageServer ? WXDM().ImageServerConnection : WXDM().WXDBConnection;
}

} // namespace

SaveTransaction::SaveTransaction(Server server)
    : m_server(server)
    , m_transaction(std::make_unique<mysql::Transaction>(connectionOf(server)))
{
}

SaveTransaction::~SaveTransaction() = default;

bool SaveTransaction::apply(dataset::ClientDataSet& ds, const QString& selectSql, bool reconcile,
                            const QString& label)
{
    if (ds.changeCount() == 0)
        return true;
    dataset::ApplyResult result;
    if (m_server == Server::ImageServer)
        ApplyImageServerDelta(ds.delta(), selectSql, &result);
    else
        ApplySQLDelta(ds.delta(), selectSql, &result);
    const bool written = result.errorCount == 0;
    if (!written) {
        const QStringList lines = RefusedRowsMessages(result, &ds).split(QLatin1Char('\n'));
        for (const QString& line : lines)
            m_errors << (label.isEmpty() ? line : label + QStringLiteral(": ") + line);
    }
    if (reconcile)
        m_applied.append({&ds, std::move(result)});
    return written;
}

void SaveTransaction::execute(const QString& sql)
{
    connectionOf(m_server).execute(FixSQLQuotes(sql));
}

int SaveTransaction::count(const QString& sql)
{
    return connectionOf(m_server).query(sql).rowCount();
}

bool SaveTransaction::commit()
{
    if (!m_errors.isEmpty()) {
        m_transaction.reset(); // rolls back
        prompts::userPrompts().showError(failureText());
        return false;
    }
    m_transaction->commit();
    for (const Applied& a : m_applied)
        a.ds->reconcile(a.result);
    return true;
}
