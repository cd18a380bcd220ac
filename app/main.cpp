#include "Appearance.h"
#include "Main.h"
#include "StartupChecks.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    CheckStartup();
    QApplication Application(argc, argv);
    // Wayland compositors and task bars find the icon and the entry through this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zelgo.Zelgo"));
    InstallFontSubstitutes();
    Application.setWindowIcon(ZelgoIcon());

    TFAnim Form;
    Form.show();
    return Application.exec();
}
