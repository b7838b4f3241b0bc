#pragma once
// Screenshots: the shown frame saved as a PNG file in the working directory
// (an installed game: in the player's pictures folder, made when missing),
// named after the local date and the time in seconds since 1970. Two taken in
// the same second share a name; the later replaces the earlier. Nothing is
// reported, whatever happens.

#include <ctime>
#include <string>

// "vantore-<year>-<month>-<day>-<seconds>.png", the date in local time.
std::string screenshotFileName(std::time_t seconds);

// Saves the shown frame under screenshotFileName(now), through the window
// manager's screenshot.
void saveScreenshot();
