// net_hostile_peer: plays one kind of unwelcome or broken joiner at a hosted
// game on this machine, and reports what the host did and how long it took.
//
//   net_hostile_peer PORT CODE MODE [FROM]   (run where config.ini and particle.ini are)
//
// CODE is the host's invitation code (as its console shows it); FROM, a
// loopback address to send from (the host keeps account per address). MODE:
//   no-code      connects with no code at all
//   wrong-code   six connects with a wrong code, one after another
//   greet-mute   connects with the code and never greets
//   other-build  greets as another build of the game (refused as one)
//   join-mute    greets, then says nothing while the game is handed over
//   share-mute   joins the game, then stops sending inputs (ENet still answers)
//   bad-batches  joins the game, then sends inputs the host must refuse
//   desync       joins the game, then answers the first digest falsely
//   flood        joins the game, and from a second connection floods the host
//                with greetings and connect requests with wrong codes; reports
//                the host's steps a second meanwhile, as its inputs show them
//                (the wrong codes come from 127.0.0.250)
// Prints one line "net_hostile_peer: MODE: <what happened> after <s> s" and
// exits 0 when the host did what a host must (refused, or let the peer go).
#include "net/InvitationCode.h"
#include "net/NetLink.h"
#include "net/NetMessage.h"
#include "netgame/NetworkGame.h"
#include "replay/ReplayReader.h"
#include "world/RulesDigest.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <variant>

