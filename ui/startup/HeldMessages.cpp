/*
 * Stores log messages as copies under a lock and later replays them to the handler that was
 * installed before. Begin puts the new handler in, Hold appends to the list, and PassOn ends the
 * holding, restores the earlier handler and replays the list in order. Pass goes straight to the
 * earlier handler, so Begin has to run before it.
 */
#include "HeldMessages.h"

namespace {

std::optional<std::string> CopyOrNothing(const char *Text)
{
    return Text != nullptr ? std::optional<std::string>(Text) : std::nullopt;
}

const char *PointerOrNull(const std::optional<std::string> &Text) { return Text ? Text->c_str() : nullptr; }

}  // namespace

void THeldMessages::Begin(QtMessageHandler Handler)
{
    {
        // The flag is set before the handler goes in, so the first message to arrive already finds
        // holding on.
        const std::lock_guard Guard(Lock);
        IsHolding = true;
    }
    Passed = qInstallMessageHandler(Handler);
}

bool THeldMessages::Holding() const
{
    const std::lock_guard Guard(Lock);
    return IsHolding;
}

void THeldMessages::Hold(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    const std::lock_guard Guard(Lock);
    Held.push_back(TMessage{Type, CopyOrNothing(Context.file), CopyOrNothing(Context.function),
                            CopyOrNothing(Context.category), Context.line, Text});
}

void THeldMessages::Pass(QtMsgType Type, const QMessageLogContext &Context, const QString &Text) const
{
    Passed(Type, Context, Text);
}

void THeldMessages::PassOn()
{
    // Filled by a swap under the lock and printed after it is released, so a handler that calls
    // back into this object does not block on it.
    std::vector<TMessage> Messages;
    {
        const std::lock_guard Guard(Lock);
        if (!IsHolding)
            return;
        IsHolding = false;
        Messages.swap(Held);
    }
    qInstallMessageHandler(Passed);
    for (const TMessage &M : Messages) {
        const QMessageLogContext Context(PointerOrNull(M.File), M.Line, PointerOrNull(M.Function),
                                         PointerOrNull(M.Category));
        Passed(M.Type, Context, M.Text);
    }
}

std::vector<std::string> THeldMessages::Texts() const
{
    const std::lock_guard Guard(Lock);
    std::vector<std::string> Out;
    for (const TMessage &M : Held)
        Out.push_back(M.Text.toStdString());
    return Out;
}
