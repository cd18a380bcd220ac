// The floors for bench/window, each repainting every 40 ms as the program's timer does:
//   (no option)  a bare white window of the same size, filled once a frame;
//   --tree       the program's widget tree (paint box, panel, two check boxes, icon), its
//                paint box repainted whole;
//   --boxes      the same tree repainting four small boxes a tick;
//   --idle       the same tree, the timer ticking, nothing repainted;
//   --pointer    as --idle, plus the one reading of the pointer a tick that cursor mode makes.

#include "Appearance.h"
#include "CursorQuery.h"
#include "Layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <array>

namespace {

constexpr QSize ClientSize = DesignClientSize;
constexpr int Interval = 40;
constexpr std::array<QRect, 4> Boxes{QRect(40, 60, 92, 92), QRect(220, 150, 92, 92), QRect(380, 300, 92, 92),
                                     QRect(100, 340, 92, 92)};

// As the instrumented program does with ZELGO_QUIT_AT_FIRST_FRAME set, for bench/startup.
void QuitAtFirstFrame()
{
    static bool First = true;
    if (First && qEnvironmentVariableIsSet("ZELGO_QUIT_AT_FIRST_FRAME"))
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    First = false;
}

class TWhite : public QWidget {
public:
    explicit TWhite(QWidget *Parent = nullptr) : QWidget(Parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *Event) override
    {
        QPainter(this).fillRect(Event->rect(), Qt::white);
        QuitAtFirstFrame();
    }
};

// The program's widgets without its drawing: what any window of this make pays.
class TTree : public QWidget {
public:
    explicit TTree(const TFonts &Fonts)
    {
        setWindowIcon(ZelgoIcon());
        resize(ClientSize);
        Box = new TWhite(this);
        Box->setGeometry(rect());
        auto *Panel = new QFrame(this);
        Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        Panel->setAutoFillBackground(true);
        Panel->setGeometry(PanelGeometry);
        auto *Follow = new QCheckBox(QStringLiteral("Follow to cursor"), Panel);
        Follow->setGeometry(FollowCursorGeometry);
        Follow->setFont(Fonts.CheckBox());
        auto *Freeze = new QCheckBox(QStringLiteral("Freeze!"), Panel);
        Freeze->setGeometry(FreezeGeometry);
        Freeze->setFont(Fonts.CheckBox());
    }
    TWhite *Box = nullptr;
};

}  // namespace

int main(int argc, char *argv[])
{
    QApplication Application(argc, argv);
    const QStringList Args = QCoreApplication::arguments();
    const bool Tree = Args.size() > 1;
    const TFonts Fonts = TFonts::FromInstalled();

    TTree *Form = nullptr;
    QWidget *Window = nullptr;
    if (Tree) {
        Form = new TTree(Fonts);
        Window = Form;
        Application.setWindowIcon(Form->windowIcon());
    } else {
        Window = new TWhite;
        Window->resize(ClientSize);
    }
    Window->setWindowTitle(QStringLiteral("Zelgo floor"));

    QTimer Timer;
    Timer.setTimerType(Qt::PreciseTimer);
    QRegion Four;
    for (const QRect &B : Boxes)
        Four += B;
    if (!Tree)
        QObject::connect(&Timer, &QTimer::timeout, Window, [Window] { Window->repaint(); });
    else if (Args.contains(QStringLiteral("--tree")))
        QObject::connect(&Timer, &QTimer::timeout, Form, [Form] { Form->Box->repaint(); });
    else if (Args.contains(QStringLiteral("--boxes")))
        QObject::connect(&Timer, &QTimer::timeout, Form, [Form, Four] { Form->Box->repaint(Four); });
    else if (Args.contains(QStringLiteral("--pointer")))
        QObject::connect(&Timer, &QTimer::timeout, Form, [Form] {
            volatile int Sum = QueryClientCursor(*Form).value_or(TPoint{}).X;
            (void)Sum;
        });
    else
        QObject::connect(&Timer, &QTimer::timeout, [] {});
    Timer.start(Interval);
    Window->show();
    const int Result = Application.exec();
    delete Window;
    return Result;
}
