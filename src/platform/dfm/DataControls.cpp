// The data-aware controls of form definitions: grids (the standard one with its Columns, the editor suite's
// with its views, levels and columns), bound editors, labels, look-up boxes, radio groups and navigators, each
// bound through the data source its definition names.
#include "dfm/DataClasses_p.h"

#include "dfm/FormWidgets_p.h"
#include "dfm/FormWindow.h"
#include "dfm/QtFormBuilder.h"
#include "dfm/StandardClasses_p.h"

#include "widgets/BoundEditors.h"
#include "widgets/DataGrid.h"
#include "widgets/DataNavigator.h"
#include "widgets/DataSetModel.h"
#include "widgets/LookupComboBox.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <climits>

namespace dfm::detail {

namespace {

using dataset::ClientDataSet;

// Compares a node's text with an ASCII spelling case-insensitively, so "csDropDownList" and
// "CSDROPDOWNLIST" count as equal.
bool same(QStringView a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The first of several spellings that the node writes (the standard classes' and the editor suite's).
const Value* firstOf(const Object& node, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* name : names)
        if (const Value* v = node.value(QStringView(name)))
            return v;
    return nullptr;
}

// Text of the first name the node holds; an empty string when it holds none.
QString textOf(const Object& node, std::initializer_list<const char16_t*> names)
{
    const Value* v = firstOf(node, names);
    return v ? v->toString() : QString();
}

// `fallback` serves twice: when no listed name is present, and as the default that Value::toBool
// is handed for a value it receives.
bool flagOf(const Object& node, std::initializer_list<const char16_t*> names, bool fallback)
{
    const Value* v = firstOf(node, names);
    return v ? v->toBool(fallback) : fallback;
}

// Runs `bind` with the dataset of the data source `sourceName`, once every component exists and again whenever
// that source is given another dataset.
void onSource(BuildContext& ctx, const Object& node, const QString& sourceName, QObject* control,
              std::function<void(ClientDataSet*)> bind)
{
    // A control whose definition names no data source is never scheduled, so it stays unbound and
    // no warning is given.
    if (sourceName.isEmpty())
        return;
    // Deferred through ctx.later because the data source may be declared after the control. The
    // warning names the node and its line so the definition can be corrected.
    ctx.later([&ctx, &node, sourceName, control, bind] {
        auto* source = qobject_cast<DataSourceComponent*>(ctx.component(sourceName));
        if (!source) {
            ctx.warn(BuildContext::describe(node, node.line)
                     + QStringLiteral(": its data source '%1' is not a data source of this window").arg(sourceName));
            return;
        }
        // The source's dataset may be null; every `bind` passed here hands it on to the control as
        // it is.
        bind(source->dataSet());
        // `control` is the context object, so the rebinding stops when the control is destroyed;
        // the source itself is never disconnected here.
        QObject::connect(source, &DataSourceComponent::dataSetChanged, control, bind);
    });
}

// The same for the data source the node names under one of `sourceNames`.
void onDataSet(BuildContext& ctx, const Object& node, std::initializer_list<const char16_t*> sourceNames,
               QObject* control, std::function<void(ClientDataSet*)> bind)
{
    // The source's name is read now, while the node is parsed; the lookup of the component waits
    // until later.
    onSource(ctx, node, textOf(node, sourceNames), control, std::move(bind));
}

// Connects `signal` to the node's handlers of `events`.
template <typename Sender, typename Signal>
void on(BuildContext& ctx, const Object& node, std::initializer_list<const char16_t*> events, Sender* sender,
        Signal signal)
{
    // Each listed event name the node sets gets its own connection, so a node that writes both
    // OnChange and Properties.OnChange fires both handlers. Connections use the form as context,
    // so handlers die with the window.
    for (const char16_t* name : events)
        if (auto fire = ctx.event(node, QStringView(name), sender))
            QObject::connect(sender, signal, &ctx.form(), fire);
}

// Each list holds the standard classes' spelling first and the editor suite's second, as firstOf
// expects.
constexpr std::initializer_list<const char16_t*> kSource = {u"DataSource", u"DataBinding.DataSource"};
constexpr std::initializer_list<const char16_t*> kField = {u"DataField", u"DataBinding.DataField"};
constexpr std::initializer_list<const char16_t*> kChange = {u"OnChange", u"Properties.OnChange",
                                                           u"Properties.OnEditValueChanged"};

// Binds an editor made of BoundEditor<> to the field its definition names.
template <typename Editor>
void bindEditor(BuildContext& ctx, const Object& node, Editor* editor)
{
    // The field name is read once; a later change of the source's dataset rebinds to the same
    // field name.
    const QString field = textOf(node, kField);
    // Captures whatever read-only state the editor already has (DBLabel sets it in its
    // constructor), so a rebinding cannot make such an editor writable.
    const bool readOnly = editor->dataLink()->isReadOnly() || flagOf(node, {u"ReadOnly", u"Properties.ReadOnly"}, false);
    onDataSet(ctx, node, kSource, editor, [editor, field, readOnly](ClientDataSet* ds) {
        // A read-only persistent field (a calculated or look-up one included) refuses the editor's edits.
        const auto* form = qobject_cast<FormDataSet*>(ds);
        // Only a FormDataSet has persistent fields; for any other dataset, or a field it does not
        // list, only the definition's own ReadOnly counts.
        const PersistentField* persistent = form ? form->persistentField(field) : nullptr;
        editor->dataLink()->setReadOnly(readOnly || (persistent && persistent->readOnly));
        editor->setDataField(ds, field);
    });
}

// ------------------------------------------------------------------------------------------ texts and labels

// A label showing a field of the current row.
class DBLabel : public widgets::BoundEditor<QLabel> {
public:
    // Display-only: the link is made read-only before bindEditor reads it, so the label never
    // writes back.
    explicit DBLabel(QWidget* parent) : BoundEditor(parent)
    {
        m_link->setReadOnly(true);
        // Re-renders on every change of the link; with no field definition (unbound or unknown
        // field) the label is cleared rather than showing a raw value.
        connect(m_link, &widgets::FieldDataLink::changed, this, [this] {
            const dataset::FieldDef* def = m_link->fieldDef();
            setText(def ? widgets::shownText(*def, m_link->value()) : QString());
        });
    }
};

QObject* dbLabel(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* l = new DBLabel(parent);
    // Top-left alignment is fixed here; the definition's own Alignment is not read.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bindEditor(ctx, node, l);
    return l;
}

QObject* dbEdit(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* e = new widgets::DBEdit(parent);
    bindEditor(ctx, node, e);
    on(ctx, node, kChange, e, &QLineEdit::textChanged);
    return e;
}

// The editor suite's button edit: a bound text box with a button inside it at the right.
QObject* dbButtonEdit(BuildContext& ctx, const Object& node, QWidget* parent)
{
    // Built through dbEdit, so it is bound and gets its OnChange handlers before the button is
    // added.
    auto* e = static_cast<widgets::DBEdit*>(dbEdit(ctx, node, parent));
    // The button is a trailing QAction inside the line edit; its triggered signal carries the
    // OnButtonClick handler.
    QAction* button = e->addAction(e->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("button"));
    if (auto fire = ctx.event(node, u"Properties.OnButtonClick", e))
        QObject::connect(button, &QAction::triggered, &ctx.form(), fire);
    return e;
}

QObject* dbMemo(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* m = new widgets::DBMemo(parent);
    bindEditor(ctx, node, m);
    on(ctx, node, kChange, m, &QPlainTextEdit::textChanged);
    return m;
}

QObject* dbSpinEdit(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* s = new widgets::DBSpinEdit(parent);
    // Each limit is clamped into int before the cast: a MaxValue of 5000000000 becomes INT_MAX
    // instead of wrapping. A missing limit defaults to the open end of the int range.
    s->setRange(int(std::clamp<qint64>(node.intValue(u"Properties.MinValue", INT_MIN), INT_MIN, INT_MAX)),
                int(std::clamp<qint64>(node.intValue(u"Properties.MaxValue", INT_MAX), INT_MIN, INT_MAX)));
    // With MinValue 0 and MaxValue 0, or an inverted pair such as 10..5, the editor falls back to
    // the full int range; MinValue 10 alone gives 10..INT_MAX.
    if (s->minimum() > s->maximum() || (s->minimum() == 0 && s->maximum() == 0))
        s->setRange(INT_MIN, INT_MAX);                  // the editor suite writes 0..0 for "no limits"
    bindEditor(ctx, node, s);
    // Uses the int overload of valueChanged, so handlers fire on every step, not only when editing
    // ends.
    on(ctx, node, kChange, s, &QSpinBox::valueChanged);
    return s;
}

QObject* dbDateEdit(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* d = new widgets::DBDateEdit(parent);
    bindEditor(ctx, node, d);
    return d;
}

// ------------------------------------------------------------------------------------------------ choices

QObject* dbCheckBox(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* c = new widgets::DBCheckBox(parent);
    // Absent values fall back to true and false below, so the box stores booleans unless the
    // definition names other values.
    const Value* checked = firstOf(node, {u"ValueChecked", u"Properties.ValueChecked"});
    const Value* unchecked = firstOf(node, {u"ValueUnchecked", u"Properties.ValueUnchecked"});
    // True/False written as identifiers become booleans; other values become an int when numeric
    // (1 -> 1) or text otherwise ('Y' -> "Y").
    const auto variant = [](const Value* v, bool fallback) -> QVariant {
        if (!v)
            return fallback;
        if (v->isIdentifier() && (same(v->toString(), "True") || same(v->toString(), "False")))
            return v->toBool();
        return v->isNumber() ? QVariant(v->toInt()) : QVariant(v->toString());
    };
    // Values are set before binding, so the first value the link delivers is already compared
    // against the right pair.
    c->setValues(variant(checked, true), variant(unchecked, false));
    bindEditor(ctx, node, c);
    on(ctx, node, {u"OnClick", u"Properties.OnChange", u"Properties.OnEditValueChanged"}, c, &QCheckBox::toggled);
    return c;
}

// A combo box whose text is the field's value; the list offers the definition's items.
class DBComboBox : public widgets::BoundEditor<QComboBox> {
public:
    // The link's writes come from two paths: picking an item writes that item's text, and typing
    // in an editable box writes each edit as it is made.
    explicit DBComboBox(QWidget* parent, bool editable) : BoundEditor(parent)
    {
        setEditable(editable);
        // NoInsert keeps typed text out of the item list, so the list stays exactly the
        // definition's items.
        setInsertPolicy(QComboBox::NoInsert);
        connect(m_link, &widgets::FieldDataLink::changed, this, &DBComboBox::showField);
        connect(this, &QComboBox::activated, this, [this](int index) { m_link->write(itemText(index)); });
        if (lineEdit())
            connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { m_link->write(text); });
    }

private:
    // A value not among the items makes findText return -1, which clears the selection; an
    // editable box then still shows the value as its edit text.
    void showField()
    {
        const dataset::FieldDef* def = m_link->fieldDef();
        const QString text = def ? widgets::shownText(*def, m_link->value()) : QString();
        // Signals are blocked while the field is shown so that moving the selection does not look
        // like a user change.
        const QSignalBlocker quiet(this);
        setCurrentIndex(findText(text));
        if (isEditable())
            setEditText(text);
    }
};

QObject* dbComboBox(BuildContext& ctx, const Object& node, QWidget* parent)
{
    const QString style = textOf(node, {u"Style"});
    const QString listStyle = textOf(node, {u"Properties.DropDownListStyle"});
    // The box is editable unless either spelling asks for a fixed list: Style csDropDownList, or
    // DropDownListStyle lsFixedList or lsEditFixedList.
    auto* c = new DBComboBox(parent, !same(style, "csDropDownList") && !same(listStyle, "lsFixedList")
                                         && !same(listStyle, "lsEditFixedList"));
    bindEditor(ctx, node, c);
    // OnChange fires on `activated`, which QComboBox emits only for the user's choice, not for
    // showField's programmatic moves.
    on(ctx, node, kChange, c, &QComboBox::activated);
    return c;
}

// The list of a look-up box: ListSource, KeyField and ListField (or the editor suite's spellings).
void bindList(BuildContext& ctx, const Object& node, widgets::LookupComboBox* box)
{
    // The key field's first spelling present wins, the same as for the list field below.
    const QString key = textOf(node, {u"KeyField", u"Properties.KeyFieldNames"});
    QString list = textOf(node, {u"ListField", u"Properties.ListFieldNames"});
    // Without a list field name, the first ListColumns item that has a FieldName supplies it;
    // later items are skipped once `list` is set.
    if (const Value* columns = node.value(u"Properties.ListColumns"); list.isEmpty() && columns)
        for (const CollectionItem& item : columns->collectionItems())
            if (const Value* f = item.value(u"FieldName"); f && list.isEmpty())
                list = f->toString();
    // "Name;Code" becomes "Name"; a single name or an empty string is unchanged.
    list = list.section(u';', 0, 0);                    // several list fields: the first one is shown
    // The list source is bound through its own data source, independently of the data source the
    // editor's field comes from.
    onDataSet(ctx, node, {u"ListSource", u"Properties.ListSource"}, box,
                  [box, key, list](ClientDataSet* ds) { box->setListSource(ds, key, list); });
}

QObject* dbLookupComboBox(BuildContext& ctx, const Object& node, QWidget* parent)
{
    // The list binding is scheduled before the field binding, so both wait for the components to
    // exist.
    auto* c = new widgets::DBLookupComboBox(parent);
    bindList(ctx, node, c);
    bindEditor(ctx, node, c);
    on(ctx, node, {u"OnClick", u"OnCloseUp", u"Properties.OnChange", u"Properties.OnEditValueChanged"}, c,
       &widgets::LookupComboBox::picked);
    return c;
}

// The editor suite's look-up box outside a dataset: scripts read and set its EditValue.
class LookupBox : public widgets::LookupComboBox, public ComponentProperties {
public:
    using LookupComboBox::LookupComboBox;

