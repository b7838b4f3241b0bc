#include "net/NetLink.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <enet/enet.h>
#include <enet/time.h>
#include <utility>
#include <variant>

namespace net {

namespace {

// ENet keeps a little global state (the socket library on some systems);
// it is set up on first use and left for the process's end.
bool enetReady() {
    static const bool ready = enet_initialize() == 0;
    return ready;
}

// A host's peers: its one joiner, and a few more to be told it is busy, so
// that requests in their handshake never fill every place.
constexpr std::size_t kHostPeers = 8;
constexpr std::uint32_t kPingIntervalMs = 100;
// What ENet may hold of a peer's packets not yet handed to the game: well
// above what a peer can have in flight (ENet's window is 64 KB), so that a
// burst of the game so far read in one go is never refused and sent again,
// and still a bound on what a peer can make us keep.
constexpr std::size_t kMostWaitingData = 1u << 20;
// A connection not through its handshake within this long is dropped: a
// request from a forged address never finishes it.
constexpr std::uint32_t kLongestHandshakeMs = 2000;

// The gate's answer: a tag no ENet datagram starts with (its first two bytes
// would be a peer id with every flag set), the answer, and the request's
// connect id, so that no one who did not see the request can forge it.
constexpr std::uint8_t kGateTag[4] = {0xff, 0xff, 'C', 'V'};
constexpr std::uint8_t kWrongCodeByte = 'C';
constexpr std::uint8_t kBlockedByte = 'B';

// ENet's wire, as far as the gate reads it: a datagram starts with the peer
// id (with flags in its top bits), the sent time when flagged, and the
// checksum (both sides checksum); a connect request is the first command of a
// datagram addressed to no peer yet.
constexpr std::size_t kPeerIdSize = 2;
constexpr std::size_t kSentTimeSize = 2;
constexpr std::size_t kChecksumSize = 4;
constexpr std::size_t kConnectSize = sizeof(ENetProtocolConnect);

// Each ENet host of the process and the link it belongs to: ENet's callback
// is handed only the host.
std::vector<std::pair<const ENetHost*, void*>>& links() {
    static std::vector<std::pair<const ENetHost*, void*>> all;
    return all;
}

bool pendingState(int state) {
    return state == ENET_PEER_STATE_CONNECTING || state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
           state == ENET_PEER_STATE_CONNECTION_PENDING ||
           state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

double seconds(enet_uint32 milliseconds) {
    return static_cast<double>(milliseconds) / 1000.0;
}

} // namespace

NetLink::~NetLink() {
    close();
}

void NetLink::close() {
    if (host_) {
        enet_host_flush(host_);
        std::erase_if(links(), [this](const auto& entry) { return entry.first == host_; });
        enet_host_destroy(host_);
        host_ = nullptr;
    }
    gate_.reset();
    lanAnswer_.reset();
    pending_.clear();
    connecting_ = nullptr;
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
    host_->maximumWaitingData = kMostWaitingData;
    host_->intercept = &NetLink::intercept;
    links().emplace_back(host_, this);
    return true;
}

bool NetLink::listen(std::uint16_t port, std::size_t largestPacket, std::uint32_t code,
                     std::string& error) {
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!start(&address, kHostPeers, largestPacket, error)) {
        if (error == "no UDP socket") {
            error = "port " + std::to_string(port) + " is in use or cannot be opened";
        }
        return false;
    }
    gate_ = std::make_unique<JoinGate>(code);
    return true;
}

ENetPeer* NetLink::connect(const std::string& name, std::uint16_t port, std::size_t largestPacket,
                           std::uint32_t code, std::string& error, const std::string& from) {
    ENetAddress address{};
    if (enet_address_set_host(&address, name.c_str()) != 0) {
        error = "no such host: " + name;
        return nullptr;
    }
    address.port = port;
    ENetAddress local{};
    if (!from.empty() && enet_address_set_host_ip(&local, from.c_str()) != 0) {
        error = "no such local address: " + from;
        return nullptr;
    }
    if (!start(from.empty() ? nullptr : &local, 1, largestPacket, error)) {
        return nullptr;
    }
    ENetPeer* peer = enet_host_connect(host_, &address, kChannels, code);
    if (!peer) {
        error = "no connection could be started";
        close();
    }
    connecting_ = peer;
    gateAnswer_.reset();
    return peer;
}

int NetLink::intercept(ENetHost* host, ENetEvent* /*event*/) {
    for (const auto& [owner, link] : links()) {
        if (owner == host) {
            return static_cast<NetLink*>(link)->screen(host->receivedData, host->receivedDataLength,
                                                       &host->receivedAddress)
                       ? 1
                       : 0;
        }
    }
    return 0;
}

bool NetLink::screen(const std::uint8_t* data, std::size_t size, const void* fromAddress) {
    const auto& from = *static_cast<const ENetAddress*>(fromAddress);
    if (!gate_) {
        // A joiner: the one thing outside ENet it takes is the gate's answer
        // to its own request, from the host it asked.
        if (size != kGateAnswerSize || std::memcmp(data, kGateTag, sizeof kGateTag) != 0) {
            return false;
        }
        std::uint32_t connectId = 0;
        std::memcpy(&connectId, data + 5, sizeof connectId);
        if (connecting_ && connecting_->state == ENET_PEER_STATE_CONNECTING &&
            from.host == connecting_->address.host && from.port == connecting_->address.port &&
            connectId == connecting_->connectID &&
            (data[4] == kWrongCodeByte || data[4] == kBlockedByte)) {
            gateAnswer_ = data[4] == kWrongCodeByte ? GateAnswer::WrongCode : GateAnswer::Blocked;
        }
        return true;
    }
    if (looksLikeLanQuery(data, size)) {
        answerLan(data, size, fromAddress);
        return true;
    }
    if (size < kPeerIdSize) {
        return true;
    }
    const std::uint16_t header = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
    const std::uint16_t peerId = header & ENET_PROTOCOL_MAXIMUM_PEER_ID;
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        return false; // for a connection ENet holds: it checks the sender itself
    }
    if (header & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) {
        return true; // neither side compresses
    }
    const std::size_t at = kPeerIdSize +
                           ((header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? kSentTimeSize : 0) +
                           kChecksumSize;
    if (size < at + kConnectSize ||
        (data[at] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) {
        return true; // to no peer and no request: ENet would drop it too
    }
    ENetProtocolConnect request;
    std::memcpy(&request, data + at, sizeof request);
    return screenConnect(request.connectID, ENET_NET_TO_HOST_32(request.data), fromAddress);
}

void NetLink::answerLan(const std::uint8_t* data, std::size_t size, const void* fromAddress) {
    const LanRead<LanQuery> query = readLanQuery(data, size);
    if (!query.value || !lanAnswer_) {
        ++lanFigures_.refused;
        return;
    }
    if (!lanBudget_.take(seconds(enet_time_get()))) {
        ++lanFigures_.overBudget;
        return;
    }
    LanAnswer answer = *lanAnswer_;
    answer.nonce = query.value->nonce;
    const std::vector<std::uint8_t> bytes = writeLanAnswer(answer);
    ENetBuffer buffer{};
    buffer.data = const_cast<std::uint8_t*>(bytes.data());
    buffer.dataLength = bytes.size();
    enet_socket_send(host_->socket, static_cast<const ENetAddress*>(fromAddress), &buffer, 1);
    ++lanFigures_.answered;
}

bool NetLink::screenConnect(std::uint32_t connectId, std::uint32_t code, const void* fromAddress) {
    const auto& from = *static_cast<const ENetAddress*>(fromAddress);
    dropStalePending();
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        const ENetPeer& peer = host_->peers[i];
        if (pendingState(peer.state) && peer.address.host == from.host) {
            // The same request again is ENet's to ignore; another one waits
            // until this address's first is through.
            return !(peer.address.port == from.port && peer.connectID == connectId);
        }
    }
    const JoinGate::Verdict verdict = gate_->admit(from.host, code, seconds(enet_time_get()));
    if (verdict == JoinGate::Verdict::Let) {
        return false;
    }
    if (verdict == JoinGate::Verdict::Silent) {
        return true; // dropped unanswered, and unsaid: it could come in floods
    }
    if (gateNotes_.size() < kMostGateNotes) {
        gateNotes_.push_back(GateNote{from.host, verdict});
    } else {
        ++gateNotesLost_;
    }
    {
        std::uint8_t answer[kGateAnswerSize];
        std::memcpy(answer, kGateTag, sizeof kGateTag);
        answer[4] = verdict == JoinGate::Verdict::WrongCode ? kWrongCodeByte : kBlockedByte;
        std::memcpy(answer + 5, &connectId, sizeof connectId);
        ENetBuffer buffer{};
        buffer.data = answer;
        buffer.dataLength = sizeof answer;
        enet_socket_send(host_->socket, &from, &buffer, 1);
    }
    return true;
}

void NetLink::dropStalePending() {
    const enet_uint32 now = enet_time_get();
    std::vector<Pending> still;
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer& peer = host_->peers[i];
        if (!pendingState(peer.state)) {
            continue;
        }
        const auto known = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
            return p.peer == &peer && p.connectId == peer.connectID;
        });
        const enet_uint32 since = known != pending_.end() ? known->since : now;
        if (ENET_TIME_DIFFERENCE(now, since) > kLongestHandshakeMs) {
            enet_peer_reset(&peer);
            continue;
        }
        still.push_back(Pending{&peer, peer.connectID, since});
    }
    pending_ = std::move(still);
}

