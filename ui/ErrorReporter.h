#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <utility>

#include <QMessageBox>

// The application-level error handler: a failure in any handler ends up here and is shown in
// a message box captioned with the application title, while the program goes on. At most one
// report is open at a time; failures while it is open are counted, not shown.
class TErrorReporter : public QObject {
    Q_OBJECT

public:
    static TErrorReporter &Instance();
    ~TErrorReporter() override;

    void Report(const QString &Message);
    void Report(std::exception_ptr Error);

    // The open report, if any; for tests.
    QMessageBox *OpenReport() const { return Box; }
    int ReportsShown() const { return Shown; }
    int ReportsDropped() const { return Dropped; }

signals:
    void ReportOpened(const QString &Message);

private:
    explicit TErrorReporter(QObject *Parent);
    void ShowPending();

    QString Pending;
    bool HasPending = false;
    QPointer<QMessageBox> Box;
    int Shown = 0;
    int Dropped = 0;
};

// Runs a handler body so that no exception unwinds through Qt: it goes to the reporter.
template <class Body> void Guarded(Body &&Run)
{
    try {
        std::forward<Body>(Run)();
    } catch (...) {
        TErrorReporter::Instance().Report(std::current_exception());
    }
}
