#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the window goes as it first shows: centred on a guess of its frame, then, once the
// window manager has told the frame, centred again on the real one, put where the command
// line asked, or left where the window manager placed it.
class TStartPlace {
public:
    // What the window and its frame are now, once the window manager may have told the frame.
    struct TNow {
        bool Normal;
        QSize Client;
        // Top left of the client area as the toolkit holds it.
        QPoint ClientAt;
        // Nothing until the window manager has framed the window.
        std::optional<QRect> Frame;
        // The frame window's invisible borders round the frame.
        QSize Invisible;
    };
    enum class TNext {
        // The frame is not known yet.
        Wait,
        // The window manager has taken the window over (maximised or resized it): no place.
        Done,
        PlaceAsCommandLine,
        Centre,
        // Placed by the window manager since, where it stays.
        Leave,
    };

    // Whether the window has been centred on its guess already.
    bool Guessed() const { return Centred; }
    void CentredOnGuess(const QPoint &At, const QSize &Client);
    // The toolkit's place for the command line, as it shows the window under a window manager.
    void Placed(const QPoint &Asked);
    TNext Next(const TNow &Now) const;
    const std::optional<QPoint> &CommandLine() const { return CommandLinePlace; }
    // Once the centring is over, whatever became of it.
    void Over() { CommandLinePlace.reset(); }

private:
    bool Centred = false;
    QPoint GuessedAt;
    QSize ClientWhenCentred;
    // Where the toolkit put the frame for the command line, while it was placed against a guess.
    std::optional<QPoint> CommandLinePlace;
};
