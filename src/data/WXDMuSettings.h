// The connection settings file CF-WIN32.INI (section SECURITY): where it lives, the connection values the
// start-up reads from it, and the reconnect after the connection window has saved it. Host, user, database,
// password and port are stored enciphered (text/SettingCipher.h); the other keys are plain.
#pragma once

#include "data/WXDMu.h"

#include <QString>

inline const QString SettingsFileName = QStringLiteral("CF-WIN32.INI");

// The folders where the settings file may live. The program's folder comes first; the user's config folder
// (~/.config/quillarest) serves when the program's folder cannot be written, as is usual on Linux. Tests point
// both elsewhere.
struct SettingsFolders {
    QString program;
    QString config;
};
// The folders in force; the defaults are the program's folder and the user's config folder.
SettingsFolders& settingsFolders();

// The settings file in use: beside the program when it is there, else in the config folder when it is there,
// else beside the program (where a first save goes when the folder can be written).
QString SettingsFilePath();
// Where a save of the settings file at `path` goes: `path` itself when it can be written there, otherwise the
// file of that name in the config folder (the folder is made when missing).
QString WritableSettingsPath(const QString& path);

// What the start-up takes for a key the settings file does not have (the connection window has its own).
inline const TWXDM::ConnectionValues StartupConnectionDefaults{QStringLiteral("127.0.0.1"), QStringLiteral("hos"),
                                                               QStringLiteral("xx"), QString(), QStringLiteral("3306")};

// The connection values of the settings file `path`: each deciphered, a missing key (or a missing file) giving
// its value of `defaults` as it stands.
TWXDM::ConnectionValues ReadConnectionValues(const QString& path,
                                             const TWXDM::ConnectionValues& defaults = StartupConnectionDefaults);

// The section of the settings file.
inline const QString SettingsSection = QStringLiteral("SECURITY");

