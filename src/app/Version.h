// The program's build number and the caption that shows it.
#pragma once

#include <QString>

namespace app {

// Compared with the build number stored in the database at start-up; a newer stored build starts the update.
inline constexpr int BuildNumber = 3690127;

QString programCaption();

} // namespace app
