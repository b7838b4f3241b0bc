#include "world/NetworkGame.h"

#include "app/InputEvent.h"
#include "app/KeyboardEvent.h"
#include "app/SystemSettings.h"
#include "audio/SoundSystem.h"
#include "display/DisplayList.h"
#include "kit/Clock.h"
#include "kit/Console.h"
#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#ifndef CORVANTIS_BUILD
#define CORVANTIS_BUILD "unknown"
#endif

namespace {

// The largest packet either side puts together from pieces (ENet holds
// what it sends to the same limit): a welcome with the longest game.
constexpr std::size_t kLargestPacket = net::kLargestWelcomeReplay + 4096;

// Steps the clock grants while a side waits are mostly let go: after a wait
// the game runs on, it does not race to make up the time.
constexpr std::int64_t kMostOwed = 8;
// The joiner runs the host's steps as its own clock grants them, keeping one
// more in hand while it can (a host batch lost or late then costs no
// stall) unless it is kJoinerBehind steps behind its clock, and runs extra
// steps when more than kJoinerSlack of the host's wait, so that it never
// drifts far behind.
constexpr std::uint64_t kJoinerKeeps = 1;
constexpr std::uint64_t kJoinerSlack = 4;
constexpr std::int64_t kJoinerBehind = 2;
// A frame counts as waiting when a step is due and none has run for longer
// than this for want of the other side's input. Shorter gaps are the two
// frame clocks' phase, or one lost batch that the next one mends, and do
// not show on the screen.
constexpr double kStallSeconds = 2.0 / 60.0;
// Waits shorter than this are not worth a caption.
constexpr double kShowWaitAfter = 0.25;
// Catching up plays the host's game unseen for this long a frame, so that
// the window still draws and answers.
constexpr double kCatchUpSlice = 0.03;
// Bad packets get a console line each up to this many; the rest are counted.
constexpr std::uint64_t kBadLinesShown = 5;
// Quitting waits this long at most for the other side to hear the goodbye.
constexpr std::uint32_t kFarewellMs = 300;
// Digests kept from the other side ahead of ours.
constexpr std::size_t kMostDigestsAhead = 8;

constexpr float kGlyphSize = 12.0f;
constexpr float kStatusX = 40.0f;
constexpr float kStatusY = 555.0f;
constexpr float kWaitingSize = 20.0f;
constexpr float kWaitingX = 400.0f;
constexpr float kWaitingY = 280.0f;

const char* refusalText(net::RefusalReason reason) {
    switch (reason) {
    case net::RefusalReason::Busy:
        return "the host already has a second player";
    case net::RefusalReason::Build:
        return "the two games are different builds";
    case net::RefusalReason::Rules:
        return "the two games have different rules (config.ini or particle.ini differ)";
    }
    return "refused";
}

std::string hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

} // namespace

std::string NetworkGame::build() {
    return std::string("corvantis ") + CORVANTIS_BUILD;
}

bool NetworkGame::host(std::uint16_t port, std::uint32_t timeoutMs) {
    role_ = Role::Host;
    timeoutMs_ = timeoutMs;
    std::string error;
    if (!link_.listen(port, kLargestPacket, error)) {
        consoleLine("Cannot host a network game: " + error + ".");
        return false;
    }
    port_ = link_.port() != 0 ? link_.port() : port;
    stage_ = Stage::Listening;
    consoleLine("Hosting a network game on UDP port " + std::to_string(port_) +
                "; the other player starts the game with --join <this machine's address>:" +
                std::to_string(port_) + ".");
    return true;
}

bool NetworkGame::join(const std::string& address, std::uint16_t port, std::uint32_t timeoutMs) {
    role_ = Role::Joiner;
    timeoutMs_ = timeoutMs;
    partnerName_ = address + ":" + std::to_string(port);
    std::string error;
    partner_ = link_.connect(address, port, kLargestPacket, error);
    if (!partner_) {
        consoleLine("Cannot join " + partnerName_ + ": " + error + ".");
        return false;
    }
    net::NetLink::setTimeout(partner_, timeoutMs_);
    stage_ = Stage::Connecting;
    stageSince_ = Clock::now();
    consoleLine("Joining the network game at " + partnerName_ + "...");
    return true;
}

