/*
 * Registers builders that turn parsed form nodes of the standard window classes and the editor
 * suite's classes into Qt widgets. Each builder pairs a create function with a default size and an
 * optional finish function that runs once properties and children are set. The create function
 * makes the widget under its parent and wires the node's handlers through BuildContext. Many
 * properties and events are looked up under several spellings, and the first one the node has
 * wins. Steps that need other components to exist, such as finding a label's buddy or fitting
 * around neighbours, are deferred with ctx.later.
 */
#include "dfm/StandardClasses_p.h"

#include "dfm/Appearance.h"
#include "dfm/Bars_p.h"
#include "dfm/Commands_p.h"
#include "dfm/ComponentProperties.h"
#include "dfm/FormWidgets_p.h"
#include "dfm/QtFormBuilder.h"

#include <algorithm>
#include <array>

#include <QBitmap>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

namespace dfm::detail {

namespace {

// The first of several spellings that the node writes (the editor suite keeps many under Properties.).
const Value* firstOf(const Object& node, std::initializer_list<const char16_t*> names)
{
    // Order decides precedence: the first name in the list that the node has wins. A standard
    // spelling listed before a Properties. one is therefore preferred when both appear.
    for (const char16_t* name : names)
        if (const Value* v = node.value(QStringView(name)))
            return v;
    return nullptr;
}

QString identifierOf(const Object& node, std::initializer_list<const char16_t*> names, const QString& fallback = {})
{
    const Value* v = firstOf(node, names);
    // Identifiers are lower-cased, so callers compare against lower-case spellings such as
    // "eempassword". A missing value, or one that is not an identifier, yields the fallback.
    return v && v->isIdentifier() ? v->toString().toLower() : fallback;
}

bool flagOf(const Object& node, std::initializer_list<const char16_t*> names, bool fallback)
{
    const Value* v = firstOf(node, names);
    // The fallback also goes to toBool, so it covers a present value as well as a missing one.
    return v ? v->toBool(fallback) : fallback;
}

// The editor suite names a value change in three ways.
constexpr std::array<const char16_t*, 3> kChangeEvents = {u"OnChange", u"Properties.OnChange",
                                                          u"Properties.OnEditValueChanged"};

// Check boxes and radio groups: a click of the standard classes, a change of the editor suite's.
constexpr std::array<const char16_t*, 3> kClickEvents = {u"OnClick", u"Properties.OnChange",
                                                         u"Properties.OnEditValueChanged"};

// Connects `signal` to each of the node's handlers for `events`.
template <typename Names, typename Signal, typename Sender>
void on(BuildContext& ctx, const Object& node, const Names& events, Sender* sender, Signal signal)
{
    // Each name that yields a usable handler from ctx.event gets its own connection, and names
    // that yield none are skipped. The form is the context object, so the connections go away with
    // the form.
    for (const char16_t* name : events)
        if (auto fire = ctx.event(node, QStringView(name), sender))
            QObject::connect(sender, signal, &ctx.form(), fire);
}

// A braced list of names cannot deduce a template parameter, so this overload fixes Names to
// initializer_list and forwards.
template <typename Signal, typename Sender>
void on(BuildContext& ctx, const Object& node, std::initializer_list<const char16_t*> events, Sender* sender,
        Signal signal)
{
    on<std::initializer_list<const char16_t*>>(ctx, node, events, sender, signal);
}

// ---------------------------------------------------------------------------------------------- texts

QObject* label(BuildContext&, const Object&, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Starts top-left aligned. fitToText later reads whatever alignment the label ends up with to
    // choose its anchored edge.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// The label's size is its text's, its anchored edge where its alignment holds it in the designed rectangle.
// Anchors keep the fitted label's distances, not the designed ones: they are taken once the window is built.
void fitToText(QLabel* l, const QRect& designed)
{
    // Example: designed at x 10 and 100 wide, with a 60-wide text. Right-aligned, moveRight keeps
    // the right edge at 109, so the left edge is 50. Centred, the left edge is 10 + (100 - 60) / 2
    // = 30. Left-aligned, it stays at 10. The height always becomes the size hint's height.
    QRect fitted(designed.topLeft(), l->sizeHint());
    if (l->alignment() & Qt::AlignRight)
        fitted.moveRight(designed.right());
    else if (l->alignment() & Qt::AlignHCenter)
        fitted.moveLeft(designed.left() + (designed.width() - fitted.width()) / 2);
    l->setGeometry(fitted);
}

// When the text is still wider here than where it was laid out and reaches a control beside it, the label's
// font is narrowed (down to 70 per cent) until the text fits the room it had.
void keepClearOfNeighbours(QLabel* l, const QRect& designed)
{
    QWidget* parent = l->parentWidget();
    // There is nothing to do for a label with no parent, or one no wider than its designed
    // rectangle.
    if (!parent || l->width() <= designed.width())
        return;
    int room = l->width();
    // Only direct siblings that are not labels count. They must overlap the fitted label but not
    // the designed rectangle, meaning they are controls the extra width has grown into.
    for (QWidget* other : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect o = other->geometry();
        if (other == l || qobject_cast<QLabel*>(other) || o.intersects(designed) || !o.intersects(l->geometry()))
            continue;
        // A neighbour that starts right of the designed left edge limits the room from the label's
        // left to that neighbour's left. Otherwise the label grew leftwards, and the room runs
        // from the neighbour's right edge to the label's right edge. Example: a label at x 10, now
        // 120 wide, with a neighbour at x 100, has room 90.
        if (o.left() > designed.left())
            room = std::min(room, o.left() - l->x());
        else
            room = std::min(room, l->geometry().right() + 1 - (o.right() + 1));
    }
    // No narrowing when nothing overlapped, or when the neighbour leaves no room at all.
    if (room >= l->width() || room <= 0)
        return;
    QFont font = l->font();
    // The first guess scales the stretch by room over width, floored at 70. Room 90 of width 120
    // gives 75.
    font.setStretch(std::max(70, 100 * room / l->width()));
    l->setFont(font);
    fitToText(l, designed);
    // Then it steps down one per cent at a time until the text fits, and gives up at 70 even if
    // the label still overlaps.
    while (l->width() > room && font.stretch() > 70) {  // rounding of the narrowed glyphs
        font.setStretch(font.stretch() - 1);
        l->setFont(font);
        fitToText(l, designed);
    }
}

// An auto-sized label fits its text in the font it has here, keeping the edge its alignment holds.
void fitLabel(BuildContext& ctx, const Object& node, QObject* built)
{
    auto* l = static_cast<QLabel*>(built);
    // The buddy is resolved later because the named control may be built after this label. Caption
    // is read and written back once the buddy is set, so the caption setter runs again with the
    // buddy in place.
    if (const QString buddy = node.stringValue(u"FocusControl"); !buddy.isEmpty())
        ctx.later([l, &form = ctx.form(), buddy] {
            if (auto* w = qobject_cast<QWidget*>(form.component(buddy))) {
                l->setBuddy(w);
                writeProperty(l, u"Caption", readProperty(l, u"Caption"));
            }
        });
    // AutoSize defaults to true under either spelling. Word-wrapping labels keep their designed
    // box.
    if (!flagOf(node, {u"AutoSize", u"Properties.AutoSize"}, true) || l->wordWrap())
        return;
    // The designed rectangle is captured before fitting. The neighbour check runs later so that
    // siblings built after this label are in place, and it measures against this rectangle, not
    // the fitted one.
    const QRect designed = l->geometry();
    fitToText(l, designed);
    ctx.later([l, designed] { keepClearOfNeighbours(l, designed); });
}

QObject* edit(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    // Only the suite's password echo mode is mapped. Every other or missing EchoMode leaves normal
    // echo.
    if (identifierOf(node, {u"Properties.EchoMode"}) == QLatin1String("eempassword"))
        e->setEchoMode(QLineEdit::Password);
    on(ctx, node, kChangeEvents, e,
       &QLineEdit::textChanged);
    return e;
}

QObject* memo(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* m = new QPlainTextEdit(parent);
    // ScrollBars defaults to none. A bar appears only for its own direction or ssboth, and then
    // only as needed; otherwise it is always off.
    const QString bars = identifierOf(node, {u"ScrollBars", u"Properties.ScrollBars"}, QStringLiteral("ssnone"));
    const bool vertical = bars == QLatin1String("ssvertical") || bars == QLatin1String("ssboth");
    const bool horizontal = bars == QLatin1String("sshorizontal") || bars == QLatin1String("ssboth");
    m->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    on(ctx, node, kChangeEvents, m,
       &QPlainTextEdit::textChanged);
    return m;
}

// -------------------------------------------------------------------------------------------- buttons

struct ButtonKind {
    // Lower-cased Kind identifier, matched against identifierOf's result.
    const char* kind;
    // Caption given to the button; '&' marks the mnemonic letter in Qt.
    const char* caption;
    // Stored on the button in its _dfm_modalresult property.
    int modalResult;
};

// Each Kind fixes a caption and a modal result. A Kind that is not in the table leaves both unset.
constexpr ButtonKind kButtonKinds[] = {
    {"bkok", "OK", mrOk}, {"bkcancel", "Cancel", mrCancel}, {"bkyes", "&Yes", mrYes}, {"bkno", "&No", mrNo},
    {"bkabort", "Abort", mrAbort}, {"bkretry", "&Retry", mrRetry}, {"bkignore", "&Ignore", mrIgnore},
    {"bkclose", "&Close", mrClose}, {"bkhelp", "&Help", mrNone}, {"bkall", "&All", 12},
};

// A glyph bitmap holds NumGlyphs pictures side by side; its bottom-left pixel's colour is see-through.
QIcon glyph(const Object& node)
{
    // Either spelling of the glyph data is accepted. Absent or undecodable data gives a null icon,
    // which button() skips.
    const Value* data = firstOf(node, {u"Glyph.Data", u"OptionsImage.Glyph.Data"});
    QImage image = data ? decodePicture(data->bytes()) : QImage();
    if (image.isNull())
        return {};
    const Value* glyphs = firstOf(node, {u"NumGlyphs", u"OptionsImage.NumGlyphs"});
    // NumGlyphs is clamped to 1..4, and only the leftmost picture is kept. A 64x16 strip with
    // NumGlyphs 4 is cut to its left 16x16.
    const int count = int(std::clamp<qint64>(glyphs ? glyphs->toInt(1) : 1, 1, 4));
    image = image.copy(0, 0, image.width() / count, image.height());
    QPixmap pixmap = QPixmap::fromImage(image);
    // Images with an alpha channel of their own get no mask. Others get a mask built from the
    // colour of the bottom-left pixel.
    if (!image.hasAlphaChannel())
        pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1))));
    return QIcon(pixmap);
}

