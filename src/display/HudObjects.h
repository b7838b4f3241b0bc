#pragma once
// The play state's head-up objects, process-wide and defined in
// src/main/ProcessObjects.cpp: the head-up font (also the ships' status
// labels' font), the frame-rate label and the three full-screen overlay
// pictures. All are overlay drawables in the 800 x 600 box.

#include "display/Sprite.h"
#include "display/TextLabel.h"
#include "kit/Ref.h"
#include "resources/FontResource.h"

extern Ref<FontResource> hudFont; // empty until the play state loads it
extern TextLabel hudLabel;        // frame-rate text
extern Sprite guiOverlay;         // frame of the running game
extern Sprite menuPicture;        // shown while the menu is up
extern Sprite winPicture;         // shown once the waves are over
