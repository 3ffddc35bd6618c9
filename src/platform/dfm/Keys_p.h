// The window system's virtual-key codes and its packed short cuts (key | scShift | scCtrl | scAlt), as form
// definitions and scripts write them, in Qt's terms.
#pragma once

#include <QKeySequence>

namespace dfm::detail {

// The virtual-key code of a Qt key, 0 for keys the window system has none for.
int virtualKey(int qtKey);
// The Qt key of a virtual-key code, 0 for codes without one.
int qtKey(int virtualKey);

// A short cut value (ShortCut = 16467 is Ctrl+S); an empty sequence for 0 or a key without a Qt key.
QKeySequence shortCutToSequence(qint64 shortCut);
// The value again; 0 for an empty sequence.
qint64 sequenceToShortCut(const QKeySequence& sequence);

} // namespace dfm::detail
