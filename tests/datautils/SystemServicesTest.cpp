// The operating-system services: the private temporary folder, file masks with Windows rules, starting
// processes, the network probe and the keyboard-layout stand-in.
#include "data/WXDMuUtils.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Points the system's temporary folder (TMPDIR) at a fresh folder for as long as it lives.
class TempRoot {
public:
    // Saves the current TMPDIR before pointing it at the new folder, so the destructor can put it
    // back.
    TempRoot()
        : m_previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    }
    ~TempRoot() { qputenv("TMPDIR", m_previous); }
    QString path() const { return m_dir.path(); }
    // The name GetTempDir is expected to use first: the root, then quillarest- and the user's
    // numeric id.
    QString ownName() const { return m_dir.path() + "/quillarest-" + QString::number(getuid()); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// lstat reads a link's own mode, not its target's; only the permission bits, special bits
// included, are kept, so 0700 compares directly. A failed call leaves st zeroed and returns 0.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Opening for writing creates an empty file; it is closed when the QFile leaves scope.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Sets or clears the immutable flag, which even root cannot delete past; false when that cannot be done.
bool setImmutable(const QString& path, bool on)
{
    // The flags are read first so only the immutable bit changes; if reading fails, the && keeps
    // the set from running.
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
}

QStringList namesIn(const QString& folder)
{
    // Hidden entries are listed too, sorted by name with capitals first, as in .hidden,
    // VIR-Script.DFM, readme, report.pdf, sub, vir-param.txt.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(GetTempDir, MakesAPrivateFolderOfThisUser)
{
    TempRoot root;
    const QString dir = GetTempDir();
    // The folder comes back with a trailing slash and is the same on a second call.
    EXPECT_EQ(dir, root.ownName() + "/");
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(GetTempDir(), dir);

    // After the mode is loosened to 0755, the next call sets it back to 0700.
    chmod(QFile::encodeName(root.ownName()).constData(), 0755); // loosened by someone: tightened again
    EXPECT_EQ(GetTempDir(), dir);
    EXPECT_EQ(modeOf(dir), 0700u);
}

TEST(GetTempDir, NeverUsesANameThatSomethingElseHolds)
{
    struct Case {
        const char* name;
        std::function<void(const TempRoot&)> occupy;
    };
    const Case cases[] = {
        {"a file", [](const TempRoot& root) { touch(root.ownName()); }},
        {"a link to a folder", [](const TempRoot& root) {
             QDir(root.path()).mkdir("elsewhere");
             QFile::link(root.path() + "/elsewhere", root.ownName());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot root;
        c.occupy(root);
        const QString dir = GetTempDir();
        // When the name is taken, another folder is made beside it, named with a dash and more
        // after the taken name.
        EXPECT_TRUE(dir.startsWith(root.ownName() + "-")) << dir.toStdString();
        EXPECT_TRUE(dir.endsWith("/"));
        EXPECT_EQ(modeOf(dir), 0700u);
        EXPECT_EQ(GetTempDir(), dir); // the same folder for the rest of the run
        // Nothing lands in the link's target, so the link was not followed.
        EXPECT_TRUE(namesIn(root.path() + "/elsewhere").isEmpty());
    }
}

TEST(FileMasks, WindowsRules)
{
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "readme", true},
        {"*.*", "a.b.c", true},
        {"*.*", ".hidden", true},
        {"*", "a.b", true},
        {"*.txt", "a.txt", true},
        {"*.txt", "A.TXT", true},       // letter case does not count
        {"*.txt", "a.b.txt", true},
        {"*.txt", "a.txt.bak", false},
        {"*.txt", "atxt", false},
        {"*.", "readme", true},         // names without an extension
        {"*.", "a.txt", false},
        {"VIR-*.*", "vir-Script.dfm", true},
        {"VIR-*.*", "VIRScript.dfm", false},
        {"report.*", "report", true},
        {"report.*", "report.pdf", true},
        {"report.*", "reports.pdf", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "a.c", false},          // "?" never takes a dot
        {"abc?", "abc", true},          // a trailing "?" may take nothing
        {"abc?", "abcd", true},
        {"abc?", "abcde", false},
        {"a??.txt", "ab.txt", true},
        {"a??.txt", "abcd.txt", false},
        {"*.t?t", "a.txt", true},
        {"export.xls", "EXPORT.XLS", true},
        {"ไฟล์*.txt", "ไฟล์1.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.name);
        EXPECT_EQ(MatchesFileMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.matches);
    }
}

TEST(DeleteFilesByMask, DeletesMatchingFilesAndSkipsFolders)
{
    const QStringList files{".hidden", "VIR-Script.DFM", "readme", "report.pdf", "vir-param.txt"};
    struct Case {
        const char* mask;
        bool result;
        QStringList left;
    };
    // sub names only the folder: the call still returns true and the folder stays; the nomatch
    // mask returns false with nothing deleted; *.* removes every file, .hidden and readme
    // included.
    const Case cases[] = {
        {"nomatch*.xyz", false, {".hidden", "VIR-Script.DFM", "readme", "report.pdf", "sub", "vir-param.txt"}},
        {"VIR-*.*", true, {".hidden", "readme", "report.pdf", "sub"}},
        {"*.", true, {".hidden", "VIR-Script.DFM", "report.pdf", "sub", "vir-param.txt"}},
        {"sub", true, {".hidden", "VIR-Script.DFM", "readme", "report.pdf", "sub", "vir-param.txt"}},
        {"*.*", true, {"sub"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        QTemporaryDir dir;
        for (const QString& f : files)
            touch(dir.filePath(f));
        QDir(dir.path()).mkdir("sub");
        touch(dir.filePath("sub/inside.txt"));
        EXPECT_EQ(DeleteFilesByMask(dir.filePath(QString::fromUtf8(c.mask))), c.result);
        EXPECT_EQ(namesIn(dir.path()), c.left);
        // Every case leaves the subfolder's own file, so the walk never goes into folders.
        EXPECT_EQ(namesIn(dir.filePath("sub")), QStringList{"inside.txt"});
    }
}

TEST(DeleteFilesByMask, FirstFailureEndsTheWalk)
{
    QTemporaryDir dir;
    for (const char* f : {"a.tmp", "b.tmp", "c.txt"})
        touch(dir.filePath(f));
    // Changing the immutable flag usually needs root or CAP_LINUX_IMMUTABLE, hence the skip.
    if (!setImmutable(dir.filePath("a.tmp"), true))
        GTEST_SKIP() << "this file system or user cannot make a file undeletable";
    const bool result = DeleteFilesByMask(dir.filePath("*.tmp"));
    // The flag is cleared before the checks so QTemporaryDir can remove the folder afterwards.
    setImmutable(dir.filePath("a.tmp"), false);
    EXPECT_FALSE(result);
    // b.tmp matches and could be deleted, yet it is still there: the walk stopped at the failure.
    EXPECT_EQ(namesIn(dir.path()), (QStringList{"a.tmp", "b.tmp", "c.txt"}));
}

TEST(StartProcess, StartsProgramsAndRefusesWhatItCannotStart)
{
    QTemporaryDir dir;
    // When the program starts, the optional holds a positive process id.
    const auto started = StartProcess("open", "/bin/true", "--ignored 'two words'", dir.path());
    ASSERT_TRUE(started.has_value());
    EXPECT_GT(*started, 0);
    EXPECT_TRUE(StartProcess("", "true", "", dir.path()).has_value()); // found on the PATH
    // The print verb is refused even for a program that exists, and so is a missing file.
    EXPECT_FALSE(StartProcess("print", "/bin/true", "", dir.path()).has_value());
    EXPECT_FALSE(StartProcess("open", dir.filePath("missing.exe"), "", dir.path()).has_value());
}

// The desktop's tools stand in as small scripts on a PATH of their own: what xdg-mime names decides.
TEST(OpenDocument, OnlyWhenTheDesktopNamesAProgramForTheKind)
{
    QTemporaryDir dir;
    const QString document = dir.filePath("export.xlsx");
    touch(document);
    const auto tool = [&dir](const char* name, const QByteArray& body) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QByteArray savedPath = qgetenv("PATH");
    // PATH holds only the scripts' folder, so any installed xdg tools stay out of reach; it is
    // restored before the checks.
    qputenv("PATH", QFile::encodeName(dir.path()));
    // With no tools at all, opening fails.
    const bool withoutTools = OpenDocument(document);
    tool("xdg-open", "exit 0");
    tool("xdg-mime", "exit 0");                          // no program for the kind
    const bool withoutProgram = OpenDocument(document);
    tool("xdg-mime", "echo sheets.desktop");
    const bool withProgram = OpenDocument(document);
    // Even with both tools answering, a missing document is refused.
    const bool missingFile = OpenDocument(dir.filePath("missing.xlsx"));
    qputenv("PATH", savedPath);
    EXPECT_FALSE(withoutTools);
    EXPECT_FALSE(withoutProgram);
    EXPECT_TRUE(withProgram);
    EXPECT_FALSE(missingFile);
}

TEST(IsAddressReachable, AnyAnswerCountsAndARefusalDoesNot)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QByteArray agent;
    // The server answers each request with 404 and closes, recording the value of the User-Agent
    // header.
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&agent, socket] {
            const QByteArray request = socket->readAll();
            const qsizetype at = request.indexOf("User-Agent: ");
            // 12 is the length of "User-Agent: ", so mid takes from just after it up to the end of
            // that line.
            agent = request.mid(at + 12, request.indexOf("\r\n", at) - at - 12);
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        });
    });
    QApplication::setApplicationDisplayName("Quillarest");
    // A 404 still counts as reachable, and the request carries the display name as its agent.
    EXPECT_TRUE(IsAddressReachable(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())), 5000));
    EXPECT_EQ(agent, "Quillarest");

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    // Closing the listener frees the port, so the connection is refused and the probe gives false.
    closed.close();
    EXPECT_FALSE(IsAddressReachable(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), 5000));
}

TEST(SwitchKeyboardLayout, RecordsTheLayoutAskedFor)
{
    struct Case {
        const char* language;
        KeyboardLayout layout;
    };
    // Only THAI in any letter case gives Thai; a trailing space, the empty text and a name in Thai
    // script fall back to English.
    const Case cases[] = {
        {"THAI", KeyboardLayout::Thai},    {"thai", KeyboardLayout::Thai},   {"ENGLISH", KeyboardLayout::English},
        {"Thai ", KeyboardLayout::English}, {"", KeyboardLayout::English}, {"ไทย", KeyboardLayout::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SwitchKeyboardLayout(QString::fromUtf8(c.language));
        EXPECT_EQ(RequestedKeyboardLayout(), c.layout);
    }
}
