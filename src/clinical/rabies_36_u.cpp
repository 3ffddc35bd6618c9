/*
 * Edits and prints the rabies exposure report of one visit: a head row of radio choices, specify
 * texts and check boxes, plus eight body-position rows ticked by way of contact. The constructor
 * binds every editor to its dataset through the tables in the anonymous namespace. FormShow loads
 * the rows, or makes new ones without writing. cxButton2Click posts both datasets and saves them
 * in one transaction. When the print box is ticked, it then loads the joined rows and hands them
 * to printReport, which builds HTML for a print preview. The print box's state is kept in an ini
 * file between runs.
 */
#include "clinical/rabies_36_u.h"

#include "data/SaveTransaction.h"
#include "data/WXDMu.h"
#include "data/WXDMuCounters.h"
#include "data/WXDMuSettings.h"
#include "base/Clock.h"
#include "dataset/ClientDataSet.h"
#include "text/IniFile.h"
#include "thai/ThaiDate.h"
#include "ui/Guarded.h"
#include "widgets/BoundEditors.h"
#include "widgets/DataGrid.h"

#include "ui_rabies_36_f.h"

#include <QDir>
#include <QTabBar>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace {

using Item = widgets::DBRadioGroup::Item;

// The radio groups of the report: the column each stores its item's number in, and the items.
struct Choice {
    // The head column, which is also the object name of the radio group that edits it; bindEditors
    // and printReport both find the group by this name.
    const char* column;
    // Each item pairs a caption with the value stored in the column; printReport matches the
    // stored value against these to print the caption back.
    QVector<Item> items;
};

// "หนู" and "อื่นๆ (โปรดระบุ)" are told apart (5 and 6), so that a rat bite can be found again afterwards.
const QVector<Choice>& choices()
{
    // Built once on the first call; the order of the table is the order of the choice lines in the
    // printed report.
    static const QVector<Choice> table = {
        {"choice3_1", {{"สุนัข", "1"}, {"แมว", "2"}, {"ลิง", "3"}, {"ชะนี", "4"}, {"หนู", "5"}, {"อื่นๆ (โปรดระบุ)", "6"}}},
        {"choice3_1_1",
         {{"น้อยกว่า 3 เดือน", "1"}, {"3-6 เดือน", "2"}, {"6-12 เดือน", "3"}, {"มากกว่า 1 ปี", "4"}, {"ไม่ทราบ", "5"}}},
        {"choice3_2", {{"มีเจ้าของ", "1"}, {"ไม่มีเจ้าของ", "2"}, {"ไม่ทราบ", "3"}}},
        {"choice3_3",
         {{"กักขังได้ / ติดตามได้", "1"}, {"กักขังไม่ได้", "2"}, {"ตายเองภายใน 10 วัน", "3"}, {"ไม่ตายภายใน 10 วัน", "4"},
          {"ถูกฆ่าตาย", "5"}, {"หนีหาย / จำไม่ได้", "6"}}},
        {"choice3_4",
         {{"ไม่ทราบ", "1"}, {"เคยฉีดเกิน 1 ครั้ง ครั้งสุดท้าย", "2"}, {"ไม่เคยฉีด", "3"}, {"เคยฉีด 1 ครั้ง", "4"},
          {"ภายใน 1 ปี", "5"}, {"เกิน 1 ปี", "6"}}},
        {"choice3_5", {{"ถูกกัดโดยไม่มีสาเหตุโน้มนำ", "1"}, {"ถูกกัดโดยมีสาเหตุโน้มนำ (ระบุ)", "2"}}},
        {"choice3_5_1",
         {{"ทำร้าย , แกล้งสัตว์ หรือ ทำให้ตกใจ", "1"}, {"พยายามแยกสัตว์ที่กำลังต่อสู้กัน", "2"}, {"เข้าใกล้สัตว์แม่ลูกอ่อน", "3"},
          {"รบกวนสัตว์ขณะกินอาหาร", "4"}, {"เข้าไปบริเวณที่เป็นเจ้าของ", "5"}, {"อื่นๆ (โปรดระบุ)", "6"}}},
        {"choice3_6", {{"ไม่ได้ส่งตรวจ", "1"}, {"ส่งที่ (โปรดระบุ)", "2"}, {"พบเชื้อ", "3"}, {"ไม่พบเชื่อ", "4"}}},
        {"choice4_1", {{"ไม่ได้ล้าง", "1"}, {"ล้างด้วย", "2"}}},
        {"choice4_1_1", {{"น้ำ", "1"}, {"น้ำและสบู่ / ผงซักฟอก", "2"}, {"อื่นๆ (โปรดระบุ)", "3"}}},
        {"choice4_2", {{"ไม่ได้ใส่ยา", "1"}, {"ใส่ยา", "2"}}},
        {"choice4_2_1",
         {{"สารละลายไอโอดีน ที่ไม่มีแอลกอฮอล์ เช่น โพวีดีน เลตาดีน", "1"}, {"ทิงเจอร์ไอโอดีน / แอลกอฮอล์", "2"},
          {"อื่นๆ (โปรดระบุ)", "3"}}},
        {"choice4_3",
         {{"ไม่เคยฉีดหรือเคยฉีดไม่ถึง 3 เข็ม", "1"}, {"เคยฉีด 3 เข็มหรือมากกว่า", "2"}, {"ภายใน 6 เดือน", "3"},
          {"เกิน 6 เดือน", "4"}}},
    };
    return table;
}

