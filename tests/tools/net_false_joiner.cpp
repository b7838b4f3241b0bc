// net_false_joiner: a joiner that greets a hosted game as a real one would
// (this build, the rules of the working directory's content), keeps up with
// the host's steps with inputs at rest, and then reports a world digest that
// differs from the host's, as a game gone out of step would.
//
//   net_false_joiner PORT      (run where config.ini and particle.ini are)
//
// Exits 0 when the host, having compared digests, ended the network game.
#include "net/NetLink.h"
#include "net/NetMessage.h"
#include "world/NetworkGame.h"
#include "world/RulesDigest.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <variant>

int main(int argc, char** argv) {
    if (argc != 2 || std::atoi(argv[1]) <= 0) {
        std::fputs("usage: net_false_joiner PORT\n", stderr);
        return 2;
    }
    net::NetLink link;
    std::string error;
    ENetPeer* host = link.connect("127.0.0.1", static_cast<std::uint16_t>(std::atoi(argv[1])),
                                  net::kLargestWelcomeReplay + 4096, error);
    if (!host) {
        std::printf("net_false_joiner: %s\n", error.c_str());
        return 1;
    }
    std::uint64_t hostNewest = 0; // the host's newest step we hold
    std::uint64_t sentUpTo = 0;   // our inputs sent, all at rest
    std::uint32_t delay = 0;
    bool welcomed = false;
    bool lied = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        for (auto event = link.poll(); event.kind != net::NetLink::Event::Kind::None;
             event = link.poll()) {
            using Kind = net::NetLink::Event::Kind;
            if (event.kind == Kind::Connected) {
                link.send(host, net::Hello{NetworkGame::build(), rulesDigest()});
            } else if (event.kind == Kind::Disconnected) {
                std::printf("net_false_joiner: the host ended the game%s\n",
                            lied ? " after the false digest" : "");
                return lied ? 0 : 1;
            } else {
                const net::ReadResult read = net::readMessage(event.data.data(), event.data.size());
                if (!read.message) {
                    continue;
                }
                if (const auto* welcome = std::get_if<net::Welcome>(&*read.message)) {
                    welcomed = true;
                    delay = welcome->inputDelay;
                    hostNewest = sentUpTo = welcome->startStep;
                    sentUpTo += delay; // the host holds these at rest already
                    std::printf("net_false_joiner: welcomed at step %llu\n",
                                static_cast<unsigned long long>(welcome->startStep));
                } else if (const auto* inputs = std::get_if<net::Inputs>(&*read.message)) {
                    hostNewest = std::max<std::uint64_t>(
                        hostNewest, inputs->first + inputs->entries.size() - 1);
                } else if (const auto* note = std::get_if<net::DigestNote>(&*read.message)) {
                    link.send(host, net::DigestNote{note->step, note->digest ^ 1});
                    lied = true;
                    std::printf("net_false_joiner: answered step %llu's digest falsely\n",
                                static_cast<unsigned long long>(note->step));
                }
            }
        }
        if (welcomed && sentUpTo < hostNewest + delay) {
            net::Inputs batch;
            batch.ack = hostNewest;
            batch.first = sentUpTo + 1;
            batch.entries.resize(static_cast<std::size_t>(hostNewest + delay - sentUpTo));
            batch.entries.resize(std::min(batch.entries.size(), net::kMostInputsInBatch));
            sentUpTo += batch.entries.size();
            link.send(host, batch);
        }
        link.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::puts("net_false_joiner: no end within a minute");
    return 1;
}
