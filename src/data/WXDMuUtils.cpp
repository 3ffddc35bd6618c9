/*
 * Gathers the helpers that every unit shares. They cover the modal pick and patient-search
 * dialogs, text formats for Thai identifiers and colon lists, SQL text escaping, and a per-user
 * temporary folder. They also record the requested keyboard layout, test network reachability,
 * start programs and documents through the desktop, and match and delete files by mask. The only
 * state kept between calls is the cached fallback temporary folders and the requested layout.
 * DeleteFilesByMask matches names through MatchesFileMask, and OpenDocument checks for a default
 * application before handing the file to StartProcess.
 */
#include "data/WXDMuUtils.h"

#include "lookup/PatientSearchU.h"
#include "reports/PickupDialogU.h"
#include "text/DateFormat.h"
#include "ui/UserPrompts.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUuid>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// ---- Windows --------------------------------------------------------------------------------------------------

QString PickFromList(const QStringList& entries)
{
    TPickupDialog dialog;
    dialog.setEntries(entries);
    if (prompts::userPrompts().execModal(dialog) != QDialog::Accepted)
        return {};
    return dialog.dxPickEdit1()->currentText();
}

QString SearchPatientModal()
{
    TPatientSearchForm form;
    // Centers the form on the main window when there is one; otherwise it keeps its own position.
    if (QWidget* main = prompts::mainWindow()) {
        QRect frame = form.frameGeometry();
        frame.moveCenter(main->frameGeometry().center());
        form.move(frame.topLeft());
    }
    // The dialog's result is not checked: the HN comes from chosenHN however the form was closed.
    prompts::userPrompts().execModal(form);
    return form.chosenHN();
}

// ---- Text -----------------------------------------------------------------------------------------------------

QString PadLeftZeros(const QString& s, int length)
{
    // E.g. ("42", 5) gives "00042"; a text of that length or longer, e.g. ("123456", 5), is
    // returned uncut.
    return s.size() >= length ? s : QString(length - s.size(), u'0') + s;
}

QStringList SplitText(const QString& delimiter, const QString& text, int maxParts)
{
    // An empty text or a negative maxParts gives no parts; an empty delimiter gives the whole text
    // as the only part.
    if (text.isEmpty() || maxParts < 0)
        return {};
    if (delimiter.isEmpty())
        return {text};
    QStringList parts;
    qsizetype from = 0;
    while (from < text.size()) {
        // With maxParts above zero the last part keeps the rest unsplit: (",", "a,b,c", 2) stops
        // after "a" and appends "b,c"; 0 means no limit.
        if (maxParts > 0 && parts.size() == maxParts - 1)
            break;
        const qsizetype at = text.indexOf(delimiter, from);
        if (at < 0)
            break;
        parts << text.mid(from, at - from);
        from = at + delimiter.size();
    }
    if (from < text.size())
        parts << text.mid(from); // a delimiter at the very end leaves nothing here
    return parts;
}

QString BoolToYN(bool b)
{
    return b ? QStringLiteral("Y") : QStringLiteral("N");
}

QString FieldOfColonList(const QString& s, int index)
{
    const QString blank = QStringLiteral(" ");
    constexpr int maxFields = 10;
    // Fields count from 1, up to 10; an index not below the text's length, or past the number of
    // colons plus one, gives a single blank, e.g. ("ab", 2).
    if (s.isEmpty() || index < 1 || index > maxFields || index >= s.size() || s.count(u':') < index - 1)
        return blank;
    // One leading colon is dropped, so ":x:y" reads as "x:y" and field 1 is "x".
    const QStringView rest = s.startsWith(u':') ? QStringView(s).mid(1) : QStringView(s);
    int field = 1;
    qsizetype from = 0;
    while (field < index) {
        const qsizetype at = rest.indexOf(u':', from);
        if (at < 0)
            return blank;
        from = at + 1;
        ++field;
    }
    const qsizetype end = rest.indexOf(u':', from);
    // E.g. ("a:b:c", 2): the loop leaves `from` at 2, the next colon is at 3, so the result is
    // "b"; the last field runs to the end of the text.
    return rest.mid(from, end < 0 ? -1 : end - from).toString();
}

QString EscapeSQLText(const QString& s)
{
    QString escaped = s;
    // Backslashes are doubled first, so the backslashes added before quotes are not doubled again:
    // a'b becomes a\'b.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("\\'"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return escaped;
}

namespace {

// `s` cut into runs of the given lengths, joined with "-".
QString layOut(const QString& s, std::initializer_list<int> lengths)
{
    QStringList runs;
    qsizetype from = 0;
    for (int length : lengths) {
        runs << s.mid(from, length);
        from += length;
    }
    return runs.join(u'-');
}

QString formatThirteen(const QString& s, std::initializer_list<int> lengths)
{
    // A 13-character text gets its dashes; 17 characters, that is 13 plus four dashes, is taken as
    // already laid out and returned unchanged; any other length gives an empty text.
    if (s.size() == 13)
        return layOut(s, lengths);
    if (s.size() == 17)
        return s;
    return {};
}

} // namespace

