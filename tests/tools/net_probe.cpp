// net_probe: plays the unwelcome guest at a hosted network game.
//
//   net_probe PORT CODE [DATAGRAMS] [SEED]
//
// First it connects to 127.0.0.1:PORT as a third player would (with the
// host's invitation CODE), sends some
// damaged and some well-formed messages, and expects to be refused as busy
// and disconnected. Then it sends DATAGRAMS (default 2000) datagrams of
// seeded random bytes, and cut-off copies of real ENet traffic, straight at
// the port. Prints what it saw; exits 0 when it was refused as busy.
#include "net/InvitationCode.h"
#include "net/NetMessage.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <enet/enet.h>
#include <netinet/in.h>
#include <optional>
#include <random>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void sendBytes(ENetPeer* peer, std::uint8_t channel, const std::vector<std::uint8_t>& bytes,
               bool reliable) {
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(),
                           reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED);
    enet_peer_send(peer, channel, packet);
}

// Connects, misbehaves, and reports whether the host refused it as busy.
bool tryToJoin(std::uint16_t port, std::uint32_t code, std::mt19937& random) {
    ENetHost* host = enet_host_create(nullptr, 1, net::kChannels, 0, 0);
    if (!host) {
        std::puts("net_probe: no UDP socket");
        return false;
    }
    host->checksum = enet_crc32;
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    ENetPeer* peer = enet_host_connect(host, &address, net::kChannels, code);
    bool connected = false;
    bool refusedBusy = false;
    bool disconnected = false;
    const auto until = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < until && !disconnected) {
        ENetEvent event;
        if (enet_host_service(host, &event, 50) <= 0) {
            continue;
        }
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            connected = true;
            std::puts("net_probe: connected");
            // Damaged messages first, then a greeting and some inputs.
            for (int i = 0; i < 50; ++i) {
                std::vector<std::uint8_t> junk(random() % 64);
                for (auto& byte : junk) {
                    byte = static_cast<std::uint8_t>(random());
                }
                sendBytes(peer, static_cast<std::uint8_t>(i % 2), junk, i % 2 == 0);
            }
            sendBytes(peer, net::kControlChannel, net::writeMessage(net::Hello{"0.1", 1}), true);
            net::Inputs inputs;
            inputs.first = 1;
            inputs.entries.resize(8);
            sendBytes(peer, net::kInputsChannel, net::writeMessage(inputs), false);
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            const net::ReadResult read =
                net::readMessage(event.packet->data, event.packet->dataLength);
            if (read.message) {
                if (const auto* refusal = std::get_if<net::Refusal>(&*read.message)) {
                    refusedBusy = refusal->reason == net::RefusalReason::Busy;
                    std::printf("net_probe: refused (reason %d)\n",
                                static_cast<int>(refusal->reason));
                } else {
                    std::printf("net_probe: a message of kind %zu\n", read.message->index());
                }
            }
            enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            disconnected = true;
            std::puts("net_probe: disconnected by the host");
        }
    }
    if (!connected) {
        std::puts("net_probe: never connected");
    }
    enet_host_destroy(host);
    return refusedBusy && disconnected;
}

void sendGarbage(std::uint16_t port, int count, std::mt19937& random) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int sent = 0;
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint8_t> bytes(random() % 1400);
        for (auto& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
        if (i % 4 == 0 && bytes.size() >= 4) {
            // A plausible ENet header: a peer id the host has, the rest noise.
            bytes[0] = 0;
            bytes[1] = static_cast<std::uint8_t>(i % 2);
            bytes.resize(bytes.size() % 24);
        }
        if (sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
                   sizeof to) >= 0) {
            ++sent;
        }
        if (i % 100 == 0) {
            usleep(10000); // a stream, not one burst the socket would drop
        }
    }
    close(socket);
    std::printf("net_probe: sent %d garbage datagrams\n", sent);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fputs("usage: net_probe PORT CODE [DATAGRAMS] [SEED]\n", stderr);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const std::optional<std::uint32_t> code = net::parseInvitationCode(argv[2]);
    const int datagrams = argc > 3 ? std::atoi(argv[3]) : 2000;
    std::mt19937 random(argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 1u);
    if (port <= 0 || port > 65535 || datagrams < 0 || enet_initialize() != 0) {
        std::fputs("usage: net_probe PORT CODE [DATAGRAMS] [SEED]\n", stderr);
        return 2;
    }
    const bool refused = tryToJoin(static_cast<std::uint16_t>(port), code.value_or(0), random);
    sendGarbage(static_cast<std::uint16_t>(port), datagrams, random);
    enet_deinitialize();
    return refused ? 0 : 1;
}