QObject* button(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setAutoDefault(false);                           // Enter presses only the button marked Default
    // A matching Kind sets the caption and the modal result. bkcancel also sets the Cancel
    // property through writeProperty.
    const QString kind = identifierOf(node, {u"Kind"});
    for (const ButtonKind& k : kButtonKinds)
        if (kind == QLatin1String(k.kind)) {
            b->setText(QString::fromLatin1(k.caption));
            b->setProperty("_dfm_modalresult", k.modalResult);
            if (k.modalResult == mrCancel)
                writeProperty(b, u"Cancel", true);
        }
    // A GroupIndex above 0, or AllowAllUp, makes a toggle button. It is auto-exclusive among its
    // siblings unless AllowAllUp lets all of them be up.
    if (node.intValue(u"GroupIndex") > 0 || node.boolValue(u"AllowAllUp")) {
        b->setCheckable(true);
        b->setAutoExclusive(!node.boolValue(u"AllowAllUp"));
        b->setChecked(node.boolValue(u"Down"));
    }
    b->setFlat(node.boolValue(u"Flat") || node.boolValue(u"SpeedButtonOptions.Flat"));
    if (const QIcon icon = glyph(node); !icon.isNull())
        b->setIcon(icon);
    // Click handling comes from ctx.buttonClick for this node rather than the generic event
    // lookup.
    QObject::connect(b, &QPushButton::clicked, &ctx.form(), ctx.buttonClick(node, b));
    return b;
}

