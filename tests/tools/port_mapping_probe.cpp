// port_mapping_probe: the host's side of the router's port forwarding, as the
// game does it, for the end-to-end test that runs it in a network namespace
// with a real UPnP router beside it.
//
//   port_mapping_probe PORT
//
// Starts net::PortMapping for PORT, polls it as the game's frames do (every
// 16 ms) and prints its console line once the outcome is known, then
// "outcome: mapped|no-router|refused|no-public-address". When mapped it holds
// the forward until a line (or the end) arrives on its input, then stops it
// and prints the removal's line and "stopped in N ms". Exits 0 once it has
// printed an outcome, 1 when none came within 30 s. Run it only inside a
// namespace of the test's own: it looks for routers by multicast.
#include "net/PortMapping.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: port_mapping_probe PORT\n");
        return 2;
    }
    const long port = std::strtol(argv[1], nullptr, 10);
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "port_mapping_probe: not a port: %s\n", argv[1]);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    net::PortMapping mapping;
    const Clock::time_point began = Clock::now();
    mapping.start(static_cast<std::uint16_t>(port));
    std::optional<net::PortMapping::Outcome> outcome;
    while (!(outcome = mapping.poll())) {
        if (Clock::now() - began > std::chrono::seconds(30)) {
            std::printf("no outcome within 30 s\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
    std::printf("%s\n", net::PortMapping::line(*outcome).c_str());
    std::printf("screen: %s\n", net::PortMapping::shortText(*outcome).c_str());
    const char* names[] = {"asking", "mapped", "no-router", "refused", "no-public-address"};
    std::printf("outcome: %s after %lld ms\n", names[static_cast<int>(outcome->result)],
                static_cast<long long>(tookMs));
    std::fflush(stdout);
    if (outcome->result == net::PortMapping::Result::Mapped) {
        std::string line;
        std::getline(std::cin, line);
    }
    const Clock::time_point stopping = Clock::now();
    const std::string said = mapping.stop();
    const auto stopMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopping).count();
    if (!said.empty()) {
        std::printf("%s\n", said.c_str());
    }
    std::printf("stopped in %lld ms\n", static_cast<long long>(stopMs));
    return 0;
}