// Each name is both a head column and the object name of the DBEdit bound to it; printReport
// prints every non-empty one as a "ระบุ:" line.
const char* const specifyColumns[] = {"choice3_1_specify", "choice3_5_specify", "choice3_6_specify",
                                      "choice4_1_specify", "choice4_2_specify"};
// Check boxes bound to head columns; printReport lists the caption of each whose column holds "Y".
const char* const checkColumns[] = {"choice2_1", "choice2_2"};

// The six ways of contact of a position row, in the order of the grid.
struct Contact {
    const char* column;
    const char* caption;
};
// Each column becomes a grid check box storing "Y" or "N" on a position row; the same order gives
// the printed table its header and cells.
const Contact contacts[] = {
    {"bitten_bleeding", "ถูกกัด มีเลือดออก"},         {"bitten_no_bleeding", "ถูกกัด ไม่มีเลือด"},
    {"scratched_bleeding", "ถูกข่วน มีเลือดออก"},     {"scratched_no_bleeding", "ถูกข่วน ไม่มีเลือดออก"},
    {"licked_bleeding", "ถูกเลีย มีเลือดออก"},         {"licked_no_bleeding", "ถูกเลีย ไม่มีเลือด"},
};

// The eight positions as a server-side union of constant rows, codes "1" to "8"; the grid shows a
// row's name through its number, and printReport looks names up by code.
const QString positionSql = QStringLiteral(
    "select \"1\"as code,\"ศรีษะ\" as name  union  select \"2\"as code,\"หน้า\" as name  union  select \"3\"as code,"
    "\"ลำคำ\" as name  union  select \"4\"as code,\"มือ\" as name  union  select \"5\"as code,\"แขน\" as name  union  "
    "select \"6\"as code,\"ลำตัว\" as name  union  select \"7\"as code,\"ขา\" as name  union  select \"8\"as code,"
    "\"เท้า\" as name  ");

// Section and key of the ini entry holding the print box, stored as "True" or "False".
const QString storageSection = QStringLiteral("rabies_36_f");
const QString storageKey = QStringLiteral("cxCheckBox1.Checked");

