#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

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

// Prints the help or the version on Out and an error on Err, and gives the status the program
// ends with: 0 for --help and --version, 1 for an unknown option or argument or when the help
// or version cannot be written; nothing when the window is to run.
std::optional<int> AnswerCommandLine(const QStringList &Arguments, std::FILE *Out, std::FILE *Err);

// main()'s arguments as the command line reads them.
QStringList ArgumentList(int Argc, const char *const *Argv);
