#pragma once
// The play state: the one game state, registered under id 0.
//
// Entering builds the game (first player ship, arena, black hole, screen
// pictures, menu music) with the menu shown. While the menu is shown the
// fixed steps do nothing, so the world, the waves and the camera shake stand
// still, but every frame is still drawn. Otherwise a step runs the shake,
// both controllers, the physics, the entities, the waves and the sound
// system's update, in that order. The pause key toggles the menu, which
// cross-fades with the head-up display over about 34 frames.
//
// Events go to the keyboard-and-mouse controller first, then the joystick
// controller, then the second-player key and the pad's game buttons, and
// only then to the play state's own keys (pause, quit, screenshot): a key
// or button bound to a control and to a game key only controls.
//
// The restart key starts a new game within the running one (see restart),
// and losing the keyboard focus during play brings the menu up as the pause
// key does. The run tracker shows how a run went when it ends, and the best
// run on the menu.
//
// Every game is recorded while the recorder is on (the game turns it on):
// each displayed frame hands it the controls as the steps see them, and the
// world's digest after every 60th step of the game. Watching a replay, the
// recorded frames take the players' place: they come at their recorded pace
// (faster while the fast-forward key, Tab, is held), and of the player's
// keys only quit, the screenshot key and the window's close act.
//
// The world camera keeps the field's 8 units of height in view and widens or
// narrows symmetrically about x = 4.5 with the window's aspect ratio; the
// camera shake displaces the whole box.

#include "app/GameState.h"
#include "display/Camera2D.h"
#include "entities/PlayerShip.h"
#include "kit/Ref.h"
#include "player/RunTracker.h"
#include "player/ScreenKeys.h"
#include "replay/ReplayPlayback.h"
#include "replay/ReplayRecorder.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ActiveEvent;
class DisplayList;
class MenuScreen;
class SharedGame;

// Where a game starts: the generator's seed and the first entity's id.
struct GameStart {
    std::uint32_t seed = 0;
    std::int32_t firstEntityId = 0;
};

class PlayState : public GameState {
public:
    void handleEvent(const InputEvent& event) override;
    void render() override;
    void update(float stepSeconds) override;
    void draw(float frameSeconds) override;
    void stepFrame() override;
    void enter() override;
    void leave() override;
    virtual void renderScene(DisplayList& world, DisplayList& overlay);

    // The data files of the pictures entering loads, from config.ini, for
    // decoding ahead while the window opens.
    static std::vector<std::string> texturesOnEntry();

    // A new world camera for the current world viewport and shake.
    void setupCamera();
    void toggleMenu();
    void togglePlayer2();
    // The second-player key; true when the event was that key (pressed or released).
    bool handlePlayerKeys(const InputEvent& event);
    // The pad's buttons of the game (systemSettings.joystick): start / pause
    // and the second player anywhere, a new game and quit from the menu.
    // True when the event was one of them (pressed or released).
    bool handlePadButtons(const InputEvent& event);
    // A new game: every entity but the arena and the black hole leaves, the
    // waves and the shake start over, the first player gets a new ship at
    // the start and a joined second player too, and the game is back at its
    // menu with the menu's music, as when it was entered.
    void restart();
    // The same, from a given start in place of where the game stands (a
    // network game's joiner takes up the host's game so), with no second
    // player carried over.
    void restartFrom(GameStart start);
    // The first player's ship leaves and the second player's becomes the
    // first, steered by the keyboard and mouse: a joiner plays on alone.
    void keepOnlySecondPlayer();
    // The menu comes up when the window loses the keyboard focus during play.
    void pauseOnFocusLoss(const ActiveEvent& event);