// ---- the network's news

void NetworkGame::pump() {
    for (net::NetLink::Event event = link_.poll(); event.kind != net::NetLink::Event::Kind::None;
         event = link_.poll()) {
        switch (event.kind) {
        case net::NetLink::Event::Kind::Connected:
            onConnected(event.peer);
            break;
        case net::NetLink::Event::Kind::Disconnected:
            onDisconnected(event.peer);
            break;
        case net::NetLink::Event::Kind::Received:
            onPacket(event.peer, event.data);
            break;
        case net::NetLink::Event::Kind::None:
            break;
        }
        if (!link_.open()) {
            return; // a joiner whose game ended has closed its link
        }
    }
}

void NetworkGame::onConnected(ENetPeer* peer) {
    if (role_ == Role::Joiner) {
        if (peer == partner_ && stage_ == Stage::Connecting) {
            stage_ = Stage::Greeting;
            stageSince_ = lastHeard_ = Clock::now();
            link_.send(partner_, net::Hello{build(), rulesDigest()});
        }
        return;
    }
    net::NetLink::setTimeout(peer, timeoutMs_);
    if (partner_) {
        // One joiner at a time: the newcomer hears why, then goes.
        consoleLine("Refused a player from " + net::NetLink::addressOf(peer) +
                    ": a second player is already in the game.");
        link_.send(peer, net::Refusal{net::RefusalReason::Busy});
        link_.disconnect(peer, true);
        return;
    }
    partner_ = peer;
    partnerName_ = net::NetLink::addressOf(peer);
    stage_ = Stage::Greeting;
    stageSince_ = lastHeard_ = Clock::now();
}

void NetworkGame::onDisconnected(ENetPeer* peer) {
    if (peer != partner_) {
        return;
    }
    if (role_ == Role::Joiner && stage_ == Stage::Connecting) {
        endSharing(Ending::Refused, "Cannot join " + partnerName_ + ": no game answered there.");
        return;
    }
    endSharing(Ending::Quit, role_ == Role::Host ? "The second player left the game."
                                                 : "The host left the game.");
}

void NetworkGame::dropBad(const std::string& problem) {
    ++figures_.badPackets;
    if (++badShown_ <= kBadLinesShown) {
        consoleLine("Dropped a bad network packet: " + problem + ".");
    }
}

void NetworkGame::onPacket(ENetPeer* peer, const std::vector<std::uint8_t>& data) {
    net::ReadResult read = net::readMessage(data.data(), data.size());
    if (!read.message) {
        dropBad(read.problem);
        return;
    }
    net::Message& message = *read.message;
    if (peer != partner_) {
        dropBad("a message from a player not in the game");
        return;
    }
    lastHeard_ = Clock::now();
    if (const auto* hello = std::get_if<net::Hello>(&message)) {
        if (role_ == Role::Host && stage_ == Stage::Greeting) {
            onHello(peer, *hello);
        } else {
            dropBad("a greeting out of turn");
        }
    } else if (auto* welcome = std::get_if<net::Welcome>(&message)) {
        if (role_ == Role::Joiner && stage_ == Stage::Greeting) {
            onWelcome(std::move(*welcome));
        } else {
            dropBad("a welcome out of turn");
        }
    } else if (const auto* refusal = std::get_if<net::Refusal>(&message)) {
        onRefusal(*refusal);
    } else if (const auto* inputs = std::get_if<net::Inputs>(&message)) {
        std::string problem;
        if (!lockstep_) {
            // The joiner's inputs may come before the host has finished its
            // welcome's frame; a catching-up joiner's host sends its own.
            if (stage_ != Stage::CatchingUp && stage_ != Stage::Greeting) {
                dropBad("inputs out of turn");
            }
        } else if (!lockstep_->receive(*inputs, Clock::now(), problem)) {
            dropBad(problem);
        }
    } else if (const auto* note = std::get_if<net::DigestNote>(&message)) {
        onDigest(*note);
    }
}

