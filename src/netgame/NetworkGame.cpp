#include "netgame/NetworkGame.h"

#include "app/InputEvent.h"
#include "app/JoystickEvents.h"
#include "app/KeyboardEvent.h"
#include "app/SystemSettings.h"
#include "audio/SoundSystem.h"
#include "display/DisplayList.h"
#include "display/WordLines.h"
#include "kit/BuildName.h"
#include "kit/Clock.h"
#include "kit/Console.h"
#include "net/InvitationCode.h"
#include "net/LanDiscovery.h"
#include "net/LocalAddresses.h"
#include "net/MachineName.h"
#include "replay/ReplayFormat.h"
#include "world/FrameControls.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace {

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
// The joiner says how far it has come this often while catching up.
constexpr double kProgressEvery = 0.05;
// The joiner is at the head of the host's game when it is this few steps
// behind it (the frames in flight between them).
constexpr std::uint64_t kAtHead = 60;
// A connected player must greet the host within this long.
constexpr double kGreetWithin = 2.0;
// Bad packets get a console line each up to this many; the rest are counted.
constexpr std::uint64_t kBadLinesShown = 5;
// The gate's refusals get this many lines a minute; the rest are counted.
constexpr std::uint64_t kGateLinesShown = 10;
// The partner's batches refused this many times in a row end the game: an
// honest peer whose batches are refused (settings out of range, another
// build's quantisation) could otherwise hold both games for ever.
constexpr std::uint32_t kMostRefusedInARow = 30;
// Quitting waits this long at most for the other side to hear the goodbye,
// or three round trips where they are longer (a goodbye lost on the way is
// sent again after about one), up to kLongestFarewellMs.
constexpr std::uint32_t kFarewellMs = 300;
constexpr std::uint32_t kLongestFarewellMs = 1000;
// ENet gives up on a peer that answers nothing a little after the game's own
// timeout, so that the game's check of progress, which names the cause,
// comes first.
constexpr std::uint32_t kEnetGraceMs = 2000;
// Digests kept from the other side ahead of ours.
constexpr std::size_t kMostDigestsAhead = 8;

constexpr float kGlyphSize = 12.0f;
constexpr float kStatusX = 40.0f;
constexpr float kStatusY = 555.0f;
// The invitation lies below the ship's field in play, and on the menu in the
// band between the subtitle and the controls box.
constexpr float kInviteSize = 20.0f;
constexpr float kInviteX = 400.0f;
constexpr float kInviteY = 470.0f;
constexpr float kInviteMenuSize = 14.0f;
constexpr float kInviteMenuY = 229.0f;
// The router's word, in a smaller line under the invitation in play; the
// menu has no room under it, and gives it after the status line instead.
constexpr float kRouterSize = 14.0f;
constexpr float kRouterGap = 22.0f;
constexpr float kWaitingSize = 20.0f;
constexpr float kWaitingX = 400.0f;
constexpr float kWaitingY = 280.0f;
// Long enough to read twice; the lines are cut between words at this many
// characters, which the notice's size fits across the screen.
constexpr double kNoticeSeconds = 10.0;
constexpr float kNoticeSize = 16.0f;
constexpr float kNoticeY = 330.0f;
constexpr float kNoticeLineGap = 24.0f;
constexpr std::size_t kNoticeColumns = 58;
// The notice's panel: over the menu's controls and the ships, under its lines.
constexpr float kNoticePadding = 12.0f;
constexpr float kNoticeFill = 0.92f;
constexpr float kNoticePanelDepth = 0.9995f;

