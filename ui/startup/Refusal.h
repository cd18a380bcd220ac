#pragma once

#include "RefusalLines.h"

#include <atomic>
#include <functional>
#include <string>

// The one way a refusal ends the program: its line, as printed, to the writer, then its status
// to the way out. The first refusal is the one: another that comes while it is under way, from
// any thread, says nothing.
class TRefusal {
public:
    using TWriter = std::function<void(const std::string &Printed)>;
    using TWayOut = std::function<void(int Status)>;

    TRefusal(TWriter Write, TWayOut Out);

    // Whether this was the first refusal; returns only once the way out does, or at once when
    // it was not the first.
    bool Refuse(const TRefusalLine &Line);

private:
    TWriter Write;
    TWayOut Out;
    std::atomic_flag Refusing;
};

// The product's writer: standard error, in one write.
void WriteToStandardError(const std::string &Printed);