std::optional<net::RefusalReason> NetworkGame::mismatch(const std::string& theirBuild,
                                                        std::uint64_t theirRules) const {
    if (theirBuild != build()) {
        return net::RefusalReason::Build;
    }
    if (theirRules != rulesDigest()) {
        return net::RefusalReason::Rules;
    }
    return std::nullopt;
}

void NetworkGame::onHello(ENetPeer* peer, const net::Hello& hello) {
    if (const auto reason = mismatch(hello.build, hello.rules)) {
        consoleLine("Refused a player from " + partnerName_ + ": " + refusalText(*reason) +
                    " (theirs: " + hello.build + ", rules " + hex(hello.rules) +
                    "; ours: " + build() + ", rules " + hex(rulesDigest()) + ").");
        link_.send(peer, net::Refusal{*reason});
        link_.disconnect(peer, true);
        partner_ = nullptr;
        stage_ = Stage::Listening;
        return;
    }
    const ReplayWriter* writer = playState.recorder().writer();
    if (!writer) {
        consoleLine("Refused a player from " + partnerName_ +
                    ": this game is not being recorded, so it cannot be sent.");
        link_.send(peer, net::Refusal{net::RefusalReason::Busy});
        link_.disconnect(peer, true);
        partner_ = nullptr;
        stage_ = Stage::Listening;
        return;
    }
    net::Welcome welcome;
    welcome.build = build();
    welcome.rules = rulesDigest();
    welcome.seed = writer->seed();
    welcome.startStep = playState.gameSteps();
    welcome.inputDelay = net::Lockstep::delayFor(net::NetLink::roundTripMs(peer),
                                                 net::NetLink::roundTripVarianceMs(peer));
    welcome.replay = writer->bytes();
    link_.send(peer, welcome);
    link_.flush(); // the figures count the game's traffic, not the welcome
    consoleLine("A second player joined from " + partnerName_ + ".");
    // The second ship comes with the first shared step, on both sides alike;
    // a second player already in hands the ship over.
    pendingJoin_ = playState.player2() ? 0 : 1;
    pendingMenu_ = false;
    startSharing(welcome.startStep, welcome.inputDelay);
}

void NetworkGame::onWelcome(net::Welcome welcome) {
    if (const auto reason = mismatch(welcome.build, welcome.rules)) {
        link_.send(partner_, net::Refusal{*reason});
        endSharing(Ending::Refused, "Cannot join " + partnerName_ + ": " + refusalText(*reason) +
                                        " (the host's: " + welcome.build + ", rules " +
                                        hex(welcome.rules) + "; ours: " + build() + ", rules " +
                                        hex(rulesDigest()) + ").");
        return;
    }
    ReplayReader reader;
    if (!reader.openBytes(std::move(welcome.replay), "the host's game", rulesDigest()) ||
        reader.seed() != welcome.seed || reader.steps() != welcome.startStep) {
        const std::string why =
            reader.error().empty() ? "its game does not match its welcome" : reader.error();
        endSharing(Ending::Refused, "Cannot join " + partnerName_ + ": " + why + ".");
        return;
    }
    // The joiner's own game gives way to the host's, from its start.
    playState.restartFrom(GameStart{reader.seed(), reader.firstEntityId()});
    catchUpSteps_ = welcome.startStep;
    welcomeDelay_ = welcome.inputDelay;
    catchUp_ = std::make_unique<ReplayPlayback>(std::move(reader), "the host's game");
    stage_ = Stage::CatchingUp;
    stageSince_ = Clock::now();
    soundSystem.setEffectsVolume(0.0f); // minutes of explosions in a moment
    consoleLine("Joined the network game at " + partnerName_ + "; catching up with " +
                std::to_string(catchUpSteps_) + " steps of play.");
}

