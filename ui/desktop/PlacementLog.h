#pragma once

#include <QLoggingCategory>

// The window's own moves, what was read back and how each reading was taken: off unless asked
// for (QT_LOGGING_RULES="zelgo.placement.debug=true"), so that a placement that goes wrong under
// some window manager can be followed request by request.
Q_DECLARE_LOGGING_CATEGORY(PlacementLog)
