// The floor for bench/window: the least Qt Widgets program that repaints a white window of
// the same size every 40 ms. It reports the end of its first paint like the instrumented build.
// With --text it also draws one line of text, to show what the font system alone costs.

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

class TWhite : public QWidget {
public:
    bool WithText = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter Canvas(this);
        Canvas.fillRect(rect(), Qt::white);
        if (WithText)
            Canvas.drawText(5, 16, QStringLiteral("FPS : 25.00 (040 ms | 000 ms | 10 ZelgoObj)"));
        Canvas.end();
        if (!Painted) {
            Painted = true;
            timespec Now{};
            clock_gettime(CLOCK_MONOTONIC, &Now);
            std::fprintf(stderr, "paint %lld\n", static_cast<long long>(Now.tv_sec) * 1000000000LL + Now.tv_nsec);
        }
    }

private:
    bool Painted = false;
};

int main(int argc, char *argv[])
{
    QApplication Application(argc, argv);
    TWhite Window;
    Window.WithText = QCoreApplication::arguments().contains(QStringLiteral("--text"));
    Window.setWindowTitle(QStringLiteral("Zelgo floor"));
    Window.resize(556, 467);
    QTimer Timer;
    Timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Timer, &QTimer::timeout, &Window, [&Window] { Window.repaint(); });
    Timer.start(40);
    Window.show();
    return Application.exec();
}
