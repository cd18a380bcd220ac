#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. Read before the application object exists, so that
// --help and --version need no display.
struct TCommandLine {
    enum class TAction { Run, Print, Fail };
    TAction Action = TAction::Run;
    QString Text;  // what to print: on standard output for Print, standard error for Fail
};

// Arguments as main() gets them, the program's name first. The toolkit's own options
// (-platform, -display, -geometry ...) are accepted and left for QApplication to act on.
TCommandLine ReadCommandLine(const QStringList &Arguments);

// Prints and ends the process with status 0 for --help and --version, 1 for an unknown
// option or argument or when the help or version cannot be written; returns when the window
// is to run.
void HandleCommandLine(int Argc, char *Argv[]);
