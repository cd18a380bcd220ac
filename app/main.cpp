#include "Appearance.h"
#include "CommandLine.h"
#include "Main.h"
#include "Refusal.h"
#include "ScreenChecks.h"
#include "ScreenWatch.h"
#include "StartupChecks.h"
#include "ToolkitMessages.h"
#include "WindowLossWatch.h"
#include "XLinkWatch.h"
#include "XcbLink.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char *argv[])
{
    if (const auto Status = AnswerCommandLine(ArgumentList(argc, argv), stdout, stderr))
        return *Status;
    // Quick exit: the start may refuse inside the toolkit's half-made application object, or
    // beside it, whose static objects must not be torn down from there; and a broken X link
    // leaves nothing to close but the toolkit, whose teardown would wait for ever on a link
    // that no longer takes requests.
    TRefusal QuickRefusal(WriteToStandardError, [](int Status) { std::_Exit(Status); });
    TStartup Startup(argc, argv, QuickRefusal);
    QApplication Application(argc, argv);
    // Wayland compositors and task bars find the icon and the entry through this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zelgo.Zelgo"));
    const TFonts Fonts = TFonts::FromInstalled();

    TFAnim Form(Fonts);
    Application.setWindowIcon(Form.windowIcon());
    Form.show();
    Startup.WindowShown(Form);

    // From here on a refusal ends the event loop, and the program ends as a closed one does.
    TRefusal RunRefusal(WriteToStandardError, [](int Status) { QCoreApplication::exit(Status); });
    const TScreenWatch Screens;
    QObject::connect(&Screens, &TScreenWatch::Changed, [&RunRefusal] {
        if (const auto Problem = ScreenProblem())
            RunRefusal.Refuse(*Problem);
    });
    const TWindowLossWatch Loss;
    QObject::connect(&Loss, &TWindowLossWatch::Lost, [&RunRefusal] { RunRefusal.Refuse(WindowDestroyed()); });
    // A broken X link ends the program at once, as the toolkit itself does when it finds its
    // connection closed.
    std::optional<TXLinkWatch> Link;
    if (XcbConnection() != nullptr)
        Link.emplace(SaysXLinkBroke, [&QuickRefusal, &Startup] { QuickRefusal.Refuse(XLinkBroke(Startup.Chosen(), Startup.XServerRuns())); });
    return Application.exec();
}