    ReplayRecorder& recorder() { return recorder_; }
    // The game shared with a partner elsewhere, when hosting or joining: it
    // runs each frame's simulation and sees the events first. Not owned.
    void setSharedGame(SharedGame* shared) { shared_ = shared; }
    SharedGame* sharedGame() const { return shared_; }
    // The "Play together" screen over the menu, which starts a shared game
    // from within; none in programs that play alone. Not owned.
    void setTogetherScreen(MenuScreen* screen) { together_ = screen; }
    // From the next game on, the recorded game of `playback` is shown in
    // place of the players' (the generator seeded and the entity ids set as
    // the recording says). Null: the players play again.
    void watch(std::unique_ptr<ReplayPlayback> playback);
    ReplayPlayback* playback() const { return playback_.get(); }
    // Watches `playback` now, from the replays screen: the game at the menu
    // ends (and is kept, as a new game keeps it), nothing is recorded while
    // it plays, and its end, Esc or the pad's back button bring back a new
    // game at the menu with the replays screen open.
    void watchFromList(std::unique_ptr<ReplayPlayback> playback);
    bool watchingFromList() const { return watchingFromList_; }
    void endWatching();
    // One recorded frame: its toggles, then its controls, then its steps,
    // each digest due compared with the recorded one; then the registry
    // takes in what the steps queued, as the game's drawing of the frame
    // does.
    void playRecordedFrame(const ReplayFrame& frame);
    // One frame of recorded or shared input: the second ship's toggles, the
    // menu and slow motion (unless `pressedHere`: this side acted on its
    // own keys as they were pressed; `slowMotionHere`: on its slow-motion
    // key alone, which its clock follows), its controls, its steps, then
    // the registry's flush. The world's digests due in it come back.
    std::vector<std::uint64_t> playInput(const FrameInput& input, bool pressedHere,
                                         bool slowMotionHere = false);
    // A step of a network game: played as above and recorded.
    std::vector<std::uint64_t> playSharedStep(const FrameInput& input, bool pressedHere);
    // A shared step confirmed after it ran (a rolled-back game runs steps
    // before both inputs are known): recorded with the digests due in it and
    // the raiders the players had destroyed by its end.
    void recordConfirmedStep(const FrameInput& input, std::span<const std::uint64_t> digests,
                             std::uint32_t raiders);
    // Raiders destroyed by the players' ships as they stand.
    std::uint32_t raidersDestroyed() const;
    // The controls as the frame's events left them, with the toggles and
    // slow motion since the last read; the steps are the caller's to fill.
    FrameInput readPlayerFrame();
    // One displayed frame's simulation as the game runs it: the controls as
    // the frame's events left them are read, `steps` fixed steps run, and
    // the frame goes to the recorder. Tools that script a game call it in
    // place of the clock's frame loop.
    void playFrame(std::uint32_t steps, float stepSeconds);
    // Fixed steps of the game, counted from its start; the world's digest is
    // taken after every 60th and handed back.
    std::vector<std::uint64_t> runSteps(std::uint32_t steps, float stepSeconds);
    std::uint64_t gameSteps() const { return gameSteps_; }
    bool menuShown() const { return menuShown_; }
    float menuFade() const { return menuFade_; }
    const Ref<PlayerShip>& player1() const { return player1_; }
    const Ref<PlayerShip>& player2() const { return player2_; }
    const Ref<Camera2D>& worldCamera() const { return worldCamera_; }
    float frameRateAverage() const { return frameRateAverage_; }
    RunTracker& runTracker() { return runTracker_; }
    const ScreenKeys& screenKeys() const { return screenKeys_; }
    // Hands the run tracker the run's end of the steps confirmed so far
    // (every step and the frame's playing of effects do).
    void handConfirmedRunEnds();
    // The world's restore puts back the play state's part of a saved step:
    // the menu (without its music), the steps counted and the players' ships.
    void restoreSimulation(bool menuShown, std::uint64_t gameSteps, Ref<PlayerShip> first,
                           Ref<PlayerShip> second) {
        menuShown_ = menuShown;
        gameSteps_ = gameSteps;
        std::erase_if(runEnds_, [gameSteps](const HeldRunEnd& e) { return e.step > gameSteps; });
        player1_ = std::move(first);
        player2_ = std::move(second);
    }

private:
    // What entering and restarting both do to start a game, in one order, so
    // that a game started either way from the same seed and entity id plays
    // the same: the recording begins, the shake and the waves rest, the
    // first player's ship, the arena's floor and the black hole.
    void beginGame(const GameStart* from = nullptr);
    void restartGame(const GameStart* from);
    void watchFrame();
    bool handleWatchingEvent(const InputEvent& event);
    // The summary of the game being recorded, as it stands after the steps.
    void noteSummary(std::uint32_t raiders);
    // Shows or hides the menu, with its music.
    void flipMenu();

    float menuFade_ = 0.0f; // the menu's opacity; overshoots 0 and 1 by up to one fade step
    bool menuShown_ = false;
    Ref<PlayerShip> player1_;       // steered by the keyboard and mouse
    Ref<PlayerShip> player2_;       // steered by a joystick; none until toggled in
    Ref<Camera2D> worldCamera_;     // replaced every rendered frame
    float frameRateAverage_ = 0.0f; // frames per second, smoothed
    RunTracker runTracker_;
    ScreenKeys screenKeys_;

    ReplayRecorder recorder_;
    std::unique_ptr<ReplayPlayback> playback_;
    SharedGame* shared_ = nullptr;
    MenuScreen* together_ = nullptr;
    std::uint64_t gameSteps_ = 0;
    std::uint32_t player2Toggles_ = 0; // since the frame's controls were read
    bool menuToggled_ = false;         // an odd number of times, likewise
    bool fastForward_ = false;         // the fast-forward key is held
    std::int64_t watchBudget_ = 0;     // steps of real time not yet played back
    bool differenceShown_ = false;
    // Watching from the replays screen: what to put back after it.
    bool watchingFromList_ = false;
    bool recorderWasOn_ = false;
    float shakeBefore_[3] = {};
    // The run's end as steps not yet confirmed left it: the results and the
    // best-run file see only a confirmed step's (at once in the lockstep).
    struct HeldRunEnd {
        std::uint64_t step;
        RunTracker::RunEnd end;
    };
    std::vector<HeldRunEnd> runEnds_;
};

extern PlayState playState;
