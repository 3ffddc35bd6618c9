// The navigator bar under a grid: move to the first, prior, next or last row, insert a row, delete the current
// one (after the user confirms), post or cancel the pending row. Buttons are enabled as the dataset's state
// allows; every action runs guarded, so a refused post shows its error and leaves the row pending.
#pragma once

#include "dataset/ClientDataSet.h"
#include <QPointer>
#include <QWidget>

#include <array>

class QToolButton;


namespace widgets {

// Asks "ต้องการลบรายการนี้หรือไม่ ?" and deletes the current row (or drops the pending new row) on Yes; an error is shown.
// True when the row went.
bool deleteWithConfirmation(dataset::ClientDataSet& dataSet);

class DataNavigator : public QWidget {
    Q_OBJECT
public:
    // In the order of the bar; the buttons' object names are "first", "prior", ... "cancel".
    enum class Button { First, Prior, Next, Last, Insert, Delete, Post, Cancel };

    explicit DataNavigator(QWidget* parent = nullptr);

    void setDataSet(dataset::ClientDataSet* dataSet);
    dataset::ClientDataSet* dataSet() const { return m_dataSet; }

    // Whether the bar may add rows (default yes) and delete them (default yes).
    void setInsertAllowed(bool allowed);
    bool insertAllowed() const { return m_insertAllowed; }
    void setDeleteAllowed(bool allowed);
    // Whether deleting asks first (default yes).
    void setConfirmDelete(bool confirm) { m_confirmDelete = confirm; }

    QToolButton* button(Button b) const { return m_buttons[static_cast<size_t>(b)]; }
    // Does what clicking the button does (nothing when it is disabled).
    void press(Button b);

signals:
    // A button is about to act: an editor still holding typed text must hand it to the dataset now.
    void aboutToAct();

private:
    void act(Button b);
    void updateButtons();

    QPointer<dataset::ClientDataSet> m_dataSet;
    std::array<QToolButton*, 8> m_buttons{};
    bool m_insertAllowed = true;
    bool m_deleteAllowed = true;
    bool m_confirmDelete = true;
};

} // namespace widgets
