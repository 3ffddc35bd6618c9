// Keeps the aligned (Align = alTop, alClient, ...) and anchored (Anchors = [akRight, ...]) children of one
// container in place when the container changes size or an aligned child is shown or hidden. While a window is
// built from its definition, every control keeps the geometry the definition gives it and nothing is aligned:
// the definition's positions are relative to the sizes it gives the containers, whatever order the controls
// come in. Once it is built, layOut() takes the distances to the edges from those sizes and aligns the window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace dfm::detail {

// What a screen can hold. Positions and sizes beyond it are clamped where they are set, so that no sum of
// geometry overflows and no control asks for a picture larger than any screen.
inline constexpr int kMaxPosition = 16384;
inline constexpr int kMaxSize = 8192;

inline int clampPosition(qint64 v)
{
    return int(std::clamp<qint64>(v, -kMaxPosition, kMaxPosition));
}

inline int clampSize(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, kMaxSize));
}

enum class Align { None, Top, Bottom, Left, Right, Client, Custom };

struct Anchors {
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;

    bool isDefault() const { return left && top && !right && !bottom; }
};

Align alignFromName(QStringView name);
QString alignName(Align align);
Anchors anchorsFromNames(const QStringList& names);
QStringList anchorNames(const Anchors& anchors);

class Placement : public QObject {
    Q_OBJECT

public:
    // The placement of `container`, made on first use.
    static Placement* of(QWidget* container);
    // The settings of `child` (defaults when it has none).
    static Align alignOf(const QWidget* child);
    static Anchors anchorsOf(const QWidget* child);

    void setAlign(QWidget* child, Align align);
    void setAnchors(QWidget* child, Anchors anchors);
    // The child was moved or resized on purpose (by a script): its container, when it places the child, takes
    // its distances to the edges anew.
    static void childMoved(QWidget* child);

    // Takes every child's distances from the container's present size, and from then on arranges the children.
    void capture();
    void arrange();

    // Once the window `root` is built: every placement in it takes its distances from the designed sizes, then
    // the window is laid out, containers before what they hold.
    static void layOut(QWidget* root);

    // Gives `widget` its geometry; when it is not on screen, it and everything in it are laid out at once.
    static void place(QWidget* widget, const QRect& geometry);
    // Delivers the resize events that Qt holds back for widgets not yet on screen, parents first.
    static void settle(QWidget* root);

    // The area inside the container's border (and a group box's caption) that children are placed in.
    static QRect clientRect(const QWidget* container);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Placement(QWidget* container);

    struct Entry {
        QPointer<QWidget> child;
        Align align = Align::None;
        Anchors anchors;
        QRect design;                                   // geometry when captured
        QSize container;                                // container's client size when captured
        bool captured = false;
    };
    Entry& entry(QWidget* child);
    void capture(Entry& e);

    QWidget* m_container;
    std::vector<Entry> m_entries;
    bool m_arranging = false;
    bool m_waiting;                                     // for layOut(): made while the window is being built
};

} // namespace dfm::detail