    QVariant readComponentProperty(QStringView name) const override
    {
        // Names are matched exactly against lower-case spellings; any other property name yields
        // an invalid QVariant, and an unset EditValue reads as an empty string rather than
        // invalid.
        if (name == u"editvalue")
            return editValue().isValid() ? editValue() : QVariant(QString());
        if (name == u"text")
            return text();
        return {};
    }
    bool writeComponentProperty(QStringView name, const QVariant& value) override
    {
        // Only EditValue is writable; returning false tells the caller Text and every other name
        // were not taken.
        if (name != u"editvalue")
            return false;
        setEditValue(value);
        return true;
    }
};

QObject* lookupComboBox(BuildContext& ctx, const Object& node, QWidget* parent)
{
    // No data source or field is bound: this box only has its list and its EditValue.
    auto* c = new LookupBox(parent);
    bindList(ctx, node, c);
    on(ctx, node, {u"Properties.OnChange", u"Properties.OnEditValueChanged", u"OnClick"}, c,
       &widgets::LookupComboBox::editValueChanged);
    return c;
}

// The data-aware radio group of a definition, drawn as the plain one: its items placed in the frame as the plain
// group places them, not by the grid layout the program's own windows size it with.
class FormRadioGroup : public widgets::DBRadioGroup {
public:
    explicit FormRadioGroup(QWidget* parent) : DBRadioGroup(parent)
    {
        // Removing the inherited layout leaves placement to arrange(), which is rerun on every
        // resize and column change.
        delete layout();                                // arrange() places the items instead
    }

