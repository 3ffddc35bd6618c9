// Program entry: the application object and the main window.
#include "app/Version.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillarest"));

    QMainWindow window;
    window.setWindowTitle(app::programCaption());
    window.setCentralWidget(new QLabel(app::programCaption(), &window));
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
