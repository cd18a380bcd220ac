#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <utility>

// The window's error handler: a failure in any of its handlers ends up here and is shown in a
// message box captioned with the application title, while the program goes on. At most one
// report is open at a time; failures while it is open are dropped, and so is a failure that
// repeats the one shown last until the step that failed has worked again (Recovered): an
// error that recurs on every tick gives one report, not a box after every OK.
class TErrorReporter : public QObject {
    Q_OBJECT

public:
    explicit TErrorReporter(QObject *Parent = nullptr);
    ~TErrorReporter() override;

    void Report(const QString &Message);
    void Report(std::exception_ptr Error);

    // The step that failed has worked: its failure is worth a report again. A store, as it
    // is called on every tick.
    void Recovered() { RepeatHeld = false; }

    // Runs a handler body so that no exception unwinds through Qt: it is reported here.
    template <class Body> void Guarded(Body &&Run)
    {
        try {
            std::forward<Body>(Run)();
        } catch (...) {
            Report(std::current_exception());
        }
    }

signals:
    void ReportOpened(const QString &Message);

private:
    void ShowPending();

    QString Pending;
    bool HasPending = false;
    QPointer<QMessageBox> Box;
    QString LastShown;
    bool RepeatHeld = false;  // LastShown is not to be shown again yet
    int Opened = 0;
    int Dropped = 0;

    // What the tests read of it: the open report and the counts.
    friend struct TErrorReporterSeam;
};