    void setColumns(int columns)
    {
        m_columns = columns;
        arrange();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        DBRadioGroup::resizeEvent(event);
        arrange();
    }

private:
    void arrange()
    {
        QList<QAbstractButton*> buttons;
        // Collects buttons by index until button(i) returns null, so it picks up whatever items
        // setItems created.
        for (int i = 0; button(i); ++i)
            buttons << button(i);
        arrangeRadioButtons(*this, buttons, m_columns);
    }

    // One column until the definition's Columns is applied.
    int m_columns = 1;
};

QObject* dbRadioGroup(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* g = new FormRadioGroup(parent);
    QVector<widgets::DBRadioGroup::Item> items;
    // A missing list property gives an empty list, so a group without Items has no buttons.
    const auto lines = [&](const char16_t* name) {
        const Value* v = node.value(QStringView(name));
        return v ? v->toStringList() : QStringList();
    };
    const QStringList captions = lines(u"Items.Strings");
    const QStringList values = lines(u"Values.Strings");
    // Captions drive the count: with Items A, B, C and Values 1, 2, the third item's value is its
    // caption "C"; extra values are ignored.
    for (qsizetype i = 0; i < captions.size(); ++i)
        items.push_back({captions[i], i < values.size() ? values[i] : captions[i]});  // no value: the caption
    g->setItems(items);
    // Columns is clamped to 1..16, so 0 or a negative count still gives one column.
    g->setColumns(int(std::clamp<qint64>(node.intValue(u"Columns", 1), 1, 16)));
    bindEditor(ctx, node, g);
    return g;
}

// ------------------------------------------------------------------------------------------------ navigator

QObject* dbNavigator(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* n = new widgets::DataNavigator(parent);
    // Without VisibleButtons the navigator keeps its own default buttons; with it, exactly the
    // listed ones are shown.
    if (const Value* visible = node.value(u"VisibleButtons")) {
        // The names are in the order of DataNavigator::Button, so index i selects the matching
        // button.
        static const char* const names[] = {"nbFirst", "nbPrior", "nbNext", "nbLast",
                                            "nbInsert", "nbDelete", "nbPost", "nbCancel"};
        const QStringList shown = visible->toSet();
        for (int i = 0; i < 8; ++i)
            n->button(widgets::DataNavigator::Button(i))
                ->setVisible(shown.contains(QLatin1String(names[i]), Qt::CaseInsensitive));
    }
    // ConfirmDelete defaults to true when the definition omits it.
    n->setConfirmDelete(node.boolValue(u"ConfirmDelete", true));
    onDataSet(ctx, node, {u"DataSource"}, n, [n](ClientDataSet* ds) { n->setDataSet(ds); });
    return n;
}

// ---------------------------------------------------------------------------------------------------- grids

// A grid of a form definition: its columns as the definition lists them (or as the dataset's persistent fields
// say), each column a component that scripts may rename, resize or hide.
class FormGrid : public widgets::DataGrid {
public:
    // One entry of the grid's own column list; hidden columns stay in it so their index and
    // settings survive.
    struct Column {
        QObject* component = nullptr;               // null for columns made from the dataset's fields
        widgets::GridColumn column;
        bool visible = true;
        QString listSource;                         // a look-up column's data source, found when bound
    };

