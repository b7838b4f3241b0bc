#include "net/NetLink.h"

#include <cstring>
#include <enet/enet.h>
#include <enet/time.h>
#include <variant>

namespace net {

namespace {

// ENet keeps a little global state (the socket library on some systems);
// it is set up on first use and left for the process's end.
bool enetReady() {
    static const bool ready = enet_initialize() == 0;
    return ready;
}

// A host's peers: its one joiner, and one more to be told it is busy.
constexpr std::size_t kHostPeers = 2;
constexpr std::uint32_t kPingIntervalMs = 100;

} // namespace

NetLink::~NetLink() {
    close();
}

void NetLink::close() {
    if (host_) {
        enet_host_flush(host_);
        enet_host_destroy(host_);
        host_ = nullptr;
    }
}

bool NetLink::start(const void* address, std::size_t peers, std::size_t largestPacket,
                    std::string& error) {
    close();
    if (!enetReady()) {
        error = "the network library could not start";
        return false;
    }
    host_ = enet_host_create(static_cast<const ENetAddress*>(address), peers, kChannels, 0, 0);
    if (!host_) {
        error = "no UDP socket";
        return false;
    }
    host_->checksum = enet_crc32;
    host_->maximumPacketSize = largestPacket;
    host_->maximumWaitingData = largestPacket * 2;
    return true;
}

bool NetLink::listen(std::uint16_t port, std::size_t largestPacket, std::string& error) {
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!start(&address, kHostPeers, largestPacket, error)) {
        if (error == "no UDP socket") {
            error = "port " + std::to_string(port) + " is in use or cannot be opened";
        }
        return false;
    }
    return true;
}

ENetPeer* NetLink::connect(const std::string& name, std::uint16_t port, std::size_t largestPacket,
                           std::string& error) {
    ENetAddress address{};
    if (enet_address_set_host(&address, name.c_str()) != 0) {
        error = "no such host: " + name;
        return nullptr;
    }
    address.port = port;
    if (!start(nullptr, 1, largestPacket, error)) {
        return nullptr;
    }
    ENetPeer* peer = enet_host_connect(host_, &address, kChannels, 0);
    if (!peer) {
        error = "no connection could be started";
        close();
    }
    return peer;
}

std::uint16_t NetLink::port() const {
    return host_ ? host_->address.port : 0;
}

NetLink::Event NetLink::poll() {
    Event out;
    if (!host_) {
        return out;
    }
    ENetEvent event;
    if (enet_host_service(host_, &event, 0) <= 0) {
        return out;
    }
    out.peer = event.peer;
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        out.kind = Event::Kind::Connected;
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        out.kind = Event::Kind::Disconnected;
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        out.kind = Event::Kind::Received;
        out.data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
    return out;
}

void NetLink::send(ENetPeer* peer, const Message& message) {
    if (!host_ || !peer) {
        return;
    }
    const std::vector<std::uint8_t> bytes = writeMessage(message);
    const bool inputs = std::holds_alternative<Inputs>(message);
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(),
                           inputs ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, inputs ? kInputsChannel : kControlChannel, packet) != 0) {
        enet_packet_destroy(packet);
    }
}

void NetLink::disconnect(ENetPeer* peer, bool afterSending) {
    if (!host_ || !peer) {
        return;
    }
    if (afterSending) {
        enet_peer_disconnect_later(peer, 0);
    } else {
        enet_peer_disconnect_now(peer, 0);
    }
}

void NetLink::farewell(ENetPeer* peer, std::uint32_t milliseconds) {
    if (!host_ || !peer) {
        return;
    }
    enet_peer_disconnect(peer, 0);
    ENetEvent event;
    const enet_uint32 until = enet_time_get() + milliseconds;
    while (ENET_TIME_LESS(enet_time_get(), until) && enet_host_service(host_, &event, 10) >= 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer) {
            return;
        }
    }
    enet_peer_reset(peer);
}

void NetLink::setTimeout(ENetPeer* peer, std::uint32_t milliseconds) {
    enet_peer_timeout(peer, 0, milliseconds, milliseconds);
    // ENet measures the round trip from its pings and eases the figure in
    // by an eighth a sample from a first guess of half a second: a ping
    // every tenth of a second brings it to the truth within seconds.
    enet_peer_ping_interval(peer, kPingIntervalMs);
}

void NetLink::flush() {
    if (host_) {
        enet_host_flush(host_);
    }
}

std::string NetLink::addressOf(const ENetPeer* peer) {
    char ip[64] = "?";
    enet_address_get_host_ip(&peer->address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(peer->address.port);
}

std::uint32_t NetLink::silentMs(const ENetPeer* peer) const {
    if (!host_ || peer->lastReceiveTime == 0) {
        return 0;
    }
    return ENET_TIME_DIFFERENCE(enet_time_get(), peer->lastReceiveTime);
}

std::uint32_t NetLink::roundTripMs(const ENetPeer* peer) {
    return peer->roundTripTime;
}

std::uint32_t NetLink::roundTripVarianceMs(const ENetPeer* peer) {
    return peer->roundTripTimeVariance;
}

std::uint64_t NetLink::bytesSent() const {
    return host_ ? host_->totalSentData : 0;
}

std::uint64_t NetLink::bytesReceived() const {
    return host_ ? host_->totalReceivedData : 0;
}

} // namespace net
