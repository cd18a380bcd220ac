#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <utility>

#include <QMessageBox>

// The application-level error handler: a failure in any handler ends up here and is shown in
// a message box captioned with the application title, while the program goes on. At most one
// report is open at a time; failures while it is open are dropped, and so is a failure that
// repeats the one shown last until the step that failed has worked again (Recovered): an
// error that recurs on every tick gives one report, not a box after every OK.
class TErrorReporter : public QObject {
    Q_OBJECT

public:
    static TErrorReporter &Instance();
    ~TErrorReporter() override;

    void Report(const QString &Message);
    void Report(std::exception_ptr Error);

    // The step that failed has worked: its failure is worth a report again. A store, as it
    // is called on every tick.
    static void Recovered() { RepeatHeld = false; }

signals:
    void ReportOpened(const QString &Message);

private:
    explicit TErrorReporter(QObject *Parent);
    void ShowPending();

    QString Pending;
    bool HasPending = false;
    QPointer<QMessageBox> Box;
    QString LastShown;
    static inline bool RepeatHeld = false;  // LastShown is not to be shown again yet
    int Shown = 0;
    int Dropped = 0;

    // What the tests read of it: the open report and the counts.
    friend struct TErrorReporterSeam;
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