QObject* checkBox(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* c = new QCheckBox(parent);
    c->setTristate(flagOf(node, {u"AllowGrayed", u"Properties.AllowGrayed"}, false));
    // Only taLeftJustify is mapped. Any other or missing Alignment keeps the box on the left.
    if (identifierOf(node, {u"Alignment"}) == QLatin1String("taleftjustify"))
        c->setLayoutDirection(Qt::RightToLeft);         // the text stands left of the box
    // toggled is emitted on each change of checked state, including changes made from code.
    on(ctx, node, kClickEvents, c, &QCheckBox::toggled);
    return c;
}

QObject* radioButton(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* r = new QRadioButton(parent);
    // Handlers run only when this button becomes checked, not when another button in the group
    // unchecks it.
    for (const char16_t* name : {u"OnClick", u"Properties.OnChange"})
        if (auto fire = ctx.event(node, QStringView(name), r))
            QObject::connect(r, &QRadioButton::toggled, &ctx.form(), [fire](bool on) {
                if (on)
                    fire();
            });
    return r;
}

QObject* radioGroup(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* g = new RadioGroupWidget(parent);
    // The editor suite lists its items as a collection of captions.
    if (const Value* items = node.value(u"Properties.Items"); items && items->type() == ValueType::Collection) {
        QStringList captions;
        for (const CollectionItem& item : items->collectionItems())
            captions << (item.value(u"Caption") ? item.value(u"Caption")->toString() : QString());
        g->setItems(captions);
    }
    // itemIndexChanged stands for both the standard click and the suite's change events.
    on(ctx, node, kClickEvents, g,
       &RadioGroupWidget::itemIndexChanged);
    return g;
}