void NetworkGame::onRefusal(const net::Refusal& refusal) {
    if (role_ == Role::Joiner) {
        endSharing(Ending::Refused,
                   "Cannot join " + partnerName_ + ": " + refusalText(refusal.reason) + ".");
    } else {
        endSharing(Ending::Refused, std::string("The second player could not join: ") +
                                        refusalText(refusal.reason) + ".");
    }
}

void NetworkGame::onDigest(const net::DigestNote& note) {
    const std::uint64_t executed = lockstep_ ? lockstep_->executed() : 0;
    if (!lockstep_ || note.step > executed + net::Lockstep::kMostAhead ||
        theirDigests_.contains(note.step) || theirDigests_.size() >= kMostDigestsAhead) {
        dropBad("a digest out of turn");
        return;
    }
    theirDigests_[note.step] = note.digest;
    compareDigests();
}

// ---- the frame

void NetworkGame::frame(std::uint32_t steps, float stepSeconds) {
    if (role_ == Role::Host && stage_ != Stage::Sharing) {
        // The host's own game first: a joiner taken in below receives it
        // whole, up to the end of this frame.
        playState.playFrame(steps, stepSeconds);
        pump();
        checkSilence();
    } else {
        pump();
        checkSilence();
        switch (stage_) {
        case Stage::Sharing:
            if (role_ == Role::Host) {
                hostFrame(steps, stepSeconds);
            } else {
                joinerFrame(steps);
            }
            break;
        case Stage::CatchingUp:
            catchUp();
            break;
        default:
            playState.playFrame(steps, stepSeconds);
            break;
        }
    }
    if (stage_ == Stage::Sharing) {
        sendInputs();
    }
    link_.flush();
}

void NetworkGame::startSharing(std::uint64_t startStep, std::uint32_t inputDelay) {
    lockstep_ = std::make_unique<net::Lockstep>(role_ == Role::Host ? net::Lockstep::Role::Host
                                                                    : net::Lockstep::Role::Joiner,
                                                startStep, inputDelay);
    stage_ = Stage::Sharing;
    stageSince_ = lastHeard_ = Clock::now();
    owed_ = 0;
    budget_ = 0;
    lastStepAt_ = Clock::now();
    waitingSince_ = -1.0;
    ourDigests_.clear();
    theirDigests_.clear();
    controls_.reset();
    const Figures kept{.badPackets = figures_.badPackets};
    figures_ = kept;
    figures_.inputDelay = lockstep_->inputDelay();
    figures_.startedAt = Clock::now();
    figures_.bytesSentAtStart = link_.bytesSent();
    figures_.bytesReceivedAtStart = link_.bytesReceived();
}

void NetworkGame::hostFrame(std::uint32_t steps, float stepSeconds) {
    owed_ += steps;
    const FrameInput controls = playState.readPlayerFrame();
    pendingMenu_ = pendingMenu_ != controls.toggleMenu;
    if (owed_ == 0) {
        return;
    }
    // Frames are counted from the joiner's first inputs: before them it is
    // still starting, and its start is no wait of the game's.
    const bool counted = lockstep_->heardFrom();
    figures_.framesSharing += counted ? 1 : 0;
    StepInput mine;
    mine.player = controls.players[0];
    mine.stepSeconds = stepSeconds;
    mine.settings = controls.settings;
    mine.slowMotion = controls.slowMotion;
    std::int64_t ran = 0;
    while (owed_ > 0 && stage_ == Stage::Sharing && lockstep_->ready()) {
        mine.toggleMenu = std::exchange(pendingMenu_, false);
        mine.player2Toggles = static_cast<std::uint8_t>(std::exchange(pendingJoin_, 0u));
        runSharedStep(lockstep_->advance(mine));
        --owed_;
        ++ran;
    }
    noteFrame(ran > 0, true, counted);
    if (ran == 0) {
        owed_ = std::min(owed_, kMostOwed);
    }
}

