/*
 * Translates between Qt key codes and the virtual-key codes of packed short cuts, and between such
 * short cuts and QKeySequence. Letters and digits pass through unchanged and function keys map by
 * an offset. Every other key goes through one table, searched from the front in both directions.
 * The short-cut converters split or join the low key byte and three modifier bits.
 */
#include "dfm/Keys_p.h"

#include <array>

namespace dfm::detail {

namespace {

struct KeyPair {
    int qt;
    int vk;
};

// Letters, digits and function keys follow a rule; these do not. The first pair of a virtual key is the Qt key
// it stands for.
constexpr std::array<KeyPair, 21> kKeys = {{
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9}, {Qt::Key_Backtab, 9}, {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16}, {Qt::Key_Control, 17}, {Qt::Key_Alt, 18}, {Qt::Key_Pause, 19}, {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32}, {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_End, 35}, {Qt::Key_Home, 36},
    {Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39}, {Qt::Key_Down, 40}, {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
}};

// Modifier bits above the low byte that holds the virtual key; a short cut is the key ORed with
// any of these.
constexpr int kShift = 0x2000;
constexpr int kCtrl = 0x4000;
constexpr int kAlt = 0x8000;

} // namespace

// Qt codes letters and digits as their ASCII values and the code returns them unchanged as virtual
// keys. Function keys count up from 112, so Key_F3 gives 114.
int virtualKey(int k)
{
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    // The first pair with this Qt key wins, so both Tab and Backtab give 9.
    for (const KeyPair& p : kKeys)
        if (p.qt == k)
            return p.vk;
    return 0;
}

int qtKey(int vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    if (vk >= 112 && vk <= 135)
        return Qt::Key_F1 + (vk - 112);
    // Searching from the front returns the first pair of a code, so 9 gives Key_Tab and 13 gives
    // Key_Return; Backtab and Enter come back from a round trip as Tab and Return.
    for (const KeyPair& p : kKeys)
        if (p.vk == vk)
            return p.qt;
    return 0;
}

QKeySequence shortCutToSequence(qint64 shortCut)
{
    // Only 16-bit values are read. For 16467 the low byte 83 is 'S' and bit 0x4000 is set, giving
    // Ctrl+S; bits not tested below are ignored.
    if (shortCut <= 0 || shortCut > 0xFFFF)
        return {};
    const int key = qtKey(int(shortCut & 0xFF));
    if (!key)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (shortCut & kShift)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & kCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortCut & kAlt)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

qint64 sequenceToShortCut(const QKeySequence& sequence)
{
    if (sequence.isEmpty())
        return 0;
    // Only the first combination of a multi-key sequence is kept, and modifiers other than Shift,
    // Control and Alt are dropped.
    const QKeyCombination c = sequence[0];
    const int vk = virtualKey(c.key());
    if (!vk)
        return 0;
    qint64 value = vk;
    if (c.keyboardModifiers() & Qt::ShiftModifier)
        value |= kShift;
    if (c.keyboardModifiers() & Qt::ControlModifier)
        value |= kCtrl;
    if (c.keyboardModifiers() & Qt::AltModifier)
        value |= kAlt;
    return value;
}

} // namespace dfm::detail