// ---------------------------------------------------------------------------------------------- lists

QObject* comboBox(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    const QString style = identifierOf(node, {u"Style"}, QStringLiteral("csdropdown"));
    const QString listStyle = identifierOf(node, {u"Properties.DropDownListStyle"}, QStringLiteral("lseditlist"));
    // The box is editable unless the standard Style is a drop-down list or owner-drawn fixed, or
    // the suite's DropDownListStyle is something other than lseditlist. Example: csDropDown with
    // lsFixedList is not editable.
    c->setEditable(style != QLatin1String("csdropdownlist") && style != QLatin1String("csownerdrawfixed")
                   && listStyle == QLatin1String("lseditlist"));
    // NoInsert keeps text typed by the user from being added to the item list.
    c->setInsertPolicy(QComboBox::NoInsert);
    if (const Value* count = firstOf(node, {u"DropDownCount", u"Properties.DropDownRows"}))
        c->setMaxVisibleItems(int(std::clamp<qint64>(count->toInt(8), 1, 100)));
    // Every handler fires on activated, a user choice from the list. The change-style handlers
    // also fire on each user edit of the text when the box is editable. OnSelect and OnClick stay
    // list-only.
    for (const char16_t* name : {u"OnChange", u"Properties.OnChange", u"Properties.OnEditValueChanged", u"OnSelect",
                                 u"OnClick"})
        if (auto fire = ctx.event(node, QStringView(name), c)) {
            QObject::connect(c, &QComboBox::activated, &ctx.form(), fire);
            if (c->lineEdit() && QStringView(name) != u"OnSelect" && QStringView(name) != u"OnClick")
                QObject::connect(c->lineEdit(), &QLineEdit::textEdited, &ctx.form(), fire);
        }
    return c;
}

void sortCombo(BuildContext&, const Object& node, QObject* built)
{
    // Sorting waits for finish, so the items set from properties are already in the model.
    if (flagOf(node, {u"Sorted", u"Properties.Sorted"}, false))
        static_cast<QComboBox*>(built)->model()->sort(0);
}

QObject* listBox(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setSortingEnabled(node.boolValue(u"Sorted"));
    if (node.boolValue(u"MultiSelect"))
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // OnClick follows currentRowChanged. It therefore fires on keyboard moves too, and not when
    // the current row is clicked again.
    on(ctx, node, {u"OnClick"}, l, &QListWidget::currentRowChanged);
    return l;
}

// ------------------------------------------------------------------------------------------ containers

