/*
 * Builds a bar of eight tool buttons from the looks table and drives a ClientDataSet from them.
 * Each click passes the button's enum value to act(), which calls the matching dataset method
 * inside a guarded block and then refreshes the bar. updateButtons() sets every button's enabled
 * state from the dataset's active flag, state, current row and row count, and from the insert and
 * delete permissions. It runs after each action, after each dataset signal connected in
 * setDataSet(), and whenever a permission changes.
 */
#include "widgets/DataNavigator.h"

#include "dataset/ClientDataSet.h"
#include "ui/Guarded.h"
#include "ui/UserPrompts.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace widgets {

using dataset::ClientDataSet;

namespace {

// One button's look: its object name, its tooltip, and either a standard style icon or, when icon
// is SP_CustomBase, a text glyph shown in its place.
struct ButtonLook {
    const char* name;
    const char* hint;
    QStyle::StandardPixmap icon; // SP_CustomBase: the glyph stands instead
    const char* glyph;
};

// The entries must stay in the order of the Button enum, because the constructor casts each index
// to Button and stores the button in that slot of m_buttons. Reordering one without the other
// would send clicks to the wrong dataset call.
constexpr std::array<ButtonLook, 8> looks{{
    {"first", "First", QStyle::SP_MediaSkipBackward, ""},
    {"prior", "Prior", QStyle::SP_MediaSeekBackward, ""},
    {"next", "Next", QStyle::SP_MediaSeekForward, ""},
    {"last", "Last", QStyle::SP_MediaSkipForward, ""},
    {"insert", "Insert", QStyle::SP_CustomBase, "+"},
    {"delete", "Delete", QStyle::SP_CustomBase, "\u2212"},
    {"post", "Post", QStyle::SP_CustomBase, "\u2713"},
    {"cancel", "Cancel", QStyle::SP_CustomBase, "\u2717"},
}};

} // namespace

// Returns false without touching the dataset when the user declines. Otherwise it returns
// Guarded's result, so a delete the dataset refuses also yields false.
bool deleteWithConfirmation(ClientDataSet& dataSet)
{
    if (!prompts::userPrompts().confirm(QStringLiteral("ต้องการลบรายการนี้หรือไม่ ?")))
        return false;
    return prompts::Guarded([&] { dataSet.deleteRecord(); });
}

DataNavigator::DataNavigator(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Index i picks the look, becomes the Button value and names the slot in m_buttons.
    for (size_t i = 0; i < looks.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(looks[i].name));
        b->setToolTip(QLatin1String(looks[i].hint));
        b->setAutoRaise(true);
        // Without this, a click would take focus from the grid, and with it the cell being edited.
        b->setFocusPolicy(Qt::NoFocus); // the grid keeps the focus, and with it the cell being edited
        if (looks[i].icon != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(looks[i].icon));
        else
            b->setText(QString::fromUtf8(looks[i].glyph));
        // The lambda captures which by value, so each button keeps its own action.
        const auto which = static_cast<Button>(i);
        connect(b, &QToolButton::clicked, this, [this, which] { act(which); });
        layout->addWidget(b);
        m_buttons[i] = b;
    }
    // The stretch keeps the buttons packed to the left.
    layout->addStretch();
    // No dataset is set yet, so every button starts disabled.
    updateButtons();
}

void DataNavigator::setDataSet(ClientDataSet* dataSet)
{
    // Dropping every connection from the old dataset to this widget keeps its signals from
    // refreshing a bar that now shows another dataset.
    if (m_dataSet)
        m_dataSet->disconnect(this);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &ClientDataSet::currentRowChanged, this, &DataNavigator::updateButtons);
        connect(dataSet, &ClientDataSet::stateChanged, this, &DataNavigator::updateButtons);
        connect(dataSet, &ClientDataSet::reset, this, &DataNavigator::updateButtons);
        connect(dataSet, &ClientDataSet::rowsRemoved, this, &DataNavigator::updateButtons);
        connect(dataSet, &ClientDataSet::destroyed, this, &DataNavigator::updateButtons);
    }
    updateButtons();
}

void DataNavigator::setInsertAllowed(bool allowed)
{
    m_insertAllowed = allowed;
    updateButtons();
}

void DataNavigator::setDeleteAllowed(bool allowed)
{
    m_deleteAllowed = allowed;
    updateButtons();
}

void DataNavigator::press(Button b)
{
    // Programmatic presses obey the same enabled rules as clicks.
    if (button(b)->isEnabled())
        act(b);
}

void DataNavigator::act(Button b)
{
    ClientDataSet* ds = m_dataSet;
    if (!ds)
        return;
    // Emitted before any dataset call, so an editor can hand over its typed text before, say, a
    // post reads the row.
    emit aboutToAct();
    // A delete asks first only when confirmation is on. With confirmation off, Delete falls
    // through to the plain switch.
    if (b == Button::Delete && m_confirmDelete) {
        deleteWithConfirmation(*ds);
    } else {
        prompts::Guarded([&] {
            switch (b) {
            case Button::First: ds->first(); break;
            case Button::Prior: ds->prior(); break;
            case Button::Next: ds->next(); break;
            case Button::Last: ds->last(); break;
            case Button::Insert: ds->insert(); break;
            case Button::Delete: ds->deleteRecord(); break;
            case Button::Post: ds->post(); break;
            case Button::Cancel: ds->cancel(); break;
            }
        });
    }
    // The bar is refreshed even when the guarded call failed, because the state may have changed
    // partway.
    updateButtons();
}

void DataNavigator::updateButtons()
{
    const ClientDataSet* ds = m_dataSet;
    const bool active = ds && ds->active();
    const bool pending = active && ds->state() != ClientDataSet::State::Browse;
    // With an inactive or missing dataset, row is -1 and rows is 0. Then First through Last stay
    // off, since active is false.
    const int row = active ? ds->currentRow() : -1;
    const int rows = active ? ds->recordCount() : 0;
    const auto enable = [&](Button b, bool on) { button(b)->setEnabled(on); };
    // Example: browsing row 0 of 3 turns First and Prior off and Next and Last on (0 < 2). On row
    // 2 of 3 it is the reverse. A pending row turns all four on.
    enable(Button::First, active && (pending || row > 0));
    enable(Button::Prior, active && (pending || row > 0));
    enable(Button::Next, active && (pending || row < rows - 1));
    enable(Button::Last, active && (pending || row < rows - 1));
    enable(Button::Insert, active && m_insertAllowed);
    // In Insert state Delete stays on even with zero rows, so a pending new row in an empty
    // dataset can be dropped.
    enable(Button::Delete, active && m_deleteAllowed && (rows > 0 || ds->state() == ClientDataSet::State::Insert));
    enable(Button::Post, pending);
    enable(Button::Cancel, pending);
}

} // namespace widgets
