/*
 * Reads and writes the script-visible properties of form components by name. A name is lower-cased
 * and mapped through aliases to a canonical name. readProperty and writeProperty then ask, in
 * order, the component's own ComponentProperties override, a fixed table of accessors keyed by
 * canonical name, and existing dynamic Qt properties whose names do not start with '_'. Each
 * getter returns an invalid QVariant, and each setter returns false, when the property does not
 * apply to that kind of component, so the lookup moves on to the next stage. The helpers convert
 * between script values (line text, date numbers, alignment names, colour integers) and widget
 * state. Several helpers keep extra state in underscore-prefixed dynamic properties, which the
 * final stage never exposes.
 */
#include "dfm/ComponentProperties.h"

#include "dfm/Appearance.h"
#include "dfm/FormWidgets_p.h"
#include "dfm/FormWindow.h"
#include "dfm/Placement_p.h"
#include "dfm/PropertyValues_p.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace dfm {

using detail::ImageWidget;
using detail::isNumber;
using detail::isTrue;
using detail::PanelWidget;
using detail::Placement;
using detail::RadioGroupWidget;

namespace {

// ------------------------------------------------------------------------------------------ names and values

struct Alias {
    // Spelling as a form file or script writes it, already lower case, because canonical()
    // compares it with the lower-cased input.
    const char* written;
    // Name the accessor table and ComponentProperties overrides are looked up by.
    const char* canonical;
};

// Matched whole and exactly after lower-casing, so "Items.Strings" and "Properties.Items" both
// become "items"; a name absent here passes through lower-cased and unchanged.
constexpr Alias kAliases[] = {
    {"items.strings", "items"}, {"properties.items.strings", "items"}, {"properties.items", "items"},
    {"lines.strings", "lines"}, {"lines.text", "text"}, {"style.color", "color"}, {"style.textcolor", "font.color"},
    {"properties.readonly", "readonly"}, {"properties.maxlength", "maxlength"},
    {"properties.activepage", "activepage"}, {"properties.tabindex", "tabindex"},
    {"properties.wordwrap", "wordwrap"}, {"properties.alignment.horz", "alignment"},
    {"properties.alignment.vert", "layout"}, {"properties.columns", "columns"},
    {"properties.passwordchar", "passwordchar"}, {"activepageindex", "tabindex"},
};

// Names under "style.font." lose only the "style." prefix before the alias table is consulted:
// "Style.Font.Size" becomes "style.font.size", then "font.size".
QString canonical(QStringView name)
{
    QString n = name.toString().toLower();
    if (n.startsWith(QLatin1String("style.font.")))
        return n.mid(6);
    for (const Alias& a : kAliases)
        if (n == QLatin1String(a.written))
            return QLatin1String(a.canonical);
    return n;
}

// A string list passes through unchanged. Text has CRLF turned into LF and loses one trailing
// newline, so "a\r\nb\r\n" gives ["a","b"]. Empty text gives an empty list rather than [""]. Only
// one newline is dropped, so "a\n\n" gives ["a",""].
QStringList toLines(const QVariant& v)
{
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    QString text = v.toString();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList{} : text.split(u'\n');
}

// Day 0 of the window system's date-time numbers: 30 December 1899; the fraction is the time of day, also for
// days before it (where the whole part is negative).
const QDate kEpoch(1899, 12, 30);

// The whole part counts days from kEpoch and the absolute fraction is the time: 2.5 gives 1 Jan
// 1900 12:00, and -1.25 gives 29 Dec 1899 06:00. The milliseconds are capped at 86399999 so that
// rounding a fraction just under 1 cannot wrap to midnight of the same day.
QDateTime fromDateNumber(double v)
{
    const double days = std::trunc(v);
    const qint64 ms = std::llround(std::fabs(v - days) * 86400000.0);
    return QDateTime(kEpoch.addDays(qint64(days)), QTime(0, 0).addMSecs(int(qMin<qint64>(ms, 86399999))));
}

// A bare time is placed on the epoch day. A string is tried first as an ISO date-time and then as
// an ISO date. Any other type is read as a date number. Returns nullopt when nothing parses.
std::optional<QDateTime> toDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(kEpoch, v.toTime());
    case QMetaType::QString: {
        const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODate);
        if (dt.isValid())
            return dt;
        const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
        return d.isValid() ? std::optional(QDateTime(d, QTime(0, 0))) : std::nullopt;
    }
    default: break;
    }
    bool ok = false;
    const double number = v.toDouble(&ok);
    return ok ? std::optional(fromDateNumber(number)) : std::nullopt;
}

// Centre is tested before right, and any other alignment reports left.
QString alignmentName(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return QStringLiteral("taCenter");
    if (a & Qt::AlignRight)
        return QStringLiteral("taRightJustify");
    return QStringLiteral("taLeftJustify");
}