QString FormatCitizenID(const QString& s)
{
    // E.g. "1234567890123" becomes "1-2345-67890-12-3".
    return formatThirteen(s, {1, 4, 5, 2, 1});
}

QString FormatCardNumber(const QString& s)
{
    // E.g. "1234567890123" becomes "12-3456-789012-3".
    return formatThirteen(s, {2, 4, 6, 1});
}

bool IsValidCitizenID(const QString& s)
{
    // Only the first 13 characters are checked; anything after them is ignored.
    if (s.size() < 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        const QChar c = s[i];
        if (c < u'0' || c > u'9')
            return false;
        if (i < 12)
            sum += (13 - i) * (c.unicode() - u'0');
    }
    return (11 - sum % 11) % 10 == s[12].unicode() - u'0';
}

QString GetNewGUID()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// ---- Dates ----------------------------------------------------------------------------------------------------

QString FormatDateTimeEx(const QString& pattern, const QDateTime& value)
{
    return text::formatDateTime(pattern, value);
}

// ---- Operating system -----------------------------------------------------------------------------------------

namespace {

// Whether `path` is a folder (not a link to one) that belongs to this user; tightens it to 0700 when it is.
bool ownPrivateFolder(const QByteArray& path)
{
    struct stat st {};
    // A plain file, a link, or another user's folder fails here, and the caller then turns to the
    // fallback.
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return false;
    // chmod runs only when the mode differs from 0700; a failed chmod counts as not ours.
    return (st.st_mode & 07777) == 0700 || chmod(path.constData(), 0700) == 0;
}

} // namespace

QString GetTempDir()
{
    const QString base = QDir::tempPath();
    const QString path = base + QStringLiteral("/quillarest-") + QString::number(getuid());
    const QByteArray native = QFile::encodeName(path);
    // mkdir honours the umask, so the mode is set again afterwards; EEXIST leaves the check to ownPrivateFolder.
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("Cannot create the temporary folder " + path.toStdString());
    if (ownPrivateFolder(native))
        return path + u'/';

    // Someone else's file, folder or link holds the name: a folder of our own with an unguessable name instead,
    // kept for the rest of the run.
    static QHash<QString, QString> fallbacks;
    // Keyed by the temp base, so a changed temp path gets its own fallback; the fallback is
    // checked again on each call and made anew when it is no longer ours.
    QString& fallback = fallbacks[base];
    if (fallback.isEmpty() || !ownPrivateFolder(QFile::encodeName(fallback))) {
        QByteArray pattern = native + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("Cannot create the temporary folder " + path.toStdString());
        fallback = QFile::decodeName(pattern);
    }
    return fallback + u'/';
}

namespace {
std::optional<KeyboardLayout>& requestedLayout()
{
    static std::optional<KeyboardLayout> layout;
    return layout;
}
} // namespace

void SwitchKeyboardLayout(const QString& language)
{
    // Only records the request; any language other than "THAI" in any letter case, an empty one
    // included, asks for English.
    requestedLayout() = language.toUpper() == QStringLiteral("THAI") ? KeyboardLayout::Thai : KeyboardLayout::English;
}

std::optional<KeyboardLayout> RequestedKeyboardLayout()
{
    return requestedLayout();
}

bool IsInternetConnected()
{
    static const QUrl publicSite(QStringLiteral("https://www.google.com/"));
    constexpr int timeoutMs = 3000;
    // Only when a reachability backend loads and reports Disconnected is the request skipped; in
    // every other case the HEAD request decides.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)
        && QNetworkInformation::instance()->reachability() == QNetworkInformation::Reachability::Disconnected)
        return false;
    return IsAddressReachable(publicSite, timeoutMs);
}

bool IsAddressReachable(const QUrl& address, int timeoutMs)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QApplication::applicationDisplayName());
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = manager.head(request); // freed with the manager
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents); // no click may start another action meanwhile
    // Any HTTP status, 404 or 500 included, counts as reachable; a timeout or a failed connection
    // leaves no status.
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

QString GetLocalComputerName()
{
    const QString name = QSysInfo::machineHostName();
    if (name.isEmpty())
        throw std::runtime_error("Computer name not detected");
    return name;
}

std::optional<qint64> StartProcess(const QString& verb, const QString& fileName, const QString& parameters,
                                   const QString& directory, int)
{
    // Only an empty verb or "open" in any case is handled; the trailing int parameter is not used.
    const QString v = verb.trimmed();
    if (!v.isEmpty() && v.compare(QStringLiteral("open"), Qt::CaseInsensitive) != 0)
        return std::nullopt;

    const QFileInfo file(QDir(directory).filePath(fileName));
    QString program;
    QStringList arguments;
    // An executable file, or a name that is not a file but is found on PATH, runs itself with the
    // split parameters; any other existing file goes to xdg-open without the parameters.
    if ((file.isFile() && file.isExecutable()) || (!file.exists() && !QStandardPaths::findExecutable(fileName).isEmpty())) {
        program = file.exists() ? file.absoluteFilePath() : fileName;
        arguments = QProcess::splitCommand(parameters);
    } else if (file.exists()) {
        program = QStringLiteral("xdg-open");
        arguments = {file.absoluteFilePath()};
    } else {
        return std::nullopt;
    }
    qint64 pid = 0;
    // Started detached, so the child outlives this program; the result is its pid, or nullopt when
    // it could not be started.
    if (!QProcess::startDetached(program, arguments, directory, &pid))
        return std::nullopt;
    return pid;
}