// A figure with the eight positions numbered as the grid names them, so that the user finds the number of a
// body part at a glance.
QPixmap bodyPicture()
{
    QPixmap pixmap(140, 270);  // drawn at this size, shown scaled to the grid's height
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2b, 0x57, 0x97), 2));
    p.drawEllipse(QPointF(70, 30), 18, 22);                      // head
    p.drawLine(QPointF(70, 52), QPointF(70, 62));                // neck
    p.drawRoundedRect(QRectF(48, 62, 44, 80), 8, 8);             // trunk
    p.drawLine(QPointF(48, 70), QPointF(24, 135));               // arms
    p.drawLine(QPointF(92, 70), QPointF(116, 135));
    p.drawEllipse(QPointF(22, 142), 7, 7);                       // hands
    p.drawEllipse(QPointF(118, 142), 7, 7);
    p.drawLine(QPointF(58, 142), QPointF(54, 235));              // legs
    p.drawLine(QPointF(82, 142), QPointF(86, 235));
    p.drawLine(QPointF(54, 235), QPointF(40, 242));              // feet
    p.drawLine(QPointF(86, 235), QPointF(100, 242));
    // Each mark is centred in a 16 by 16 box at its point; for example, "1" at (70, 14) falls
    // inside the top of the head, whose ellipse spans y 8 to 52.
    const std::pair<QPointF, const char*> marks[] = {
        {{70, 14}, "1"}, {{70, 34}, "2"}, {{84, 58}, "3"}, {{8, 150}, "4"},
        {{24, 100}, "5"}, {{70, 104}, "6"}, {{46, 190}, "7"}, {{34, 254}, "8"}};
    p.setPen(Qt::darkRed);
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    for (const auto& [at, text] : marks)
        p.drawText(QRectF(at.x() - 8, at.y() - 8, 16, 16), Qt::AlignCenter, QString::fromLatin1(text));
    return pixmap;
}

// The same text loads the head in FormShow and is passed with the dataset to save.apply in
// cxButton2Click.
QString headSql(const QString& vn)
{
    return QStringLiteral("select * from wx_opdscreen_rabies_36  where vn=") + SqlStr(vn) + QStringLiteral(" ");
}

QString detailSql(const QString& vn)
{
    return QStringLiteral("select * from wx_opdscreen_rabies_36_detail  where vn=") + SqlStr(vn) + QStringLiteral(" ");
}

} // namespace

