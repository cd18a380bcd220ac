/*
 * Shows failures in a message box, one at a time. Report stores the text and a zero timer runs
 * ShowPending from the event loop; the pending flag, the open box and the text last shown decide
 * whether a new failure is queued or just counted.
 */
#include "ErrorReporter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <stdexcept>

TErrorReporter::TErrorReporter(QObject *Parent) : QObject(Parent) {}

TErrorReporter::~TErrorReporter() { delete Box.data(); }

void TErrorReporter::Report(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception &E) {
        Report(QString::fromLocal8Bit(E.what()));
    } catch (...) {
        Report(QStringLiteral("An unknown error occurred."));
    }
}

void TErrorReporter::Report(const QString &Message)
{
    // HasPending covers the gap between queueing a message and its box existing. Box turns null
    // once the closed box is deleted, which lets the next message in.
    if (Box || HasPending || (RepeatHeld && Message == LastShown)) {
        ++Dropped;
        return;
    }
    Pending = Message;
    HasPending = true;
    // Shown from the event loop, never from inside the handler that failed.
    QTimer::singleShot(0, this, &TErrorReporter::ShowPending);
}

void TErrorReporter::ShowPending()
{
    HasPending = false;
    Box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(), Pending, QMessageBox::Ok);
    Box->setAttribute(Qt::WA_DeleteOnClose);
    Box->setWindowModality(Qt::ApplicationModal);
    Box->setObjectName(QStringLiteral("ErrorReport"));
    Box->show();
    LastShown = Pending;
    RepeatHeld = true;
    ++Opened;
    emit ReportOpened(Pending);
}