std::vector<NetLink::GateNote> NetLink::takeGateNotes() {
    return std::exchange(gateNotes_, {});
}

std::uint16_t NetLink::port() const {
    return host_ ? host_->address.port : 0;
}

// ENet drops unreliable packets at the sender while it thinks the link is
// congested, judging by round trips that grow. A game's inputs are a few
// hundred bytes a second and every lost batch is a step the other side waits
// for, while a busy frame on either side makes round trips grow with no
// congestion at all; so the link keeps every packet and the lockstep's own
// redundancy mends what the network really loses. The handshake hands each
// side the other's throttle settings, so this is set once it is over.
void NetLink::keepEveryPacket(ENetPeer* peer) {
    peer->packetThrottleDeceleration = 0;
    peer->packetThrottleLimit = ENET_PEER_PACKET_THROTTLE_SCALE;
    peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
}

NetLink::Event NetLink::poll() {
    Event out;
    if (!host_) {
        return out;
    }
    if (gate_) {
        dropStalePending();
    }
    ENetEvent event;
    if (enet_host_service(host_, &event, 0) <= 0) {
        return out;
    }
    out.peer = event.peer;
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        keepEveryPacket(event.peer);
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

bool NetLink::send(ENetPeer* peer, const Message& message) {
    if (!host_ || !peer) {
        return false;
    }
    const std::vector<std::uint8_t> bytes = writeMessage(message);
    const bool inputs = std::holds_alternative<Inputs>(message);
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(),
                           inputs ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE);
    if (!packet) {
        return false;
    }
    if (enet_peer_send(peer, inputs ? kInputsChannel : kControlChannel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

std::size_t NetLink::queuedBytes(const ENetPeer* peer) {
    std::size_t bytes = peer->reliableDataInTransit;
    for (const ENetListNode* node = enet_list_begin(&peer->outgoingCommands);
         node != enet_list_end(&peer->outgoingCommands); node = enet_list_next(node)) {
        const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(node);
        bytes += command->fragmentLength;
    }
    return bytes;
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

std::string NetLink::addressText(std::uint32_t address) {
    char ip[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &address, ip, sizeof ip);
    return ip;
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
