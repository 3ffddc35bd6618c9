/*
 * Builds the caption text with app::BuildNumber at its end.
 */
#include "app/Version.h"

namespace app {

QString programCaption()
{
    return QStringLiteral("QUILLAREST  For HOSxP_PCU : Version XE11.2 : ") + QString::number(BuildNumber);
}

} // namespace app
