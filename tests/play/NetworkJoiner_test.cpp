// The joiner's side of a network game, in process: the real NetworkGame joins
// a scripted host over loopback (a NetLink and the host's own Lockstep, with
// no world behind them), in the real play state, the clock driven frame by
// frame. A host of another build is refused; a host whose game goes another
// way than the joiner's, while catching up or at a shared digest, or who
// leaves, ends the network game with the joiner's replay saved and its ship
// going on alone under its keys; and while shared, the joiner's keys steer the second ship
// as the host's steps see it, while the keys that would change its game on
// one side only (restart, second player, pause, slow motion, the window's
// focus) change nothing.

#include "PlaySupport.h"
#include "app/JoystickEvents.h"
#include "app/SystemSettings.h"
#include "app/WindowEvents.h"
#include "entities/PlayerShip.h"
#include "kit/Clock.h"
#include "net/Lockstep.h"
#include "net/NetLink.h"
#include "net/NetMessage.h"
#include "netgame/NetworkGame.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"

#include <SDL/SDL.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

namespace {

constexpr std::uint32_t kCode = 0x1234567;
constexpr std::uint32_t kSeed = 77;
constexpr std::uint32_t kInputDelay = 3;
// A digest no world of this game has after 60 steps of this seed.
constexpr std::uint64_t kFalseDigest = 0x0123456789abcdefULL;

// What the scripted host does wrong, if anything.
enum class Host {
    Honest,
    OtherBuild,   // welcomes the joiner as a build of its own
    FalseCatchUp, // sends a game whose recorded digest at step 60 is false
    FalseDigest,  // answers the joiner's first shared digest falsely
    Leaves,       // leaves the game at the joiner's first shared digest
};

class ScriptedHost {
public:
    explicit ScriptedHost(Host kind) : kind_(kind) {
        std::string error;
        EXPECT_TRUE(link_.listen(0, net::kLargestMessage, kCode, error)) << error;
    }
    std::uint16_t port() const { return link_.port(); }

    // One round: what came from the joiner, then the host's next step when
    // the joiner's input for it is there, and its inputs sent.
    void service() {
        for (auto event = link_.poll(); event.kind != net::NetLink::Event::Kind::None;
             event = link_.poll()) {
            if (event.kind == net::NetLink::Event::Kind::Connected) {
                joiner_ = event.peer;
            } else if (event.kind == net::NetLink::Event::Kind::Received) {
                read(event.data);
            }
        }
        if (lockstep_ && lockstep_->ready()) {
            StepInput mine;
            mine.stepSeconds = kStep;
            mine.settings = shake();
            mine.player.direction = Vector2(0.0f, 1.0f); // the host's ship goes down
            mine.player2Toggles = ran_.empty() ? 1 : 0;  // the joiner's ship comes in
            ran_.push_back(lockstep_->advance(mine));
        }
        if (lockstep_) {
            if (auto batch = lockstep_->outgoing(Clock::now())) {
                link_.send(joiner_, *batch);
            }
        }
        link_.flush();
    }

    // The steps the host ran since the join, as both sides run them.
    const std::vector<FrameInput>& ran() const { return ran_; }
    std::optional<net::RefusalReason> refusal() const { return refusal_; }
    std::uint32_t refusedInputs() const { return refusedInputs_; }

private:
    static SimulationSettings shake() {
        return {systemSettings.shake_decay, systemSettings.shake_smooth,
                systemSettings.shake_scale};
    }

