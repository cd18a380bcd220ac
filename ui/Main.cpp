/*
 * Runs the animation window: a timer tick advances the scene and hands its state to Frames, and a
 * paint of the box hands Frames the same kind of input to draw from. The constructor creates the
 * widgets, connects them and then sets up the scene, since each step uses what the one before it
 * made. FrameInput joins the scene with the check boxes and menu items, so ticks and paints read
 * the options in one place. Show, move, resize, state and native events also go to Placement.
 */
#include "Main.h"

#include "Appearance.h"
#include "CursorQuery.h"
#include "DecimalSeparator.h"
#include "Layout.h"
#include "PaintBox.h"
#include "Probe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QMenu>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <utility>

namespace {

constexpr int TimerInterval = 40;

const char *const RedDotCaption = "Zelgo the red dot!";
const char *const MouseCaption = "Zelgo the Mouse!";
const char *const CursorUnreadable = "The cursor position could not be read.";

}  // namespace

TFAnim::TFAnim(const TFonts &Fonts, QWidget *Parent)
    : QWidget(Parent), Fonts(Fonts), Placement(*this, DesignOuterSize)
{
    CreateComponents();
    ConnectHandlers();
    // The timer is already running, but its first timeout needs the event loop, so the scene is
    // set up before any tick. Guarded, a failure here is reported and the window is still
    // constructed.
    Reporter.Guarded([this] { FormCreate(); });
}