void NetworkGame::noteFrame(bool ran, bool wanted, bool counted) {
    const double now = Clock::now();
    if (ran) {
        lastStepAt_ = now;
        waitingSince_ = -1.0;
    } else if (wanted && waitingSince_ < 0.0) {
        waitingSince_ = now;
    }
    if (!counted || !(ran || wanted)) {
        return;
    }
    ++figures_.framesSharing;
    if (!ran && now - lastStepAt_ > kStallSeconds) {
        ++figures_.framesWaiting;
    }
}

void NetworkGame::joinerFrame(std::uint32_t steps) {
    lockstep_->followRoundTrip(kJoinerSlack);
    figures_.inputDelay = lockstep_->inputDelay();
    lockstep_->produce(controls_.read(playState.player2().get()));
    budget_ += steps;
    if (budget_ == 0 && lockstep_->heldAhead() <= kJoinerSlack) {
        return;
    }
    std::int64_t ran = 0;
    const bool wanted = budget_ > 0;
    while (stage_ == Stage::Sharing && lockstep_->ready() &&
           (budget_ >= kJoinerBehind || (budget_ > 0 && lockstep_->heldAhead() >= kJoinerKeeps) ||
            lockstep_->heldAhead() > kJoinerSlack)) {
        runSharedStep(lockstep_->advance());
        budget_ = std::max<std::int64_t>(budget_ - 1, 0);
        ++ran;
        if (stage_ == Stage::Sharing) {
            lockstep_->produce(controls_.read(playState.player2().get()));
        }
    }
    noteFrame(ran > 0, wanted, true);
    if (ran == 0 && wanted) {
        budget_ = std::min(budget_, kMostOwed);
    }
}

void NetworkGame::runSharedStep(const FrameInput& input) {
    // The host acted on its own pause and slow-motion keys as they were
    // pressed; the joiner acts on them here.
    const std::vector<std::uint64_t> digests = playState.playSharedStep(input, role_ == Role::Host);
    ++figures_.sharedSteps;
    if (!digests.empty()) {
        const std::uint64_t step = lockstep_->executed();
        ourDigests_[step] = digests.back();
        link_.send(partner_, net::DigestNote{step, digests.back()});
        compareDigests();
    }
}

void NetworkGame::compareDigests() {
    while (!ourDigests_.empty() && !theirDigests_.empty()) {
        const auto ours = ourDigests_.begin();
        const auto theirs = theirDigests_.begin();
        if (ours->first < theirs->first) {
            ourDigests_.erase(ours); // theirs went before: never sent, or dropped as bad
            continue;
        }
        if (theirs->first < ours->first) {
            if (lockstep_ && theirs->first <= lockstep_->executed()) {
                theirDigests_.erase(theirs); // a step of ours long gone
                continue;
            }
            return;
        }
        const std::uint64_t step = ours->first;
        const std::uint64_t mine = ours->second;
        const std::uint64_t other = theirs->second;
        ourDigests_.erase(ours);
        theirDigests_.erase(theirs);
        ++figures_.digestsCompared;
        if (mine != other) {
            endSharing(Ending::Desync, "The two games went out of step at step " +
                                           std::to_string(step) + ": world digest " + hex(mine) +
                                           " here, " + hex(other) + " there.");
            return;
        }
    }
}

void NetworkGame::catchUp() {
    const double until = Clock::now() + kCatchUpSlice;
    while (const ReplayFrame* frame = catchUp_->pending()) {
        const std::uint64_t before = playState.gameSteps();
        const std::vector<std::uint64_t> digests = playState.playSharedStep(frame->input, false);
        for (std::size_t i = 0; i < digests.size(); ++i) {
            catchUp_->check((before / replay::kDigestEvery + i + 1) * replay::kDigestEvery,
                            digests[i]);
        }
        catchUp_->consume();
        if (catchUp_->firstDifference()) {
            endSharing(Ending::Desync,
                       "Catching up went out of step with the host: " + catchUp_->differenceLine());
            return;
        }
        if (Clock::now() > until) {
            return;
        }
    }
    soundSystem.stopAll();
    soundSystem.setEffectsVolume(systemSettings.effects_volume);
    catchUp_.reset();
    consoleLine("Caught up with the host after " +
                std::to_string(static_cast<int>((Clock::now() - stageSince_) * 1000.0)) +
                " ms; playing as the second player.");
    startSharing(catchUpSteps_, welcomeDelay_);
}

