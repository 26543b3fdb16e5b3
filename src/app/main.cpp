#include "platform/ui/fonts.h"
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    wy::ui::installFontSubstitutions();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("物业管理"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
