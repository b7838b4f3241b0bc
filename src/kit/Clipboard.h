#pragma once
// The desktop's clipboard, read for a paste.
//
// SDL 1.2 has no clipboard; under sdl12-compat the SDL 2 library beneath
// does, and it is asked for directly when it is already loaded. Provides:
// clipboardText(), the clipboard's text as UTF-8, or empty when there is
// none, when the window system keeps none, or when no SDL 2 lies beneath
// (a paste then does nothing). Never waits longer than the window system's
// own answer and never fails otherwise.

#include <string>

std::string clipboardText();
