#include "Appearance.h"
#include "Main.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication Application(argc, argv);
    InstallFontSubstitutes();
    Application.setWindowIcon(ZelgoIcon());

    TFAnim Form;
    Form.show();
    return Application.exec();
}
