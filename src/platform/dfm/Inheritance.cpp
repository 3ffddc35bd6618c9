/*
 * Reads a form definition that records only its differences from an ancestor and merges them onto
 * the ancestor's whole tree. whole reads a file and, when it is inherited, looks for the ancestor
 * definition in the same directory and completes that one the same way, up to kMaxAncestors deep.
 * It then lays the differences over the ancestor with applyDifferences. The ancestor is found
 * through the class the matching unit declares or, without one, as the single other definition
 * that contains every component the derived one inherits. When no ancestor is found, the
 * differences come back on their own, still marked as inherited.
 */
#include "dfm/Inheritance.h"

#include "dfm/ParseError.h"
#include "dfm/Reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace dfm {

namespace {

// Ancestors of ancestors: deeper chains than this are taken as a loop of files naming each other.
constexpr int kMaxAncestors = 16;

void mergeProperties(std::vector<Property>& into, const std::vector<Property>& from)
{
    for (const Property& p : from) {
        // Names match in any letter case. A matched property keeps its place in the ancestor's
        // order and takes the derived value; a new one goes to the end.
        auto it = std::find_if(into.begin(), into.end(), [&](const Property& q) {
            return q.name.compare(p.name, Qt::CaseInsensitive) == 0;
        });
        if (it != into.end())
            it->value = p.value;
        else
            into.push_back(p);
    }
}

void mergeInto(Object& target, const Object& differences)
{
    mergeProperties(target.properties, differences.properties);
    for (const Object& child : differences.children) {
        auto it = std::find_if(target.children.begin(), target.children.end(), [&](const Object& c) {
            // Unnamed children never match, so each is added as new.
            return !c.name.isEmpty() && c.name.compare(child.name, Qt::CaseInsensitive) == 0;
        });
        // Only a child whose kind is not Object is merged into the ancestor's child of the same
        // name. A new component, or an inherited one the ancestor lacks, is added as a plain
        // object.
        if (child.kind != ObjectKind::Object && it != target.children.end()) {
            mergeInto(*it, child);
            continue;
        }
        Object added = child;
        added.kind = ObjectKind::Object;
        added.childPos.reset();
        // The recorded position places the child among the ancestor's children, with 0 putting it
        // first; a missing or out-of-range position appends it.
        const auto at = child.childPos && *child.childPos >= 0 && *child.childPos < qint64(target.children.size())
                             ? target.children.begin() + *child.childPos
                             : target.children.end();
        target.children.insert(at, std::move(added));
    }
}

// Every inherited component as parent/name, the root's children under an empty parent name.
void inheritedNames(const Object& node, const QString& parent, QSet<QString>& names)
{
    for (const Object& child : node.children) {
        if (child.kind != ObjectKind::Object)
            names.insert(parent + u'/' + child.name.toLower());
        inheritedNames(child, child.name.toLower(), names);
    }
}

void componentNames(const Object& node, const QString& parent, QSet<QString>& names)
{
    for (const Object& child : node.children) {
        // Every component counts here, inherited or not, so a candidate that itself inherits can
        // still hold the needed names.
        names.insert(parent + u'/' + child.name.toLower());
        componentNames(child, child.name.toLower(), names);
    }
}

// The ancestor class that the unit beside the definition gives the form class: TForm2 = class(TForm1).
QString ancestorClassFromUnit(const QFileInfo& definition, const QString& className)
{
    const QDir dir = definition.absoluteDir();
    for (const QString& file : dir.entryList(QDir::Files)) {
        const QFileInfo info(dir.filePath(file));
        // Only a .pas file with the definition's base name, in any letter case, is read: Unit2.dfm
        // looks in Unit2.pas.
        if (info.completeBaseName().compare(definition.completeBaseName(), Qt::CaseInsensitive) != 0
            || info.suffix().compare(QLatin1String("pas"), Qt::CaseInsensitive) != 0)
            continue;
        QFile unit(info.filePath());
        if (!unit.open(QIODevice::ReadOnly))
            continue;
        // Matches 'TForm2 = class(TForm1' anywhere in the unit and captures the first identifier
        // inside the parentheses; the class name is escaped so that it matches literally.
        const QRegularExpression declaration(
            QStringLiteral("\\b%1\\s*=\\s*class\\s*\\(\\s*([A-Za-z_][A-Za-z0-9_]*)").arg(QRegularExpression::escape(className)),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = declaration.match(QString::fromUtf8(unit.readAll()));
        if (m.hasMatch())
            return m.captured(1);
    }
    return {};
}

std::optional<QString> findAncestor(const QString& path, const Object& derived)
{
    const QFileInfo self(path);
    const QString ancestorClass = ancestorClassFromUnit(self, derived.className);
    QSet<QString> needed;
    inheritedNames(derived, QString(), needed);
    QStringList holding;
    const QDir dir = self.absoluteDir();
    // Files are tried in name order, so when the ancestor class is known the first definition of
    // that class wins.
    for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
        const QFileInfo info(dir.filePath(file));
        if (info.suffix().compare(QLatin1String("dfm"), Qt::CaseInsensitive) != 0
            || info.canonicalFilePath() == self.canonicalFilePath())
            continue;
        Object candidate;
        try {
            candidate = readFile(info.filePath());
        } catch (const ParseError&) {
            continue;                                   // not every file beside it need be a good definition
        }
        if (!ancestorClass.isEmpty()) {
            if (candidate.className.compare(ancestorClass, Qt::CaseInsensitive) == 0)
                return info.filePath();
            continue;
        }
        // Without a unit, a definition of the same class is not taken as its own ancestor.
        if (candidate.className.compare(derived.className, Qt::CaseInsensitive) == 0)
            continue;
        QSet<QString> present;
        componentNames(candidate, QString(), present);
        if (present.contains(needed))
            holding << info.filePath();
    }
    // Several definitions holding the names count as none, so no ancestor is guessed.
    if (holding.size() == 1)
        return holding.first();
    return std::nullopt;
}

Object whole(const QString& path, int depth)
{
    Object tree = readFile(path);
    // A plain definition, or one reached at the depth limit, is returned as read.
    if (tree.kind != ObjectKind::Inherited || depth >= kMaxAncestors)
        return tree;
    const std::optional<QString> ancestor = findAncestor(path, tree);
    if (!ancestor)
        return tree;
    Object base = whole(*ancestor, depth + 1);
    if (base.kind == ObjectKind::Inherited)
        return tree;                                    // its own ancestor is missing: only differences again
    return applyDifferences(base, tree);
}

} // namespace

Object applyDifferences(const Object& ancestor, const Object& derived)
{
    // The ancestor's tree is copied and takes the derived root's name, class and line, so the
    // result reads as the derived form.
    Object result = ancestor;
    result.kind = ObjectKind::Object;
    result.name = derived.name;
    result.className = derived.className;
    result.line = derived.line;
    mergeInto(result, derived);
    return result;
}

Object readFileWithAncestors(const QString& path)
{
    return whole(path, 0);
}

} // namespace dfm
