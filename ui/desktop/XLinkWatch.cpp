/*
 * Two paths lead to Broke: a toolkit message that SaysBroke recognises, and a timer that polls the
 * connection's error state.
 */
#include "XLinkWatch.h"

#include "XcbLink.h"

#include <QString>

namespace {

constexpr int LookIntervalMs = 1000;

}  // namespace

TXLinkWatch *TXLinkWatch::Running = nullptr;

TXLinkWatch::TXLinkWatch(std::function<bool(const std::string &)> SaysBroke, std::function<void()> Broke)
    : SaysBroke(std::move(SaysBroke)), Broke(std::move(Broke))
{
    // Set before the handler is installed, because Read uses Running unchecked.
    Running = this;
    Passed = qInstallMessageHandler(Read);
    Look.callOnTimeout([this] {
        xcb_connection_t *Connection = XcbConnection();
        if (Connection == nullptr || xcb_connection_has_error(Connection) == 0)
            return;
        // Stopped first, so the repeating timer does not report the same break again.
        Look.stop();
        this->Broke();
    });
    Look.start(LookIntervalMs);
}

TXLinkWatch::~TXLinkWatch()
{
    // Unhooked before Running is cleared, since Read dereferences it.
    qInstallMessageHandler(Passed);
    Running = nullptr;
}

void TXLinkWatch::Read(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    // The program's line stands for the toolkit's, which ends the process right after.
    if (Running->SaysBroke(Text.toStdString())) {
        Running->Broke();
        return;
    }
    Running->Passed(Type, Context, Text);
}
