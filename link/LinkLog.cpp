/*
 * Defines zrx.link; messages below info level are off by default.
 */
#include "link/LinkLog.h"

Q_LOGGING_CATEGORY(lcLink, "zrx.link", QtInfoMsg)
