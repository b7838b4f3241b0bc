#pragma once
// Start-up and shut-down around the state machine's run.

// Reads sysconfig.ini from the working directory into systemSettings (a
// missing file or key leaves zeros and key code 0) and mounts the data location.
void readSystemSettings();

// Points the texture and font caches at the process-wide file system, so that
// they load from whatever it has mounted.
void connectResourceCaches();

// Settings, window and caption, resource caches, random seed; and what is
// kept should the display go away while the game runs (the replay, the
// network partner told).
void startUp();

// Releases the world and the resource caches before the process-wide objects go.
void shutDown();
