/*
 * Locates the connection settings file and turns its SECURITY keys into connection values.
 * settingsFolders holds the two candidate folders once per process, and SettingsFilePath and
 * WritableSettingsPath choose between them. ReadConnectionValues reads the five enciphered keys,
 * and TWXDM::CheckConnection_ulo uses them to open WXDBConnection when it is not open yet.
 */
#include "data/WXDMuSettings.h"

#include "data/WXDMuGlobals.h"
#include "text/IniFile.h"
#include "text/SettingCipher.h"
#include "ui/UserPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString enciphered(const text::IniFile& ini, const char16_t* key, const QString& defaultValue)
{
    // a missing key gives the default as it stands; only stored texts are deciphered
    const QString missing(QChar(0xFFFF));
    const QString stored = ini.readString(SettingsSection, key, missing);
    return stored == missing ? defaultValue : text::DecipherSetting(stored);
}

bool canWrite(const QString& path)
{
    const QFileInfo file(path);
    // An existing file needs write permission itself; a new one needs a writable folder to be
    // created in.
    if (file.exists())
        return file.isWritable();
    const QFileInfo folder(file.absolutePath());
    return folder.isDir() && folder.isWritable();
}

} // namespace

SettingsFolders& settingsFolders()
{
    // Built once, on first use; the returned reference lets tests redirect both folders before any
    // path is asked for.
    static SettingsFolders folders = [] {
        SettingsFolders f;
        f.program = QCoreApplication::applicationDirPath();
        f.config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quillarest");
        return f;
    }();
    return folders;
}

QString SettingsFilePath()
{
    const SettingsFolders& folders = settingsFolders();
    const QString beside = QDir(folders.program).filePath(SettingsFileName);
    const QString config = QDir(folders.config).filePath(SettingsFileName);
    // The config folder wins only when the program folder has no file; with neither file the
    // program folder is returned even if it cannot be written, and WritableSettingsPath redirects
    // the save.
    if (!QFileInfo::exists(beside) && QFileInfo::exists(config))
        return config;
    return beside;
}

QString WritableSettingsPath(const QString& path)
{
    if (canWrite(path))
        return path;
    const QString folder = settingsFolders().config;
    QDir().mkpath(folder);
    // Keeps the file name of `path`; SettingsFilePath reads that copy back only while the program
    // folder holds no file of the same name.
    return QDir(folder).filePath(QFileInfo(path).fileName());
}

TWXDM::ConnectionValues ReadConnectionValues(const QString& path, const TWXDM::ConnectionValues& defaults)
{
    const text::IniFile ini(path);
    TWXDM::ConnectionValues values;
    values.password = enciphered(ini, u"password_hosxp", defaults.password);
    values.user = enciphered(ini, u"user_hosxp", defaults.user);
    values.host = enciphered(ini, u"host_hosxp", defaults.host);
    values.database = enciphered(ini, u"db_hosxp", defaults.database);
    values.port = enciphered(ini, u"port_hosxp", defaults.port);
    return values;
}

void TWXDM::CheckConnection_ulo()
{
    TWXDM& dm = *this;
    const text::IniFile ini(dm.ulo_ini_file);
    // use_UTF8 and hn_length are read on every call, even when the connection is already open.
    UseUTF8Setting = ini.readString(SettingsSection, u"use_UTF8", QStringLiteral("N"));
    dm.hn_length = ini.readString(SettingsSection, u"hn_length", QStringLiteral("7"));
    bool ok = false;
    const int length = dm.hn_length.trimmed().toInt(&ok);
    // A hn_length that is not an integer, e.g. "7a", gives HNLength 7, while dm.hn_length keeps
    // the raw text.
    HNLength = ok ? length : 7;

    // An open connection is kept, so changed connection values take effect only once it has been
    // closed.
    if (dm.WXDBConnection.isOpen())
        return;
    const TWXDM::ConnectionValues values = ReadConnectionValues(dm.ulo_ini_file);
    try {
        const int port = values.port.trimmed().toInt(&ok);
        // A port that is not a number is reported through the same error box as a failed
        // connection, and nothing is opened.
        if (!ok)
            throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(values.port).toStdString());
        mysql::ConnectOptions options;
        options.host = values.host;
        options.port = port;
        options.user = values.user;
        options.password = values.password;
        options.database = values.database;
        dm.WXDBConnection.open(options);
    } catch (const std::exception& e) {
        prompts::userPrompts().showMessage(QStringLiteral("Connect hosxp Error  :") + values.database
                                               + QStringLiteral(" !!!\n") + QString::fromUtf8(e.what()),
                                           prompts::Icon::Error);
    }
}
