#pragma once
// NetworkGame: the second player joins from another machine.
//
// Both machines run the whole game, each step with the same inputs, so they
// compute the same world and only inputs travel: rolled back by default
// (RollbackSession: each side runs its own input at once and puts right
// what the other's late input proves wrong), or in lockstep (net/Lockstep:
// each step waits for both), as the host's settings say. The host plays its game as ever and
// listens, behind an invitation code it shows; a joiner who gives the code and is of the same build
// and rules receives the game so far and plays it through unseen while the host plays on
// (JoinHandover, JoinCatchUp), and once it stands at the head, from a step the host picks, its ship
// is the second player's. The host's frame clock decides how many steps run and how long each is;
// its pause key pauses both. The joiner can steer its ship and nothing else.
//
// Checked all along: on connecting, the code (by the link's gate), then the
// build and the rules' digest (and the file's seed and steps against the
// welcome's); every message as it arrives (a bad one is dropped and counted,
// and a partner whose inputs are refused again and again is let go); the
// world's digest every 60 steps. A digest that differs ends the network game
// on both sides, with both games' replays saved. A partner who makes no
// progress for the timeout (whatever ENet's pings say), quits or crashes has
// left: the host's game goes on without the second ship and takes a new
// joiner; the joiner's goes on with its own ship alone, as the first
// player's. The host's second-player key lets the joiner go at any moment.
//
// One instance is made by the entry point, for hosting or joining from the
// command line or from the menu's "Play together"; while it is the play
// state's shared game, the play state hands it every frame and sees its
// events first.

#include "display/TextLabel.h"
#include "kit/Clock.h"
#include "kit/Ref.h"
#include "net/Lockstep.h"
#include "net/NetLink.h"
#include "net/PortMapping.h"
#include "netgame/JoinCatchUp.h"
#include "netgame/JoinHandover.h"
#include "netgame/JoinerControls.h"
#include "netgame/RollbackSession.h"
#include "world/SharedGame.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class DisplayList;
class FontResource;
class InputEvent;

class NetworkGame : public SharedGame {
public:
    enum class Role { Host, Joiner };
    // Handover: the host plays on while a joiner receives its game;
    // CatchingUp: the joiner receives it and plays it through.
    enum class Stage { Off, Listening, Connecting, Greeting, Handover, CatchingUp, Sharing, Ended };

    // What the game is known by on the network: builds that differ may
    // compute different worlds, so they do not play together.
    static std::string build();

    // False, with a console line, when it cannot begin. A host makes a fresh
    // invitation code; a joiner gives the host's. Either may come again once
    // a game has ended or was closed: the last one is left first.
    bool host(std::uint16_t port, std::uint32_t timeoutMs);
    bool join(const std::string& address, std::uint16_t port, std::uint32_t code,
              std::uint32_t timeoutMs);

    // One displayed frame: the network's news, then the frame's simulation
    // (shared steps, catching up, or the local game's frame).
    void frame(std::uint32_t steps, float stepSeconds) override;
    // True when the event is the network game's to take (the joiner's
    // controls; keys that would change the game on one side only).
    bool handleEvent(const InputEvent& event) override;
    void draw(const Ref<FontResource>& font) override;
    void addTo(DisplayList& overlay) override;
    // Leaves any game being shared, telling the other side.
    void close() override;
    bool allowsNewGame() const override;
    std::string menuPrompt() const override;
    bool sharing() const override;
    bool running() const override { return stage_ != Stage::Off && stage_ != Stage::Ended; }
    // Rolled back, the host's pause key asks for the menu in its next input.
    bool togglesInSteps() const override { return rollback_ != nullptr; }

    Role role() const { return role_; }
    Stage stage() const { return stage_; }
    // Why the network game ended or could not begin, as the screen shows it
    // for a while after; empty once it has gone.
    std::string notice() const;
    std::uint32_t invitationCode() const { return code_; }
    // A game was shared with a partner at some time since the start.
    bool everShared() const { return everShared_; }
    // The host's own addresses on its networks, ", " between them (empty
    // when it has none), and the port it listens on.
    const std::string& addresses() const { return addresses_; }
    std::uint16_t port() const { return port_; }
    const net::NetLink& link() const { return link_; }

    struct Figures {
        std::uint64_t sharedSteps = 0;
        std::uint64_t framesSharing = 0;     // frames that wanted to run steps, each counted once
        std::uint64_t framesWaiting = 0;     // of those, frames that ran none for want of input
                                             // and none for over two steps' time
        std::uint64_t joinFramesWaiting = 0; // the host's, before the joiner's first own input
        std::uint64_t stepsLetGo = 0;        // steps of game time dropped after waits
        std::uint64_t digestsCompared = 0;
        std::uint64_t badPackets = 0;
        std::uint32_t inputDelay = 0;
        double joinMs = -1.0;   // from the greeting to the shared game
        double startedAt = 0.0; // Clock::now() when sharing began
        std::uint64_t bytesSentAtStart = 0;
        std::uint64_t bytesReceivedAtStart = 0;
    };
    const Figures& figures() const { return figures_; }
    // The game shared now, when it is rolled back; null in lockstep.
    const RollbackSession* rollback() const { return rollback_.get(); }

private:
    enum class Ending { Left, Quit, TimedOut, Desync, Refused, LetGo };

