/*
 * Supplies the default behaviour of the host interfaces: the write-back of var parameters in
 * Arguments, the "not mine" answers of HostObject and Host, and the case-insensitive look-up of
 * form-definition files. setOut() reaches the caller's variable through the reference the
 * interpreter bound with bindTarget() for that argument.
 */
#include "script/HostBridge.h"

#include <QDir>
#include <QFileInfo>

namespace script {

void Arguments::bindTarget(int i, const Value& reference)
{
    // m_targets grows only at the first binding, to the number of values; i must be a valid
    // argument index.
    if (m_targets.size() < m_values.size())
        m_targets.resize(m_values.size());
    m_targets[size_t(i)] = reference;
}

const Value& Arguments::target(int i) const
{
    static const Value none;
    // Out-of-range indices and unbound arguments yield one shared Unassigned value.
    return i >= 0 && size_t(i) < m_targets.size() ? m_targets[size_t(i)] : none;
}

void Arguments::setOut(int i, Value value)
{
    if (i < 0 || i >= size())
        return;
    // The value is copied into the argument list first, so the host can read it back, and only
    // then moved into the caller's variable.
    m_values[size_t(i)] = value;
    // followed now: the host may have run script code since the call began, which may have moved the variable
    if (size_t(i) < m_targets.size() && m_targets[size_t(i)].isReference()) {
        *m_targets[size_t(i)].referent() = std::move(value);
        if (const ItemPath* path = m_targets[size_t(i)].itemPath())
            path->commit();
    }
}

bool HostObject::inheritsFrom(const QString& name) const
{
    // Compared ignoring case, so `obj is tobject` holds for any adapter that keeps this default.
    return sameName(name, className()) || sameName(name, QLatin1String("TObject"));
}

bool HostObject::set(const QString&, const Value&)
{
    return false;
}

std::optional<Value> HostObject::call(const QString&, Arguments&)
{
    return std::nullopt;
}

std::optional<Value> HostObject::getIndexed(const QString&, const Arguments&)
{
    return std::nullopt;
}

bool HostObject::setIndexed(const QString&, const Arguments&, const Value&)
{
    return false;
}

bool Host::getValue(const QString&, Arguments&, Value&)
{
    return false;
}

bool Host::setValue(const QString&, const Value&)
{
    return false;
}

bool Host::overridesLibrary(const QString&) const
{
    return false;
}

std::optional<QString> Host::unitSource(const QString&)
{
    return std::nullopt;
}

std::optional<QString> Host::formDefinition(const QString&)
{
    return std::nullopt;
}

dataset::Provider* Host::dataProvider(const QString&)
{
    return nullptr;
}

QString findFileIgnoringCase(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    // An exact match is tried first. Otherwise the first file in the folder's listing whose name
    // matches ignoring case is used.
    if (dir.exists(fileName))
        return dir.absoluteFilePath(fileName);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (sameName(entry, fileName))
            return dir.absoluteFilePath(entry);
    return {};
}

QString formDefinitionFile(Host* host, const QString& unitFile)
{
    const QFileInfo info(unitFile);
    // completeBaseName drops only the last extension, so a unit file Main.pas looks for Main.dfm.
    const QString unitName = info.completeBaseName();
    if (host) {
        // The host's path is used only when a file exists there; otherwise the look-up beside the
        // unit file applies.
        if (std::optional<QString> answer = host->formDefinition(unitName); answer && QFileInfo::exists(*answer))
            return *answer;
    }
    return findFileIgnoringCase(info.absolutePath(), unitName + QStringLiteral(".dfm"));
}

} // namespace script
