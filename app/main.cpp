#include "Appearance.h"
#include "CommandLine.h"
#include "Main.h"
#include "StartupChecks.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    HandleCommandLine(argc, argv);
    CheckStartup(argc, argv);
    QApplication Application(argc, argv);
    // Wayland compositors and task bars find the icon and the entry through this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zelgo.Zelgo"));
    const TFonts Fonts = TFonts::FromInstalled();

    TFAnim Form(Fonts);
    Application.setWindowIcon(Form.windowIcon());
    Form.show();
    CheckWindowShown(Form);
    return Application.exec();
}