// Compares case-insensitively; an unknown name gives left alignment.
Qt::Alignment alignmentFromName(const QString& name)
{
    if (name.compare(QLatin1String("taCenter"), Qt::CaseInsensitive) == 0)
        return Qt::AlignHCenter;
    if (name.compare(QLatin1String("taRightJustify"), Qt::CaseInsensitive) == 0)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Accepts both the "tl…" layout names and the "ta…" vertical names; an unknown name gives top.
Qt::Alignment layoutFromName(const QString& name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("tlcenter") || n == QLatin1String("tavcenter"))
        return Qt::AlignVCenter;
    if (n == QLatin1String("tlbottom") || n == QLatin1String("tabottomjustify"))
        return Qt::AlignBottom;
    return Qt::AlignTop;
}

// A label shows one '&' as the underline of the next letter; '&&' is a plain ampersand.
QString withoutAccelerator(const QString& caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&File" gives "File": the '&' is skipped and 'F' is kept. "&&Save" gives "&Save": the
        // pair adds one '&', the second '&' is consumed by ++i, and the loop carries on at 'S'. A
        // lone '&' at the end adds nothing.
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                out += u'&';
            ++i;
            if (i < caption.size() && caption[i] != u'&')
                out += caption[i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

// --------------------------------------------------------------------------------------- widget helpers

QTabWidget* tabWidgetOfPage(const QWidget* w)
{
    // A QTabWidget keeps its pages inside an internal QStackedWidget, so a page's grandparent is
    // the tab widget. The indexOf test confirms that w really is one of its pages. A null w gives
    // null.
    auto* stack = w ? qobject_cast<QStackedWidget*>(w->parentWidget()) : nullptr;
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(const_cast<QWidget*>(w)) >= 0 ? tabs : nullptr;
}

// Chooses the palette role a widget paints its face with: text entries, scroll areas, combo boxes
// and spin boxes use Base, push buttons use Button, and everything else uses Window.
QPalette::ColorRole backgroundRole(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return QPalette::Base;
    if (qobject_cast<const QPushButton*>(w))
        return QPalette::Button;
    return QPalette::Window;
}

// Base-role widgets also get Window set to the same colour. Automatic background fill is switched
// only for Window-role widgets: on for any non-zero alpha, off for a fully transparent colour. A
// label marked Transparent keeps its fill setting.
void setBackground(QWidget* w, const QColor& color)
{
    QPalette palette = w->palette();
    const QPalette::ColorRole role = backgroundRole(w);
    palette.setColor(role, color);
    if (role == QPalette::Base)
        palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
    const bool transparentLabel = qobject_cast<QLabel*>(w) && w->property("Transparent").toBool();
    if (role == QPalette::Window && !transparentLabel)
        w->setAutoFillBackground(color.alpha() != 0);
}

// Sets all three text roles, so labels, edit fields and buttons follow the same colour.
void setForeground(QWidget* w, const QColor& color)
{
    QPalette palette = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    w->setPalette(palette);
}

// The window title comes first. A tab page is checked next, so it reports its tab text whatever
// its own class. A label reports the raw caption stored by setCaption (with '&' markers) when one
// exists, otherwise its shown text. Other objects give an empty string.
QString caption(const QObject* o)
{
    const auto* w = qobject_cast<const QWidget*>(o);
    if (qobject_cast<const FormWindow*>(o))
        return w->windowTitle();
    if (QTabWidget* tabs = tabWidgetOfPage(w))
        return tabs->tabText(tabs->indexOf(const_cast<QWidget*>(w)));
    if (auto* label = qobject_cast<const QLabel*>(o))
        return label->property("_dfm_caption").isValid() ? label->property("_dfm_caption").toString() : label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(o))
        return group->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(o))
        return button->text();
    if (auto* panel = qobject_cast<const PanelWidget*>(o))
        return panel->caption();
    return {};
}