QObject* panel(BuildContext&, const Object& node, QWidget* parent)
{
    auto* p = new PanelWidget(parent);
    const QString outer = identifierOf(node, {u"BevelOuter"}, QStringLiteral("bvraised"));
    const QString inner = identifierOf(node, {u"BevelInner"}, QStringLiteral("bvnone"));
    // Counts the bevels that are not bvnone. BevelOuter defaults to raised and BevelInner to none,
    // so a panel with neither set has one bevel.
    const int bevels = (outer != QLatin1String("bvnone")) + (inner != QLatin1String("bvnone"));
    // A bsSingle border wins over bevels. Otherwise any bevel gives a Panel frame, which is sunken
    // only when the outer bevel is lowered.
    if (identifierOf(node, {u"BorderStyle"}) == QLatin1String("bssingle"))
        p->setFrameStyle(QFrame::Box | QFrame::Plain);
    else if (bevels > 0)
        p->setFrameStyle(QFrame::Panel | (outer == QLatin1String("bvlowered") ? QFrame::Sunken : QFrame::Raised));
    // Example: both bevels with BevelWidth 2 give line width 4. With no bevels, qMax still gives
    // 1.
    p->setLineWidth(int(qMax<qint64>(1, bevels * std::clamp<qint64>(node.intValue(u"BevelWidth", 1), 0, 100))));
    // BorderWidth becomes an equal inner margin on all four sides, clamped to 0..100.
    const int border = int(std::clamp<qint64>(node.intValue(u"BorderWidth"), 0, 100));
    p->setContentsMargins(border, border, border, border);
    return p;
}

void panelCaption(BuildContext&, const Object& node, QObject* built)
{
    // ShowCaption defaults to true, so only an explicit false clears the caption. This is done in
    // finish, after the Caption property has been applied.
    if (!node.boolValue(u"ShowCaption", true))
        static_cast<PanelWidget*>(built)->setCaption({});
}

QObject* groupBox(BuildContext& ctx, const Object& node, QWidget* parent)
{
    // The editor suite's group box may be drawn as a plain panel.
    if (node.boolValue(u"PanelStyle.Active"))
        return panel(ctx, node, parent);
    return new QGroupBox(parent);
}

QObject* pageControl(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* t = new PageControl(parent);
    const QString position = identifierOf(node, {u"TabPosition", u"Properties.TabPosition"}, QStringLiteral("tptop"));
    t->setTabPosition(position == QLatin1String("tpbottom") ? QTabWidget::South
                      : position == QLatin1String("tpleft")  ? QTabWidget::West
                      : position == QLatin1String("tpright") ? QTabWidget::East
                                                             : QTabWidget::North);
    on(ctx, node, {u"OnChange", u"Properties.OnChange"}, t, &QTabWidget::currentChanged);
    return t;
}

QObject* tabSheet(BuildContext& ctx, const Object& node, QWidget* parent)
{
    // The page is created without a parent; addTab reparents it into the tab widget. Its tab text
    // starts empty.
    auto* page = new QWidget;
    auto* tabs = qobject_cast<QTabWidget*>(parent);
    if (!tabs) {
        page->setParent(parent);                        // a sheet outside a page control is a plain area
        return page;
    }
    tabs->addTab(page, QString());
    // OnShow fires each time the tab widget's current page changes to this page.
    if (auto fire = ctx.event(node, u"OnShow", page))
        QObject::connect(tabs, &QTabWidget::currentChanged, &ctx.form(), [tabs, page, fire] {
            if (tabs->currentWidget() == page)
                fire();
        });
    return page;
}

QObject* scrollBox(BuildContext&, const Object&, QWidget* parent)
{
    // Children go into the inner widget, as childParent in the registration shows. The area itself
    // takes no focus.
    auto* area = new QScrollArea(parent);
    area->setWidget(new QWidget);
    area->setFocusPolicy(Qt::NoFocus);
    return area;
}

// The scrolled area reaches as far as its farthest child.
void sizeScrollBox(BuildContext&, const Object&, QObject* built)
{
    auto* area = static_cast<QScrollArea*>(built);
    QWidget* inner = area->widget();
    // The inner widget grows to cover every child and at least the viewport. Children ending at x
    // 400 and y 300 in a 185x41 viewport give an inner widget of about 400x300.
    inner->resize(inner->childrenRect().united(QRect(QPoint(0, 0), area->viewport()->size())).size());
}