    // Leaves what a former host() or join() began, for another.
    void startAgain();
    void pump();
    void noteGate();
    // What the host answers the local network's queries for games with.
    void offerToLan();
    void onConnected(ENetPeer* peer);
    void onDisconnected(ENetPeer* peer);
    void onPacket(ENetPeer* peer, const std::vector<std::uint8_t>& data);
    void onHello(ENetPeer* peer, const net::Hello& hello);
    void onWelcome(const net::Welcome& welcome);
    void onProgress(const net::Progress& progress);
    void onJoinAt(const net::JoinAt& joinAt);
    void onInputs(const net::Inputs& inputs);
    void onRefusal(const net::Refusal& refusal);
    void onDigest(const net::DigestNote& note);
    void dropBad(const std::string& problem);
    // A message of the partner's that breaks the join: the join ends.
    void joinBroke(const std::string& problem);
    std::optional<net::RefusalReason> mismatch(const std::string& build, std::uint64_t rules) const;
    // Ends the game with the partner, telling it why.
    void refuse(net::RefusalReason reason, const std::string& line);

    void hostFrame(std::uint32_t steps, float stepSeconds);
    void joinerFrame(std::uint32_t steps);
    void handOver();
    void catchUp();
    void startSharing(std::uint64_t startStep, std::uint32_t inputDelay);
    void runSharedStep(const FrameInput& input);
    // A rolled-back frame: the session runs this side's steps at once and
    // puts right what the other side's inputs prove wrong.
    void rolledBackFrame(std::uint32_t steps, const StepInput& mine);
    // Our digest of a shared step, sent and kept for comparing.
    void noteOurDigest(std::uint64_t step, std::uint64_t digest);
    // The steps of ours whose digests are final: run (lockstep) or confirmed.
    std::uint64_t stepsFinal() const;
    bool heardFromPartner() const;
    // The longest game ends before either side's counts run out.
    void endIfLongest(std::uint64_t step);
    // The rolled-back game ends: the world goes back to its last confirmed
    // step, which is where the recording stands.
    void dropRollback();
    // The frame's figures: whether a step ran and whether one was due.
    void noteFrame(bool ran, bool wanted);
    void noteProgress() { lastProgress_ = Clock::now(); }
    void compareDigests();
    void sendInputs();
    void sendProgress();
    void checkSilence();
    void endSharing(Ending ending, const std::string& line);
    void printFigures();
    std::string timeoutText() const;

    Role role_ = Role::Host;
    Stage stage_ = Stage::Off;
    net::NetLink link_;
    ENetPeer* partner_ = nullptr;
    std::string partnerName_;
    std::uint16_t port_ = 0;
    std::uint32_t code_ = 0;
    std::uint32_t timeoutMs_ = 5000;
    double stageSince_ = 0.0;   // Clock::now()
    double greetedAt_ = 0.0;    // when the joiner's greeting came (the host) or went
    double lastProgress_ = 0.0; // when the partner last showed progress
    double progressSentAt_ = -1.0;
    std::string addresses_;      // the host's own, for its screen
    std::string lanName_;        // the host's name in the local network's lists
    std::uint64_t lanBuild_ = 0; // and the digests of its build and rules there
    std::uint64_t lanRules_ = 0;
    net::PortMapping portMapping_; // the home router's forward of the port, while hosting

    std::unique_ptr<net::Lockstep> lockstep_;
    // The game shared rolled back in place of the lockstep: the host's
    // setting decides, and its join message tells the joiner.
    std::unique_ptr<RollbackSession> rollback_;
    bool rolledBack_ = false;         // the coming or current sharing's kind
    bool everShared_ = false;         // a game was shared since the start
    std::uint64_t sharedFrom_ = 0;    // the step the sharing began after
    std::uint64_t confirmedStep_ = 0; // the last step the rolled-back game confirmed
    std::unique_ptr<JoinHandover> handover_;
    std::unique_ptr<JoinCatchUp> catchUp_;
    bool atHead_ = false; // the joiner said it stands at the head of the host's game
    std::uint64_t joinerStep_ = 0;
    std::uint32_t joinerReceived_ = 0;
    std::int64_t owed_ = 0;           // the host's steps granted and not yet run
    std::int64_t budget_ = 0;         // the joiner's likewise
    bool pendingMenu_ = false;        // the host's pause key since the last shared step
    std::uint32_t pendingJoin_ = 0;   // the second ship's coming, for the next shared step
    double waitingSince_ = -1.0;      // Clock::now() when the current wait began
    double lastStepAt_ = 0.0;         // Clock::now() when a shared step last ran
    std::uint32_t refusedInARow_ = 0; // the partner's batches refused since one was taken
    double roundTripMs() const;       // as the inputs see it, 0 until measured
    std::map<std::uint64_t, std::uint64_t> ourDigests_;
    std::map<std::uint64_t, std::uint64_t> theirDigests_;
    JoinerControls controls_;
    Figures figures_;
    std::uint64_t badShown_ = 0;
    std::uint64_t gateShown_ = 0;
    double gateShownSince_ = 0.0;

    TextLabel status_;  // a line under the frame rate
    TextLabel invite_;  // the host's addresses, port and code, until a joiner comes
    TextLabel router_;  // under it, whether the internet reaches the host through its router
    TextLabel waiting_; // across the middle while waiting
    // Why the network game ended, in a few lines under the middle: a player
    // who started the game from the desktop has no console to read it on.
    std::string notice_;
    double noticeUntil_ = 0.0; // Clock::now() when it goes
    std::array<TextLabel, 3> noticeLines_;
    PanelBox noticePanel_; // behind the lines, over whatever the screen shows
    void showNotice(const std::string& line);
};
