#include "XLinkWatch.h"

#include "ToolkitMessages.h"

#include <QString>

TXLinkWatch *TXLinkWatch::Running = nullptr;

TXLinkWatch::TXLinkWatch(std::function<void()> Broke) : Broke(std::move(Broke))
{
    Running = this;
    Passed = qInstallMessageHandler(Read);
}

TXLinkWatch::~TXLinkWatch()
{
    qInstallMessageHandler(Passed);
    Running = nullptr;
}

void TXLinkWatch::Read(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
{
    // The program's line stands for the toolkit's, which ends the process right after.
    if (SaysXLinkBroke(Text.toStdString())) {
        Running->Broke();
        return;
    }
    Running->Passed(Type, Context, Text);
}
