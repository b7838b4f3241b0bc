#pragma once
// NetLink: one side's end of the network game's connections, on ENet (UDP).
//
// ENet makes the connections, keeps the control messages reliable and in
// order, splits and joins large ones (the welcome's replay), measures the
// round trip and notices a peer that stops answering; the game only reads
// and writes whole messages. A host listens on a port for one joiner (and
// one more, to be told it is busy); a joiner connects to one host. Packets
// are checksummed, so a damaged datagram never reaches the game, and no
// packet larger than `largestPacket` is put together from its pieces.
//
// Nothing waits: `poll` hands out what has arrived and returns None.

#include "net/NetMessage.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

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

    // False with `error` set when the port cannot be had.
    bool listen(std::uint16_t port, std::size_t largestPacket, std::string& error);
    // Starts connecting; the Connected event says it worked.
    ENetPeer* connect(const std::string& address, std::uint16_t port, std::size_t largestPacket,
                      std::string& error);
    bool open() const { return host_ != nullptr; }
    // The port really listened on (the one asked for, or the one given for 0).
    std::uint16_t port() const;

    Event poll();
    void send(ENetPeer* peer, const Message& message);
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
    // How long since anything at all came from the peer (its pings too).
    std::uint32_t silentMs(const ENetPeer* peer) const;
    static std::uint32_t roundTripMs(const ENetPeer* peer);
    static std::uint32_t roundTripVarianceMs(const ENetPeer* peer);
    // UDP payload bytes, ENet's headers included.
    std::uint64_t bytesSent() const;
    std::uint64_t bytesReceived() const;

private:
    bool start(const void* address, std::size_t peers, std::size_t largestPacket,
               std::string& error);

    ENetHost* host_ = nullptr;
};

} // namespace net