    void read(const std::vector<std::uint8_t>& data) {
        net::ReadResult read = net::readMessage(data.data(), data.size());
        ASSERT_TRUE(read.message) << read.problem;
        if (std::holds_alternative<net::Hello>(*read.message)) {
            welcome();
        } else if (const auto* refusal = std::get_if<net::Refusal>(&*read.message)) {
            refusal_ = refusal->reason;
        } else if (const auto* inputs = std::get_if<net::Inputs>(&*read.message)) {
            std::string problem;
            if (!lockstep_) {
                return; // gone
            }
            refusedInputs_ += lockstep_->receive(*inputs, Clock::now(), problem) ? 0 : 1;
        } else if (const auto* note = std::get_if<net::DigestNote>(&*read.message)) {
            if (kind_ == Host::Leaves) {
                link_.disconnect(joiner_, false);
                lockstep_.reset();
                return;
            }
            const bool lie = kind_ == Host::FalseDigest;
            link_.send(joiner_, net::DigestNote{note->step, lie ? note->digest ^ 1 : note->digest});
        }
    }

    // The game so far: the menu put away, then a step a frame; 30 steps, so
    // that no digest is due before the join, or 60 with a false one.
    void welcome() {
        ReplayWriter writer(kSeed, 1, rulesDigest());
        const int steps = kind_ == Host::FalseCatchUp ? 60 : 30;
        for (int i = 0; i < steps; ++i) {
            FrameInput frame;
            frame.steps = 1;
            frame.stepSeconds = kStep;
            frame.settings = shake();
            frame.toggleMenu = i == 0;
            const std::vector<std::uint64_t> digests(writer.digestsDueIn(1), kFalseDigest);
            ASSERT_TRUE(writer.add(frame, digests));
        }
        const std::vector<std::uint8_t> file = writer.bytes();
        ASSERT_LE(file.size(), net::kLargestChunk);
        const std::string build =
            kind_ == Host::OtherBuild ? NetworkGame::build() + "-other" : NetworkGame::build();
        link_.send(joiner_, net::Welcome{build, rulesDigest(), kSeed, writer.steps(),
                                         static_cast<std::uint32_t>(file.size())});
        link_.send(joiner_, net::Chunk{0, file});
        link_.send(joiner_, net::JoinAt{writer.steps(), kInputDelay});
        lockstep_.emplace(net::Lockstep::Role::Host, writer.steps(), kInputDelay);
    }

    Host kind_;
    net::NetLink link_;
    ENetPeer* joiner_ = nullptr;
    std::optional<net::Lockstep> lockstep_;
    std::vector<FrameInput> ran_;
    std::optional<net::RefusalReason> refusal_;
    std::uint32_t refusedInputs_ = 0;
};

class NetworkJoiner : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        playState.recorder().setFolder(dir_.path());
        playState.recorder().setEnabled(true);
    }
    void TearDown() override {
        PlayTest::TearDown(); // leaving closes the network game
        playState.setSharedGame(nullptr);
        playState.recorder().setEnabled(false);
        playState.recorder().setFolder({});
    }

    // The joiner joins `host`; the console of everything until `done` (or
    // 400 frames, some seconds of play) is kept in console_.
    void join(ScriptedHost& host, const std::function<bool()>& done) {
        network_ = std::make_unique<NetworkGame>();
        playState.setSharedGame(network_.get());
        captureConsole();
        ASSERT_TRUE(network_->join("127.0.0.1", host.port(), kCode, 5000));
        play(host, 400, done);
        console_ = capturedConsole();
    }

    // Frames of one step each, the host serviced between them, until `done`.
    void play(ScriptedHost& host, int most, const std::function<bool()>& done = nullptr) {
        for (int i = 0; i < most && !(done && done()); ++i) {
            host.service();
            frame(kStep);
            // The handshake runs on ENet's own clock: a little real time.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    void press(int code, bool down) {
        KeyboardEvent event;
        playState.handleEvent(keyEvent(event, down, code));
    }

    // Joins `host` and shares a few steps with it.
    void joinAndShare(ScriptedHost& host) {
        join(host, [&] { return sharing() && host.ran().size() > 10; });
    }

    bool sharing() const { return network_->stage() == NetworkGame::Stage::Sharing; }
    bool ended() const { return network_->stage() == NetworkGame::Stage::Ended; }

    std::vector<std::string> savedReplays() const {
        std::vector<std::string> saved;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            if (entry.path().extension() == ".cvreplay") {
                saved.push_back(entry.path().string());
            }
        }
        return saved;
    }

    // The ship the joiner steers alone moves right with its right key.
    void expectSteeredAlone(ScriptedHost& host) {
        ASSERT_TRUE(playState.player1());
        EXPECT_FALSE(playState.player2());
        EXPECT_FALSE(playState.menuShown());
        const float before = playState.player1()->rigidBody.position.x;
        press(SDLK_d, true);
        play(host, 30);
        press(SDLK_d, false);
        EXPECT_GT(playState.player1()->rigidBody.position.x, before + 0.5f);
    }

    TempDir dir_;
    std::unique_ptr<NetworkGame> network_;
    std::string console_;
};

