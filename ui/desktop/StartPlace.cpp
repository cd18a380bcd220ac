#include "StartPlace.h"

#include "MoveLoop.h"

void TStartPlace::CentredOnGuess(const QPoint &At, const QSize &Client)
{
    Centred = true;
    GuessedAt = At;
    ClientWhenCentred = Client;
}

void TStartPlace::Placed(const QPoint &Asked)
{
    // Anywhere but the centring's guess, the command line has placed the window: placed again
    // as it asks once the window manager has told the frame, never centred.
    if (Asked != GuessedAt)
        CommandLinePlace = Asked;
}

TStartPlace::TNext TStartPlace::Next(const TNow &Now) const
{
    // Once the window manager has resized the window (maximised it, say), the centring is its;
    // a place the command line gave still holds in the normal state.
    if (!Now.Normal || (Now.Client != ClientWhenCentred && !(CommandLinePlace && Now.Frame)))
        return TNext::Done;
    if (!Now.Frame)
        return TNext::Wait;
    if (CommandLinePlace)
        return TNext::PlaceAsCommandLine;
    // The guess put the client area or, as some window managers read it, the frame there, or
    // the frame near there, off by as much as its margins (lwm puts its border above the place
    // asked) or by its frame window's invisible borders (mutter, under load, places a new
    // window by that window's corner now and then); anywhere else the window manager has
    // placed the window since, and it stays.
    const bool Near = OffByMargins(Now.Frame->topLeft() - GuessedAt, Now.Frame->size(), Now.Client, Now.Invisible);
    return Now.ClientAt == GuessedAt || Near ? TNext::Centre : TNext::Leave;
}
