#pragma once

#include "Appearance.h"
#include "ErrorReporter.h"
#include "FrameRepaint.h"
#include "Scene.h"
#include "WindowPlacement.h"

#include <QWidget>

#include <cstdint>
#include <string>

class QAction;
class QCheckBox;
class QFrame;
class QMenu;
class QPainter;
class QTimer;
class TPaintBox;

// The one window: the animated paint box, the two check boxes on their panel, the 40 ms
// timer and the popup menu that switches the overlays, drawn in the fonts it is handed.
class TFAnim : public QWidget {
    Q_OBJECT

public:
    explicit TFAnim(const TFonts &Fonts, QWidget *Parent = nullptr);

    TPaintBox *PBFrame = nullptr;
    QTimer *Timer1 = nullptr;
    QCheckBox *CBxFollowCursor = nullptr;
    QFrame *Panel1 = nullptr;
    QCheckBox *CBxFreeze = nullptr;
    QMenu *PopupMenu1 = nullptr;  // made when first opened; the items exist from the start
    QAction *ShowZelgoInfos = nullptr;
    QAction *ShowMCPInfos = nullptr;
    QAction *ShowGTCInfos = nullptr;

    void setVisible(bool Visible) override;

    void FormCreate();
    void PBFramePaint(QPainter &Canvas);
    void Timer1Timer();
    void CBxFollowCursorClick();
    void CBxFreezeClick();

    // The seam for tests and benchmarks: the window's own scene; the source of cursor
    // positions for the ticks, where tests put a failing one; the decimal separator in force;
    // what the latest tick repainted, the changed region or the whole box when what the
    // screen showed was not known; and where its handlers' failures are reported.
    TScene &Scene() { return SceneState; }
    void SetCursorQuery(TCursorQuery Query);
    const std::string &DecimalSeparator() const { return Separator; }
    const QRegion &LastTickRegion() const { return Frames.LastTickRegion(); }
    TErrorReporter &ErrorReporter() { return Reporter; }

protected:
    bool event(QEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    bool nativeEvent(const QByteArray &EventType, void *Message, qintptr *Result) override;

private:
    void CreateComponents();
    void ConnectHandlers();
    void PlacePanel();
    void ReadLocale();
    void OpenPopupMenu(const QPoint &At);
    TFrameInput FrameInput(std::uint32_t Now) const;

    const TFonts Fonts;
    TErrorReporter Reporter;
    TScene SceneState;
    TCursorQuery CursorQuery;
    TFrameRepaint Frames;
    std::string Separator = ".";
    TWindowPlacement Placement;
};