QObject* bevel(BuildContext&, const Object& node, QWidget* parent)
{
    auto* f = new QFrame(parent);
    const QString shape = identifierOf(node, {u"Shape"}, QStringLiteral("bsbox"));
    // Only bsRaised is raised; any other Style is sunken.
    const QFrame::Shadow shadow = identifierOf(node, {u"Style"}) == QLatin1String("bsraised") ? QFrame::Raised
                                                                                             : QFrame::Sunken;
    // Top and bottom lines become one horizontal line, and left and right lines one vertical line.
    // bsSpacer draws nothing, and any other shape draws a box.
    if (shape == QLatin1String("bstopline") || shape == QLatin1String("bsbottomline"))
        f->setFrameStyle(QFrame::HLine | shadow);
    else if (shape == QLatin1String("bsleftline") || shape == QLatin1String("bsrightline"))
        f->setFrameStyle(QFrame::VLine | shadow);
    else if (shape != QLatin1String("bsspacer"))
        f->setFrameStyle(QFrame::Box | shadow);
    // Mouse events pass through the bevel to the widget beneath it.
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    return f;
}

// --------------------------------------------------------------------------------------- dates, images

QObject* dateEdit(BuildContext& ctx, const Object& node, QWidget* parent)
{
    QDateTimeEdit* e = nullptr;
    // A dtkTime Kind gives a time editor with seconds. Otherwise it is a date editor with a
    // calendar popup. Both display formats are fixed.
    if (identifierOf(node, {u"Kind"}) == QLatin1String("dtktime")) {
        e = new QTimeEdit(parent);
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    } else {
        e = new QDateEdit(parent);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
    }
    on(ctx, node, kChangeEvents, e,
       &QDateTimeEdit::dateTimeChanged);
    return e;
}

QObject* timeEdit(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* e = new QTimeEdit(parent);
    const QString format = identifierOf(node, {u"Properties.TimeFormat"}, QStringLiteral("tfhourminsec"));
    // TimeFormat defaults to hours, minutes and seconds. tfhourmin drops the seconds, and tfhour
    // keeps only hours.
    e->setDisplayFormat(format == QLatin1String("tfhourmin") ? QStringLiteral("HH:mm")
                        : format == QLatin1String("tfhour")  ? QStringLiteral("HH")
                                                             : QStringLiteral("HH:mm:ss"));
    on(ctx, node, kChangeEvents, e,
       &QTimeEdit::timeChanged);
    return e;
}

QObject* image(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* i = new ImageWidget(parent);
    // Without Picture.Data the widget stays empty. A picture that fails to decode is reported
    // through ctx.warn, and the null image is still set.
    if (const Value* data = node.value(u"Picture.Data")) {
        const QImage picture = decodePicture(data->bytes());
        if (picture.isNull())
            ctx.warn(BuildContext::describe(node, node.line) + QStringLiteral(": its picture could not be read"));
        i->setImage(picture);
    }
    i->setStretch(flagOf(node, {u"Stretch", u"Properties.Stretch"}, false));
    i->setProportional(flagOf(node, {u"Proportional", u"Properties.Proportional"}, false));
    i->setCenter(flagOf(node, {u"Center", u"Properties.Center"}, false));
    return i;
}

// ----------------------------------------------------------------------------------------- non-visual

QObject* timer(BuildContext& ctx, const Object& node, QWidget*)
{
    // The timer is parented to the form rather than to the visual parent, which it ignores. It
    // defaults to 1000 ms and enabled, and startTimer reads both at finish.
    auto* t = new QTimer(&ctx.form());
    t->setInterval(1000);
    t->setProperty("_dfm_enabled", true);
    on(ctx, node, {u"OnTimer"}, t, &QTimer::timeout);
    return t;
}

// A timer runs from the moment its window exists, as long as it is enabled and has an interval.
void startTimer(BuildContext&, const Object&, QObject* built)
{
    auto* t = static_cast<QTimer*>(built);
    // A disabled timer, or one with a zero interval, stays stopped.
    if (t->property("_dfm_enabled").toBool() && t->interval() > 0)
        t->start();
}

template <auto Create>
ClassBuilder widget(QSize size, void (*finish)(BuildContext&, const Object&, QObject*) = nullptr)
{
    // Local shorthand for widgetClass.
    return widgetClass<Create>(size, finish);
}

} // namespace

