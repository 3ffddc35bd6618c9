// The patient search drop-down on a hospital-sized patient table: 1,000,000 generated patients (Thai names made
// of invented syllables, common ones far more frequent than rare ones; valid citizen IDs; HNs of the last 20
// years), loaded in bulk into the tables of db/schema.sql with the indexes that file gives them. Then texts of
// each kind a person types (HN, first name, first and last name, last name alone, citizen ID), keystroke by
// keystroke, go through the search window's own routine; each search's time from the changed text to the
// filled grid is kept, and p50, p95 and the maximum are printed per kind.
//
//   . /tmp/db/env; build/bench/bench_patient_search [--rounds N] [--patients N]
//
// The texts of the kinds take turns, and each text's time is the best of the rounds (3 unless told), so that
// a busy machine shows less in the figures. Loading takes about a minute; the database is dropped at the end.
#include "BenchDatabase.h"
#include "data/WXDMuGlobals.h"
#include "lookup/PatientSearchU.h"
#include "mysql/Escape.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>

namespace {

constexpr double goalP95Ms = 50;
constexpr int textsPerKind = 200;

// ---- generated people -----------------------------------------------------------------------------------------

// Draws ranks 0..n-1 with weight 1/(rank+1)^s: a few names are very common, most are rare.
class Zipf {
public:
    Zipf(int n, double s)
    {
        m_cumulative.reserve(n);
        double sum = 0;
        for (int k = 0; k < n; ++k)
            m_cumulative.push_back(sum += 1.0 / std::pow(k + 1, s));
    }
    int operator()(std::mt19937_64& rng) const
    {
        const double u = std::uniform_real_distribution<double>(0, m_cumulative.back())(rng);
        return static_cast<int>(std::upper_bound(m_cumulative.begin(), m_cumulative.end(), u) - m_cumulative.begin());
    }

private:
    std::vector<double> m_cumulative;
};

// Invented Thai syllables: a consonant inside a vowel form, sometimes a closing consonant. "C" marks where
// the consonant goes; vowels written before it (เ แ โ ไ) come first, as Thai spells them.
QStringList syllables(std::mt19937_64& rng)
{
    const QStringList consonants = QString::fromUtf8("ก ข ค ง จ ฉ ช ซ ญ ด ต ถ ท ธ น บ ป ผ พ ฟ ภ ม ย ร ล ว ศ ส ห อ ฮ").split(u' ');
    const QStringList open = QString::fromUtf8("Cา Cิ Cี Cุ Cู เC แC โC Cอ C่า C้า").split(u' ');
    const QStringList closed = QString::fromUtf8("Cั เCี").split(u' ');     // these need a closing consonant
    const QStringList unclosed = QString::fromUtf8("ไC ใC Cำ เCา").split(u' '); // these take none
    const QStringList finals = QString::fromUtf8("ก ง น ม ย ด บ ว ร ล").split(u' ');
    QStringList out;
    for (const QString& c : consonants) {
        for (const QString& v : open + closed) {
            const QString spelt = QString(v).replace(u'C', c);
            if (open.contains(v))
                out << spelt;
            for (const QString& f : finals)
                out << spelt + f;
        }
        for (const QString& v : unclosed)
            out << QString(v).replace(u'C', c);
    }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

// `count` distinct names of 1 to `most` syllables, syllables drawn with a common-to-rare spread.
QStringList namePool(int count, int fewest, int most, const QStringList& parts, std::mt19937_64& rng)
{
    const Zipf part(static_cast<int>(parts.size()), 0.9);
    std::uniform_int_distribution<int> length(fewest, most);
    std::set<QString> seen;
    QStringList out;
    while (out.size() < count) {
        QString name;
        for (int i = length(rng); i > 0; --i)
            name += parts[part(rng)];
        if (seen.insert(name).second)
            out << name;
    }
    return out;
}

QString citizenID(std::mt19937_64& rng)
{
    QString id = QString::number(std::uniform_int_distribution<int>(1, 8)(rng));
    for (int i = 1; i < 12; ++i)
        id += QChar(u'0' + std::uniform_int_distribution<int>(0, 9)(rng));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (13 - i) * (id[i].unicode() - u'0');
    return id + QChar(u'0' + (11 - sum % 11) % 10);
}

struct Patient {
    QString hn, cid, pname, fname, lname, father, mother;
    char sex;
    bool admitted;
};

std::vector<Patient> people(int count, std::mt19937_64& rng)
{
    const QStringList parts = syllables(rng);
    const QStringList firstNames = namePool(8000, 1, 3, parts, rng);
    const QStringList lastNames = namePool(250000, 2, 4, parts, rng);
    const Zipf first(static_cast<int>(firstNames.size()), 0.8);
    const Zipf last(static_cast<int>(lastNames.size()), 0.7);
    std::set<QString> cids;
    std::vector<int> running(100, 0);
    std::vector<Patient> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        Patient p;
        const int year = 69 - std::min(19, static_cast<int>(std::exponential_distribution<double>(0.12)(rng)));
        p.hn = QStringLiteral("%1%2").arg(year, 2, 10, QChar(u'0')).arg(++running[year], 7, 10, QChar(u'0'));
        do
            p.cid = citizenID(rng);
        while (!cids.insert(p.cid).second);
        p.sex = rng() % 2 ? '1' : '2';
        const bool child = rng() % 5 == 0;
        p.pname = QString::fromUtf8(child ? (p.sex == '1' ? "ด.ช." : "ด.ญ.")
                                          : (p.sex == '1' ? "นาย" : (rng() % 2 ? "นาง" : "นางสาว")));
        p.fname = firstNames[first(rng)];
        p.lname = lastNames[last(rng)];
        if (child) {
            p.father = QString::fromUtf8("นาย") + firstNames[first(rng)] + u' ' + p.lname;
            p.mother = QString::fromUtf8("นาง") + firstNames[first(rng)] + u' ' + p.lname;
        }
        p.admitted = rng() % 100 == 0;
        out.push_back(std::move(p));
    }
    return out;
}

QString literal(const QString& s)
{
    return s.isEmpty() ? QStringLiteral("NULL") : mysql::quoted(s);
}

// The secondary indexes of `table` as ADD INDEX clauses, so that they can be built once after the load.
QStringList secondaryIndexes(mysql::Connection& c, const QString& table)
{
    const mysql::Result keys = c.query(QStringLiteral("SHOW INDEX FROM ") + table);
    const int keyName = keys.columnIndex(u"Key_name");
    const int column = keys.columnIndex(u"Column_name");
    const int unique = keys.columnIndex(u"Non_unique");
    QStringList names;
    QHash<QString, QStringList> columns;
    QHash<QString, bool> isUnique;
    for (int r = 0; r < keys.rowCount(); ++r) {
        const QString name = keys.text(r, keyName);
        if (name == u"PRIMARY")
            continue;
        if (!columns.contains(name))
            names << name;
        columns[name] << mysql::quotedName(keys.text(r, column));
        isUnique[name] = keys.text(r, unique) == u"0";
    }
    QStringList out;
    for (const QString& name : std::as_const(names))
        out << QStringLiteral("ADD %1 %2 (%3)")
                   .arg(isUnique[name] ? QStringLiteral("UNIQUE INDEX") : QStringLiteral("INDEX"),
                        mysql::quotedName(name), columns[name].join(u','));
    return out;
}

void load(mysql::Connection& c, const std::vector<Patient>& patients)
{
    QHash<QString, QStringList> indexes;
    for (const QString& table : {QStringLiteral("patient"), QStringLiteral("ptcardno")}) {
        indexes[table] = secondaryIndexes(c, table);
        for (QString drop : indexes[table])
            c.execute(QStringLiteral("ALTER TABLE %1 DROP INDEX %2").arg(table, drop.section(u' ', -2, -2)));
    }
    const size_t batch = 2000;
    for (size_t from = 0; from < patients.size(); from += batch) {
        QStringList rows, cards;
        for (size_t i = from; i < std::min(patients.size(), from + batch); ++i) {
            const Patient& p = patients[i];
            rows << QStringLiteral("(%1,%2,%3,%4,%5,'%6',%7,%8,%9)")
                        .arg(mysql::quoted(p.hn), mysql::quoted(p.cid), mysql::quoted(p.pname), mysql::quoted(p.fname),
                             mysql::quoted(p.lname), QChar::fromLatin1(p.sex), literal(p.father), literal(p.mother),
                             p.admitted ? QStringLiteral("'Y'") : QStringLiteral("'N'"));
            cards << QStringLiteral("(%1,'01',%2)").arg(mysql::quoted(p.hn), mysql::quoted(p.cid));
        }
        c.execute(QStringLiteral("INSERT INTO patient (hn, cid, pname, fname, lname, sex, fathername, mathername, admit)"
                                 " VALUES ") + rows.join(u','));
        c.execute(QStringLiteral("INSERT INTO ptcardno (hn, cardtype, cardno) VALUES ") + cards.join(u','));
    }
    for (auto it = indexes.cbegin(); it != indexes.cend(); ++it)
        if (!it.value().isEmpty())
            c.execute(QStringLiteral("ALTER TABLE %1 ").arg(it.key()) + it.value().join(u','));
    c.execute(QStringLiteral("ANALYZE TABLE patient, ptcardno"));
}

// ---- what people type -----------------------------------------------------------------------------------------

struct Kind {
    const char* name;
    QString (*whole)(const Patient&);    // the whole text of one search
    qsizetype (*before)(const Patient&); // the characters typed before this kind of search begins
};

qsizetype none(const Patient&)
{
    return 0;
}

const Kind kinds[] = {
    {"HN", [](const Patient& p) { return p.hn; }, none},
    {"first name", [](const Patient& p) { return p.fname; }, none},
    {"first name + last name", [](const Patient& p) { return p.fname + u' ' + p.lname; },
     [](const Patient& p) { return p.fname.size() + 1; }},
    {"last name alone", [](const Patient& p) { return u' ' + p.lname; }, [](const Patient&) { return qsizetype(1); }},
    {"citizen ID", [](const Patient& p) { return p.cid; }, none},
};

// The texts a person's keystrokes make while typing the whole texts of randomly chosen patients: each
// prefix searches once. A citizen ID's shorter prefixes search as numbers or first names, as they do for a person.
QStringList typed(const Kind& kind, const std::vector<Patient>& patients, std::mt19937_64& rng)
{
    QStringList out;
    while (out.size() < textsPerKind) {
        const Patient& p = patients[rng() % patients.size()];
        const QString whole = kind.whole(p);
        for (qsizetype n = kind.before(p) + 1; n <= whole.size() && out.size() < textsPerKind; ++n)
            out << whole.left(n);
    }
    return out;
}

struct Figures {
    double p50, p95, max;
};

Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(std::ceil(q * ms.size())) - 1)]; };
    return {at(0.5), at(0.95), ms.back()};
}

