// Program entry: the application, the main window (which brings the program up and ends it), the event loop.
#include "app/start_u.h"
#include "reports/myRapFuncs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillarest"));
    RegisterReportFunctions();
    Tstart_f window;
    window.show();
    return QApplication::exec();
}