const char* refusalText(net::RefusalReason reason) {
    switch (reason) {
    case net::RefusalReason::Busy:
        return "the host already has a second player";
    case net::RefusalReason::Build:
        return "the two games are different builds";
    case net::RefusalReason::Rules:
        return "the two games have different rules (config.ini or particle.ini differ)";
    case net::RefusalReason::TooLong:
        return "the host's game is too long to send";
    case net::RefusalReason::BadInputs:
        return "the other side refused our inputs again and again";
    case net::RefusalReason::Stalled:
        return "the other side heard nothing new from us for its timeout";
    case net::RefusalReason::Longest:
        return "the game has reached the longest a network game may run (a day of play)";
    case net::RefusalReason::LetGo:
        return "the host let the second player go";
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
    return buildName();
}

void NetworkGame::startAgain() {
    close();
    addresses_.clear();
    notice_.clear();
    noticeUntil_ = 0.0;
}

bool NetworkGame::host(std::uint16_t port, std::uint32_t timeoutMs) {
    startAgain();
    role_ = Role::Host;
    timeoutMs_ = timeoutMs;
    code_ = net::makeInvitationCode();
    std::string error;
    if (!link_.listen(port, net::kLargestMessage, code_, error)) {
        const std::string line = "Cannot host a network game: " + error + ".";
        consoleLine(line);
        showNotice(line);
        stage_ = Stage::Ended;
        return false;
    }
    port_ = link_.port() != 0 ? link_.port() : port;
    stage_ = Stage::Listening;
    lanName_ = net::lanName(net::machineName());
    lanBuild_ = net::buildDigest(build());
    lanRules_ = rulesDigest();
    offerToLan();
    for (const std::string& address : net::localAddresses()) {
        addresses_ += (addresses_.empty() ? "" : ", ") + address;
    }
    consoleLine("Hosting a network game on UDP port " + std::to_string(port_) +
                " with the invitation code " + net::formatInvitationCode(code_) +
                "; the other player starts the game with --join " +
                (addresses_.empty() ? std::string("<this machine's address>")
                                    : addresses_.substr(0, addresses_.find(','))) +
                ":" + std::to_string(port_) + " --code " + net::formatInvitationCode(code_) + ".");
    if (systemSettings.net_upnp != 0) {
        portMapping_.start(port_);
    }
    return true;
}

bool NetworkGame::join(const std::string& address, std::uint16_t port, std::uint32_t code,
                       std::uint32_t timeoutMs) {
    startAgain();
    role_ = Role::Joiner;
    timeoutMs_ = timeoutMs;
    code_ = code;
    partnerName_ = address + ":" + std::to_string(port);
    std::string error;
    partner_ = link_.connect(address, port, net::kLargestMessage, code, error);
    if (!partner_) {
        const std::string line = "Cannot join " + partnerName_ + ": " + error + ".";
        consoleLine(line);
        showNotice(line);
        stage_ = Stage::Ended;
        return false;
    }
    net::NetLink::setTimeout(partner_, timeoutMs_ + kEnetGraceMs);
    stage_ = Stage::Connecting;
    stageSince_ = Clock::now();
    consoleLine("Joining the network game at " + partnerName_ + "...");
    return true;
}

void NetworkGame::offerToLan() {
    net::LanAnswer answer;
    answer.seconds =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(playState.gameSteps() / 60, UINT32_MAX));
    answer.placeFree = partner_ == nullptr;
    answer.build = lanBuild_;
    answer.rules = lanRules_;
    answer.name = lanName_;
    link_.setLanAnswer(std::move(answer));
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
    noteGate();
}

void NetworkGame::noteGate() {
    if (role_ == Role::Joiner) {
        if (stage_ == Stage::Connecting && link_.gateAnswer()) {
            endSharing(Ending::Refused,
                       "Cannot join " + partnerName_ + ": " +
                           (*link_.gateAnswer() == net::NetLink::GateAnswer::WrongCode
                                ? "the invitation code is wrong."
                                : "the host refuses this address for a minute after five wrong "
                                  "invitation codes."));
        }
        return;
    }
    const double now = Clock::now();
    if (now - gateShownSince_ > 60.0) {
        gateShownSince_ = now;
        gateShown_ = 0;
    }
    for (const net::NetLink::GateNote& note : link_.takeGateNotes()) {
        if (++gateShown_ > kGateLinesShown) {
            continue;
        }
        const std::string from = net::NetLink::addressText(note.address);
        switch (note.verdict) {
        case net::JoinGate::Verdict::WrongCode:
            consoleLine("Refused a player from " + from + ": wrong invitation code.");
            break;
        case net::JoinGate::Verdict::Blocked:
            consoleLine("Refused a player from " + from +
                        ": five wrong invitation codes; refused for a minute.");
            break;
        case net::JoinGate::Verdict::Silent:
        case net::JoinGate::Verdict::Let:
            break;
        }
    }
}