void NetworkGame::sendInputs() {
    if (std::optional<net::Inputs> batch = lockstep_->outgoing(Clock::now())) {
        link_.send(partner_, *batch);
    }
}

double NetworkGame::roundTripMs() const {
    return lockstep_ ? lockstep_->roundTrip().ms() : 0.0;
}

void NetworkGame::checkSilence() {
    if (!partner_ || (stage_ != Stage::Sharing && stage_ != Stage::Greeting &&
                      stage_ != Stage::Connecting && stage_ != Stage::CatchingUp)) {
        return;
    }
    // Anything heard counts, ENet's own pings too: a joiner busy catching
    // up still answers them. But a connecting joiner, and a connected one
    // that never greets the host, get the timeout from their start: pings
    // alone keep no one waiting.
    const bool fromStart =
        stage_ == Stage::Connecting || (role_ == Role::Host && stage_ == Stage::Greeting);
    const double silentMs = fromStart ? (Clock::now() - stageSince_) * 1000.0
                                      : static_cast<double>(link_.silentMs(partner_));
    if (silentMs < static_cast<double>(timeoutMs_)) {
        return;
    }
    const std::string seconds =
        std::to_string(timeoutMs_ / 1000) + "." + std::to_string(timeoutMs_ % 1000 / 100);
    if (stage_ == Stage::Connecting) {
        endSharing(Ending::Refused,
                   "Cannot join " + partnerName_ + ": no answer within " + seconds + " s.");
        return;
    }
    if (role_ == Role::Host && stage_ == Stage::Greeting) {
        endSharing(Ending::Refused, "A player at " + partnerName_ +
                                        " did not greet the game within " + seconds +
                                        " s and was let go.");
        return;
    }
    endSharing(Ending::TimedOut,
               std::string(role_ == Role::Host ? "The second player" : "The host") +
                   " has not been heard from for " + seconds + " s and has left the game.");
}

void NetworkGame::endSharing(Ending ending, const std::string& line) {
    consoleLine(line);
    const bool shared = lockstep_ != nullptr;
    if (shared) {
        printFigures();
    }
    if (partner_) {
        if (ending == Ending::Desync || ending == Ending::Refused) {
            link_.disconnect(partner_, true); // what is queued (our digest) goes first
        } else {
            link_.disconnect(partner_, false);
        }
        link_.flush();
    }
    partner_ = nullptr;
    lockstep_.reset();
    ourDigests_.clear();
    theirDigests_.clear();
    waitingSince_ = -1.0;
    if (catchUp_) {
        catchUp_.reset();
        soundSystem.setEffectsVolume(systemSettings.effects_volume);
    }
    ReplayRecorder& recorder = playState.recorder();
    if (role_ == Role::Host) {
        if (ending == Ending::Desync) {
            const std::string saved = recorder.saveDesync();
            if (!saved.empty()) {
                consoleLine("This game's replay is saved as " + saved + ".");
            }
        }
        if (shared && playState.player2()) {
            playState.togglePlayer2(); // the remote ship leaves, as the key would take it
        }
        stage_ = Stage::Listening;
        return;
    }
    if (shared || stage_ == Stage::CatchingUp) {
        // A replay holds one game from its start; the joiner's ship going on
        // alone is no step of it, so the recording ends here.
        const std::string saved = recorder.finish();
        if (!saved.empty()) {
            consoleLine("This game's replay is saved as " + saved + ".");
        }
        playState.keepOnlySecondPlayer();
    }
    stage_ = Stage::Ended;
    link_.close();
}