// All five datasets are owned by the window and live as long as it does.
Trabies_36_f::Trabies_36_f(QWidget* parent)
    : ShowingDialog(parent)
    , patient_show_cds(std::make_unique<dataset::ClientDataSet>())
    , position_cds(std::make_unique<dataset::ClientDataSet>())
    , wx_opdscreen_rabies_36_cds(std::make_unique<dataset::ClientDataSet>())
    , wx_opdscreen_rabies_36_detail_cds(std::make_unique<dataset::ClientDataSet>())
    , wx_opdscreen_rabies_36_print_cds(std::make_unique<dataset::ClientDataSet>())
    , ui(std::make_unique<Ui::Trabies_36_f>())
{
    ui->setupUi(this);
    // Position rows get their edit stamp here, just before they are posted.
    wx_opdscreen_rabies_36_detail_cds->beforePost = [this](dataset::ClientDataSet& ds) {
        wx_opdscreen_rabies_36_detail_cdsBeforePost(ds);
    };
    // The print dataset shares the same hook; the hook works on the dataset passed to it, so it
    // stamps print rows rather than detail rows.
    wx_opdscreen_rabies_36_print_cds->beforePost = wx_opdscreen_rabies_36_detail_cds->beforePost;
    bindEditors();
    for (QTabWidget* pages : {ui->animalPages, ui->carePages})
        pages->setMinimumHeight(pages->tabBar()->sizeHint().height() + 8); // every sub-page tab in sight
    // The figure is drawn at 140 by 270 and scaled to 210 high, keeping its aspect, which makes it
    // about 109 px wide.
    ui->bodyPicture->setPixmap(bodyPicture().scaledToHeight(210, Qt::SmoothTransformation));

    connect(ui->cxButton2, &QPushButton::clicked, this, prompts::guard([this] { cxButton2Click(); }));
    connect(ui->cxButton1, &QPushButton::clicked, this, prompts::guard([this] { cxButton1Click(); }));

    // Only the exact text "True" ticks the box; a missing file or key leaves it unticked. This
    // runs before the toggled connection, so setting the initial state writes nothing back.
    ui->cxCheckBox1->setChecked(text::IniFile(formStoragePath()).readString(storageSection, storageKey)
                                == QStringLiteral("True"));
    connect(ui->cxCheckBox1, &QCheckBox::toggled, this, prompts::guard([this] {
        // The config folder may not exist yet, so it is made before each write; every toggle
        // rewrites the entry at once.
        QDir().mkpath(QFileInfo(formStoragePath()).absolutePath());
        text::IniFile(formStoragePath())
            .writeString(storageSection, storageKey,
                         ui->cxCheckBox1->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    }));
}

Trabies_36_f::~Trabies_36_f() = default;

QString Trabies_36_f::formStoragePath()
{
    return QDir(settingsFolders().config).filePath(QStringLiteral("formstorage.ini"));
}

void Trabies_36_f::bindEditors()
{
    // Q_ASSERT checks only in debug builds; in a release build a missing group would be
    // dereferenced.
    for (const Choice& c : choices()) {
        auto* group = findChild<widgets::DBRadioGroup*>(QLatin1String(c.column));
        Q_ASSERT(group);
        const int n = static_cast<int>(c.items.size());
        // Up to 3 items pass their own count, 4 items pass 2, and 5 or 6 items pass 3; for
        // example, choice3_1 with six items gets 3.
        group->setItems(c.items, n <= 3 ? n : n == 4 ? 2 : 3); // in as few rows as the page's width allows
        group->setDataField(wx_opdscreen_rabies_36_cds.get(), QLatin1String(c.column));
    }
    for (const char* column : specifyColumns)
        findChild<widgets::DBEdit*>(QLatin1String(column))->setDataField(wx_opdscreen_rabies_36_cds.get(),
                                                                         QLatin1String(column));
    for (const char* column : checkColumns)
        findChild<widgets::DBCheckBox*>(QLatin1String(column))->setDataField(wx_opdscreen_rabies_36_cds.get(),
                                                                             QLatin1String(column));
    // Patient name and age are shown from a query and never saved, so their links are read-only.
    ui->ptname->setDataField(patient_show_cds.get(), QStringLiteral("ptname"));
    ui->ptname->dataLink()->setReadOnly(true);
    ui->age_year->setDataField(patient_show_cds.get(), QStringLiteral("age_year"));
    ui->age_year->dataLink()->setReadOnly(true);

    // The first column shows the name that position_cds gives the row's number; it is read-only,
    // so a row always keeps its position.
    QVector<widgets::GridColumn> columns{
        widgets::GridColumn::lookup(QStringLiteral("number"), QStringLiteral("ตำแหน่ง"), position_cds.get(),
                                    QStringLiteral("code"), QStringLiteral("name"))
            .setReadOnly()
            .setWidth(80)};
    // Each check box column stores "Y" or "N" and is as wide as its caption plus 24 px.
    for (const Contact& c : contacts)
        columns << widgets::GridColumn::checkBox(QLatin1String(c.column), QString::fromUtf8(c.caption),
                                                 QStringLiteral("Y"), QStringLiteral("N"))
                       .setWidth(fontMetrics().horizontalAdvance(QString::fromUtf8(c.caption)) + 24);
    ui->positionGrid->setDataSet(wx_opdscreen_rabies_36_detail_cds.get());
    ui->positionGrid->setColumns(columns);
    // The minimum width is 4 px plus every column's width: the 80 px position column and the six
    // caption-sized check columns.
    int width = 4;
    for (const widgets::GridColumn& c : std::as_const(columns))
        width += c.width;
    ui->positionGrid->setMinimumWidth(width); // every way of contact in sight, no scrolling
    ui->positionGrid->setNavigatorVisible(false);
    ui->positionGrid->setRowHeight(fontMetrics().height() + 4);
    ui->positionGrid->setAppendAllowed(false); // a report has its eight positions, no more and no fewer
    ui->positionGrid->setDeleteAllowed(false);
}

// Every showing starts on the first page and the first sub-page of both tab sets.
void Trabies_36_f::FormShow()
{
    ui->pageControl->setCurrentIndex(0);
    ui->animalPages->setCurrentIndex(0);
    ui->carePages->setCurrentIndex(0);

    // Age is counted in whole years up to today.
    LoadDataSet(*patient_show_cds,
                QStringLiteral("select concat(pname,fname,\" \",lname)as ptname ,  timestampdiff(year,birthday,"
                               "curdate()) as age_year from patient where hn=")
                    + SqlStr(fhn) + QStringLiteral(" "));
    LoadDataSet(*position_cds, positionSql);

    dataset::ClientDataSet& head = *wx_opdscreen_rabies_36_cds;
    LoadDataSet(head, headSql(fvn));
    // No report yet: a new head row takes a fresh serial key and today's date, and stays unsaved
    // until cxButton2Click.
    if (head.isEmpty()) {
        fwx_opdscreen_rabies_36_id = GetSerialNumber(QStringLiteral("wx_opdscreen_rabies_36_id"));
        head.append();
        head.fieldByName(u"wx_opdscreen_rabies_36_id").setAsInteger(fwx_opdscreen_rabies_36_id);
        head.fieldByName(u"vn").setAsString(fvn);
        head.fieldByName(u"hn").setAsString(fhn);
        head.fieldByName(u"screen_date").setValue(base::today());
    } else {
        // A stored head is put into edit at once, so the stamp below needs no further edit() and
        // the row is posted on save.
        head.edit();
        fwx_opdscreen_rabies_36_id = head.fieldByName(u"wx_opdscreen_rabies_36_id").asInteger();
    }
    // Both branches stamp last_update, so every save rewrites it even when nothing else changed.
    head.fieldByName(u"last_update").setAsDateTime(base::now());

    dataset::ClientDataSet& detail = *wx_opdscreen_rabies_36_detail_cds;
    LoadDataSet(detail, detailSql(fvn));
    // Sorting by number lists positions 1 to 8 in order; number is stored as text, which still
    // sorts correctly for "1" to "8".
    detail.setIndexFieldNames(QStringLiteral("number"));
    // Any stored position row means the visit's rows are taken as they are and none are added.
    if (!detail.isEmpty()) {
        detail.first();
        detail.edit();
        return;
    }
    // Eight rows numbered "1" to "8", each with its own serial key and the head's key, posted only
    // into the dataset. The beforePost hook stamps only Edit rows, so these inserted rows set
    // last_update themselves.
    for (int i = 1; i <= 8; ++i) {
        detail.append();
        detail.fieldByName(u"wx_opdscreen_rabies_36_detail_id")
            .setAsInteger(GetSerialNumber(QStringLiteral("wx_opdscreen_rabies_36_detail_id")));
        detail.fieldByName(u"wx_opdscreen_rabies_36_id").setAsInteger(fwx_opdscreen_rabies_36_id);
        detail.fieldByName(u"vn").setAsString(fvn);
        detail.fieldByName(u"number").setAsString(QString::number(i));
        detail.fieldByName(u"last_update").setAsDateTime(base::now());
        detail.post();
    }
    detail.first();
}

// Inserted rows are stamped where they are made, so only the Edit state is handled here.
void Trabies_36_f::wx_opdscreen_rabies_36_detail_cdsBeforePost(dataset::ClientDataSet& ds)
{
    if (ds.state() == dataset::ClientDataSet::State::Edit)
        ds.fieldByName(u"last_update").setAsDateTime(base::now());
}

void Trabies_36_f::cxButton2Click()
{
    using State = dataset::ClientDataSet::State;
    // Posting a row that is only being edited still stamps it: every save rewrites last_update.
    for (dataset::ClientDataSet* ds : {wx_opdscreen_rabies_36_cds.get(), wx_opdscreen_rabies_36_detail_cds.get()})
        if (ds->state() == State::Edit || ds->state() == State::Insert)
            ds->post();

    // A commit that fails returns before printing and closing, so the window stays open with its
    // posted rows.
    SaveTransaction save;
    // the position rows are written only with their head
    if (save.apply(*wx_opdscreen_rabies_36_cds, headSql(fvn)))
        save.apply(*wx_opdscreen_rabies_36_detail_cds, detailSql(fvn));
    if (!save.commit())
        return;

    // Printing runs only after a successful commit, so the report reads the stored rows. The left
    // join gives one row per position, with the head columns repeated on each.
    if (ui->cxCheckBox1->isChecked()) {
        LoadDataSet(*wx_opdscreen_rabies_36_print_cds,
                    QStringLiteral("select * from wx_opdscreen_rabies_36  r  left outer join "
                                   "wx_opdscreen_rabies_36_detail rd on                 "
                                   "rd.wx_opdscreen_rabies_36_id=r.wx_opdscreen_rabies_36_id  where r.vn = ")
                        + SqlStr(fvn) + QStringLiteral(" "));
        printReport();
    }
    accept();
}

void Trabies_36_f::cxButton1Click()
{
    // Unsaved edits are dropped; FormShow sets up the rows again at the next showing.
    reject();
}

void Trabies_36_f::printReport()
{
    dataset::ClientDataSet& rows = *wx_opdscreen_rabies_36_print_cds;
    // A visit with no stored head prints nothing.
    if (rows.isEmpty())
        return;
    const auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
    rows.first();
    // The title and patient come from the screen's labels and fields; the date comes from the
    // stored screen_date and is written as a Thai date.
    QString html = QStringLiteral("<h3>%1</h3><p>%2 &nbsp; อายุ %3 ปี &nbsp; HN %4 &nbsp; VN %5 &nbsp; วันที่ %6</p>")
                       .arg(esc(ui->headerLabel->text().trimmed()), esc(ui->ptname->text()),
                            esc(ui->age_year->text()), esc(fhn), esc(fvn),
                            FormatThaiDate(QStringLiteral("dd/mm/yyyy"),
                                           rows.fieldByName(u"screen_date").asDateTime()));
    // Head columns repeat on every joined row, so the first row serves.
    for (const char* column : checkColumns)
        if (rows.fieldByName(QString::fromLatin1(column)).asString() == QStringLiteral("Y"))
            html += QStringLiteral("<p>&#10003; %1</p>")
                        .arg(esc(findChild<QCheckBox*>(QLatin1String(column))->text()));

    html += QStringLiteral("<table border=1 cellspacing=0 cellpadding=3><tr><th>ตำแหน่ง</th>");
    for (const Contact& c : contacts)
        html += QStringLiteral("<th>%1</th>").arg(esc(QString::fromUtf8(c.caption)));
    html += QStringLiteral("</tr>");
    // the position rows follow in the order of their numbers
    QMap<int, QString> lines;
    // Every joined row gives one table line; a row whose number reads 0 or less is skipped.
    for (rows.first(); !rows.eof(); rows.next()) {
        const int number = rows.fieldByName(u"number").asInteger();
        if (number <= 0)
            continue;
        // locate moves position_cds to the matching code; when no code matches, the bare number is
        // printed instead of a name.
        QString line = QStringLiteral("<tr><td>%1</td>").arg(esc(
            position_cds->locate(QStringLiteral("code"), {QString::number(number)})
                ? position_cds->fieldByName(u"name").asString() : QString::number(number)));
        for (const Contact& c : contacts)
            line += rows.fieldByName(QString::fromLatin1(c.column)).asString() == QStringLiteral("Y")
                        ? QStringLiteral("<td align=center>&#10003;</td>") : QStringLiteral("<td></td>");
        // The map keeps lines in ascending number whatever order the rows arrive in, so rows 3, 1,
        // 2 print as 1, 2, 3; a repeated number keeps only its last line.
        lines.insert(number, line + QStringLiteral("</tr>"));
    }
    for (const QString& line : std::as_const(lines))
        html += line;
    html += QStringLiteral("</table>");

    // The cursor is back on the first row, because the loop above left it at the end.
    rows.first();
    // Each choice prints its group's title and the caption whose value is stored; a value matching
    // no item prints nothing.
    for (const Choice& c : choices()) {
        const QString value = rows.fieldByName(QString::fromLatin1(c.column)).asString();
        for (const Item& item : c.items)
            if (item.value == value)
                html += QStringLiteral("<p><b>%1</b>: %2</p>")
                            .arg(esc(findChild<QGroupBox*>(QLatin1String(c.column))->title()), esc(item.caption));
    }
    for (const char* column : specifyColumns) {
        const QString text = rows.fieldByName(QString::fromLatin1(column)).asString();
        if (!text.isEmpty())
            html += QStringLiteral("<p>ระบุ: %1</p>").arg(esc(text));
    }

    // The document and printer live until execModal returns, so the paintRequested handler can
    // print the document whenever the preview repaints.
    QTextDocument document;
    document.setHtml(html);
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("rabies_36_preview"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, &document, [&document](QPrinter* p) { document.print(p); });
    prompts::userPrompts().execModal(preview);
}
