#pragma once
// Makes the window anew with the video settings of systemSettings (full
// screen, vertical sync and antialiasing samples can only be chosen when a
// window is made), without ending the game: the old window and its OpenGL
// context go, a new one comes, and every cached texture and font is loaded
// into it again in place, so sprites, labels and entities keep what they
// hold. Between frames only; the world and the sound go on untouched.

void restartWindow();