namespace {

using SteadyClock = std::chrono::steady_clock;

double since(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

int report(const std::string& mode, bool ok, const std::string& what, double seconds) {
    std::printf("net_hostile_peer: %s: %s after %.2f s\n", mode.c_str(), what.c_str(), seconds);
    return ok ? 0 : 1;
}

// A joiner that does as much of a real one as its mode lets it.
class Peer {
public:
    Peer(std::uint16_t port, std::uint32_t code, const std::string& from) {
        std::string error;
        host_ = link_.connect("127.0.0.1", port, net::kLargestMessage, code, error, from);
        if (!host_) {
            std::printf("net_hostile_peer: %s\n", error.c_str());
        }
    }
    bool ok() const { return host_ != nullptr; }

    // One round of the network: what came, and what the mode sends back.
    enum class News { None, Connected, Refused, Gate, Disconnected, Welcome, Joined, Digest };
    News service(bool greet, bool progress, bool inputs, bool lie) {
        News news = News::None;
        for (auto event = link_.poll(); event.kind != net::NetLink::Event::Kind::None;
             event = link_.poll()) {
            using Kind = net::NetLink::Event::Kind;
            if (event.kind == Kind::Connected) {
                news = News::Connected;
                if (greet) {
                    link_.send(host_, net::Hello{build_, rulesDigest()});
                }
            } else if (event.kind == Kind::Disconnected) {
                return News::Disconnected;
            } else if (const News got = read(event.data, lie); got != News::None) {
                news = got;
            }
        }
        if (link_.gateAnswer()) {
            return News::Gate;
        }
        if (progress && reader_ && !joinStep_) {
            link_.send(host_, net::Progress{fileSize_, reader_->steps()});
        }
        if (inputs && joinStep_) {
            sendRestedInputs();
        }
        link_.flush();
        return news;
    }
    void sendBadBatch() {
        // Inputs from the wrong side: no honest joiner sends the host's.
        net::Inputs batch;
        batch.fromHost = true;
        batch.ack = hostNewest_;
        batch.first = hostNewest_ + 1;
        batch.entries.resize(1);
        link_.send(host_, batch);
        link_.flush();
    }
    std::uint64_t hostNewest() const { return hostNewest_; }
    std::optional<net::RefusalReason> refusal() const { return refusal_; }
    void setBuild(std::string build) { build_ = std::move(build); }
    net::NetLink& link() { return link_; }
    ENetPeer* host() { return host_; }

private:
    News read(const std::vector<std::uint8_t>& data, bool lie) {
        const net::ReadResult read = net::readMessage(data.data(), data.size());
        if (!read.message) {
            return News::None;
        }
        if (const auto* refusal = std::get_if<net::Refusal>(&*read.message)) {
            refusal_ = refusal->reason;
            return News::Refused;
        }
        if (const auto* welcome = std::get_if<net::Welcome>(&*read.message)) {
            fileSize_ = welcome->fileSize;
            file_.clear();
            return News::Welcome;
        }
        if (const auto* chunk = std::get_if<net::Chunk>(&*read.message)) {
            file_.insert(file_.end(), chunk->bytes.begin(), chunk->bytes.end());
            if (file_.size() == fileSize_) {
                reader_.emplace();
                if (!reader_->openBytes(std::move(file_), "the host's game", rulesDigest())) {
                    std::printf("net_hostile_peer: %s\n", reader_->error().c_str());
                }
            }
            return News::None;
        }
        if (const auto* tail = std::get_if<net::Tail>(&*read.message)) {
            std::string problem;
            if (reader_) {
                reader_->appendFrames(tail->bytes.data(), tail->bytes.size(), tail->frames,
                                      problem);
            }
            return News::None;
        }
        if (const auto* joinAt = std::get_if<net::JoinAt>(&*read.message)) {
            joinStep_ = joinAt->step;
            delay_ = joinAt->inputDelay;
            hostNewest_ = joinAt->step;
            sentUpTo_ = joinAt->step + delay_; // the host holds these at rest already
            acked_ = sentUpTo_;
            return News::Joined;
        }
        if (const auto* inputs = std::get_if<net::Inputs>(&*read.message)) {
            hostNewest_ =
                std::max<std::uint64_t>(hostNewest_, inputs->first + inputs->entries.size() - 1);
            acked_ = std::max(acked_, inputs->ack);
            return News::None;
        }
        if (const auto* note = std::get_if<net::DigestNote>(&*read.message)) {
            link_.send(host_, net::DigestNote{note->step, lie ? note->digest ^ 1 : note->digest});
            return News::Digest;
        }
        return News::None;
    }
    // Rest for every step the host lets it give. As a real joiner does, it
    // sends again from the host's acknowledgement what the host has not
    // acknowledged after a while, so that one lost datagram costs a moment,
    // not the game.
    void sendRestedInputs() {
        const std::uint64_t newest = hostNewest_ + delay_;
        const bool fresh = sentUpTo_ < newest;
        const bool owed = acked_ < sentUpTo_ && since(sentAt_) > kResendSeconds;
        if (!fresh && !owed) {
            return;
        }
        net::Inputs batch;
        batch.ack = hostNewest_;
        batch.first = acked_ + 1;
        batch.entries.resize(std::min<std::size_t>(static_cast<std::size_t>(newest - acked_),
                                                   net::kMostInputsInBatch));
        sentUpTo_ = std::max<std::uint64_t>(sentUpTo_, acked_ + batch.entries.size());
        sentAt_ = SteadyClock::now();
        link_.send(host_, batch);
    }
    static constexpr double kResendSeconds = 0.05;

    net::NetLink link_;
    ENetPeer* host_ = nullptr;
    std::string build_ = NetworkGame::build();
    std::uint32_t fileSize_ = 0;
    std::vector<std::uint8_t> file_;
    std::optional<ReplayReader> reader_;
    std::optional<std::uint64_t> joinStep_;
    std::uint32_t delay_ = 0;
    std::uint64_t hostNewest_ = 0;
    std::uint64_t sentUpTo_ = 0;
    std::uint64_t acked_ = 0; // the last of our steps the host holds
    SteadyClock::time_point sentAt_;
    std::optional<net::RefusalReason> refusal_;
};

void breathe() {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Runs a peer that greets, catches up and joins; false when it did not join
// within `seconds`.
bool joinFully(Peer& peer, double seconds) {
    const auto start = SteadyClock::now();
    while (since(start) < seconds) {
        const Peer::News news = peer.service(true, true, true, false);
        if (news == Peer::News::Joined) {
            return true;
        }
        if (news == Peer::News::Disconnected || news == Peer::News::Refused ||
            news == Peer::News::Gate) {
            return false;
        }
        breathe();
    }
    return false;
}

// Services the peer as `mode` would until the host lets it go (or 30 s).
int untilLetGo(Peer& peer, const std::string& mode, bool progress, bool inputs, bool lie,
               bool badBatches) {
    const auto start = SteadyClock::now();
    while (since(start) < 30.0) {
        if (badBatches) {
            peer.sendBadBatch();
        }
        const Peer::News news = peer.service(false, progress, inputs, lie);
        if (news == Peer::News::Disconnected || news == Peer::News::Refused) {
            std::string what = "let go";
            if (peer.refusal()) {
                what += " (refusal " + std::to_string(static_cast<int>(*peer.refusal())) + ")";
            }
            return report(mode, true, what, since(start));
        }
        breathe();
    }
    return report(mode, false, "still held", since(start));
}

int codeAttempts(std::uint16_t port, std::uint32_t code, const std::string& mode, int attempts,
                 const std::string& from) {
    const auto start = SteadyClock::now();
    std::string answers;
    bool last = false;
    for (int i = 0; i < attempts; ++i) {
        Peer peer(port, code, from);
        const auto tried = SteadyClock::now();
        std::optional<net::NetLink::GateAnswer> answer;
        while (!answer && since(tried) < 5.0) {
            const Peer::News news = peer.service(true, false, false, false);
            if (news == Peer::News::Connected) {
                return report(mode, false, "let in", since(start));
            }
            answer = peer.link().gateAnswer();
            breathe();
        }
        answers += !answer ? "-" : *answer == net::NetLink::GateAnswer::WrongCode ? "C" : "B";
        last = answer.has_value();
    }
    // Every attempt answered: wrong code for the first five, then refused
    // for a minute.
    const bool ok =
        last && (attempts < 6 ? answers == std::string(attempts, 'C')
                              : answers.substr(0, 5) == "CCCCC" &&
                                    answers.substr(5) == std::string(attempts - 5, 'B'));
    return report(mode, ok, "answered " + answers, since(start));
}

// Greets as a build of its own, the rules the same: the host must refuse it
// for its build, and say so to it.
int otherBuild(Peer& peer) {
    peer.setBuild(NetworkGame::build() + "-other");
    const auto start = SteadyClock::now();
    while (since(start) < 10.0) {
        const Peer::News news = peer.service(true, false, false, false);
        if (news == Peer::News::Welcome) {
            return report("other-build", false, "welcomed", since(start));
        }
        if (news == Peer::News::Refused || news == Peer::News::Disconnected) {
            break;
        }
        breathe();
    }
    const bool ok = peer.refusal() == net::RefusalReason::Build;
    return report("other-build", ok,
                  peer.refusal() ? "refused (refusal " +
                                       std::to_string(static_cast<int>(*peer.refusal())) + ")"
                                 : "not refused",
                  since(start));
}

// Where the flood's connect requests with wrong codes come from.
const std::string kStrangers = "127.0.0.250";

// The flood itself, in a process of its own so that the partner keeps up:
// a connection with the code that greets 2,000 times a second, and a new
// connect request with a wrong code every 10 ms; thirty times the game's own
// traffic, and no more than this machine's two cores can send while both
// games draw.
void floodFor(std::uint16_t port, std::uint32_t code, const std::string& from, double seconds) {
    Peer flooder(port, code, from);
    const auto start = SteadyClock::now();
    while (since(start) < seconds) {
        flooder.service(true, false, false, false);
        for (int i = 0; i < 20; ++i) {
            flooder.link().send(flooder.host(), net::Hello{NetworkGame::build(), rulesDigest()});
        }
        flooder.link().flush();
        Peer stranger(port, code ^ 1, kStrangers);
        stranger.service(false, false, false, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The host's steps a second over `seconds`, as the partner's view of its
// inputs shows them.
double hostStepRate(Peer& partner, double seconds) {
    const auto start = SteadyClock::now();
    const std::uint64_t first = partner.hostNewest();
    while (since(start) < seconds) {
        partner.service(false, false, true, false);
        breathe();
    }
    return static_cast<double>(partner.hostNewest() - first) / since(start);
}

int flood(std::uint16_t port, std::uint32_t code, Peer& partner, const std::string& from) {
    const auto start = SteadyClock::now();
    hostStepRate(partner, 1.0); // settling after the join
    const double alone = hostStepRate(partner, 3.0);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        floodFor(port, code, from, 6.0);
        std::_Exit(0);
    }
    const double flooded = hostStepRate(partner, 5.0);
    int status = 0;
    if (child > 0) {
        waitpid(child, &status, 0);
    }
    char what[160];
    std::snprintf(what, sizeof what,
                  "the host ran %.1f steps a second before the flood and %.1f during it", alone,
                  flooded);
    // The host keeps its pace within a tenth, whatever the flood.
    return report("flood", child > 0 && alone >= 50.0 && flooded >= 0.9 * alone, what,
                  since(start));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5 || std::atoi(argv[1]) <= 0) {
        std::fputs("usage: net_hostile_peer PORT CODE MODE [FROM]\n", stderr);
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const std::optional<std::uint32_t> parsed = net::parseInvitationCode(argv[2]);
    if (!parsed) {
        std::fputs("net_hostile_peer: that is no invitation code\n", stderr);
        return 2;
    }
    const std::uint32_t code = *parsed;
    const std::string mode = argv[3];
    const std::string from = argc > 4 ? argv[4] : "";
    if (mode == "no-code") {
        return codeAttempts(port, 0, mode, 1, from);
    }
    if (mode == "wrong-code") {
        return codeAttempts(port, code ^ 0x155, mode, 6, from);
    }
    Peer peer(port, code, from);
    if (!peer.ok()) {
        return 1;
    }
    if (mode == "greet-mute") {
        return untilLetGo(peer, mode, false, false, false, false);
    }
    if (mode == "other-build") {
        return otherBuild(peer);
    }
    if (mode == "join-mute") {
        const auto start = SteadyClock::now();
        while (since(start) < 5.0 &&
               peer.service(true, false, false, false) != Peer::News::Welcome) {
            breathe();
        }
        return untilLetGo(peer, mode, false, false, false, false);
    }
    if (!joinFully(peer, 30.0)) {
        return report(mode, false, "could not join", 0.0);
    }
    if (mode == "share-mute") {
        return untilLetGo(peer, mode, false, false, false, false);
    }
    if (mode == "bad-batches") {
        return untilLetGo(peer, mode, false, false, false, true);
    }
    if (mode == "desync") {
        return untilLetGo(peer, mode, false, true, true, false);
    }
    if (mode == "flood") {
        return flood(port, code, peer, from);
    }
    std::fputs("net_hostile_peer: unknown mode\n", stderr);
    return 2;
}
