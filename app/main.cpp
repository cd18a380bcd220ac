#include "Appearance.h"
#include "CommandLine.h"
#include "Main.h"
#include "StartupChecks.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const auto Status = AnswerCommandLine(ArgumentList(argc, argv), stdout, stderr))
        return *Status;
    CheckStartup(argc, argv);
    QApplication Application(argc, argv);
    // Wayland compositors and task bars find the icon and the entry through this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zelgo.Zelgo"));
    InstallFontSubstitutes();

    TFAnim Form;
    Application.setWindowIcon(Form.windowIcon());
    Form.show();
    CheckWindowShown(Form);
    return Application.exec();
}
