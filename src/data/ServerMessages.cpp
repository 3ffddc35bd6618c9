#include "data/ServerMessages.h"

#include "dataset/ClientDataSet.h"
#include "mysql/Error.h"
#include "widgets/DataGrid.h"
#include "widgets/DataSetModel.h"
#include "widgets/FieldDataLink.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <errmsg.h>
#include <mysqld_error.h>

namespace {

// "Incorrect string value: '\xF0\x9F\x98\x80 o...' for column `db`.`table`.`note` at row 1": the value from the
// character that cannot be stored on, at most a few bytes of it, each byte outside printable ASCII written as
// \xHH and the others as they are (a quote or a backslash too), "..." when it goes on. Older servers quote the
// column as 'note'.
const QRegularExpression kUnstorable(QStringLiteral(
    R"(^Incorrect string value: '((?:\\x[0-9A-Fa-f]{2}|.)+?)(?:\.\.\.)?' for column (?:`[^`]*`\.)*[`']([^`']*)[`'] at row)"));
// "Table 'db.pp_special' doesn't exist"
const QRegularExpression kMissingTable(QStringLiteral(R"(^Table '(?:[^'.]*\.)?([^']*)' doesn't exist)"));

// The first character of the value the server quotes: the one that cannot be stored (what follows it belongs to
// the characters after it).
QString firstCharacter(const QString& quoted)
{
    static const QRegularExpression token(QStringLiteral(R"(\\x([0-9A-Fa-f]{2})|.)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QByteArray bytes;
    for (const QRegularExpressionMatch& m : token.globalMatch(quoted))
        bytes += m.hasCaptured(1) ? QByteArray(1, char(m.captured(1).toUInt(nullptr, 16))) : m.captured(0).toUtf8();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return text.left(!text.isEmpty() && text[0].isHighSurrogate() ? 2 : 1);
}

// The layout that holds `box`, searched from its parent's layout down, and the index of its item there.
std::pair<QLayout*, int> placeOf(QLayout* layout, const QWidget* box)
{
    if (!layout)
        return {nullptr, -1};
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == box)
            return {layout, i};
        if (const auto found = placeOf(item->layout(), box); found.first)
            return found;
    }
    return {nullptr, -1};
}

// The widget that stands just before `box` in its layout: left of it in a grid or form row, the item before it
// in a row or column of boxes.
QWidget* besideOf(const QWidget* box)
{
    if (!box->parentWidget())
        return nullptr;
    const auto [layout, index] = placeOf(box->parentWidget()->layout(), box);
    if (!layout)
        return nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        for (int c = column - 1; c >= 0; --c)
            if (QLayoutItem* item = grid->itemAtPosition(row, c); item && item->widget())
                return item->widget();
        return nullptr;
    }
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        int row = 0;
        QFormLayout::ItemRole role{};
        form->getItemPosition(index, &row, &role);
        QLayoutItem* item = role == QFormLayout::FieldRole ? form->itemAt(row, QFormLayout::LabelRole) : nullptr;
        return item ? item->widget() : nullptr;
    }
    if (qobject_cast<QBoxLayout*>(layout) && index > 0)
        return layout->itemAt(index - 1)->widget();
    return nullptr;
}

// The text of `w` when it is a label; empty otherwise.
QString captionOf(const QWidget* w)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    return label ? label->text().remove(QLatin1Char('&')).trimmed() : QString();
}

// The title of `w` when it is a group box; empty otherwise.
QString titleOf(const QWidget* w)
{
    const auto* group = qobject_cast<const QGroupBox*>(w);
    return group ? group->title().remove(QLatin1Char('&')).trimmed() : QString();
}

// How the message names `box`: by the label that names it as its buddy or stands just before it (its own label),
// else by the caption of the group beside it or around it. Empty when it has none of these.
QString nameOfBox(const QWidget* box)
{
    for (const QLabel* label : box->window()->findChildren<QLabel*>())
        if (label->buddy() == box)
            if (const QString caption = captionOf(label); !caption.isEmpty())
                return QStringLiteral("ช่อง \"%1\"").arg(caption);
    const QWidget* beside = besideOf(box);
    if (const QString caption = captionOf(beside); !caption.isEmpty())
        return QStringLiteral("ช่อง \"%1\"").arg(caption);
    // a text box without a label of its own, beside a group of choices or inside a framed group
    QString group = titleOf(beside);
    for (const QWidget* around = box->parentWidget(); group.isEmpty() && around && !around->isWindow();
         around = around->parentWidget())
        group = titleOf(around);
    return group.isEmpty() ? QString() : QStringLiteral("ช่องข้อความของ \"%1\"").arg(group);
}

// The name of the editable box of the windows that is bound to `field` of `ds`, or of the grid column that shows
// it; empty when none is found.
QString nameOfField(const dataset::ClientDataSet* ds, const QString& field)
{
    if (!ds)
        return {};
    const auto isField = [&field](const QString& name) { return name.compare(field, Qt::CaseInsensitive) == 0; };
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (const widgets::FieldDataLink* link : window->findChildren<widgets::FieldDataLink*>()) {
            const auto* box = qobject_cast<const QWidget*>(link->parent());
            if (box && link->dataSet() == ds && !link->isReadOnly() && isField(link->fieldName()))
                return nameOfBox(box);
        }
        for (const widgets::DataGrid* grid : window->findChildren<widgets::DataGrid*>())
            if (grid->dataSet() == ds)
                for (const widgets::GridColumn& column : grid->model()->columns())
                    if (isField(column.fieldName))
                        return QStringLiteral("ช่อง \"%1\"").arg(column.shownCaption());
    }
    return {};
}