int option(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == name)
            return std::atoi(argv[i + 1]);
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = std::max(1, option(argc, argv, "--rounds", 3));
    const int count = std::max(1000, option(argc, argv, "--patients", 1000000));

    bench::BenchDatabase db("patient_search");
    db.admin().executeScript(bench::readSource("db/schema.sql"));
    std::mt19937_64 rng(20261212);
    QElapsedTimer clock;
    clock.start();
    const std::vector<Patient> patients = people(count, rng);
    const double madeMs = clock.elapsed();
    load(db.admin(), patients);
    std::printf("%d patients made in %.1f s and loaded in %.1f s\n", count, madeMs / 1e3,
                (clock.elapsed() - madeMs) / 1e3);

    HNLength = 9;
    std::vector<QStringList> texts;
    for (const Kind& kind : kinds)
        texts.push_back(typed(kind, patients, rng));
    const size_t kindCount = std::size(kinds);
    std::vector<std::vector<double>> best(kindCount, std::vector<double>(textsPerKind, 1e300));
    std::vector<qint64> rowsFound(kindCount, 0);

    TPatientSearchForm form(nullptr);
    QLineEdit* edit = form.SimpleSearChEdit();
    edit->blockSignals(true); // the routine is called here, so that a failing search ends the benchmark
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < textsPerKind; ++i) {
            for (size_t k = 0; k < kindCount; ++k) {
                edit->setText(texts[k][i]);
                QElapsedTimer t;
                t.start();
                form.SimpleSearChEditChange();
                best[k][i] = std::min(best[k][i], t.nsecsElapsed() / 1e6);
                if (round == 0)
                    rowsFound[k] += form.SimpleSearchQuery.recordCount();
            }
        }
    }

    std::printf("%d typed texts of each kind, each the best of %d rounds; limit %d rows (times in ms)\n",
                textsPerKind, rounds, form.LimitEdit()->value());
    std::printf("  %-24s %8s %8s %8s %10s\n", "kind", "p50", "p95", "max", "rows/text");
    bool met = true;
    for (size_t k = 0; k < kindCount; ++k) {
        const Figures f = figures(best[k]);
        met = met && f.p95 < goalP95Ms;
        std::printf("  %-24s %8.1f %8.1f %8.1f %10.1f\n", kinds[k].name, f.p50, f.p95, f.max,
                    double(rowsFound[k]) / textsPerKind);
    }
    std::printf("goal: p95 under %.0f ms for every kind: %s\n", goalP95Ms, met ? "met" : "NOT met");
    return 0;
}
