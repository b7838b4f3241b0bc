#pragma once
// PortMapping: the home router asked, by UPnP, to forward the game's UDP port
// from the internet to this machine while it hosts.
//
// Finding the router (an SSDP query on the local network) and each request
// to it take up to seconds, so they run on a worker thread of their own:
// `start` returns at once and `poll`, called each frame, hands the outcome
// over once it is known. The outcomes: mapped (with the router's public
// address, which a friend elsewhere types), no router answered, the router
// refused (with its reason), or the router has no public address (it is not
// connected, or sits behind another router, where a forward of its own
// reaches nobody).
//
// The mapping is asked for with a lease of kLeaseSeconds and renewed while
// hosting, so that a game that crashes leaves no forward open for long; a
// router that takes permanent leases only gets one, removed by `stop`.
// `stop` removes it and waits at most kRemoveWithinMs for the router: a
// router that does not answer never holds the game's quit. The worker owns
// nothing the game does; one given up on ends on its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace net {

class PortMapping {
public:
    enum class Result { Asking, Mapped, NoRouter, Refused, NoPublicAddress };
    struct Outcome {
        Result result = Result::Asking;
        std::uint16_t port = 0;    // the game's, asked to be forwarded
        std::string lanAddress;    // this machine's, as the router sees it
        std::string publicAddress; // the router's on the internet side
        std::string routerProblem; // why it refused or has no public address, in words
    };

    static constexpr int kDiscoverMs = 2000;
    static constexpr std::uint32_t kRemoveWithinMs = 2000;
    static constexpr std::uint32_t kLeaseSeconds = 3600;
    static constexpr std::uint32_t kRenewEverySeconds = kLeaseSeconds / 3;

    PortMapping() = default;
    ~PortMapping();
    PortMapping(const PortMapping&) = delete;
    PortMapping& operator=(const PortMapping&) = delete;

    // Begins asking the router for `port` (UDP); a mapping already asked for
    // is removed first.
    void start(std::uint16_t port);
    // The outcome once, on the frame it becomes known; nothing before or after.
    std::optional<Outcome> poll();
    // What is known so far (Asking until the worker has an answer).
    const Outcome& outcome() const { return outcome_; }
    bool started() const { return shared_ != nullptr; }
    // Removes the mapping, waiting for the router at most `waitMs`, and
    // returns a console line saying whether it went (empty when none was
    // made). While the router is still being looked for nothing is waited
    // for: the worker then asks for nothing.
    std::string stop(std::uint32_t waitMs = kRemoveWithinMs);

    // The outcome in a console line, and in the short text the host's screen
    // shows beside the invitation.
    static std::string line(const Outcome& outcome);
    static std::string shortText(const Outcome& outcome);
    // What a router's UPnP error code means, in words (with the code).
    static std::string errorText(int code);
    // False for addresses nobody on the internet can reach: private,
    // shared (a carrier's NAT), loopback, link-local, unspecified, or not an
    // IPv4 address at all.
    static bool isPublic(const std::string& address);

    struct Shared; // the worker's state, kept alive by the worker while it runs

private:
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    Outcome outcome_;
    bool told_ = false;
};

} // namespace net