    explicit FormGrid(QWidget* parent) : DataGrid(parent) {}

    // Public so that bindGrid, ColumnComponent and the builders fill and edit it directly; call
    // refresh() after a change.
    QVector<Column> columns;
    bool columnsFromFields = false;                 // the definition lists no columns

    // When no columns are listed, each new dataset replaces them with that dataset's persistent
    // fields.
    void bind(ClientDataSet* ds)
    {
        setDataSet(ds);
        if (columnsFromFields)
            columns = fieldColumns(ds);
        refresh();
    }

    // Only visible columns reach the grid. setColumns is called whenever any column exists, even
    // with all hidden (an empty list); with none at all, the grid keeps whatever columns DataGrid
    // gives it.
    void refresh()
    {
        QVector<widgets::GridColumn> shown;
        for (const Column& c : columns)
            if (c.visible)
                shown.push_back(c.column);
        if (!shown.isEmpty() || !columns.isEmpty())
            setColumns(shown);
    }

private:
    // The persistent fields with their labels and widths; look-up fields as look-up columns on their key, so that
    // the user picks from the list.
    QVector<Column> fieldColumns(ClientDataSet* ds) const
    {
        // A dataset that is not a FormDataSet has no persistent fields, so the result is empty.
        QVector<Column> result;
        auto* form = qobject_cast<FormDataSet*>(ds);
        if (!form)
            return result;
        // DisplayWidth is in characters: 10 characters at an average width of 7 pixels gives 10 *
        // 7 + 4 = 74 pixels.
        const int charWidth = fontMetrics().averageCharWidth();
        for (const PersistentField& f : form->persistentFields()) {
            widgets::GridColumn c = widgets::GridColumn::field(f.fieldName, f.shownLabel());
            if (f.kind == PersistentField::Kind::Lookup) {
                // The look-up column sits on the key field and draws its list from the component
                // named by LookupDataSet, found in the form window.
                auto* list = qobject_cast<ClientDataSet*>(formOf()->component(f.lookupDataSet));
                c = widgets::GridColumn::lookup(f.keyFields, f.shownLabel(), list, f.lookupKeyFields,
                                                f.lookupResultField);
            }
            if (f.displayWidth > 0)
                c.setWidth(f.displayWidth * charWidth + 4);
            c.setReadOnly(f.readOnly);
            // Field columns have no component, so scripts cannot reach them by name.
            result.push_back({nullptr, c, f.visible, {}});
        }
        return result;
    }
    FormWindow* formOf() const { return qobject_cast<FormWindow*>(window()); }
};

// A grid column as a component: Caption, Width and Visible reach the grid.
class ColumnComponent : public QObject, public ComponentProperties {
public:
    // The index points into the grid's `columns`; these are made only for grids whose columns are
    // listed, and such grids never rebuild them from fields, so the index stays valid.
    ColumnComponent(FormGrid* grid, int index) : QObject(grid), m_grid(grid), m_index(index) {}

