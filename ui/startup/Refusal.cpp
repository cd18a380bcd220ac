#include "Refusal.h"

#include <cstdio>
#include <utility>

TRefusal::TRefusal(TWriter Write, TWayOut Out) : Write(std::move(Write)), Out(std::move(Out)) {}

bool TRefusal::Refuse(const TRefusalLine &Line)
{
    // Two threads may refuse at once (the Wayland plugin's own says the connection broke while
    // the start finds the compositor gone): the first one's line is the one.
    if (Refusing.test_and_set())
        return false;
    Write(AsPrinted(Line.Text));
    Out(Line.Status);
    return true;
}

void WriteToStandardError(const std::string &Printed) { std::fputs(Printed.c_str(), stderr); }
