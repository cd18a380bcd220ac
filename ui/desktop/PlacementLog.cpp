/*
 * Defines the logging category whose warning threshold silences qCDebug by default.
 */
#include "PlacementLog.h"

Q_LOGGING_CATEGORY(PlacementLog, "zelgo.placement", QtWarningMsg)