void fitCheckBox(BuildContext&, const Object& node, QObject* built)
{
    // Class names starting with Tcx, in any case, are treated as the editor suite's.
    const bool suite = node.className.startsWith(QLatin1String("Tcx"), Qt::CaseInsensitive);
    // Example: a TCheckBox with a Width keeps that width. A TcxCheckBox is fitted even with a
    // Width unless its AutoSize is false.
    if (!flagOf(node, {u"AutoSize", u"Properties.AutoSize"}, true) || (!suite && node.has(u"Width")))
        return;
    auto* c = static_cast<QCheckBox*>(built);
    // Only the width changes; the designed height stays.
    c->resize(c->sizeHint().width(), c->height());
}

void frameThroughCaption(BuildContext&, const Object&, QObject* built)
{
    auto* box = qobject_cast<QGroupBox*>(built);
    // Widgets that are not a QGroupBox are left as they are.
    if (!box)
        return;
    // A top margin of half the font height puts the frame line through the middle of the caption.
    // A 16-pixel font gives an 8-pixel margin.
    box->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: %1px; }"
                                      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                      " left: 7px; padding: 0 2px; }")
                           .arg(box->fontMetrics().height() / 2));
}

void registerStandardClasses(ClassRegistry& r)
{
    // Each add maps class names to one builder, whose size is used when the definition gives none.
    r.add({"TLabel", "TcxLabel", "TStaticText"}, widget<label>({65, 13}, fitLabel));
    r.add({"TEdit", "TMaskEdit", "TcxTextEdit", "TcxMaskEdit", "TcxButtonEdit", "TcxCurrencyEdit", "TcxSpinEdit",
           "TcxCalcEdit", "TSpinEdit"},
          widget<edit>({121, 21}));
    r.add({"TMemo", "TRichEdit", "TcxMemo", "TcxRichEdit"}, widget<memo>({185, 89}));
    r.add({"TButton", "TBitBtn", "TSpeedButton", "TcxButton"}, widget<button>({75, 25}));
    r.add({"TCheckBox", "TcxCheckBox"}, widget<checkBox>({97, 17}, fitCheckBox));
    r.add({"TRadioButton", "TcxRadioButton"}, widget<radioButton>({113, 17}));
    r.add({"TRadioGroup", "TcxRadioGroup"}, widget<radioGroup>({185, 105}, frameThroughCaption));
    r.add({"TComboBox", "TcxComboBox"}, widget<comboBox>({145, 21}, sortCombo));
    r.add({"TListBox", "TcxListBox"}, widget<listBox>({121, 97}));
    r.add({"TPanel"}, widget<panel>({185, 41}, panelCaption));
    // The finish chooses by what create returned. A real QGroupBox gets the frame style, and a
    // panel-style one gets the ShowCaption handling.
    r.add({"TGroupBox", "TcxGroupBox"}, widget<groupBox>({185, 105}, [](BuildContext& ctx, const Object& node, QObject* built) {
              qobject_cast<QGroupBox*>(built) ? frameThroughCaption(ctx, node, built) : panelCaption(ctx, node, built);
          }));
    r.add({"TPageControl", "TcxPageControl"}, widget<pageControl>({289, 193}));
    r.add({"TTabSheet", "TcxTabSheet"}, widget<tabSheet>({281, 165}));
    r.add({"TScrollBox", "TcxScrollBox"}, [] {
        ClassBuilder b = widget<scrollBox>({185, 41}, sizeScrollBox);
        // Children of a scroll box are parented to the scrolled inner widget, not to the
        // QScrollArea.
        b.childParent = [](QObject* built) { return static_cast<QScrollArea*>(built)->widget(); };
        return b;
    }());
    r.add({"TBevel"}, widget<bevel>({50, 50}));
    r.add({"TDateTimePicker", "TcxDateEdit"}, widget<dateEdit>({186, 21}));
    r.add({"TcxTimeEdit"}, widget<timeEdit>({121, 21}));
    r.add({"TImage", "TcxImage"}, widget<image>({105, 105}));
    // A timer is not visual, so its default size is empty.
    r.add({"TTimer"}, widget<timer>({}, startTimer));
    registerCommandClasses(r);
    registerBarClasses(r);

    // Tree lists are not built: the window keeps their room as an empty frame and says so.
    ClassBuilder tree;
    tree.buildChildren = false;                         // its children are the list's own columns
    tree.placeholderReason = QStringLiteral("tree lists are not built by this program; its room is left as an empty frame");
    r.add({"TcxDBTreeList", "TcxTreeList"}, tree);
}

} // namespace dfm::detail
