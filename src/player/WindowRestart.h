#pragma once
// Applies the video settings of systemSettings (full screen, vertical sync
// and antialiasing samples can only be chosen when a video mode is set)
// without ending the game: the window's video mode is set anew and the
// render device made again. Where the OpenGL context did not survive that,
// every cached texture and font is loaded into the new one in place, so
// sprites, labels and entities keep what they hold. Between frames only; the
// world and the sound go on untouched.

void restartWindow();