// Returns false for objects without a caption so that writeProperty can fall through. A label
// stores the raw text in _dfm_caption so that reading it back returns exactly what was written.
// With a buddy, QLabel itself turns '&' into a mnemonic, so the text is passed on unchanged;
// without one, the markers are removed.
bool setCaption(QObject* o, const QString& text)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (qobject_cast<FormWindow*>(o)) {
        w->setWindowTitle(text);
    } else if (QTabWidget* tabs = tabWidgetOfPage(w)) {
        tabs->setTabText(tabs->indexOf(w), text);
    } else if (auto* label = qobject_cast<QLabel*>(o)) {
        label->setProperty("_dfm_caption", text);
        label->setText(label->buddy() ? text : withoutAccelerator(text));
    } else if (auto* group = qobject_cast<QGroupBox*>(o)) {
        group->setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
        button->setText(text);
    } else if (auto* panel = qobject_cast<PanelWidget*>(o)) {
        panel->setCaption(text);
    } else {
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------ the table

using Getter = QVariant (*)(const QObject*);
using Setter = bool (*)(QObject*, const QVariant&);

// get or set may be null: name and classname are read-only and layout is write-only.
struct Accessor {
    const char* name;                                   // canonical: lower case
    Getter get;
    Setter set;
};

// Shorthand for qobject_cast; gives null when o is not a T.
template <typename T>
const T* as(const QObject* o)
{
    return qobject_cast<const T*>(o);
}

template <typename T>
T* as(QObject* o)
{
    return qobject_cast<T*>(o);
}

// Null for non-widget components such as timers, which makes the widget-only getters return an
// invalid value.
const QWidget* widget(const QObject* o)
{
    return qobject_cast<const QWidget*>(o);
}

QWidget* widget(QObject* o)
{
    return qobject_cast<QWidget*>(o);
}

// Positions are taken from the parent's client area, which a window's menu bar pushes down.
QPoint clientOrigin(const QWidget* w)
{
    // Only a non-window widget whose direct parent is a FormWindow is offset; every other widget
    // has origin (0,0).
    const auto* form = w && !w->isWindow() ? qobject_cast<const FormWindow*>(w->parentWidget()) : nullptr;
    return form ? form->contentsRect().topLeft() : QPoint();
}

// Applies change to the geometry in client coordinates. With a menu bar 20 px high, a widget at
// y=60 reads as top 40, and writing top 50 moves it to y=70. A double is bounded to ±1e9 before
// conversion so that it fits in qint64. Non-widgets and non-numeric values give false.
bool moveTo(QObject* o, const QVariant& v, const std::function<QRect(QRect, qint64)>& change)
{
    QWidget* w = widget(o);
    if (!w || !isNumber(v))
        return false;
    const QPoint origin = clientOrigin(w);
    const qint64 n = v.typeId() == QMetaType::Double ? qint64(qBound(-1e9, v.toDouble(), 1e9)) : v.toLongLong();
    const QRect g = change(w->geometry().translated(-origin), n).translated(origin);
    if (w->isWindow() && w->minimumSize() == w->maximumSize())
        w->setFixedSize(g.size());                      // a fixed frame stops the user, not the program
    Placement::place(w, g);
    Placement::childMoved(w);
    return true;
}

// part is a QRect member such as &QRect::x, called on the geometry after translation into client
// coordinates.
QVariant geometryValue(const QObject* o, int (QRect::*part)() const)
{
    const QWidget* w = widget(o);
    return w ? QVariant((w->geometry().translated(-clientOrigin(w)).*part)()) : QVariant();
}

// Memo text comes back with CRLF line breaks. Other widgets fall back to their caption, and
// non-widgets give an invalid value.
QVariant textOf(const QObject* o)
{
    if (auto* e = as<QLineEdit>(o))
        return e->text();
    if (auto* m = as<QPlainTextEdit>(o))
        return m->toPlainText().replace(u'\n', QLatin1String("\r\n"));
    if (auto* c = as<QComboBox>(o))
        return c->currentText();
    if (auto* s = as<QAbstractSpinBox>(o))
        return s->text();
    return widget(o) ? QVariant(caption(o)) : QVariant();
}

// Memo text goes through toLines, so CRLF and one trailing newline are removed. Combo signals are
// blocked so that a script write fires no change event. A non-editable combo selects the first
// item with that text, or none (-1) when there is no match. Any other object is treated as a
// caption.
bool setText(QObject* o, const QVariant& v)
{
    const QString text = v.toString();
    if (auto* e = as<QLineEdit>(o)) {
        e->setText(text);
    } else if (auto* m = as<QPlainTextEdit>(o)) {
        m->setPlainText(toLines(v).join(u'\n'));
    } else if (auto* c = as<QComboBox>(o)) {
        const QSignalBlocker quiet(c);
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    } else {
        return setCaption(o, text);
    }
    return true;
}

// Combo boxes, list widgets and radio groups report their items as a string list; anything else
// gives an invalid value so the lookup moves on.
QVariant itemsOf(const QObject* o)
{
    if (auto* c = as<QComboBox>(o)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items;
    }
    if (auto* l = as<QListWidget>(o)) {
        QStringList items;
        for (int i = 0; i < l->count(); ++i)
            items << l->item(i)->text();
        return items;
    }
    if (auto* r = as<RadioGroupWidget>(o))
        return r->items();
    return {};
}

// A combo box loses its selection but keeps its current text when editable: the text is saved, the
// items are replaced, the index is cleared, and the saved text is restored. Signals are blocked
// for combo and list widgets during the rebuild.
bool setItems(QObject* o, const QVariant& v)
{
    const QStringList items = toLines(v);
    if (auto* c = as<QComboBox>(o)) {
        const QSignalBlocker quiet(c);
        const QString text = c->currentText();
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(text);
    } else if (auto* l = as<QListWidget>(o)) {
        const QSignalBlocker quiet(l);
        l->clear();
        l->addItems(items);
    } else if (auto* r = as<RadioGroupWidget>(o)) {
        r->setItems(items);
    } else {
        return false;
    }
    return true;
}

// Shared by itemindex and tabindex. Qt reports -1 when nothing is selected.
QVariant itemIndexOf(const QObject* o)
{
    if (auto* c = as<QComboBox>(o))
        return c->currentIndex();
    if (auto* l = as<QListWidget>(o))
        return l->currentRow();
    if (auto* r = as<RadioGroupWidget>(o))
        return r->itemIndex();
    if (auto* t = as<QTabWidget>(o))
        return t->currentIndex();
    return {};
}

// An index at or beyond the item count clears the selection: 5 on a three-item combo gives -1. A
// tab widget receives the index as it is. Non-numbers are rejected before any widget is touched.
bool setItemIndex(QObject* o, const QVariant& v)
{
    if (!isNumber(v))
        return false;
    const int i = v.toInt();
    if (auto* c = as<QComboBox>(o)) {
        const QSignalBlocker quiet(c);
        c->setCurrentIndex(i < c->count() ? i : -1);
    } else if (auto* l = as<QListWidget>(o)) {
        const QSignalBlocker quiet(l);
        l->setCurrentRow(i < l->count() ? i : -1);
    } else if (auto* r = as<RadioGroupWidget>(o)) {
        r->setItemIndex(i);
    } else if (auto* t = as<QTabWidget>(o)) {
        t->setCurrentIndex(i);
    } else {
        return false;
    }
    return true;
}

// Size is in points; a pixel-sized font is converted at 96 dpi, so 16 px reads as 12. Height is
// minus the pixel size, so 12 pt reads as -16. Any part other than name, size, height and style
// returns the text colour, which serves font.color.
QVariant fontPart(const QObject* o, const char* part)
{
    const QWidget* w = widget(o);
    if (!w)
        return {};
    const QFont f = w->font();
    const QByteArray p(part);
    if (p == "name")
        return f.family();
    if (p == "size")
        return f.pointSizeF() > 0 ? qRound(f.pointSizeF()) : qRound(f.pixelSize() * 72.0 / 96.0);
    if (p == "height")
        return f.pixelSize() > 0 ? -f.pixelSize() : -qRound(f.pointSizeF() * 96.0 / 72.0);
    if (p == "style")
        return fontStyleNames(f);
    return colorToInt(w->palette().color(QPalette::WindowText));
}

// Size must be positive and is capped at kMaxFontPixels converted to points. Height ignores its
// sign, so -16 and 16 both give 16 px, and zero is rejected. A colour is taken as a number or a
// name and sets the foreground palette, returning before setFont. Unknown parts or invalid values
// change nothing.
bool setFontPart(QObject* o, const QVariant& v, const char* part)
{
    QWidget* w = widget(o);
    if (!w)
        return false;
    QFont f = w->font();
    const QByteArray p(part);
    if (p == "name") {
        f.setFamily(v.toString());
    } else if (p == "size" && isNumber(v) && v.toDouble() > 0) {
        f.setPointSizeF(qMin(v.toDouble(), kMaxFontPixels * 72.0 / 96.0));
    } else if (p == "height" && isNumber(v) && v.toLongLong() != 0) {
        const qint64 h = std::clamp<qint64>(v.toLongLong(), -kMaxFontPixels, kMaxFontPixels);
        f.setPixelSize(int(h < 0 ? -h : h));
    } else if (p == "style") {
        applyFontStyle(f, v.toStringList());
    } else if (p == "color") {
        const std::optional<QColor> c = isNumber(v) ? toColor(Value::integer(v.toLongLong()))
                                                    : colorByName(v.toString());
        if (!c)
            return false;
        setForeground(w, *c);
        return true;
    } else {
        return false;
    }
    w->setFont(f);
    return true;
}

// date and time select which halves of the parsed value are applied. A component that is not a
// date-time edit, or a value that toDateTime cannot parse, gives false with nothing changed.
bool setDateTimePart(QObject* o, const QVariant& v, bool date, bool time)
{
    auto* e = as<QDateTimeEdit>(o);
    const std::optional<QDateTime> dt = toDateTime(v);
    if (!e || !dt)
        return false;
    if (date)
        e->setDate(dt->date());
    if (time)
        e->setTime(dt->time());
    return true;
}

// Capture-less lambdas, so they convert to the Getter and Setter function pointers.
#define GET [](const QObject* o) -> QVariant
#define SET [](QObject* o, const QVariant& v) -> bool

// Searched by accessor() with its canonical name. A getter's invalid result, or a setter's false,
// means "not this component". Notes on entries without a line of their own: maxlength maps
// QLineEdit's default 32767 to and from 0 (no limit). Any non-empty passwordchar turns on password
// echo, and the getter reports "*". interval clamps negatives to 0 and stops at 0. align and
// anchors accept but ignore a window or a parentless widget. Default anchors are applied only to a
// widget whose _dfm_anchors property is already set.
const Accessor kAccessors[] = {
    {"name", GET { return o->objectName(); }, nullptr},
    {"classname", GET { return o->property("dfmClass"); }, nullptr},
    {"caption", GET { return widget(o) ? QVariant(caption(o)) : QVariant(); },
     SET { return setCaption(o, v.toString()); }},
    {"text", textOf, setText},
    {"hint", GET { return widget(o) ? QVariant(widget(o)->toolTip()) : QVariant(); },
     SET { return widget(o) && (widget(o)->setToolTip(v.toString()), true); }},
    {"tag", GET { return o->property("Tag").toInt(); }, SET { return o->setProperty("Tag", v.toInt()), true; }},
    {"visible", GET { return widget(o) ? QVariant(!widget(o)->isHidden()) : QVariant(); },
     SET {
         QWidget* w = widget(o);
         if (!w || as<FormWindow>(o))
             return w != nullptr;                   // a window is shown by whoever built it
         if (tabWidgetOfPage(w))
             return true;                           // a page is shown by its tab
         w->setVisible(isTrue(v));
         return true;
     }},
    {"enabled",
     GET {
         if (auto* t = as<QTimer>(o))
             return t->property("_dfm_enabled").toBool();
         const QWidget* w = widget(o);
         return w ? QVariant(!w->testAttribute(Qt::WA_ForceDisabled)) : QVariant();
     },
     SET {
         if (auto* t = as<QTimer>(o)) {
             // The enabled flag is kept apart from whether the timer is running, so that a later
             // interval write knows whether to restart it.
             t->setProperty("_dfm_enabled", isTrue(v));
             // A timer runs only when it is enabled and its interval is positive.
             isTrue(v) && t->interval() > 0 ? t->start() : t->stop();
             return true;
         }
         return widget(o) && (widget(o)->setEnabled(isTrue(v)), true);
     }},
    {"left", [](const QObject* o) { return geometryValue(o, &QRect::x); },
     SET { return moveTo(o, v, [](QRect g, qint64 n) { g.moveLeft(detail::clampPosition(n)); return g; }); }},
    {"top", [](const QObject* o) { return geometryValue(o, &QRect::y); },
     SET { return moveTo(o, v, [](QRect g, qint64 n) { g.moveTop(detail::clampPosition(n)); return g; }); }},
    {"width", [](const QObject* o) { return geometryValue(o, &QRect::width); },
     SET { return moveTo(o, v, [](QRect g, qint64 n) { g.setWidth(detail::clampSize(n)); return g; }); }},
    {"height", [](const QObject* o) { return geometryValue(o, &QRect::height); },
     SET { return moveTo(o, v, [](QRect g, qint64 n) { g.setHeight(detail::clampSize(n)); return g; }); }},
    {"clientwidth", GET { return widget(o) ? QVariant(Placement::clientRect(widget(o)).width()) : QVariant(); },
     SET {
         QWidget* w = widget(o);
         const int border = w ? w->width() - Placement::clientRect(w).width() : 0;
         return moveTo(o, v, [border](QRect g, qint64 n) { g.setWidth(detail::clampSize(detail::clampSize(n) + border)); return g; });
     }},
    {"clientheight", GET { return widget(o) ? QVariant(Placement::clientRect(widget(o)).height()) : QVariant(); },
     SET {
         QWidget* w = widget(o);
         const int border = w ? w->height() - Placement::clientRect(w).height() : 0;
         return moveTo(o, v, [border](QRect g, qint64 n) { g.setHeight(detail::clampSize(detail::clampSize(n) + border)); return g; });
     }},
    {"color",
     GET {
         const QWidget* w = widget(o);
         return w ? QVariant(colorToInt(w->palette().color(backgroundRole(w)))) : QVariant();
     },
     SET {
         const std::optional<QColor> c = isNumber(v) ? toColor(Value::integer(v.toLongLong()))
                                                     : colorByName(v.toString());
         if (!widget(o) || !c)
             return false;
         setBackground(widget(o), *c);
         return true;
     }},
    {"font.name", [](const QObject* o) { return fontPart(o, "name"); },
     [](QObject* o, const QVariant& v) { return setFontPart(o, v, "name"); }},
    {"font.size", [](const QObject* o) { return fontPart(o, "size"); },
     [](QObject* o, const QVariant& v) { return setFontPart(o, v, "size"); }},
    {"font.height", [](const QObject* o) { return fontPart(o, "height"); },
     [](QObject* o, const QVariant& v) { return setFontPart(o, v, "height"); }},
    {"font.style", [](const QObject* o) { return fontPart(o, "style"); },
     [](QObject* o, const QVariant& v) { return setFontPart(o, v, "style"); }},
    {"font.color", [](const QObject* o) { return fontPart(o, "color"); },
     [](QObject* o, const QVariant& v) { return setFontPart(o, v, "color"); }},
    {"checked",
     GET {
         auto* b = as<QAbstractButton>(o);
         return b && b->isCheckable() ? QVariant(b->isChecked()) : QVariant();
     },
     SET {
         auto* b = as<QAbstractButton>(o);
         return b && b->isCheckable() && (b->setChecked(isTrue(v)), true);
     }},
    {"state",
     GET {
         auto* c = as<QCheckBox>(o);
         if (!c)
             return {};
         const QString prefix = o->property("dfmClass").toString().startsWith(QLatin1String("Tcx"), Qt::CaseInsensitive)
                                    ? QStringLiteral("cbs") : QStringLiteral("cb");
         switch (c->checkState()) {
         // Classes whose dfmClass name begins with "Tcx" report state names with the "cbs" prefix;
         // all others use "cb".
         case Qt::Checked: return prefix + QStringLiteral("Checked");
         // The partial state is reported under the name "Grayed".
         case Qt::PartiallyChecked: return prefix + QStringLiteral("Grayed");
         // Anything not checked or partial is reported as unchecked.
         default: return prefix + QStringLiteral("Unchecked");
         }
     },
     SET {
         auto* c = as<QCheckBox>(o);
         if (!c)
             return false;
         const QString s = v.toString().toLower();
         if (s.endsWith(QLatin1String("grayed"))) {
             // Tristate is switched on before the partial state is selected.
             c->setTristate(true);
             c->setCheckState(Qt::PartiallyChecked);
         } else {
             // Any name that does not end in "unchecked" or "grayed" counts as checked, so both
             // "cbChecked" and an unknown word check the box.
             c->setCheckState(s.endsWith(QLatin1String("unchecked")) ? Qt::Unchecked : Qt::Checked);
         }
         return true;
     }},
    {"itemindex", itemIndexOf, setItemIndex},
    {"items", itemsOf, setItems},
    {"lines",
     GET {
         auto* m = as<QPlainTextEdit>(o);
         return m ? QVariant(toLines(m->toPlainText())) : QVariant();
     },
     SET {
         auto* m = as<QPlainTextEdit>(o);
         return m && (m->setPlainText(toLines(v).join(u'\n')), true);
     }},
    {"readonly",
     GET {
         if (auto* e = as<QLineEdit>(o))
             return e->isReadOnly();
         if (auto* m = as<QPlainTextEdit>(o))
             return m->isReadOnly();
         if (auto* s = as<QAbstractSpinBox>(o))
             return s->isReadOnly();
         return {};
     },
     SET {
         if (auto* e = as<QLineEdit>(o))
             e->setReadOnly(isTrue(v));
         else if (auto* m = as<QPlainTextEdit>(o))
             m->setReadOnly(isTrue(v));
         else if (auto* s = as<QAbstractSpinBox>(o))
             s->setReadOnly(isTrue(v));
         else
             return false;
         return true;
     }},
    {"maxlength",
     GET {
         auto* e = as<QLineEdit>(o);
         return e ? QVariant(e->maxLength() == 32767 ? 0 : e->maxLength()) : QVariant();
     },
     SET {
         auto* e = as<QLineEdit>(o);
         return e && isNumber(v) && (e->setMaxLength(v.toInt() > 0 ? v.toInt() : 32767), true);
     }},
    {"passwordchar",
     GET {
         auto* e = as<QLineEdit>(o);
         return e ? QVariant(e->echoMode() == QLineEdit::Password ? QStringLiteral("*") : QString()) : QVariant();
     },
     SET {
         auto* e = as<QLineEdit>(o);
         const QString c = v.toString();
         return e && (e->setEchoMode(c.isEmpty() || c == QChar(0) ? QLineEdit::Normal : QLineEdit::Password), true);
     }},
    {"interval", GET { return as<QTimer>(o) ? QVariant(as<QTimer>(o)->interval()) : QVariant(); },
     SET {
         auto* t = as<QTimer>(o);
         if (!t || !isNumber(v))
             return false;
         t->setInterval(qMax(0, v.toInt()));
         if (t->interval() == 0)
             t->stop();
         else if (t->property("_dfm_enabled").toBool())
             t->start();
         return true;
     }},
    {"modalresult",
     GET {
         if (auto* f = as<FormWindow>(o))
             return f->modalResult();
         return as<QAbstractButton>(o) ? QVariant(o->property("_dfm_modalresult").toInt()) : QVariant();
     },
     SET {
         if (!isNumber(v))
             return false;
         if (auto* f = as<FormWindow>(o))
             f->setModalResult(v.toInt());
         else if (as<QAbstractButton>(o))
             o->setProperty("_dfm_modalresult", v.toInt());
         else
             return false;
         return true;
     }},
    {"default", GET { return as<QPushButton>(o) ? QVariant(as<QPushButton>(o)->isDefault()) : QVariant(); },
     SET { return as<QPushButton>(o) && (as<QPushButton>(o)->setDefault(isTrue(v)), true); }},
    {"cancel", GET { return as<QPushButton>(o) ? QVariant(o->property("_dfm_cancel").toBool()) : QVariant(); },
     SET {
         auto* b = as<QPushButton>(o);
         if (!b)
             return false;
         b->setProperty("_dfm_cancel", isTrue(v));
         if (auto* form = qobject_cast<FormWindow*>(b->window()); form && isTrue(v))
             form->setCancelButton(b);
         return true;
     }},
    {"activepage",
     GET {
         auto* t = as<QTabWidget>(o);
         return t ? QVariant(t->currentWidget() ? t->currentWidget()->objectName() : QString()) : QVariant();
     },
     SET {
         auto* t = as<QTabWidget>(o);
         if (!t)
             return false;
         for (int i = 0; i < t->count(); ++i)
             if (t->widget(i)->objectName().compare(v.toString(), Qt::CaseInsensitive) == 0) {
                 // Pages are matched by object name, case-insensitively; the first match wins.
                 t->setCurrentIndex(i);
                 // No match returns false, so writeProperty goes on to the dynamic properties.
                 return true;
             }
         return false;
     }},
    {"tabindex", itemIndexOf, setItemIndex},
    {"tabvisible",
     GET {
         QTabWidget* tabs = tabWidgetOfPage(widget(o));
         return tabs ? QVariant(tabs->isTabVisible(tabs->indexOf(const_cast<QWidget*>(widget(o))))) : QVariant();
     },
     SET {
         QTabWidget* tabs = tabWidgetOfPage(widget(o));
         return tabs && (tabs->setTabVisible(tabs->indexOf(widget(o)), isTrue(v)), true);
     }},
    {"date", GET { return as<QDateTimeEdit>(o) ? QVariant(as<QDateTimeEdit>(o)->date()) : QVariant(); },
     SET { return setDateTimePart(o, v, true, false); }},
    {"time", GET { return as<QDateTimeEdit>(o) ? QVariant(as<QDateTimeEdit>(o)->time()) : QVariant(); },
     SET { return setDateTimePart(o, v, false, true); }},
    {"datetime",
     GET { return as<QDateTimeEdit>(o) ? QVariant(as<QDateTimeEdit>(o)->dateTime()) : QVariant(); },
     SET { return setDateTimePart(o, v, true, true); }},
    {"editvalue",
     GET {
         if (auto* e = as<QDateTimeEdit>(o))
             return e->displayedSections() & QDateTimeEdit::DateSections_Mask ? QVariant(e->date()) : QVariant(e->time());
         if (auto* c = as<QCheckBox>(o))
             return c->isChecked();
         return textOf(o);
     },
     SET {
         if (auto* e = as<QDateTimeEdit>(o)) {
             // The edit value follows what the editor shows: an editor with any date section takes
             // the date only, and a time-only editor takes the time.
             const bool hasDate = e->displayedSections() & QDateTimeEdit::DateSections_Mask;
             // Returns false when the value does not parse as a date or time.
             return setDateTimePart(o, v, hasDate, !hasDate);
         }
         if (auto* c = as<QCheckBox>(o))
             return c->setChecked(isTrue(v)), true;
         return setText(o, v);
     }},
    {"align", GET { return widget(o) ? QVariant(detail::alignName(Placement::alignOf(widget(o)))) : QVariant(); },
     SET {
         QWidget* w = widget(o);
         if (!w || !w->parentWidget() || as<FormWindow>(o))
             return w != nullptr;
         Placement::of(w->parentWidget())->setAlign(w, detail::alignFromName(v.toString()));
         return true;
     }},
    {"anchors", GET { return widget(o) ? QVariant(detail::anchorNames(Placement::anchorsOf(widget(o)))) : QVariant(); },
     SET {
         QWidget* w = widget(o);
         if (!w || !w->parentWidget() || as<FormWindow>(o))
             return w != nullptr;
         const detail::Anchors anchors = detail::anchorsFromNames(v.toStringList());
         if (!anchors.isDefault() || w->property("_dfm_anchors").isValid())
             Placement::of(w->parentWidget())->setAnchors(w, anchors);
         return true;
     }},
    {"alignment",
     GET {
         if (auto* l = as<QLabel>(o))
             return alignmentName(l->alignment());
         if (auto* e = as<QLineEdit>(o))
             return alignmentName(e->alignment());
         if (auto* p = as<PanelWidget>(o))
             return alignmentName(p->captionAlignment());
         return {};
     },
     SET {
         const Qt::Alignment h = alignmentFromName(v.toString());
         if (auto* l = as<QLabel>(o))
             l->setAlignment(h | (l->alignment() & Qt::AlignVertical_Mask));
         else if (auto* e = as<QLineEdit>(o))
             e->setAlignment(h | Qt::AlignVCenter);
         else if (auto* p = as<PanelWidget>(o))
             p->setCaptionAlignment(h);
         else
             return false;
         return true;
     }},
    {"layout", nullptr,
     SET {
         auto* l = as<QLabel>(o);
         return l && (l->setAlignment((l->alignment() & Qt::AlignHorizontal_Mask) | layoutFromName(v.toString())), true);
     }},
    {"wordwrap",
     GET {
         if (auto* l = as<QLabel>(o))
             return l->wordWrap();
         if (auto* m = as<QPlainTextEdit>(o))
             return m->lineWrapMode() != QPlainTextEdit::NoWrap;
         return {};
     },
     SET {
         if (auto* l = as<QLabel>(o))
             l->setWordWrap(isTrue(v));
         else if (auto* m = as<QPlainTextEdit>(o))
             m->setLineWrapMode(isTrue(v) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
         else
             return false;
         return true;
     }},
    {"tabstop",
     GET { return widget(o) ? QVariant(bool(widget(o)->focusPolicy() & Qt::TabFocus)) : QVariant(); },
     SET {
         QWidget* w = widget(o);
         if (!w)
             return false;
         if (w->focusPolicy() != Qt::NoFocus)
             w->setFocusPolicy(isTrue(v) ? Qt::StrongFocus : Qt::ClickFocus);
         return true;
     }},
    {"columns", GET { return as<RadioGroupWidget>(o) ? QVariant(as<RadioGroupWidget>(o)->columns()) : QVariant(); },
     SET { return as<RadioGroupWidget>(o) && isNumber(v) && (as<RadioGroupWidget>(o)->setColumns(v.toInt()), true); }},
    {"transparent",
     GET { return as<QLabel>(o) ? QVariant(o->property("Transparent").toBool()) : QVariant(); },
     SET {
         auto* l = as<QLabel>(o);
         if (!l)
             return false;
         l->setProperty("Transparent", isTrue(v));
         l->setAutoFillBackground(!isTrue(v) && l->palette().isBrushSet(QPalette::Active, QPalette::Window));
         return true;
     }},
};

#undef GET
#undef SET

// A linear search in which the first entry with the name wins; null when no accessor has it.
const Accessor* accessor(const QString& canonicalName)
{
    for (const Accessor& a : kAccessors)
        if (canonicalName == QLatin1String(a.name))
            return &a;
    return nullptr;
}

} // namespace

QVariant readProperty(const QObject* component, QStringView name)
{
    // A null component reads as an invalid value.
    if (!component)
        return {};
    // The custom override and the table see the canonical name. The dynamic-property stage below
    // compares the name as written, case-insensitively, so an aliased spelling reaches a dynamic
    // property only under its own name.
    const QString n = canonical(name);
    if (auto* custom = dynamic_cast<const ComponentProperties*>(component)) {
        QVariant v = custom->readComponentProperty(n);
        if (v.isValid())
            return v;
    }
    // An entry without a getter, or whose getter does not apply, falls through.
    if (const Accessor* a = accessor(n); a && a->get) {
        QVariant v = a->get(component);
        if (v.isValid())
            return v;
    }
    // Dynamic properties starting with '_' hold internal state such as _dfm_caption and are never
    // returned.
    for (const QByteArray& dynamic : component->dynamicPropertyNames())
        if (!dynamic.startsWith('_') && name.compare(QLatin1String(dynamic), Qt::CaseInsensitive) == 0)
            return component->property(dynamic.constData());
    return {};
}

bool writeProperty(QObject* component, QStringView name, const QVariant& value)
{
    // A null component is never written and returns false.
    if (!component)
        return false;
    const QString n = canonical(name);
    // The override is tried first and can claim any name before the table sees it.
    if (auto* custom = dynamic_cast<ComponentProperties*>(component))
        if (custom->writeComponentProperty(n, value))
            return true;
    // A setter's false means the property does not apply, and the lookup moves on.
    if (const Accessor* a = accessor(n); a && a->set && a->set(component, value))
        return true;
    // Only an existing, non-underscore dynamic property is written; no new property is ever
    // created, so an unknown name returns false.
    for (const QByteArray& dynamic : component->dynamicPropertyNames())
        if (!dynamic.startsWith('_') && name.compare(QLatin1String(dynamic), Qt::CaseInsensitive) == 0) {
            component->setProperty(dynamic.constData(), value);
            return true;
        }
    return false;
}

namespace detail {

// Strings count as true only when they equal "True" in any case, so "1" and "yes" are false. Other
// types use QVariant::toBool.
bool isTrue(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return v.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return v.toBool();
}

// Strings are rejected even when they hold digits, so "12" is not a number while the integer 12
// is.
bool isNumber(const QVariant& v)
{
    bool ok = false;
    v.toLongLong(&ok);
    return ok && v.typeId() != QMetaType::QString;
}

} // namespace detail

} // namespace dfm
