/*
 * Recognises a broken X link from the message text, probes the server with a fresh connection and
 * words the outcome.
 */
#include "XLinkLoss.h"

#include <xcb/xcb.h>

bool SaysXLinkBroke(const std::string &Message) { return Message.rfind("The X11 connection broke", 0) == 0; }

bool XServerAnswers(const std::string &Display)
{
    // An empty name becomes null, so xcb reads DISPLAY; xcb_connect never returns null, and even a
    // failed connection must be disconnected.
    xcb_connection_t *Connection = xcb_connect(Display.empty() ? nullptr : Display.c_str(), nullptr);
    const bool Answers = xcb_connection_has_error(Connection) == 0;
    xcb_disconnect(Connection);
    return Answers;
}

std::string XLinkBrokeLine(const std::string &Display, const std::string &Source, bool ServerRuns)
{
    const std::string Named = "\"" + Display + "\" (named by " + Source + ")";
    if (ServerRuns)
        return "the X server at " + Named + " closed the window's connection while it runs on: another program "
               "ended it, as xkill does";
    return "the link to the X display " + Named + " broke: the server ended or the connection to it was lost";
}