// A Thai sentence, then the server's words.
QString explained(const QString& sentence, const QString& message)
{
    return sentence + QStringLiteral(" (") + message + QLatin1Char(')');
}

} // namespace

QString ServerErrorText(unsigned code, const QString& message, const dataset::ClientDataSet* ds)
{
    switch (code) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case CR_CONNECTION_ERROR: // a new connection finds no server: stopped, or its host is away
    case CR_CONN_HOST_ERROR:
        return explained(QStringLiteral("การเชื่อมต่อกับฐานข้อมูลขาดหาย งานนี้ไม่สำเร็จ "
                                        "กรุณาตรวจสอบเครือข่ายแล้วลองอีกครั้ง"),
                         message);
    case ER_TRUNCATED_WRONG_VALUE_FOR_FIELD:
        if (const QRegularExpressionMatch m = kUnstorable.match(message); m.hasMatch()) {
            const QString box = nameOfField(ds, m.captured(2));
            return QStringLiteral("%1 มีตัวอักษรที่ฐานข้อมูลเก็บไม่ได้ \"%2\" (เช่น อีโมจิ) "
                                  "กรุณาลบตัวอักษรนั้นออกแล้วบันทึกอีกครั้ง")
                .arg(box.isEmpty() ? QStringLiteral("ช่อง ") + m.captured(2) : box, firstCharacter(m.captured(1)));
        }
        break;
    case ER_NO_SUCH_TABLE: {
        const QRegularExpressionMatch m = kMissingTable.match(message);
        return explained(QStringLiteral("ฐานข้อมูลนี้ไม่มีตาราง %1 ที่โปรแกรมต้องใช้ กรุณาแจ้งผู้ดูแลระบบ")
                             .arg(m.hasMatch() ? m.captured(1) : QString())
                             .simplified(),
                         message);
    }
    case mysql::kGivenUpNotStopped:
        // "ยกเลิก" while the server could not be reached: the statement may run on there until the stop reaches it
        return QStringLiteral("หยุดรอรายงานแล้ว แต่ติดต่อเซิร์ฟเวอร์ฐานข้อมูลไม่ได้ จึงยังสั่งให้หยุดคำสั่งของรายงานนี้ไม่ได้ "
                              "โปรแกรมจะสั่งหยุดให้เมื่อเซิร์ฟเวอร์ตอบอีกครั้ง");
    case ER_QUERY_INTERRUPTED:
        // the person waiting pressed "ยกเลิก" (or the statement was stopped on the server): no network is at fault
        return QStringLiteral("หยุดรายงานแล้ว ฐานข้อมูลเลิกทำคำสั่งของรายงานนี้ก่อนเสร็จ จึงไม่มีรายงานให้แสดง");
    case CR_COMMANDS_OUT_OF_SYNC:
        // something asked for the connection a report's statement is still waiting on (its wait window shows)
        return explained(QStringLiteral("ฐานข้อมูลยังทำคำสั่งของรายงานที่กำลังรออยู่ไม่เสร็จ "
                                        "กรุณารอให้เสร็จหรือกด \"ยกเลิก\" แล้วลองอีกครั้ง"),
                         message);
    case ER_LOCK_DEADLOCK:
        // the server rolled back all of the work: nothing of it was stored
        return explained(QStringLiteral("ฐานข้อมูลยกเลิกงานนี้ทั้งหมด เพราะเครื่องอื่นใช้ข้อมูลเดียวกันอยู่พร้อมกัน "
                                        "กรุณาลองอีกครั้ง"),
                         message);
    case ER_LOCK_WAIT_TIMEOUT:
        // the server ended a wait far longer than any save takes: whoever holds the rows is stuck in the middle
        return explained(QStringLiteral("เครื่องอื่นกำลังใช้ข้อมูลเดียวกันนี้อยู่และยังไม่เสร็จ (เครื่องนั้นอาจค้าง หลับ "
                                        "หรือหลุดจากเครือข่าย) งานนี้จึงยังไม่สำเร็จ กรุณารอสักครู่แล้วลองอีกครั้ง"),
                         message);
    case ER_DUP_ENTRY:
        return explained(QStringLiteral("ข้อมูลนี้ซ้ำกับข้อมูลที่มีอยู่แล้วในฐานข้อมูล (อาจบันทึกจากเครื่องอื่น) "
                                        "จึงบันทึกไม่ได้"),
                         message);
    default:
        break;
    }
    return message;
}

QString ServerErrorText(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const mysql::Error*>(&e))
        return ServerErrorText(error->code(), QString::fromUtf8(e.what()));
    return QString::fromUtf8(e.what());
}

QString RefusedRowsMessages(const dataset::ApplyResult& result, const dataset::ClientDataSet* ds)
{
    QStringList lines;
    for (const dataset::RowError& e : result.errors)
        lines << ServerErrorText(e.code, e.message, ds);
    return lines.join(QLatin1Char('\n'));
}