    // Names are compared in lower case; both spellings of the caption and field name are accepted.
    QVariant readComponentProperty(QStringView name) const override
    {
        const FormGrid::Column& c = m_grid->columns.at(m_index);
        if (name == u"caption" || name == u"title.caption")
            return c.column.shownCaption();
        if (name == u"width")
            return c.column.width;
        if (name == u"visible")
            return c.visible;
        if (name == u"fieldname" || name == u"databinding.fieldname")
            return c.column.fieldName;
        return {};
    }
    bool writeComponentProperty(QStringView name, const QVariant& value) override
    {
        // Writing FieldName is not supported: it falls to `return false` like any unknown name.
        FormGrid::Column& c = m_grid->columns[m_index];
        if (name == u"caption" || name == u"title.caption")
            c.column.caption = value.toString();
        else if (name == u"width")
            c.column.width = qBound(0, value.toInt(), 10000);
        else if (name == u"visible")
            c.visible = value.toBool();
        else
            return false;
        // Each accepted write redraws the grid's column set, so hiding a column takes effect at
        // once.
        m_grid->refresh();
        return true;
    }

private:
    FormGrid* m_grid;
    int m_index;
};

// The column a definition's column item or column object describes.
FormGrid::Column gridColumn(const std::vector<Property>& props)
{
    // Reads the column's own properties (a collection item's or a child object's), not the grid
    // node's.
    const auto value = [&](const char16_t* name) { return findProperty(props, QStringView(name)); };
    const auto text = [&](std::initializer_list<const char16_t*> names) {
        for (const char16_t* n : names)
            if (const Property* p = value(n))
                return p->value.toString();
        return QString();
    };
    const auto flag = [&](const char16_t* name, bool fallback) {
        const Property* p = value(name);
        return p ? p->value.toBool(fallback) : fallback;
    };
    FormGrid::Column c;
    // The editor suite's spelling is tried first here, unlike the kSource and kField lists.
    const QString field = text({u"DataBinding.FieldName", u"FieldName"});
    const QString caption = text({u"Caption", u"Title.Caption"});
    const QString kind = text({u"PropertiesClassName"});
    // The column's editor kind selects the cell type: check box, look-up, or a plain field column
    // for any other kind.
    if (same(kind, "TcxCheckBoxProperties")) {
        const Property* on = value(u"Properties.ValueChecked");
        const Property* off = value(u"Properties.ValueUnchecked");
        // Written checked and unchecked values are kept as text; without them the column uses true
        // and false.
        c.column = widgets::GridColumn::checkBox(field, caption, on ? QVariant(on->value.toString()) : QVariant(true),
                                                 off ? QVariant(off->value.toString()) : QVariant(false));
    } else if (same(kind, "TcxLookupComboBoxProperties")) {
        QString list = text({u"Properties.ListFieldNames"});
        if (const Property* columns = value(u"Properties.ListColumns"); list.isEmpty() && columns)
            for (const CollectionItem& item : columns->value.collectionItems())
                if (const Value* f = item.value(u"FieldName"); f && list.isEmpty())
                    list = f->toString();
        // The look-up column starts with no list dataset; bindGrid sets it once the ListSource
        // data source is found.
        c.column = widgets::GridColumn::lookup(field, caption, nullptr, text({u"Properties.KeyFieldNames"}),
                                               list.section(u';', 0, 0));
        c.listSource = text({u"Properties.ListSource"});
    } else {
        c.column = widgets::GridColumn::field(field, caption);
    }
    // Width is clamped to 0..10000; without Width the column keeps the default that GridColumn
    // gives it.
    if (const Property* w = value(u"Width"))
        c.column.setWidth(int(std::clamp<qint64>(w->value.toInt(), 0, 10000)));
    c.visible = flag(u"Visible", true);
    // Any of ReadOnly, Properties.ReadOnly or Options.Editing=False makes the column read-only.
    c.column.setReadOnly(flag(u"ReadOnly", false) || flag(u"Properties.ReadOnly", false)
                         || !flag(u"Options.Editing", true));
    c.column.setFocusable(flag(u"Options.Focusing", true));
    // Only the three listed alignments are applied; any other value leaves the column's default
    // alignment.
    const QString align = text({u"Properties.Alignment.Horz", u"Alignment"});
    if (same(align, "taRightJustify"))
        c.column.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (same(align, "taCenter"))
        c.column.setAlignment(Qt::AlignCenter);
    else if (same(align, "taLeftJustify"))
        c.column.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return c;
}

// Binds the grid to its data source and its look-up columns to their lists. The columns the definition lists
// show at once, so a grid whose data source is elsewhere or missing still shows its captions.
void bindGrid(BuildContext& ctx, const Object& node, std::initializer_list<const char16_t*> sourceNames,
              FormGrid* grid)
{
    // Shows the listed columns before any dataset is bound, so captions appear even if the data
    // source is never found.
    grid->refresh();
    onDataSet(ctx, node, sourceNames, grid, [grid](ClientDataSet* ds) { grid->bind(ds); });
    // Each look-up column waits for its own data source; onSource skips columns with no
    // ListSource. The column is captured by index, which stays valid because these columns are not
    // rebuilt from fields.
    for (qsizetype i = 0; i < grid->columns.size(); ++i)
        onSource(ctx, node, grid->columns[i].listSource, grid, [grid, i](ClientDataSet* ds) {
            grid->columns[i].column.lookupDataSet = ds;
            grid->refresh();
        });
}

QObject* dbGrid(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* g = new FormGrid(parent);
    // An empty Columns collection counts as none, so the grid then takes its columns from the
    // dataset's persistent fields.
    if (const Value* columns = node.value(u"Columns"); columns && !columns->collectionItems().empty()) {
        for (const CollectionItem& item : columns->collectionItems())
            g->columns.push_back(gridColumn(item.properties));
    } else {
        g->columnsFromFields = true;
    }
    // Without Options the grid is editable; once Options is written, it must contain dgEditing.
    const bool editing = !node.has(u"Options") || node.value(u"Options")->toSet().contains(QLatin1String("dgEditing"), Qt::CaseInsensitive);
    // ReadOnly and the missing dgEditing each make the whole grid read-only.
    g->setReadOnly(node.boolValue(u"ReadOnly") || !editing);
    bindGrid(ctx, node, {u"DataSource"}, g);
    // Handlers connect to the inner item view, so a double click in a cell fires OnDblClick with
    // the row already current.
    on(ctx, node, {u"OnDblClick"}, g->view(), &QAbstractItemView::doubleClicked);
    on(ctx, node, {u"OnCellClick"}, g->view(), &QAbstractItemView::clicked);
    return g;
}

// The editor suite's grid: the view that its first level shows, with that view's columns and options. The
// views, levels and columns are components too.
QObject* cxGrid(BuildContext& ctx, const Object& node, QWidget* parent)
{
    auto* g = new FormGrid(parent);
    // The view shown is the one the first level names in GridView; without such a level, the first
    // child that is not a level.
    const Object* view = nullptr;
    QString levelView;
    for (const Object& child : node.children)
        if (same(child.className, "TcxGridLevel") && levelView.isEmpty())
            levelView = child.stringValue(u"GridView");
    for (const Object& child : node.children) {
        const bool isLevel = same(child.className, "TcxGridLevel");
        // Matching is case-insensitive; a level naming a view that does not exist leaves `view`
        // null.
        if (!isLevel && !view && (levelView.isEmpty() || child.name.compare(levelView, Qt::CaseInsensitive) == 0))
            view = &child;
        // Every child, views and levels alike, becomes a named plain object of the form, so
        // scripts can reach it even though no widget stands for it.
        auto* component = new QObject(g);
        component->setObjectName(child.name);
        component->setProperty("dfmClass", child.className);
        ctx.form().addComponent(component);
    }
    // With no view the grid stays empty: no columns, options or data source are applied.
    if (!view)
        return g;
    for (const Object& col : view->children) {
        g->columns.push_back(gridColumn(col.properties));
        // The column's index is its position in `columns`, which ColumnComponent relies on.
        auto* component = new ColumnComponent(g, int(g->columns.size()) - 1);
        component->setObjectName(col.name);
        component->setProperty("dfmClass", col.className);
        ctx.form().addComponent(component);
        g->columns.back().component = component;
    }
    // A view with no columns falls back to the dataset's persistent fields.
    g->columnsFromFields = g->columns.isEmpty();

    const bool editing = view->boolValue(u"OptionsData.Editing", true);
    g->setReadOnly(!editing);
    // Appending needs editing and either Inserting (on by default) or Appending.
    g->setAppendAllowed(editing && (view->boolValue(u"OptionsData.Inserting", true)
                                    || view->boolValue(u"OptionsData.Appending")));
    g->setDeleteAllowed(editing && view->boolValue(u"OptionsData.Deleting", true));
    g->setColumnsFitWidth(view->boolValue(u"OptionsView.ColumnAutoWidth"));
    g->setNavigatorVisible(view->boolValue(u"Navigator.Visible") || node.boolValue(u"Navigator.Visible"));
    // Only a positive row height is applied, capped at 1000 pixels.
    if (const qint64 h = view->intValue(u"OptionsView.DataRowHeight"); h > 0)
        g->setRowHeight(int(qMin<qint64>(h, 1000)));
    // The indicator column is shown through the item view's vertical header, hidden unless
    // Indicator is set.
    g->view()->verticalHeader()->setVisible(view->boolValue(u"OptionsView.Indicator"));
    // CellSelect is on by default; turning it off selects whole rows.
    if (!view->boolValue(u"OptionsSelection.CellSelect", true))
        g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    QVector<widgets::FooterSummary> summaries;
    if (const Value* items = view->value(u"DataController.Summary.FooterSummaryItems"))
        for (const CollectionItem& item : items->collectionItems()) {
            // Only sum and count summaries are kept; items of any other Kind are dropped silently.
            const QString field = item.value(u"FieldName") ? item.value(u"FieldName")->toString() : QString();
            const QString kind = item.value(u"Kind") ? item.value(u"Kind")->toString() : QString();
            if (same(kind, "skSum"))
                summaries.push_back(widgets::FooterSummary::sum(field));
            else if (same(kind, "skCount"))
                summaries.push_back(widgets::FooterSummary::count(field));
        }
    // Summaries show a footer unless Footer is written False: with summaries and no Footer
    // property it is visible, with Footer=False they are set but hidden.
    if (view->boolValue(u"OptionsView.Footer") || !summaries.isEmpty()) {
        g->setFooterSummaries(summaries);
        g->setFooterVisible(view->boolValue(u"OptionsView.Footer", true));
    }

    // The data source is read from the view node, where the editor suite writes it.
    bindGrid(ctx, *view, {u"DataController.DataSource"}, g);
    // The view's plain object made above is the sender the view's handlers receive.
    QObject* viewComponent = ctx.component(view->name);
    const auto fire = [&](const char16_t* event) { return ctx.event(*view, QStringView(event), viewComponent); };
    // OnDblClick and OnCellDblClick both hang on doubleClicked, so a view setting both fires both.
    if (auto f = fire(u"OnDblClick"))
        QObject::connect(g->view(), &QAbstractItemView::doubleClicked, &ctx.form(), f);
    if (auto f = fire(u"OnCellDblClick"))
        QObject::connect(g->view(), &QAbstractItemView::doubleClicked, &ctx.form(), f);
    if (auto f = fire(u"OnCellClick"))
        QObject::connect(g->view(), &QAbstractItemView::clicked, &ctx.form(), f);
    if (auto f = fire(u"OnFocusedRecordChanged"))
        QObject::connect(g->model(), &widgets::DataSetModel::currentRowChanged, &ctx.form(), f);
    // Any other event the view names is reported rather than silently ignored; non-identifier
    // properties starting with "On" are skipped.
    for (const Property& p : view->properties)
        if (p.value.isIdentifier() && p.name.startsWith(QLatin1String("On"))
            && !(same(p.name, "OnDblClick") || same(p.name, "OnCellDblClick") || same(p.name, "OnCellClick")
                 || same(p.name, "OnFocusedRecordChanged")))
            ctx.warn(BuildContext::describe(*view, p.line)
                     + QStringLiteral(": the event %1 is not supported").arg(p.name));
    return g;
}

// `Create` is the builder function itself, fixed at compile time, so each registration gets its
// own ClassBuilder without a capture.
template <auto Create>
ClassBuilder control(QSize size, bool buildChildren = true)
{
    ClassBuilder b;
    b.create = Create;
    b.defaultSize = size;
    // False tells the builder not to build the node's children, for classes that read them
    // themselves.
    b.buildChildren = buildChildren;
    return b;
}

} // namespace