void NetworkGame::onConnected(ENetPeer* peer) {
    if (role_ == Role::Joiner) {
        if (peer == partner_ && stage_ == Stage::Connecting) {
            stage_ = Stage::Greeting;
            stageSince_ = greetedAt_ = Clock::now();
            noteProgress();
            link_.send(partner_, net::Hello{build(), rulesDigest()});
        }
        return;
    }
    net::NetLink::setTimeout(peer, timeoutMs_ + kEnetGraceMs);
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
    stageSince_ = Clock::now();
    noteProgress();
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

void NetworkGame::joinBroke(const std::string& problem) {
    endSharing(Ending::Refused, role_ == Role::Joiner
                                    ? "Cannot join " + partnerName_ + ": " + problem + "."
                                    : "The second player from " + partnerName_ +
                                          " could not join: " + problem + ".");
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
    const bool host = role_ == Role::Host;
    std::string problem;
    if (const auto* hello = std::get_if<net::Hello>(&message)) {
        if (host && stage_ == Stage::Greeting) {
            onHello(peer, *hello);
        } else {
            dropBad("a greeting out of turn");
        }
    } else if (const auto* welcome = std::get_if<net::Welcome>(&message)) {
        if (!host && stage_ == Stage::Greeting) {
            onWelcome(*welcome);
        } else {
            dropBad("a welcome out of turn");
        }
    } else if (const auto* chunk = std::get_if<net::Chunk>(&message)) {
        if (host || !catchUp_) {
            dropBad("a piece of a game out of turn");
        } else if (!catchUp_->addChunk(*chunk, problem)) {
            joinBroke(problem);
        } else {
            noteProgress();
        }
    } else if (const auto* tail = std::get_if<net::Tail>(&message)) {
        if (host || !catchUp_) {
            dropBad("frames out of turn");
        } else if (!catchUp_->addFrames(*tail, problem)) {
            joinBroke(problem);
        } else {
            noteProgress();
        }
    } else if (const auto* progress = std::get_if<net::Progress>(&message)) {
        if (host && stage_ == Stage::Handover) {
            onProgress(*progress);
        } else if (!host || stage_ != Stage::Sharing) {
            dropBad("progress out of turn"); // the last reports may cross the join
        }
    } else if (const auto* joinAt = std::get_if<net::JoinAt>(&message)) {
        if (!host && stage_ == Stage::CatchingUp) {
            onJoinAt(*joinAt);
        } else {
            dropBad("a join out of turn");
        }
    } else if (const auto* refusal = std::get_if<net::Refusal>(&message)) {
        onRefusal(*refusal);
    } else if (const auto* inputs = std::get_if<net::Inputs>(&message)) {
        onInputs(*inputs);
    } else if (const auto* note = std::get_if<net::DigestNote>(&message)) {
        onDigest(*note);
    }
}

void NetworkGame::onInputs(const net::Inputs& inputs) {
    if (!lockstep_ && !rollback_) {
        // The host's first inputs may come before the joiner has played up
        // to the join; they are sent again until acknowledged.
        if (stage_ != Stage::CatchingUp) {
            dropBad("inputs out of turn");
        }
        return;
    }
    const auto held = [this] { return rollback_ ? rollback_->inputs().held() : lockstep_->held(); };
    const std::uint64_t heldBefore = held();
    std::string problem;
    const bool taken = rollback_ ? rollback_->inputs().receive(inputs, Clock::now(), problem)
                                 : lockstep_->receive(inputs, Clock::now(), problem);
    if (!taken) {
        dropBad(problem);
        if (++refusedInARow_ >= kMostRefusedInARow) {
            refuse(net::RefusalReason::BadInputs,
                   std::string(role_ == Role::Host ? "The second player's" : "The host's") +
                       " inputs were refused " + std::to_string(refusedInARow_) +
                       " times in a row (the last: " + problem + "); the network game ends.");
        }
        return;
    }
    refusedInARow_ = 0;
    if (held() > heldBefore) {
        noteProgress();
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
    consoleLine("A player from " + partnerName_ + " is joining; sending the game so far (" +
                std::to_string(writer->steps()) + " steps).");
    handover_ = std::make_unique<JoinHandover>(*writer);
    atHead_ = false;
    joinerStep_ = 0;
    joinerReceived_ = 0;
    greetedAt_ = Clock::now();
    stage_ = Stage::Handover;
    stageSince_ = Clock::now();
    noteProgress();
}

void NetworkGame::onWelcome(const net::Welcome& welcome) {
    if (const auto reason = mismatch(welcome.build, welcome.rules)) {
        link_.send(partner_, net::Refusal{*reason});
        endSharing(Ending::Refused, "Cannot join " + partnerName_ + ": " + refusalText(*reason) +
                                        " (the host's: " + welcome.build + ", rules " +
                                        hex(welcome.rules) + "; ours: " + build() + ", rules " +
                                        hex(rulesDigest()) + ").");
        return;
    }
    if (welcome.fileSize > net::kLargestJoinReplay) {
        joinBroke(refusalText(net::RefusalReason::TooLong));
        return;
    }
    catchUp_ = std::make_unique<JoinCatchUp>(welcome);
    stage_ = Stage::CatchingUp;
    stageSince_ = Clock::now();
    noteProgress();
    soundSystem.setEffectsVolume(0.0f); // minutes of explosions in a moment
    consoleLine("Joined the network game at " + partnerName_ + "; catching up with " +
                std::to_string(welcome.startStep) + " steps of play and what follows.");
}

void NetworkGame::onProgress(const net::Progress& progress) {
    if (progress.received > joinerReceived_ || progress.step > joinerStep_) {
        noteProgress();
    }
    joinerReceived_ = std::max(joinerReceived_, progress.received);
    joinerStep_ = std::max(joinerStep_, progress.step);
    if (handover_ && handover_->packed() && joinerReceived_ >= handover_->fileSize() &&
        joinerStep_ + kAtHead >= playState.gameSteps()) {
        atHead_ = true;
    }
}

void NetworkGame::onJoinAt(const net::JoinAt& joinAt) {
    std::string problem;
    if (!catchUp_ || !catchUp_->setJoinStep(joinAt.step, problem)) {
        joinBroke(problem.empty() ? "a join out of turn" : problem);
        return;
    }
    rolledBack_ = joinAt.rollback;
    figures_.inputDelay = joinAt.inputDelay;
    if (!rolledBack_) {
        // The host's inputs from the join on may come while the last frames
        // before it are still being played: the lockstep holds them. A
        // rolled-back game starts from the world at the join, so the host's
        // inputs before then are let go, and sent again as it goes
        // unacknowledged.
        lockstep_ = std::make_unique<net::Lockstep>(net::Lockstep::Role::Joiner, joinAt.step,
                                                    joinAt.inputDelay);
    }
    noteProgress();
}

void NetworkGame::onRefusal(const net::Refusal& refusal) {
    if (role_ == Role::Joiner && stage_ != Stage::Sharing) {
        endSharing(Ending::Refused,
                   "Cannot join " + partnerName_ + ": " + refusalText(refusal.reason) + ".");
    } else if (role_ == Role::Joiner) {
        endSharing(Ending::Refused,
                   std::string("The network game ended: ") + refusalText(refusal.reason) + ".");
    } else {
        endSharing(Ending::Refused, std::string("The second player ended the network game: ") +
                                        refusalText(refusal.reason) + ".");
    }
}

void NetworkGame::refuse(net::RefusalReason reason, const std::string& line) {
    if (partner_) {
        link_.send(partner_, net::Refusal{reason});
    }
    endSharing(reason == net::RefusalReason::LetGo ? Ending::LetGo : Ending::Refused, line);
}

void NetworkGame::onDigest(const net::DigestNote& note) {
    const bool shared = lockstep_ || rollback_;
    const std::uint64_t executed =
        rollback_ ? rollback_->inputs().executed() : (lockstep_ ? lockstep_->executed() : 0);
    if (!shared || note.step > executed + net::Lockstep::kMostAhead ||
        theirDigests_.contains(note.step) || theirDigests_.size() >= kMostDigestsAhead) {
        dropBad("a digest out of turn");
        return;
    }
    theirDigests_[note.step] = note.digest;
    compareDigests();
}

// ---- the frame

void NetworkGame::frame(std::uint32_t steps, float stepSeconds) {
    if (role_ == Role::Host && link_.open()) {
        offerToLan(); // before this frame's datagrams are read
    }
    if (const auto routerSaid = portMapping_.poll()) {
        consoleLine(net::PortMapping::line(*routerSaid));
    }
    if (role_ == Role::Host && stage_ != Stage::Sharing) {
        // The host's own game first: what a joiner is sent runs up to the end
        // of this frame.
        playState.playFrame(steps, stepSeconds);
        if (handover_) {
            handover_->noteFrame(*playState.recorder().writer());
        }
        pump();
        checkSilence();
        if (stage_ == Stage::Handover) {
            handOver();
        }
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

void NetworkGame::handOver() {
    const ReplayWriter* writer = playState.recorder().writer();
    std::string problem;
    if (!writer) {
        refuse(net::RefusalReason::Busy, "The second player could not join: the game is no "
                                         "longer being recorded.");
        return;
    }
    if (!handover_->send(link_, partner_, *writer, problem)) {
        refuse(net::RefusalReason::TooLong,
               "The second player from " + partnerName_ + " could not join: " + problem + ".");
        return;
    }
    if (!atHead_ || !handover_->allSent()) {
        return;
    }
    // Everything up to this frame's end has gone: the joiner's ship comes
    // with the next step, on both sides alike; a second player already in
    // hands the ship over.
    const std::uint64_t joinStep = writer->steps();
    rolledBack_ = systemSettings.net_rollback;
    const std::uint32_t delay =
        rolledBack_ ? static_cast<std::uint32_t>(systemSettings.net_delay)
                    : net::Lockstep::delayFor(net::NetLink::roundTripMs(partner_),
                                              net::NetLink::roundTripVarianceMs(partner_));
    link_.send(partner_, net::JoinAt{joinStep, delay, rolledBack_});
    consoleLine("A second player joined from " + partnerName_ + ".");
    pendingJoin_ = playState.player2() ? 0 : 1;
    pendingMenu_ = false;
    handover_.reset();
    startSharing(joinStep, delay);
}

void NetworkGame::catchUp() {
    std::string problem;
    if (!catchUp_->play(Clock::now() + kCatchUpSlice, problem)) {
        endSharing(Ending::Desync, "Catching up went out of step with the host: " + problem);
        return;
    }
    sendProgress();
    if (!catchUp_->arrived()) {
        return;
    }
    soundSystem.stopAll();
    soundSystem.setEffectsVolume(systemSettings.effects_volume);
    const std::uint64_t joinStep = *catchUp_->joinStep();
    catchUp_.reset();
    consoleLine("Caught up with the host after " +
                std::to_string(static_cast<int>((Clock::now() - greetedAt_) * 1000.0)) +
                " ms; playing as the second player.");
    if (rolledBack_) {
        startSharing(joinStep, figures_.inputDelay);
        return;
    }
    const std::uint32_t delay = lockstep_->inputDelay();
    std::unique_ptr<net::Lockstep> held = std::move(lockstep_);
    startSharing(joinStep, delay);
    lockstep_ = std::move(held); // with what the host has sent already
}

void NetworkGame::sendProgress() {
    const double now = Clock::now();
    if (now - progressSentAt_ < kProgressEvery) {
        return;
    }
    progressSentAt_ = now;
    link_.send(partner_, net::Progress{catchUp_->received(), playState.gameSteps()});
}

void NetworkGame::startSharing(std::uint64_t startStep, std::uint32_t inputDelay) {
    sharedFrom_ = startStep;
    confirmedStep_ = startStep;
    everShared_ = true;
    if (rolledBack_) {
        rollback_ = std::make_unique<RollbackSession>(role_ == Role::Host
                                                          ? net::RollbackInputs::Side::Host
                                                          : net::RollbackInputs::Side::Joiner,
                                                      inputDelay);
        // Only confirmed steps are recorded and have their digests compared:
        // the steps run on prediction may yet be run again.
        rollback_->setConfirmedSink([this](const FrameInput& input,
                                           std::span<const std::uint64_t> digests,
                                           std::uint32_t raiders) {
            playState.recordConfirmedStep(input, digests, raiders);
            ++confirmedStep_;
            ++figures_.sharedSteps;
            if (!digests.empty()) {
                noteOurDigest(confirmedStep_, digests.back());
            }
        });
    } else {
        lockstep_ = std::make_unique<net::Lockstep>(
            role_ == Role::Host ? net::Lockstep::Role::Host : net::Lockstep::Role::Joiner,
            startStep, inputDelay);
    }
    stage_ = Stage::Sharing;
    stageSince_ = Clock::now();
    noteProgress();
    owed_ = 0;
    budget_ = 0;
    lastStepAt_ = Clock::now();
    waitingSince_ = -1.0;
    refusedInARow_ = 0;
    ourDigests_.clear();
    theirDigests_.clear();
    controls_.reset();
    const Figures kept{.badPackets = figures_.badPackets};
    figures_ = kept;
    figures_.joinMs = (Clock::now() - greetedAt_) * 1000.0;
    figures_.inputDelay = inputDelay;
    figures_.startedAt = Clock::now();
    figures_.bytesSentAtStart = link_.bytesSent();
    figures_.bytesReceivedAtStart = link_.bytesReceived();
}

void NetworkGame::hostFrame(std::uint32_t steps, float stepSeconds) {
    if (rollback_) {
        // The host's pause, slow motion, step length and the second ship's
        // coming are its inputs like its controls.
        const FrameInput controls = playState.readPlayerFrame();
        StepInput mine;
        mine.player = controls.players[0];
        mine.stepSeconds = stepSeconds;
        mine.settings = controls.settings;
        mine.slowMotion = controls.slowMotion;
        mine.toggleMenu = controls.toggleMenu;
        mine.player2Toggles = static_cast<std::uint8_t>(std::exchange(pendingJoin_, 0u));
        rolledBackFrame(steps, mine);
        // Each step set the first player's controls to the input it ran with,
        // made `delay` steps before: what the player holds now goes back, or
        // the next frame would read those old controls as theirs and a
        // pointer moved or a button pressed since would last one step. Every
        // step sets its own input's controls before it runs, so no step sees
        // these.
        FrameInput live = readFrameControls();
        live.players[0] = controls.players[0];
        applyFrameControls(live);
        return;
    }
    owed_ += steps;
    const FrameInput controls = playState.readPlayerFrame();
    pendingMenu_ = pendingMenu_ != controls.toggleMenu;
    if (owed_ == 0) {
        return;
    }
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
    if (stage_ != Stage::Sharing) {
        return;
    }
    noteFrame(ran > 0, true);
    if (ran == 0 && owed_ > kMostOwed) {
        figures_.stepsLetGo += static_cast<std::uint64_t>(owed_ - kMostOwed);
        owed_ = kMostOwed;
    }
}

void NetworkGame::noteFrame(bool ran, bool wanted) {
    const double now = Clock::now();
    if (ran) {
        lastStepAt_ = now;
        waitingSince_ = -1.0;
    } else if (wanted && waitingSince_ < 0.0) {
        waitingSince_ = now;
    }
    if (!(ran || wanted)) {
        return;
    }
    const bool waited = !ran && now - lastStepAt_ > kStallSeconds;
    // The host's frames before the joiner's first own inputs are the join's:
    // counted apart, so that the waiting share is the shared game's.
    if (role_ == Role::Host && !heardFromPartner()) {
        figures_.joinFramesWaiting += waited ? 1 : 0;
        return;
    }
    ++figures_.framesSharing;
    figures_.framesWaiting += waited ? 1 : 0;
}

void NetworkGame::joinerFrame(std::uint32_t steps) {
    if (rollback_) {
        StepInput mine;
        mine.player = controls_.read(playState.player2().get());
        rolledBackFrame(steps, mine);
        return;
    }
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
    if (stage_ != Stage::Sharing) {
        return;
    }
    noteFrame(ran > 0, wanted);
    if (ran == 0 && wanted && budget_ > kMostOwed) {
        figures_.stepsLetGo += static_cast<std::uint64_t>(budget_ - kMostOwed);
        budget_ = kMostOwed;
    }
}

void NetworkGame::runSharedStep(const FrameInput& input) {
    // The host acted on its own pause and slow-motion keys as they were
    // pressed; the joiner acts on them here.
    const std::vector<std::uint64_t> digests = playState.playSharedStep(input, role_ == Role::Host);
    ++figures_.sharedSteps;
    if (!digests.empty()) {
        noteOurDigest(lockstep_->executed(), digests.back());
        compareDigests();
    }
    if (stage_ == Stage::Sharing) {
        endIfLongest(lockstep_->executed());
    }
}

void NetworkGame::rolledBackFrame(std::uint32_t steps, const StepInput& mine) {
    const std::uint64_t before = rollback_->figures().steps;
    rollback_->frame(steps, mine);
    const bool ran = rollback_->figures().steps > before;
    noteFrame(ran, steps > 0 || rollback_->waiting());
    // Compared after the session's frame, never inside it: a difference
    // ends the sharing, and the session with it.
    compareDigests();
    if (stage_ == Stage::Sharing) {
        endIfLongest(rollback_->inputs().executed());
    }
}

void NetworkGame::noteOurDigest(std::uint64_t step, std::uint64_t digest) {
    ourDigests_[step] = digest;
    link_.send(partner_, net::DigestNote{step, digest});
}

std::uint64_t NetworkGame::stepsFinal() const {
    if (rollback_) {
        return confirmedStep_;
    }
    return lockstep_ ? lockstep_->executed() : 0;
}

bool NetworkGame::heardFromPartner() const {
    if (rollback_) {
        return rollback_->inputs().newestSeen() > sharedFrom_ + rollback_->inputs().localDelay();
    }
    return lockstep_->heardFrom();
}

void NetworkGame::dropRollback() {
    if (rollback_) {
        rollback_->dropUnconfirmed();
        rollback_.reset();
    }
}

void NetworkGame::endIfLongest(std::uint64_t step) {
    // A game may hold at most a day of play, and the inputs run ahead of the
    // steps: it ends here, with a line, before either side refuses its own.
    if (step + 2 * net::Lockstep::kMostAhead >= net::kLastStep) {
        refuse(net::RefusalReason::Longest, std::string("The network game ends: ") +
                                                refusalText(net::RefusalReason::Longest) + ".");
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
            if ((lockstep_ || rollback_) && theirs->first <= stepsFinal()) {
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

void NetworkGame::sendInputs() {
    std::optional<net::Inputs> batch =
        rollback_ ? rollback_->inputs().outgoing(Clock::now()) : lockstep_->outgoing(Clock::now());
    if (batch) {
        link_.send(partner_, *batch);
    }
}

double NetworkGame::roundTripMs() const {
    if (rollback_) {
        return rollback_->inputs().roundTrip().ms();
    }
    return lockstep_ ? lockstep_->roundTrip().ms() : 0.0;
}

std::string NetworkGame::timeoutText() const {
    return std::to_string(timeoutMs_ / 1000) + "." + std::to_string(timeoutMs_ % 1000 / 100) + " s";
}

void NetworkGame::checkSilence() {
    if (!partner_) {
        return;
    }
    const double now = Clock::now();
    switch (stage_) {
    case Stage::Connecting:
        if ((now - stageSince_) * 1000.0 >= timeoutMs_) {
            endSharing(Ending::Refused,
                       "Cannot join " + partnerName_ + ": no answer within " + timeoutText() + ".");
        }
        return;
    case Stage::Greeting:
        // A connected player who does not greet at once is let go: it would
        // hold the door for everyone else.
        if (role_ == Role::Host && now - stageSince_ >= kGreetWithin) {
            endSharing(Ending::Refused, "A player at " + partnerName_ +
                                            " did not greet the game within 2 s and was let go.");
            return;
        }
        break;
    case Stage::Handover:
    case Stage::CatchingUp:
    case Stage::Sharing:
        break;
    default:
        return;
    }
    // What counts is progress: the other side's inputs, or its catching up,
    // moving on. ENet's pings alone keep no one in the game.
    if ((now - lastProgress_) * 1000.0 < timeoutMs_) {
        return;
    }
    const std::string who = role_ == Role::Host ? "The second player" : "The host";
    if (stage_ == Stage::Sharing) {
        refuse(net::RefusalReason::Stalled,
               who + " made no progress for " + timeoutText() + " and has left the game.");
    } else {
        refuse(net::RefusalReason::Stalled,
               role_ == Role::Host
                   ? "The second player from " + partnerName_ + " made no progress joining for " +
                         timeoutText() + " and was let go."
                   : "Cannot join " + partnerName_ + ": the host sent nothing for " +
                         timeoutText() + ".");
    }
}

void NetworkGame::endSharing(Ending ending, const std::string& line) {
    consoleLine(line);
    showNotice(line);
    const bool shared = stage_ == Stage::Sharing && (lockstep_ || rollback_);
    if (shared) {
        printFigures();
    }
    if (partner_) {
        if (ending == Ending::Desync || ending == Ending::Refused || ending == Ending::LetGo) {
            link_.disconnect(partner_, true); // what is queued (our digest) goes first
        } else {
            link_.disconnect(partner_, false);
        }
        link_.flush();
    }
    partner_ = nullptr;
    lockstep_.reset();
    dropRollback();
    handover_.reset();
    ourDigests_.clear();
    theirDigests_.clear();
    waitingSince_ = -1.0;
    atHead_ = false;
    const bool caughtUpSome = catchUp_ && catchUp_->started();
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
    if (shared || caughtUpSome) {
        // A replay holds one game from its start; the joiner's ship going on
        // alone is no step of it, so the recording ends here.
        const std::string saved = recorder.finish();
        if (!saved.empty()) {
            consoleLine("This game's replay is saved as " + saved + ".");
        }
        playState.keepOnlySecondPlayer();
        // The keyboard and mouse steer it now, as the joiner left them: the
        // shared steps set the first player's controls to the host's.
        controls_.handTo(keyboardMouseController, playState.player1().get());
    }
    stage_ = Stage::Ended;
    link_.close();
}

void NetworkGame::showNotice(const std::string& line) {
    notice_ = line;
    noticeUntil_ = Clock::now() + kNoticeSeconds;
}

std::string NetworkGame::notice() const {
    return Clock::now() < noticeUntil_ ? notice_ : std::string();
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
    char text[480];
    std::snprintf(
        text, sizeof text,
        "Network game: %" PRIu64 " steps shared, %" PRIu64 " digests compared, %" PRIu64
        " of %" PRIu64
        " frames waited (%.2f%%), input delay %u steps, round trip %u ms, %.0f bytes/s sent, %.0f "
        "bytes/s received, %" PRIu64 " bad packets dropped; the join took %.0f ms with %" PRIu64
        " of the host's frames waiting, and %" PRIu64 " steps were let go after waits.",
        figures_.sharedSteps, figures_.digestsCompared, figures_.framesWaiting,
        figures_.framesSharing, waited, figures_.inputDelay, static_cast<unsigned>(roundTripMs()),
        sent / seconds, received / seconds, figures_.badPackets, std::max(figures_.joinMs, 0.0),
        figures_.joinFramesWaiting, figures_.stepsLetGo);
    consoleLine(text);
    if (rollback_) {
        const RollbackSession::Figures& r = rollback_->figures();
        std::snprintf(
            text, sizeof text,
            "Rolled back: %.2f rollbacks/s, %" PRIu64 " steps run again (%.2f a "
            "rollback, %" PRIu64 " at most), %.3f ms a rollback (%.3f ms at most), %" PRIu64
            " steps let go to keep the two sides together and %" PRIu64
            " run beyond the clock's to catch up.",
            static_cast<double>(r.rollbacks) / seconds, r.stepsRerun,
            r.rollbacks == 0 ? 0.0
                             : static_cast<double>(r.stepsRerun) / static_cast<double>(r.rollbacks),
            r.mostRerun,
            r.rollbacks == 0 ? 0.0 : 1000.0 * r.rerunSeconds / static_cast<double>(r.rollbacks),
            1000.0 * r.mostRerunSeconds, r.stepsSkipped, r.stepsCaughtUp);
        consoleLine(text);
    }
}

void NetworkGame::close() {
    if (stage_ == Stage::Off) {
        return;
    }
    if (partner_ && (lockstep_ || rollback_) && stage_ == Stage::Sharing) {
        printFigures();
    }
    if (partner_) {
        const auto threeTrips = static_cast<std::uint32_t>(3.0 * roundTripMs());
        link_.farewell(partner_, std::clamp(threeTrips, kFarewellMs, kLongestFarewellMs));
        partner_ = nullptr;
    }
    lockstep_.reset();
    dropRollback();
    handover_.reset();
    catchUp_.reset();
    if (const std::string removed = portMapping_.stop(); !removed.empty()) {
        consoleLine(removed);
    }
    link_.close();
    stage_ = Stage::Off;
}

// ---- events and drawing

bool NetworkGame::sharing() const {
    return stage_ == Stage::CatchingUp || stage_ == Stage::Sharing;
}

bool NetworkGame::allowsNewGame() const {
    return stage_ != Stage::Handover && stage_ != Stage::CatchingUp && stage_ != Stage::Sharing;
}

// The joiner's pause key does nothing while the game is shared: the host's
// menu pauses both games, and the joiner's screen says whose it is.
std::string NetworkGame::menuPrompt() const {
    const bool shared = stage_ == Stage::Sharing || stage_ == Stage::CatchingUp;
    return role_ == Role::Joiner && shared ? "THE HOST HAS PAUSED" : std::string();
}

bool NetworkGame::handleEvent(const InputEvent& event) {
    const KeyBindings& keys = systemSettings.keys;
    const auto* key = event.isKeyboard() ? static_cast<const KeyboardEvent*>(&event) : nullptr;
    if (stage_ == Stage::Handover) {
        // The joiner is receiving this game: a new one would leave it behind.
        return key && key->keyCode() == keys.restart;
    }
    if (stage_ != Stage::Sharing && stage_ != Stage::CatchingUp) {
        return false;
    }
    if (event.isActive()) {
        return true; // no pause when the window loses the focus: the other player plays on
    }
    if (event.isJoystickAxis() || event.isJoystickButton()) {
        // The second ship is the joiner's: its pad steers it, as its keys do,
        // and the host's pad steers nothing. The host's pad pauses, and quits
        // from the menu, as its keys do.
        if (role_ == Role::Joiner) {
            controls_.handleEvent(event);
            return true;
        }
        const JoystickLayout& pad = systemSettings.joystick;
        const bool button = event.isJoystickButton();
        const std::int32_t index =
            button ? static_cast<const JoystickButtonEvent&>(event).button() : -1;
        if (button && stage_ == Stage::Sharing && index == pad.togglePlayer2) {
            if (static_cast<const JoystickButtonEvent&>(event).pressed()) {
                refuse(net::RefusalReason::LetGo, "You let the second player go.");
            }
            return true;
        }
        return !(button && (index == pad.pause || index == pad.quit));
    }
    if (key) {
        const std::int32_t code = key->keyCode();
        if (role_ == Role::Host && stage_ == Stage::Sharing && code == keys.togglePlayer2) {
            if (key->pressed()) {
                refuse(net::RefusalReason::LetGo, "You let the second player go.");
            }
            return true;
        }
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
    const bool onMenu = playState.menuShown();
    invite_.setFont(font, onMenu ? kInviteMenuSize : kInviteSize);
    router_.setFont(font, kRouterSize);
    std::string status;
    std::string waiting;
    std::string invite;
    std::string router;
    const auto roundTrip = [this] {
        return std::to_string(static_cast<int>(roundTripMs())) + " ms";
    };
    switch (stage_) {
    case Stage::Listening:
        status = "Hosting on port " + std::to_string(port_);
        invite = "Join at " + (addresses_.empty() ? std::string("this machine") : addresses_) +
                 " port " + std::to_string(port_) + "  code " + net::formatInvitationCode(code_);
        if (portMapping_.started()) {
            router = net::PortMapping::shortText(portMapping_.outcome());
            if (onMenu) {
                status += "    " + router;
                router.clear();
            }
        }
        break;
    case Stage::Connecting:
    case Stage::Greeting:
    case Stage::Handover:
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
    invite_.setText(invite);
    invite_.centreOrigin();
    invite_.setPose(kInviteX, onMenu ? kInviteMenuY : kInviteY, 0.0f);
    router_.setText(router);
    router_.centreOrigin();
    router_.setPose(kInviteX, kInviteY + kRouterGap, 0.0f);

    // The notice, cut between words into the lines it has.
    const std::vector<std::string> lines = wordLines(notice(), kNoticeColumns, noticeLines_.size());
    for (std::size_t index = 0; index < noticeLines_.size(); ++index) {
        TextLabel& label = noticeLines_[index];
        const std::string text = index < lines.size() ? lines[index] : std::string();
        label.setFont(font, kNoticeSize);
        label.setColour(1.0f, 0.85f, 0.45f, 1.0f);
        label.setText(text);
        label.centreOrigin();
        label.setPose(kWaitingX, kNoticeY + kNoticeLineGap * static_cast<float>(index), 0.0f);
    }
    OverlayBox around{kWaitingX, kNoticeY, kWaitingX, kNoticeY};
    for (const TextLabel& label : noticeLines_) {
        if (!label.text().empty()) {
            const OverlayBox box = label.bounds();
            around = {std::min(around.left, box.left), std::min(around.top, box.top),
                      std::max(around.right, box.right), std::max(around.bottom, box.bottom)};
        }
    }
    noticePanel_.place(around.left - kNoticePadding, around.top - kNoticePadding,
                       around.right + kNoticePadding, around.bottom + kNoticePadding);
    noticePanel_.setOpacity(1.0f, kNoticeFill);
    noticePanel_.setDepth(kNoticePanelDepth);
}

void NetworkGame::addTo(DisplayList& overlay) {
    status_.addTo(overlay);
    invite_.addTo(overlay);
    router_.addTo(overlay);
    waiting_.addTo(overlay);
    if (!noticeLines_[0].text().empty()) {
        noticePanel_.addTo(overlay);
        for (TextLabel& line : noticeLines_) {
            line.addTo(overlay);
        }
    }
}