TEST_F(NetworkJoiner, AHostOfAnotherBuildIsRefused) {
    ScriptedHost host(Host::OtherBuild);
    join(host, [&] { return ended(); });
    ASSERT_TRUE(ended()) << console_;
    EXPECT_NE(console_.find("Cannot join 127.0.0.1:" + std::to_string(host.port()) +
                            ": the two games are different builds (the host's: " +
                            NetworkGame::build() + "-other"),
              std::string::npos)
        << console_;
    // The screen says it too, for a player with no console to read.
    EXPECT_EQ(network_->notice().rfind("Cannot join 127.0.0.1:", 0), 0u) << network_->notice();
    play(host, 20, [&] { return host.refusal().has_value(); });
    EXPECT_EQ(host.refusal(), net::RefusalReason::Build);
    EXPECT_TRUE(savedReplays().empty()); // nothing of the host's game was played
}

// A port already taken: the game says why on its screen as on its console,
// and plays on as the local game.
TEST_F(NetworkJoiner, AHostThatCannotHostSaysWhyOnTheScreen) {
    ScriptedHost taken(Host::Honest);
    NetworkGame network;
    EXPECT_FALSE(network.host(taken.port(), 5000));
    EXPECT_EQ(network.stage(), NetworkGame::Stage::Ended);
    EXPECT_EQ(network.notice().rfind("Cannot host a network game: ", 0), 0u) << network.notice();
    EXPECT_TRUE(network.allowsNewGame());
    network.close();
}

// The host's game and the joiner's part ways, or the host leaves: the joiner
// says so, keeps its replay of the game so far, and plays on alone.
struct Parting {
    const char* name;
    Host host;
    const char* line;
    std::uint64_t leastStepsSaved;
};

TEST_F(NetworkJoiner, TheJoinerPartedFromTheHostKeepsItsReplayAndPlaysOnAlone) {
    const Parting partings[] = {
        {"catching up", Host::FalseCatchUp, "Catching up went out of step with the host: ", 60},
        {"a shared digest", Host::FalseDigest,
         "The two games went out of step at step 60: world digest ", 60},
        {"the host leaving", Host::Leaves, "The host left the game.", 60},
    };
    for (const Parting& parting : partings) {
        SCOPED_TRACE(parting.name);
        enterWithSeed(1);
        ScriptedHost host(parting.host);
        // The joiner holds its right key from the tenth shared step on.
        bool held = false;
        std::string sharedPrompt;
        join(host, [&] {
            if (sharing() && sharedPrompt.empty()) {
                sharedPrompt = playState.sharedGame()->menuPrompt();
            }
            if (sharing() && !held && host.ran().size() >= 10) {
                press(SDLK_d, true);
                held = true;
            }
            return ended();
        });
        ASSERT_TRUE(ended()) << console_;
        // The host's menu paused the shared game, and the joiner's menu said
        // so; alone, its own pause key starts and pauses its game again.
        if (held) { // the game was shared before it parted
            EXPECT_EQ(sharedPrompt, "THE HOST HAS PAUSED");
        }
        EXPECT_EQ(playState.sharedGame()->menuPrompt(), "");
        // Its keyboard steers its ship alone as its keys stand, not as the
        // host's last controls: the key held goes on, and let go, stops.
        EXPECT_EQ(keyboardMouseController.direction.x, held ? 1.0f : 0.0f);
        EXPECT_EQ(keyboardMouseController.direction.y, 0.0f);
        if (held) {
            press(SDLK_d, false);
            EXPECT_EQ(keyboardMouseController.direction.x, 0.0f);
        }
        EXPECT_NE(console_.find(parting.line), std::string::npos) << console_;
        EXPECT_EQ(network_->notice().rfind(parting.line, 0), 0u) << network_->notice();
        EXPECT_NE(console_.find("This game's replay is saved as " + dir_.path()), std::string::npos)
            << console_;
        const std::vector<std::string> saved = savedReplays();
        ASSERT_EQ(saved.size(), 1u);
        ReplayReader reader;
        ASSERT_TRUE(reader.open(saved[0], rulesDigest())) << reader.error();
        EXPECT_EQ(reader.seed(), kSeed);
        EXPECT_GE(reader.steps(), parting.leastStepsSaved);
        ASSERT_TRUE(reader.summary().has_value());
        EXPECT_TRUE(reader.summary()->networkGame); // the list says so
        std::filesystem::remove(saved[0]);
        const std::uint64_t steps = playState.gameSteps();
        play(host, 10);
        EXPECT_GE(playState.gameSteps(), steps + 10); // the game goes on, the host's or not
        expectSteeredAlone(host);
        playState.leave(); // closes this network game before the next
        playState.setSharedGame(nullptr);
    }
}