// Each call maps one or more class names, standard and editor suite spellings together, onto one
// builder with its default size.
void registerDataControls(ClassRegistry& r)
{
    // Both grids read their columns, views and levels themselves, so their children are not built
    // as controls.
    r.add({"TDBGrid"}, control<dbGrid>({320, 120}, false));
    r.add({"TcxGrid"}, control<cxGrid>({250, 200}, false));   // its children are its views, levels and columns
    r.add({"TDBEdit", "TcxDBTextEdit", "TcxDBCurrencyEdit", "TcxDBCalcEdit", "TcxDBMaskEdit"},
          control<dbEdit>({121, 21}));
    r.add({"TcxDBButtonEdit"}, control<dbButtonEdit>({121, 21}));
    r.add({"TDBText", "TcxDBLabel"}, control<dbLabel>({65, 17}));
    r.add({"TDBMemo", "TcxDBMemo"}, control<dbMemo>({185, 89}));
    // The check box and radio group are registered as their plain counterparts are, with the same
    // fitting and frame handling.
    r.add({"TDBCheckBox", "TcxDBCheckBox"}, widgetClass<dbCheckBox>({97, 17}, fitCheckBox));   // as the plain one
    r.add({"TDBComboBox", "TcxDBComboBox"}, control<dbComboBox>({145, 21}));
    r.add({"TDBLookupComboBox", "TcxDBLookupComboBox"}, control<dbLookupComboBox>({145, 21}));
    r.add({"TcxLookupComboBox"}, control<lookupComboBox>({145, 21}));
    r.add({"TDBRadioGroup"}, widgetClass<dbRadioGroup>({185, 105}, frameThroughCaption));  // as the plain one
    r.add({"TDBNavigator"}, control<dbNavigator>({240, 25}));
    r.add({"TcxDBDateEdit"}, control<dbDateEdit>({121, 21}));
    r.add({"TcxDBSpinEdit"}, control<dbSpinEdit>({121, 21}));
}

} // namespace dfm::detail
