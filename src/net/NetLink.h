#pragma once
// NetLink: one side's end of the network game's connections, on ENet (UDP).
//
// ENet makes the connections, keeps the control messages reliable and in
// order, splits and joins large ones (the welcome's replay), measures the
// round trip and notices a peer that stops answering; the game only reads
// and writes whole messages. A host listens on a port for one joiner (and a
// few more, to be told it is busy); a joiner connects to one host. Packets
// are checksummed, so a damaged datagram never reaches the game, and no
// packet larger than `largestPacket` is put together from its pieces.
//
// A host's door is its JoinGate: every datagram is looked at before ENet
// takes it, and a connect request is let through only with the invitation
// code in its data, at most one connection pending per address, and within
// the gate's limits. A wrong code is answered with a few bytes outside ENet
// (`kGateAnswerSize`) that the joiner's link recognises by the request's
// connect id; a connection still in its handshake after two seconds is
// dropped. So a stranger costs the host one small datagram read.
//
// A host also answers the local network's queries for games (LanDiscovery)
// on the same port, while it has an answer to give (`setLanAnswer`): one
// answer a query, smaller than the query, and no more than the bucket allows
// (kLanAnswersPerSecond overall, whoever asks), so that a flood of queries
// costs it no more than reading them. A bad query is dropped unanswered.
//
// Nothing waits: `poll` hands out what has arrived and returns None.

#include "net/JoinGate.h"
#include "net/LanDiscovery.h"
#include "net/NetMessage.h"
#include "net/TokenBucket.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace net {

class NetLink {
public:
    struct Event {
        enum class Kind { None, Connected, Received, Disconnected };
        Kind kind = Kind::None;
        ENetPeer* peer = nullptr;
        std::vector<std::uint8_t> data; // Received: the packet
    };

    NetLink() = default;
    ~NetLink();
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;

    // What the gate did with a connect request, for the host's console.
    struct GateNote {
        std::uint32_t address = 0; // IPv4, network order
        JoinGate::Verdict verdict = JoinGate::Verdict::Let;
    };
    // The gate's answer to a joiner whose request it turned away.
    enum class GateAnswer { WrongCode, Blocked };

    // False with `error` set when the port cannot be had. Only requests
    // carrying `code` get in.
    bool listen(std::uint16_t port, std::size_t largestPacket, std::uint32_t code,
                std::string& error);
    // Starts connecting with the invitation `code`, from the local address
    // `from` when one is given; the Connected event says it worked.
    ENetPeer* connect(const std::string& address, std::uint16_t port, std::size_t largestPacket,
                      std::uint32_t code, std::string& error, const std::string& from = {});
    bool open() const { return host_ != nullptr; }
    // The port really listened on (the one asked for, or the one given for 0).
    std::uint16_t port() const;

    Event poll();
    // False when ENet would not take the message (too large, or no room).
    bool send(ENetPeer* peer, const Message& message);
    // The host's gate notes since the last call (at most kMostGateNotes; the
    // rest are only counted).
    std::vector<GateNote> takeGateNotes();
    std::uint64_t gateNotesLost() const { return gateNotesLost_; }
    // The joiner: the gate's answer, if the host turned the request away.
    std::optional<GateAnswer> gateAnswer() const { return gateAnswer_; }
    // The host: what it answers the local network's queries with (each
    // answer echoes its query's nonce); nothing, and queries go unanswered.
    void setLanAnswer(std::optional<LanAnswer> answer) { lanAnswer_ = std::move(answer); }
    struct LanFigures {
        std::uint64_t answered = 0;
        std::uint64_t overBudget = 0; // good queries left unanswered by the rate limit
        std::uint64_t refused = 0;    // bad queries, or queries while there is no answer
    };
    const LanFigures& lanFigures() const { return lanFigures_; }
    // Bytes the peer has queued to send and not yet had acknowledged.
    static std::size_t queuedBytes(const ENetPeer* peer);
    // Ends a connection; `afterSending`: once what is queued has gone.
    void disconnect(ENetPeer* peer, bool afterSending);
    // Says goodbye and waits up to `milliseconds` for the peer to hear it
    // (a lost datagram is sent again), then drops the connection anyway.
    void farewell(ENetPeer* peer, std::uint32_t milliseconds);
    // The peer counts as gone after this long without an answer.
    static void setTimeout(ENetPeer* peer, std::uint32_t milliseconds);
    void flush();
    void close();

    static std::string addressOf(const ENetPeer* peer);
    static std::string addressText(std::uint32_t address);
    // How long since anything at all came from the peer (its pings too).
    std::uint32_t silentMs(const ENetPeer* peer) const;
    static std::uint32_t roundTripMs(const ENetPeer* peer);
    static std::uint32_t roundTripVarianceMs(const ENetPeer* peer);
    // UDP payload bytes, ENet's headers included.
    std::uint64_t bytesSent() const;
    std::uint64_t bytesReceived() const;

    static constexpr std::size_t kGateAnswerSize = 9;
    static constexpr std::size_t kMostGateNotes = 64;
    // The host's answers to the local network: a few browsers asking once a
    // second each, with room for a burst when several open at once.
    static constexpr double kLanAnswersPerSecond = 16.0;
    static constexpr double kLanAnswerBurst = 32.0;

private:
    bool start(const void* address, std::size_t peers, std::size_t largestPacket,
               std::string& error);
    // Called by ENet with every datagram before it reads it: true when the
    // datagram is taken here and ENet must not see it.
    static int intercept(ENetHost* host, ENetEvent* event);
    bool screen(const std::uint8_t* data, std::size_t size, const void* from);
    void answerLan(const std::uint8_t* data, std::size_t size, const void* from);
    bool screenConnect(std::uint32_t connectId, std::uint32_t code, const void* from);
    void dropStalePending();
    static void keepEveryPacket(ENetPeer* peer);

    ENetHost* host_ = nullptr;
    std::unique_ptr<JoinGate> gate_;
    std::vector<GateNote> gateNotes_;
    std::uint64_t gateNotesLost_ = 0;
    std::optional<GateAnswer> gateAnswer_;
    ENetPeer* connecting_ = nullptr; // the joiner's request, for matching the gate's answer
    struct Pending {
        const ENetPeer* peer;
        std::uint32_t connectId;
        std::uint32_t since; // ENet's clock, milliseconds
    };
    std::vector<Pending> pending_;
    std::optional<LanAnswer> lanAnswer_;
    TokenBucket lanBudget_{kLanAnswersPerSecond, kLanAnswerBurst};
    LanFigures lanFigures_;
};

} // namespace net
