/*
 * Holds the parts shared by the risk alert windows: a fixed table of five risk levels, a legend
 * panel built from that table, a reader that turns a stored colour value into a QColor, and the
 * AlertDialog base. ShowingDialog calls FormShow on the first show, and FormShow runs the
 * subclass's load() inside prompts::Guarded. Button1Click only closes the window.
 */
#include "clinical/RiskAlert.h"

#include "ui/Guarded.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace risk {

const std::array<Level, 5>& levels()
{
    // A function-local static is built once, on the first call, and each later call returns the
    // same table in level order 1 to 5.
    static const std::array<Level, 5> table{{
        {1, QColor(0, 255, 0), "<10%", "ต่ำ"},
        {2, QColor(255, 255, 0), "10-20%", "ปานกลาง"},
        {3, QColor(255, 128, 64), "20-30%", "สูง"},
        {4, QColor(255, 0, 0), "30-40%", "สูงมาก"},
        {5, QColor(129, 7, 1), ">=40%", "สูงอันตราย"},
    }};
    return table;
}

void buildLegend(QWidget* panel)
{
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const Level& level : levels()) {
        auto* box = new QWidget(panel);
        // The boxes are named "legend1" to "legend5" after their level numbers, so each box can be
        // found by name.
        box->setObjectName(QStringLiteral("legend%1").arg(level.level));
        box->setAutoFillBackground(true);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, level.colour);
        // white text on the red and dark red boxes, black on the light ones
        palette.setColor(QPalette::WindowText, level.level >= 4 ? Qt::white : Qt::black);
        box->setPalette(palette);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(6, 4, 6, 4);
        // Each box gets two centred labels: the range text first and the level name under it.
        for (const char* text : {level.range, level.name}) {
            auto* label = new QLabel(QString::fromUtf8(text), box);
            label->setAlignment(Qt::AlignCenter);
            column->addWidget(label);
        }
        row->addWidget(box);
    }
}

std::optional<QColor> storedColour(const QVariant& value)
{
    // An invalid or null variant never reaches the text parsing below.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    // Text beginning with '#' is parsed as a colour name, and an unparsable name gives nullopt,
    // not a default colour.
    if (text.startsWith(QLatin1Char('#'))) {
        const QColor c = QColor::fromString(text);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    }
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    // An empty or non-numeric text fails toLongLong. Anything outside 0 to 0xFFFFFF is rejected
    // too.
    if (!ok || v < 0 || v > 0xFFFFFF)
        return std::nullopt;
    // The low byte is taken as red, so 255 (0x0000FF) gives pure red and 16711680 (0xFF0000) gives
    // pure blue.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

AlertDialog::AlertDialog(QWidget* parent)
    : ShowingDialog(parent)
{
}

void AlertDialog::FormShow()
{
    // When load() throws, the rest of load() is skipped, and the window stays open.
    prompts::Guarded([this] { load(); });
}

void AlertDialog::Button1Click()
{
    close();
}

} // namespace risk