TEST_F(NetworkJoiner, TheJoinersKeysAndButtonsSteerTheSecondShipInTheHostsSteps) {
    ScriptedHost host(Host::Honest);
    joinAndShare(host);
    ASSERT_TRUE(sharing()) << console_;
    ASSERT_TRUE(playState.player2());

    // The keys, buttons and the pad, as the host's steps have them D steps
    // later. The pad's full deflection reads as 32767 of 32768. The weapon
    // chosen stays chosen when its button is let go.
    enum class Source { Key, Mouse, PadAxis, PadButton };
    struct Control {
        const char* name;
        Source source;
        int index;   // the key, mouse button, or the pad's axis or button
        float value; // of an axis held
        Vector2 direction;
        bool trigger;
        bool bigShot;
    };
    const JoystickLayout& pad = systemSettings.joystick;
    const Control controls[] = {
        {"right", Source::Key, SDLK_d, 0.0f, Vector2(1.0f, 0.0f), false, false},
        {"up", Source::Key, SDLK_w, 0.0f, Vector2(0.0f, -1.0f), false, false},
        {"left", Source::Key, SDLK_a, 0.0f, Vector2(-1.0f, 0.0f), false, false},
        {"down", Source::Key, SDLK_s, 0.0f, Vector2(0.0f, 1.0f), false, false},
        {"pad stick right", Source::PadAxis, pad.moveX, 1.0f, Vector2(1.0f, 0.0f), false, false},
        {"pad stick up", Source::PadAxis, pad.moveY, -1.0f, Vector2(0.0f, -1.0f), false, false},
        {"left button", Source::Mouse, MouseButtonEvent::kLeft, 0.0f, Vector2(), true, false},
        {"right button", Source::Mouse, MouseButtonEvent::kRight, 0.0f, Vector2(), true, true},
        {"pad fire", Source::PadButton, pad.fire, 0.0f, Vector2(), true, false},
        {"pad rockets", Source::PadButton, pad.rockets, 0.0f, Vector2(), true, true},
    };
    const auto lastRan = [&] { return host.ran().back().players[1]; };
    const auto act = [&](const Control& control, bool down) {
        switch (control.source) {
        case Source::Key:
            press(control.index, down);
            break;
        case Source::Mouse: {
            MouseButtonEvent event;
            playState.handleEvent(buttonEvent(event, down, control.index));
            break;
        }
        case Source::PadAxis: {
            JoystickAxisEvent event;
            playState.handleEvent(axisEvent(event, control.index, down ? control.value : 0.0f));
            break;
        }
        case Source::PadButton: {
            JoystickButtonEvent event;
            playState.handleEvent(joyButtonEvent(event, down, control.index));
            break;
        }
        }
        play(host, 2 * static_cast<int>(kInputDelay) + 10);
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        act(control, true);
        EXPECT_NEAR(lastRan().direction.x, control.direction.x, 1e-4f);
        EXPECT_NEAR(lastRan().direction.y, control.direction.y, 1e-4f);
        EXPECT_EQ(lastRan().trigger, control.trigger);
        EXPECT_EQ(lastRan().bigShot, control.bigShot);
        // The host's ship is its own.
        EXPECT_EQ(host.ran().back().players[0].direction.x, 0.0f);
        EXPECT_EQ(host.ran().back().players[0].direction.y, 1.0f);
        EXPECT_FALSE(host.ran().back().players[0].trigger);
        act(control, false);
        EXPECT_EQ(lastRan().direction.x, 0.0f);
        EXPECT_EQ(lastRan().direction.y, 0.0f);
        EXPECT_FALSE(lastRan().trigger);
    }
    // The pad's aiming stick turns the ship: to the right is an angle of
    // -pi/2 (an angle a points along (-sin a, cos a)); a touch inside its
    // dead zone keeps the heading.
    JoystickAxisEvent aim;
    playState.handleEvent(axisEvent(aim, pad.aimX, 1.0f));
    playState.handleEvent(axisEvent(aim, pad.aimY, 0.0f));
    play(host, 2 * static_cast<int>(kInputDelay) + 10);
    EXPECT_NEAR(lastRan().heading, -1.5707964f, 1e-4f);
    playState.handleEvent(axisEvent(aim, pad.aimX, 0.1f));
    playState.handleEvent(axisEvent(aim, pad.aimY, 0.1f));
    play(host, 2 * static_cast<int>(kInputDelay) + 10);
    EXPECT_NEAR(lastRan().heading, -1.5707964f, 1e-4f);
    EXPECT_EQ(host.refusedInputs(), 0u);
}

