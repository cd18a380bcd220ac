#pragma once

#include <string>

// The toolkit's account of a broken link to the X server, and the program's own.

// Whether Message is the toolkit's word that its connection to the X server broke: from
// Xlib's fatal handler, which prints its own lines and exits right after, or from its event
// reader, which asks whether the server died, whether or not it did.
bool SaysXLinkBroke(const std::string &Message);

// Whether the X server at Display takes a new connection: it still runs.
bool XServerAnswers(const std::string &Display);

// The line for a connection that broke once the window was up; Source names where Display was
// named. ServerRuns: the server still takes connections, and so closed this one itself.
std::string XLinkBrokeLine(const std::string &Display, const std::string &Source, bool ServerRuns);
