#pragma once
// SharedGame: a game the play state plays together with somebody elsewhere.
//
// While one is set, it runs each displayed frame's simulation in place of
// the play state's own frame loop (its steps come when the partner's inputs
// do), it sees every event before the play state's keys, and it draws its
// own lines on the overlay. The play state knows it only through this face,
// so what carries the game between machines lives above the world and can
// change without it. Not owned by the play state.

#include "kit/Ref.h"

#include <cstdint>
#include <string>

class DisplayList;
class FontResource;
class InputEvent;

class SharedGame {
public:
    virtual ~SharedGame() = default;

    // One displayed frame: `steps` fixed steps of `stepSeconds` each as the
    // frame clock asked for them; the shared game decides which run.
    virtual void frame(std::uint32_t steps, float stepSeconds) = 0;
    // True when the event is the shared game's to take.
    virtual bool handleEvent(const InputEvent& event) = 0;
    virtual void draw(const Ref<FontResource>& font) = 0;
    virtual void addTo(DisplayList& overlay) = 0;
    // Whether the new-game key may start a new game on this side now: a
    // game shared (or being handed over) cannot start again on one side.
    virtual bool allowsNewGame() const = 0;
    // What the menu says in place of its start prompt when this side's pause
    // key does not run the menu (the partner's does); empty when it does.
    virtual std::string menuPrompt() const = 0;
    // Whether a partner plays this game with us now (a joiner catching up
    // with it counts).
    virtual bool sharing() const = 0;
    // Whether a network game runs: hosting, joining or shared; one that
    // ended, or never began, leaves the player's game their own again.
    virtual bool running() const { return true; }
    // Whether this side's pause key only asks for the menu, which the
    // shared step carrying the ask then shows: a rolled-back game may run
    // its steps again, and the menu must come with them.
    virtual bool togglesInSteps() const { return false; }
    // Leaves the game, telling the partner; the play state calls it as it leaves.
    virtual void close() = 0;
};