bool OpenDocument(const QString& fileName)
{
    const QFileInfo file(fileName);
    if (!file.isFile())
        return false;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(file).name()});
    // xdg-mime must finish within ten seconds, exit with 0 and print a desktop entry; otherwise no
    // application is known for the file's type and nothing is started.
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0
        || query.readAllStandardOutput().trimmed().isEmpty())
        return false;
    // An executable document is run itself by StartProcess rather than opened in an application.
    return StartProcess(QStringLiteral("open"), file.absoluteFilePath(), {}, {}).has_value();
}

void ShowExportNotOpened(const QString& fileName)
{
    prompts::userPrompts().showMessage(QStringLiteral("ไม่พบโปรแกรมที่เปิดไฟล์ Excel ได้ จึงเปิดไฟล์ให้ไม่ได้\nไฟล์ถูกบันทึกไว้ที่ %1")
                                           .arg(QDir::toNativeSeparators(fileName)),
                                       prompts::Icon::Warning);
}

namespace {

// A mask as the file system matches it: the Windows shell turns "?" into a question mark that stops at a dot,
// "*" before a dot into a star that stops at the last dot, and a dot before "*" or "?" or at the end into a
// dot that may also match the end of the name.
enum class MaskKind { Literal, Star, DosStar, DosQm, DosDot };
struct MaskToken {
    MaskKind kind;
    QChar c;
};

std::vector<MaskToken> tokens(const QString& mask)
{
    std::vector<MaskToken> out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        const QChar next = i + 1 < mask.size() ? mask[i + 1] : QChar();
        if (c == u'?')
            out.push_back({MaskKind::DosQm, c});
        else if (c == u'*')
            out.push_back({next == u'.' ? MaskKind::DosStar : MaskKind::Star, c});
        else if (c == u'.' && (next.isNull() || next == u'*' || next == u'?'))
            out.push_back({MaskKind::DosDot, c});
        else
            out.push_back({MaskKind::Literal, c});
    }
    return out;
}

bool matches(QStringView name, qsizetype i, const std::vector<MaskToken>& mask, size_t j)
{
    if (j == mask.size())
        return i == name.size();
    const MaskToken& t = mask[j];
    switch (t.kind) {
    case MaskKind::Star:
        for (qsizetype k = i; k <= name.size(); ++k)
            if (matches(name, k, mask, j + 1))
                return true;
        return false;
    case MaskKind::DosStar: {
        const qsizetype lastDot = name.lastIndexOf(u'.');
        // The star may stop anywhere up to the last dot at or after i, or anywhere when there is
        // none; "*.txt" on "a.b.txt" lets it cover "a.b".
        const qsizetype limit = lastDot >= i ? lastDot : name.size();
        for (qsizetype k = i; k <= limit; ++k)
            if (matches(name, k, mask, j + 1))
                return true;
        return false;
    }
    case MaskKind::DosQm:
        if (i == name.size() || name[i] == u'.') {
            while (j < mask.size() && mask[j].kind == MaskKind::DosQm)
                ++j;
            return matches(name, i, mask, j);
        }
        return matches(name, i + 1, mask, j + 1);
    case MaskKind::DosDot:
        // E.g. "*.*" matches "readme": the star covers the whole name, the dot matches its end,
        // and the last star matches nothing.
        if (i == name.size())
            return matches(name, i, mask, j + 1);
        return name[i] == u'.' && matches(name, i + 1, mask, j + 1);
    case MaskKind::Literal:
        // Letters compare case-folded, so "A.TXT" matches "a.txt".
        return i < name.size() && name[i].toCaseFolded() == t.c.toCaseFolded() && matches(name, i + 1, mask, j + 1);
    }
    return false;
}

} // namespace

bool MatchesFileMask(const QString& name, const QString& mask)
{
    return matches(name, 0, tokens(mask), 0);
}

bool DeleteFilesByMask(const QString& mask)
{
    const QFileInfo full(QFileInfo(mask).absoluteFilePath());
    const QString pattern = full.fileName(); // empty for a mask that ends with "/": then nothing matches
    const QDir folder = full.absoluteDir();
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    bool matched = false;
    bool deleted = true;
    for (const QFileInfo& entry : entries) {
        if (!MatchesFileMask(entry.fileName(), pattern))
            continue;
        matched = true;
        if (entry.isDir())
            continue;
        deleted = QFile::remove(entry.absoluteFilePath());
        // The first failed removal stops the loop, so later matches stay in place and the result
        // is false.
        if (!deleted)
            break;
    }
    // False when nothing matched; true when every matching file was removed, and also when only
    // folders matched, since those are skipped.
    return matched && deleted;
}