void TFAnim::CreateComponents()
{
    setObjectName(QStringLiteral("FAnim"));
    setWindowTitle(QString::fromLatin1(RedDotCaption));
    setWindowIcon(ZelgoIcon());
    resize(DesignClientSize);
    // 113 + 170 = 283 wide and 7 + 26 = 33 high, so PlacePanel never has to put the panel left of
    // 0.
    setMinimumSize(SmallestClientSize);

    PBFrame = new TPaintBox(this);
    PBFrame->setObjectName(QStringLiteral("PBFrame"));
    PBFrame->setFont(Fonts.PaintBox());
    PBFrame->setGeometry(QRect(QPoint(0, 0), DesignClientSize));
    PBFrame->setContextMenuPolicy(Qt::CustomContextMenu);
    PBFrame->setAccessibleName(QStringLiteral("Animation"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A coarse timer may drift by 5 percent, 2 ms of the 40.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(TimerInterval);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(PanelGeometry);

    CBxFollowCursor = new QCheckBox(QStringLiteral("Follow to cursor"), Panel1);
    CBxFollowCursor->setObjectName(QStringLiteral("CBxFollowCursor"));
    CBxFollowCursor->setGeometry(FollowCursorGeometry);
    CBxFollowCursor->setFont(Fonts.CheckBox());

    CBxFreeze = new QCheckBox(QStringLiteral("Freeze!"), Panel1);
    CBxFreeze->setObjectName(QStringLiteral("CBxFreeze"));
    CBxFreeze->setGeometry(FreezeGeometry);
    CBxFreeze->setFont(Fonts.CheckBox());
    setTabOrder(CBxFollowCursor, CBxFreeze);

    // The items belong to the window, not to the menu: FrameInput reads their checks from the
    // first frame on, while the menu may never be made.
    auto AddItem = [this](const char *Name, const QString &Caption) {
        auto *Item = new QAction(Caption, this);
        Item->setObjectName(QString::fromLatin1(Name));
        Item->setCheckable(true);
        Item->setChecked(true);
        return Item;
    };
    ShowZelgoInfos = AddItem("ShowZelgoInfos", QStringLiteral("Voir les infos des points"));
    ShowMCPInfos = AddItem("ShowMCPInfos", QStringLiteral("Voir la position MCP"));
    ShowGTCInfos = AddItem("ShowGTCInfos", QStringLiteral("Voir les infos de performances"));

    // The desktop's usual quit shortcut does what closing the window does.
    auto *Quit = new QAction(this);
    Quit->setShortcut(QKeySequence::Quit);
    // A shortcut works only once its action is added to a widget.
    addAction(Quit);
    connect(Quit, &QAction::triggered, this, &QWidget::close);

    CursorQuery = [this] { return QueryClientCursor(*this); };
}

void TFAnim::ConnectHandlers()
{
    connect(PBFrame, &TPaintBox::Paint, this, &TFAnim::PBFramePaint);
    connect(PBFrame, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &At) { OpenPopupMenu(At); });
    connect(Timer1, &QTimer::timeout, this, [this] { Reporter.Guarded([this] { Timer1Timer(); }); });
    // toggled also fires when code changes the box, so the caption follows the state however it
    // was set.
    connect(CBxFollowCursor, &QCheckBox::toggled, this, [this] { Reporter.Guarded([this] { CBxFollowCursorClick(); }); });
    connect(CBxFreeze, &QCheckBox::toggled, this, [this] { Reporter.Guarded([this] { CBxFreezeClick(); }); });
    Placement.Start();
    Timer1->start();
}

void TFAnim::FormCreate()
{
    // Widgets paint into Qt's backing store and reach the screen whole: double buffering is
    // what a Qt window has anyway.
    SceneState.Random.Randomize();
    ReadLocale();
    SceneState.SetUpScene(PBFrame->width(), PBFrame->height());
}

void TFAnim::OpenPopupMenu(const QPoint &At)
{
    if (PopupMenu1 == nullptr) {
        // Made on first use: most runs never open it, and a menu is not cheap to start with.
        PopupMenu1 = new QMenu(this);
        PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
        PopupMenu1->setFont(Fonts.Menu(PopupMenu1->font()));
        PopupMenu1->addActions({ShowZelgoInfos, ShowMCPInfos, ShowGTCInfos});
    }
    // popup takes screen coordinates and returns at once, without waiting for a choice.
    PopupMenu1->popup(PBFrame->mapToGlobal(At));
}

TFrameInput TFAnim::FrameInput(std::uint32_t Now) const
{
    TFrameInput Frame;
    TOverlayInput &In = Frame.Overlays;
    In.ShowZelgoInfos = ShowZelgoInfos->isChecked();
    In.ShowMCPInfos = ShowMCPInfos->isChecked();
    In.ShowGTCInfos = ShowGTCInfos->isChecked();
    In.Size = PBFrame->size();
    In.Target = SceneState.MCP;
    // A pointer to the live chasers, not a copy: the input is good only while this window exists,
    // and shows later ticks if it is kept.
    In.Chain = &SceneState.Chasers;
    In.Now = Now;
    In.LastTick = SceneState.LastTick;
    In.Interval = static_cast<std::uint32_t>(Timer1->interval());
    In.DecimalSeparator = Separator;
    // The red dot is drawn only while the chain is not following the cursor.
    Frame.Dot = !CBxFollowCursor->isChecked();
    return Frame;
}

void TFAnim::PBFramePaint(QPainter &Canvas)
{
    Reporter.Guarded([&] {
        // The input is passed as a callable, so it is built only when Frames asks for it.
        Frames.Paint(Canvas, PBFrame->PaintRegion(), [this] { return FrameInput(SceneState.TickCount()); });
    });
    // Outside the guard, so it is reached even when painting has thrown.
    ProbePaintDone();
}

void TFAnim::Timer1Timer()
{
    ProbeTickStart();
    // Taken anew on each tick, so a resize counts from the next one.
    const TRect Surface{0, 0, PBFrame->width(), PBFrame->height()};
    // A failed tick returns before Recovered, so a cursor that stays unreadable is reported once
    // and not every 40 ms. Frames gets no tick either.
    if (!SceneState.TickScene(CBxFollowCursor->isChecked(), CursorQuery, Surface)) {
        Reporter.Report(QString::fromLatin1(CursorUnreadable));
        return;
    }
    Reporter.Recovered();
    // The performance line reads the counter once a tick, here.
    Frames.Tick(*PBFrame, FrameInput(SceneState.TickCount()));
}

void TFAnim::CBxFollowCursorClick()
{
    const QString Caption = QString::fromLatin1(CBxFollowCursor->isChecked() ? MouseCaption : RedDotCaption);
    // The title first: Qt appends a differing application title to every window caption.
    QGuiApplication::setApplicationDisplayName(Caption);
    setWindowTitle(Caption);
}

void TFAnim::CBxFreezeClick()
{
    // Only the ticks stop: a frozen window still repaints, from the scene as the last tick left
    // it.
    if (CBxFreeze->isChecked())
        Timer1->stop();
    else
        Timer1->start();  // the first tick comes one whole interval from now
}

void TFAnim::SetCursorQuery(TCursorQuery Query) { CursorQuery = std::move(Query); }

void TFAnim::ReadLocale() { Separator = ReadDecimalSeparator(); }

bool TFAnim::event(QEvent *Event)
{
    // The new separator reaches the overlays with the next FrameInput.
    if (Event->type() == QEvent::LocaleChange)
        Reporter.Guarded([this] { ReadLocale(); });
    return QWidget::event(Event);
}

void TFAnim::changeEvent(QEvent *Event)
{
    // The event carries only the state being left; the widget itself already has the new one.
    if (Event->type() == QEvent::WindowStateChange)
        Placement.StateChanged(static_cast<QWindowStateChangeEvent *>(Event)->oldState());
    QWidget::changeEvent(Event);
}

void TFAnim::resizeEvent(QResizeEvent *Event)
{
    // When Placement answers true, the paint box and the panel keep their geometry and the base
    // class does not see the event.
    if (Placement.Resized())
        return;
    PBFrame->setGeometry(rect());
    PlacePanel();
    QWidget::resizeEvent(Event);
}

// Keeps the gap on the right: a width of 556 puts the panel at 556 - 113 - 170 = 273, a width of
// 600 at 317.
void TFAnim::PlacePanel() { Panel1->move(width() - PanelRightGap - Panel1->width(), PanelGeometry.top()); }

void TFAnim::showEvent(QShowEvent *Event)
{
    Placement.Shown();
    QWidget::showEvent(Event);
}

void TFAnim::setVisible(bool Visible)
{
    QWidget::setVisible(Visible);
    // The base call delivers showEvent before it returns, so on a first show Placement gets Shown
    // before Placed. Hiding reports nothing.
    if (Visible)
        Placement.Placed();
}

void TFAnim::moveEvent(QMoveEvent *Event)
{
    QWidget::moveEvent(Event);
    Placement.Moved();
}

bool TFAnim::nativeEvent(const QByteArray &EventType, void *Message, qintptr *Result)
{
    // Placement only looks on: the base class still handles the message and decides the result.
    Placement.NativeEvent(EventType, Message);
    return QWidget::nativeEvent(EventType, Message, Result);
}