// What would change the joiner's game on its side alone, each from a fresh
// join: the shared game goes on as it was.
TEST_F(NetworkJoiner, KeysThatWouldChangeOneSideAloneChangeNothing) {
    const auto focusLost = [] {
        RawEvent raw;
        raw.type = RawEvent::Active;
        raw.gain = 0;
        raw.state = SDL_APPINPUTFOCUS;
        ActiveEvent event;
        event.assign(raw);
        playState.handleEvent(event);
    };
    const auto tap = [this](int key) {
        return [this, key] {
            press(key, true);
            press(key, false);
        };
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"restart", tap(SDLK_F5)},   {"second player", tap(SDLK_F2)},
        {"pause", tap(SDLK_ESCAPE)}, {"slow motion held", [this] { press(SDLK_LSHIFT, true); }},
        {"focus lost", focusLost},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        enterWithSeed(1);
        ScriptedHost host(Host::Honest);
        joinAndShare(host);
        ASSERT_TRUE(sharing()) << console_;
        const std::uint64_t steps = playState.gameSteps();
        const std::size_t hostSteps = host.ran().size();
        act();
        // At once: the next shared step would set the slow motion as the
        // host's steps have it, but the joiner's clock would have run slow
        // meanwhile.
        EXPECT_FALSE(keyboardMouseController.slowMotionHeld());
        EXPECT_FALSE(playState.menuShown());
        play(host, 20);
        EXPECT_TRUE(sharing());
        EXPECT_FALSE(playState.menuShown());
        EXPECT_TRUE(playState.player2());
        EXPECT_FALSE(keyboardMouseController.slowMotionHeld());
        EXPECT_GE(playState.gameSteps(), steps + 15); // not begun again, nor paused
        EXPECT_GE(host.ran().size(), hostSteps + 15);
        press(SDLK_LSHIFT, false);
        playState.leave(); // closes this network game before the next
        playState.setSharedGame(nullptr);
    }
}

} // namespace
