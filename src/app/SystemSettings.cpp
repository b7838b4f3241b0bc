/*
 * Defines the one settings object shared through the header's `extern` declaration.
 */
#include "app/SystemSettings.h"

SystemSettings systemSettings;
