#include "report/FontChoice.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace report {

namespace {

enum class Look { Sans, Serif, Mono };

// Families of this system that print as wide as the Windows ones (the Liberation fonts exactly), and the Thai
// families that stand in for the Thai ones.
struct Twin {
    const char* windows;
    const char* family;
};
const Twin kTwins[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Tahoma", "Loma"},                                 // as wide, and with the Thai glyphs Tahoma has
    {"MS Sans Serif", "Loma"},
    {"Microsoft Sans Serif", "Loma"},
    {"Angsana New", "Kinnari"},
    {"AngsanaUPC", "Kinnari"},
    {"Browallia New", "Garuda"},
    {"BrowalliaUPC", "Garuda"},
    {"Cordia New", "Umpush"},
    {"CordiaUPC", "Umpush"},
    {"EucrosiaUPC", "Norasi"},
    {"DilleniaUPC", "Norasi"},
    {"KodchiangUPC", "Norasi"},
    {"JasmineUPC", "Kinnari"},
    {"LilyUPC", "Kinnari"},
    {"FreesiaUPC", "Garuda"},
    {"IrisUPC", "Garuda"},
    {"TH Niramit AS", "Laksaman"},
    {"TH Chakra Petch", "Laksaman"},
    {"TH SarabunPSK", "Laksaman"},
    {"TH Sarabun PSK", "Laksaman"},
    {"TH Sarabun New", "Laksaman"},
    {"TH Sarabun", "Laksaman"},
};

// Windows families without a twin here: how wide running Latin text is in them, against Arial at the same size.
struct Known {
    const char* windows;
    double width;
    Look look;
};
const Known kKnown[] = {
    {"MS Shell Dlg", 1.0, Look::Sans},
    {"MS Shell Dlg 2", 1.02, Look::Sans},
    {"System", 1.05, Look::Sans},
    {"Segoe UI", 0.98, Look::Sans},
    {"Leelawadee", 1.0, Look::Sans},
    {"Leelawadee UI", 1.0, Look::Sans},
    {"Verdana", 1.14, Look::Sans},
    {"Century Gothic", 1.15, Look::Sans},
    {"Calibri", 0.90, Look::Sans},
    {"Candara", 0.94, Look::Sans},
    {"Corbel", 0.92, Look::Sans},
    {"Trebuchet MS", 0.98, Look::Sans},
    {"Franklin Gothic Medium", 0.93, Look::Sans},
    {"Gill Sans MT", 0.92, Look::Sans},
    {"Lucida Sans Unicode", 1.07, Look::Sans},
    {"Lucida Sans", 1.07, Look::Sans},
    {"Comic Sans MS", 1.10, Look::Sans},
    {"Arial Unicode MS", 1.0, Look::Sans},
    {"Arial Black", 1.22, Look::Sans},
    {"Impact", 0.84, Look::Sans},
    {"Georgia", 1.04, Look::Serif},
    {"Cambria", 0.97, Look::Serif},
    {"Constantia", 0.97, Look::Serif},
    {"Book Antiqua", 0.97, Look::Serif},
    {"Palatino Linotype", 0.97, Look::Serif},
    {"Garamond", 0.86, Look::Serif},
    {"Bookman Old Style", 1.13, Look::Serif},
    {"Century Schoolbook", 1.05, Look::Serif},
    {"MS Serif", 0.92, Look::Serif},
    {"Lucida Console", 1.24, Look::Mono},             // 0.6 em a character, as Courier New
    {"Consolas", 1.14, Look::Mono},
    {"Fixedsys", 1.24, Look::Mono},
    {"Terminal", 1.24, Look::Mono},
};

// The families that may stand in, in the order of preference among those about equally near. Latin text
// prints in a Liberation family, whose line spacing is that of the Windows fonts; Thai glyphs come from a Thai
// family (the Thai families' lines are half as tall again). The hand-written and rounded families (Purisa,
// Sawasdee) stand in for nothing.
struct Candidate {
    const char* family;
    Look look;
};
const Candidate kCandidates[] = {
    {"Liberation Sans", Look::Sans},
    {"Liberation Sans Narrow", Look::Sans},
    {"Liberation Serif", Look::Serif},
    {"Liberation Mono", Look::Mono},
    {"Loma", Look::Sans},
    {"Garuda", Look::Sans},
    {"Laksaman", Look::Sans},
    {"Umpush", Look::Sans},
    {"Waree", Look::Sans},
    {"Kinnari", Look::Serif},
    {"Norasi", Look::Serif},
    {"Tlwg Mono", Look::Mono},
    {"Tlwg Typo", Look::Mono},
};

const QString kSample = QStringLiteral("Patient name and address, hospital number 0123456789");
constexpr double kArialSampleEm = 25.18;               // the sample's width in Arial, in ems
constexpr double kNearEnough = 0.02;                    // costs closer than this count as a tie
constexpr double kFixedPitchWidth = 1.24;               // of a family with digits 0.6 em wide, as in kKnown

struct Family {
    QString name;
    Look look = Look::Sans;
    double width = 1;                                   // as in kKnown
    double advanceEm = 0.6;                             // of a digit, in ems (the pitch of a fixed-pitch family)
    bool thai = false;
};

QFont designFont(const QString& family)
{
    QFont f;
    f.setFamilies({family});
    f.setPointSizeF(100);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

const QImage& referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

class Chooser {
public:
    Chooser()
    {
        for (const QString& family : QFontDatabase::families())
            m_installed.insert(family.toLower(), family);
        for (const Candidate& c : kCandidates)
            if (m_installed.contains(QString::fromLatin1(c.family).toLower()))
                m_candidates.push_back(measure(QString::fromLatin1(c.family), c.look));
    }

    PrintedFace face(const QString& family, double size)
    {
        const QString key = family.trimmed().toLower();
        auto it = m_faces.constFind(key);
        if (it == m_faces.cend())
            it = m_faces.insert(key, choose(key));
        PrintedFace face{it->families, 100};
        if (const double cpi = pitch(key); cpi > 0 && size > 0)
            face.stretch = std::clamp(int(std::lround(100 * (72 / cpi) / (it->advanceEm * size))), 25, 400);
        return face;
    }

private:
    struct Choice {
        QStringList families;
        double advanceEm = 0.6;                         // of the first family
    };

    // The family itself, its twin or the nearest Latin family; then, when that one has no Thai, the Thai
    // family nearest to what the template asks for.
    Choice choose(const QString& key) const
    {
        Family target{key, lookOf(key), 1.0};
        std::optional<Family> own;
        if (const auto installed = m_installed.constFind(key); installed != m_installed.cend()) {
            own = measure(*installed, lookOf(*installed));
        } else if (pitch(key) > 0) {
            target = {key, Look::Mono, kFixedPitchWidth};
        } else {
            for (const Twin& t : kTwins) {
                if (key != QString::fromLatin1(t.windows).toLower())
                    continue;
                if (const auto twin = m_installed.constFind(QString::fromLatin1(t.family).toLower());
                    twin != m_installed.cend())
                    own = measure(*twin, lookOf(*twin));
            }
            for (const Known& k : kKnown)
                if (key == QString::fromLatin1(k.windows).toLower())
                    target = {key, k.look, k.width};
        }
        const Family first = own ? *own : nearest(target, false);
        Choice choice{{first.name}, first.advanceEm};
        if (!first.thai)
            if (const Family thai = nearest(own ? *own : target, true); thai.name != first.name)
                choice.families << thai.name;
        return choice;
    }

    // The candidate with Thai glyphs (or without) nearest to `target` in width and look: a family too wide
    // counts double (its texts get narrowed), another look as much as a fifth more width, and a proportional
    // family for a fixed-pitch one or the reverse as half. Among those about as near, the first of the same
    // look in the order of preference.
    Family nearest(const Family& target, bool thai) const
    {
        constexpr double excluded = std::numeric_limits<double>::infinity();
        std::vector<double> costs;
        double best = excluded;
        for (const Family& c : m_candidates) {
            double cost = excluded;
            if (c.thai == thai) {
                const double ratio = std::log(c.width / target.width);
                cost = std::abs(ratio) * (ratio > 0 ? 2 : 1);
                if (c.look != target.look)
                    cost += c.look == Look::Mono || target.look == Look::Mono ? 0.5 : 0.2;
            }
            costs.push_back(cost);
            best = std::min(best, cost);
        }
        const Family* chosen = nullptr;
        for (size_t i = 0; i < costs.size(); ++i) {
            const bool near = costs[i] != excluded && costs[i] <= best + kNearEnough;
            if (near && (!chosen || (chosen->look != target.look && m_candidates[i].look == target.look)))
                chosen = &m_candidates[i];
        }
        return chosen ? *chosen : target;               // nothing installed to choose from: Qt decides
    }

    Family measure(const QString& name, Look look) const
    {
        const QFontMetricsF metrics(designFont(name), &referenceDevice());
        Family f{name, look};
        f.width = metrics.horizontalAdvance(kSample) / 100 / kArialSampleEm;
        f.advanceEm = metrics.horizontalAdvance(u'0') / 100;
        f.thai = QFontDatabase::writingSystems(name).contains(QFontDatabase::Thai);
        return f;
    }

    static Look lookOf(const QString& family)
    {
        if (QFontDatabase::isFixedPitch(family))
            return Look::Mono;
        static const QRegularExpression mono(QStringLiteral("mono|courier|console|typewriter"),
                                             QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression serif(QStringLiteral("serif|roman|times"),
                                              QRegularExpression::CaseInsensitiveOption);
        if (family.contains(mono))
            return Look::Mono;
        if (family.contains(serif) && !family.contains(QLatin1String("sans"), Qt::CaseInsensitive))
            return Look::Serif;
        return Look::Sans;
    }

    // The characters per inch a printer font names ("Roman 12cpi"); 0 for other families.
    static double pitch(const QString& key)
    {
        static const QRegularExpression cpi(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*cpi$"));
        const QRegularExpressionMatch m = cpi.match(key);
        return m.hasMatch() ? m.captured(1).toDouble() : 0;
    }

    QHash<QString, QString> m_installed;                // lower case -> as the font database spells it
    std::vector<Family> m_candidates;
    QHash<QString, Choice> m_faces;                     // by lower-case family
};

} // namespace

PrintedFace printedFace(const QString& family, double size)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {{family}, 100};
    static Chooser chooser;
    return chooser.face(family, size);
}

void installFontSubstitutes()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;                                         // nothing to choose from yet
    static const bool installed = [] {
        for (const Twin& t : kTwins)
            QFont::insertSubstitution(QString::fromLatin1(t.windows), QString::fromLatin1(t.family));
        for (const Known& k : kKnown) {
            const QString name = QString::fromLatin1(k.windows);
            QFont::insertSubstitutions(name, printedFace(name, 10).families);
        }
        return true;
    }();
    (void)installed;
}

} // namespace report