void NetworkGame::printFigures() {
    const double seconds = std::max(Clock::now() - figures_.startedAt, 1e-3);
    const double sent = static_cast<double>(link_.bytesSent() - figures_.bytesSentAtStart);
    const double received =
        static_cast<double>(link_.bytesReceived() - figures_.bytesReceivedAtStart);
    const double waited = figures_.framesSharing == 0
                              ? 0.0
                              : 100.0 * static_cast<double>(figures_.framesWaiting) /
                                    static_cast<double>(figures_.framesSharing);
    char text[320];
    std::snprintf(
        text, sizeof text,
        "Network game: %" PRIu64 " steps shared, %" PRIu64 " digests compared, %" PRIu64
        " of %" PRIu64
        " frames waited (%.2f%%), input delay %u steps, round trip %u ms, %.0f bytes/s sent, %.0f "
        "bytes/s received, %" PRIu64 " bad packets dropped.",
        figures_.sharedSteps, figures_.digestsCompared, figures_.framesWaiting,
        figures_.framesSharing, waited, figures_.inputDelay, static_cast<unsigned>(roundTripMs()),
        sent / seconds, received / seconds, figures_.badPackets);
    consoleLine(text);
}

void NetworkGame::close() {
    if (stage_ == Stage::Off) {
        return;
    }
    if (partner_ && lockstep_) {
        printFigures();
    }
    if (partner_) {
        link_.farewell(partner_, kFarewellMs);
        partner_ = nullptr;
    }
    lockstep_.reset();
    link_.close();
    stage_ = Stage::Off;
}

// ---- events and drawing

bool NetworkGame::handleEvent(const InputEvent& event) {
    if (stage_ != Stage::Sharing && stage_ != Stage::CatchingUp) {
        return false;
    }
    const KeyBindings& keys = systemSettings.keys;
    if (event.isActive() || event.isJoystickAxis() || event.isJoystickButton()) {
        // No pause when the window loses the focus (the other player plays
        // on), and the second ship is the joiner's, not a local joystick's.
        return true;
    }
    if (event.isKeyboard()) {
        const std::int32_t code = static_cast<const KeyboardEvent&>(event).keyCode();
        if (code == keys.togglePlayer2 || code == keys.restart) {
            return true; // a game shared cannot be restarted or change players on one side
        }
        if (role_ == Role::Joiner && (code == keys.pause || code == keys.slowmo)) {
            return true; // the host's clock and menu run both games
        }
    }
    if (role_ == Role::Joiner) {
        return controls_.handleEvent(event);
    }
    return false;
}

void NetworkGame::draw(const Ref<FontResource>& font) {
    status_.setFont(font, kGlyphSize);
    status_.setPose(kStatusX, kStatusY, 0.0f);
    waiting_.setFont(font, kWaitingSize);
    std::string status;
    std::string waiting;
    const auto roundTrip = [this] {
        return std::to_string(static_cast<int>(roundTripMs())) + " ms";
    };
    switch (stage_) {
    case Stage::Listening:
        status = "Hosting on port " + std::to_string(port_);
        break;
    case Stage::Connecting:
    case Stage::Greeting:
        status = role_ == Role::Host ? "A player is joining from " + partnerName_
                                     : "Joining " + partnerName_;
        waiting = role_ == Role::Joiner ? "Joining " + partnerName_ + "..." : "";
        break;
    case Stage::CatchingUp:
        waiting = "Catching up with the host's game";
        break;
    case Stage::Sharing:
        status = (role_ == Role::Host ? "Second player at " : "Playing with the host at ") +
                 partnerName_ + ", round trip " + roundTrip();
        if (waitingSince_ >= 0.0 && Clock::now() - waitingSince_ > kShowWaitAfter) {
            waiting = "Waiting for the other player...";
        }
        break;
    case Stage::Ended:
        status = "Network game over";
        break;
    case Stage::Off:
        break;
    }
    status_.setText(status);
    waiting_.setText(waiting);
    waiting_.centreOrigin();
    waiting_.setPose(kWaitingX, kWaitingY, 0.0f);
}

void NetworkGame::addTo(DisplayList& overlay) {
    status_.addTo(overlay);
    waiting_.addTo(overlay);
}
