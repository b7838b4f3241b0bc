#include "net/PortMapping.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <mutex>
#include <netinet/in.h>
#include <system_error>

namespace net {

namespace {

// What the router's table shows beside the forward.
constexpr const char* kDescription = "Corvantis";
// SSDP answers travel one hop at most: the router is on this machine's own network.
constexpr unsigned char kDiscoverTtl = 2;
// What is searched for, one after the other until one answers: a gateway
// as a device, then as the service that forwards ports. Each waits its share
// of kDiscoverMs, so that nobody answering costs kDiscoverMs in all.
constexpr int kGatewayTypeCount = 2;
const char* const kGatewayTypes[kGatewayTypeCount + 1] = {
    "urn:schemas-upnp-org:device:InternetGatewayDevice:1",
    "urn:schemas-upnp-org:service:WANIPConnection:1",
    nullptr,
};
// The error a router gives when it takes permanent leases only.
constexpr int kOnlyPermanentLeases = 725;

enum class Phase {
    Discovering, // nothing asked of the router yet
    Asking,      // the forward is being asked for
    Holding,     // it is in place (or was refused)
    Removing,
    Done,
};

} // namespace

struct PortMapping::Shared {
    std::mutex mutex;
    std::condition_variable wake; // both ways: the worker's news, the game's stop
    Phase phase = Phase::Discovering;
    bool stopping = false;
    bool known = false; // the outcome is in
    Outcome outcome;
    bool permanent = false;   // the router took no lease
    bool removed = false;     // the forward went at the end
    std::string removalError; // why it did not
};

namespace {

void publish(PortMapping::Shared& shared, const PortMapping::Outcome& outcome) {
    const std::lock_guard lock(shared.mutex);
    shared.outcome = outcome;
    shared.known = true;
    shared.wake.notify_all();
}

void enter(PortMapping::Shared& shared, Phase phase) {
    const std::lock_guard lock(shared.mutex);
    shared.phase = phase;
    shared.wake.notify_all();
}

// Moves on to asking for the forward unless hosting has ended meanwhile: a
// game that stops while the router is looked for does not wait, so the
// check and the move are one step.
bool beginAsking(PortMapping::Shared& shared) {
    const std::lock_guard lock(shared.mutex);
    if (shared.stopping) {
        return false;
    }
    shared.phase = Phase::Asking;
    return true;
}

// Asks for the forward; the error code, or 0 once it is in place.
int addMapping(const UPNPUrls& urls, const IGDdatas& data, const std::string& port,
               const std::string& lan, bool& permanent) {
    const std::string lease = std::to_string(PortMapping::kLeaseSeconds);
    int error = UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, port.c_str(),
                                    port.c_str(), lan.c_str(), kDescription, "UDP", nullptr,
                                    permanent ? "0" : lease.c_str());
    if (error == kOnlyPermanentLeases && !permanent) {
        permanent = true;
        error = UPNP_AddPortMapping(urls.controlURL, data.first.servicetype, port.c_str(),
                                    port.c_str(), lan.c_str(), kDescription, "UDP", nullptr, "0");
    }
    return error;
}

// Holds the forward, renewing its lease, until the game stops; then removes it.
void hold(PortMapping::Shared& shared, const UPNPUrls& urls, const IGDdatas& data,
          const std::string& port, const std::string& lan, bool permanent) {
    std::unique_lock lock(shared.mutex);
    shared.phase = Phase::Holding;
    shared.permanent = permanent;
    shared.wake.notify_all();
    while (!shared.stopping) {
        const bool stopped =
            shared.wake.wait_for(lock, std::chrono::seconds(PortMapping::kRenewEverySeconds),
                                 [&shared] { return shared.stopping; });
        if (!stopped && !permanent) {
            lock.unlock();
            bool stillLeased = false;
            addMapping(urls, data, port, lan, stillLeased); // asked again, the lease starts anew
            lock.lock();
        }
    }
    shared.phase = Phase::Removing;
    lock.unlock();
    const int error = UPNP_DeletePortMapping(urls.controlURL, data.first.servicetype, port.c_str(),
                                             "UDP", nullptr);
    lock.lock();
    shared.removed = error == UPNPCOMMAND_SUCCESS;
    shared.removalError = shared.removed ? std::string() : PortMapping::errorText(error);
}

void work(const std::shared_ptr<PortMapping::Shared>& shared, std::uint16_t port) {
    PortMapping::Outcome outcome;
    outcome.port = port;
    int error = 0;
    UPNPDev* devices =
        upnpDiscoverDevices(kGatewayTypes, PortMapping::kDiscoverMs / kGatewayTypeCount, nullptr,
                            nullptr, UPNP_LOCAL_PORT_ANY, 0, kDiscoverTtl, &error, 0);
    UPNPUrls urls{};
    IGDdatas data{};
    char lan[INET6_ADDRSTRLEN] = {};
    const int found = devices ? UPNP_GetValidIGD(devices, &urls, &data, lan, sizeof lan) : 0;
    freeUPNPDevlist(devices);
    outcome.lanAddress = lan;
    char external[40] = {};
    if (found == 0 || found == 3) {
        outcome.result = PortMapping::Result::NoRouter;
        outcome.routerProblem = found == 3
                                    ? "a UPnP device answered, but none is an internet gateway"
                                : error == UPNPDISCOVER_SOCKET_ERROR
                                    ? "the search for a router could not be sent (no network)"
                                    : "no router answered within " +
                                          std::to_string(PortMapping::kDiscoverMs / 1000) + " s";
    } else if (found == 2) {
        outcome.result = PortMapping::Result::NoPublicAddress;
        outcome.routerProblem =
            "the router says it is not connected to the internet, or sits behind another router";
    } else if (const int asked =
                   UPNP_GetExternalIPAddress(urls.controlURL, data.first.servicetype, external);
               asked != UPNPCOMMAND_SUCCESS || !PortMapping::isPublic(external)) {
        outcome.result = PortMapping::Result::NoPublicAddress;
        outcome.publicAddress = external;
        outcome.routerProblem =
            asked != UPNPCOMMAND_SUCCESS
                ? "the router did not say its public address: " + PortMapping::errorText(asked)
            : external[0] == '\0' || std::string(external) == "0.0.0.0"
                ? "the router has no address on the internet side"
                : "the router's own address, " + std::string(external) +
                      ", is a private one: it sits behind another router";
    } else if (!beginAsking(*shared)) {
        FreeUPNPUrls(&urls); // hosting ended first: nothing is asked, nothing to tell
        enter(*shared, Phase::Done);
        return;
    } else {
        const std::string portText = std::to_string(port);
        bool permanent = false;
        const int refused = addMapping(urls, data, portText, outcome.lanAddress, permanent);
        if (refused != UPNPCOMMAND_SUCCESS) {
            outcome.result = PortMapping::Result::Refused;
            outcome.routerProblem = PortMapping::errorText(refused);
            outcome.publicAddress = external;
        } else {
            outcome.result = PortMapping::Result::Mapped;
            outcome.publicAddress = external;
            publish(*shared, outcome);
            hold(*shared, urls, data, portText, outcome.lanAddress, permanent);
            FreeUPNPUrls(&urls);
            enter(*shared, Phase::Done);
            return;
        }
    }
    FreeUPNPUrls(&urls);
    publish(*shared, outcome);
    enter(*shared, Phase::Done);
}

} // namespace

PortMapping::~PortMapping() {
    stop();
}

void PortMapping::start(std::uint16_t port) {
    stop();
    shared_ = std::make_shared<Shared>();
    outcome_ = Outcome{};
    outcome_.port = port;
    told_ = false;
    try {
        worker_ = std::thread(work, shared_, port);
    } catch (const std::system_error&) {
        // No thread to be had: the router is not asked, and the host is told.
        Outcome none;
        none.port = port;
        none.result = Result::NoRouter;
        none.routerProblem = "no thread could be started to look for a router";
        publish(*shared_, none);
        enter(*shared_, Phase::Done);
    }
}

std::optional<PortMapping::Outcome> PortMapping::poll() {
    if (!shared_ || told_) {
        return std::nullopt;
    }
    {
        const std::lock_guard lock(shared_->mutex);
        if (!shared_->known) {
            return std::nullopt;
        }
        outcome_ = shared_->outcome;
    }
    told_ = true;
    return outcome_;
}

std::string PortMapping::stop(std::uint32_t waitMs) {
    if (!shared_) {
        return {};
    }
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->wake.notify_all();
    // While the router is looked for, nothing has been asked of it and the
    // worker will ask nothing: there is nothing to wait for.
    const bool finished = shared_->phase != Phase::Discovering &&
                          shared_->wake.wait_for(lock, std::chrono::milliseconds(waitMs),
                                                 [this] { return shared_->phase == Phase::Done; });
    std::string line;
    if (shared_->known && shared_->outcome.result == Result::Mapped) {
        const Outcome& made = shared_->outcome;
        const std::string what =
            "the forward of UDP port " + std::to_string(made.port) + " to " + made.lanAddress;
        const std::string after = shared_->permanent
                                      ? "; it stays until the router restarts."
                                      : "; it ends with its lease, within " +
                                            std::to_string(kLeaseSeconds / 60) + " minutes.";
        if (!finished) {
            line = "The router did not answer the removal of " + what + " within " +
                   std::to_string(waitMs) + " ms" + after;
        } else if (shared_->removed) {
            line = "The router removed " + what + ".";
        } else {
            line = "The router did not remove " + what + ": " + shared_->removalError + after;
        }
    }
    lock.unlock();
    if (!worker_.joinable()) {
        // none was started
    } else if (finished) {
        worker_.join();
    } else {
        worker_.detach(); // it ends on its own, holding its own state
    }
    shared_.reset();
    return line;
}

std::string PortMapping::line(const Outcome& outcome) {
    const std::string port = std::to_string(outcome.port);
    switch (outcome.result) {
    case Result::Asking:
        return "Asking the router to forward UDP port " + port + "...";
    case Result::Mapped:
        return "Reachable from the internet at " + outcome.publicAddress + ":" + port +
               ": the router forwards UDP port " + port + " to " + outcome.lanAddress + " (UPnP).";
    case Result::NoRouter:
        return "Not reachable from the internet by UPnP: " + outcome.routerProblem +
               "; forward UDP port " + port + " to this machine by hand.";
    case Result::Refused:
        return "Not reachable from the internet: the router refused to forward UDP port " + port +
               " to " + outcome.lanAddress + ": " + outcome.routerProblem + ".";
    case Result::NoPublicAddress:
        return "Not reachable from the internet: " + outcome.routerProblem + ".";
    }
    return {};
}

std::string PortMapping::shortText(const Outcome& outcome) {
    switch (outcome.result) {
    case Result::Asking:
        return "Asking the router to open the port...";
    case Result::Mapped:
        return "Internet: " + outcome.publicAddress + ":" + std::to_string(outcome.port);
    case Result::NoRouter:
        return "No router answered: the internet cannot reach this game";
    case Result::Refused:
        return "The router refused to open the port";
    case Result::NoPublicAddress:
        return "The router has no public address";
    }
    return {};
}

std::string PortMapping::errorText(int code) {
    std::string words;
    switch (code) {
    case UPNPCOMMAND_UNKNOWN_ERROR:
        return "the router did not answer";
    case UPNPCOMMAND_INVALID_ARGS:
        return "the request was not valid";
    case UPNPCOMMAND_HTTP_ERROR:
        return "the router answered with an HTTP error";
    case UPNPCOMMAND_INVALID_RESPONSE:
        return "the router's answer could not be read";
    case UPNPCOMMAND_MEM_ALLOC_ERROR:
        return "out of memory";
    case 402:
        words = "it found the request's arguments invalid";
        break;
    case 501:
        words = "it failed to do it";
        break;
    case 606:
        words = "it does not allow this machine to forward that port";
        break;
    case 714:
        words = "it holds no such forward";
        break;
    case 718:
        words = "the port is already forwarded to another machine";
        break;
    case 724:
        words = "it forwards a port only to the same port";
        break;
    case 725:
        words = "it takes permanent forwards only";
        break;
    case 728:
        words = "its table of forwards is full";
        break;
    case 729:
        words = "the forward conflicts with its other settings";
        break;
    default: {
        const char* name = strupnperror(code);
        words = std::string("UPnP error") + (name ? std::string(" \"") + name + "\"" : "");
        break;
    }
    }
    return words + " (error " + std::to_string(code) + ")";
}

bool PortMapping::isPublic(const std::string& address) {
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
        return false;
    }
    const std::uint32_t value = ntohl(parsed.s_addr);
    struct Range {
        std::uint32_t base;
        int bits;
    };
    // Where no forward from the internet can arrive: the router's own
    // address there means another router stands between it and the internet.
    static constexpr Range kNotPublic[] = {
        {0x00000000, 8},  // "this network"
        {0x0A000000, 8},  // private
        {0x64400000, 10}, // shared, behind a carrier's NAT
        {0x7F000000, 8},  // loopback
        {0xA9FE0000, 16}, // link-local
        {0xAC100000, 12}, // private
        {0xC0000000, 24}, // protocol assignments
        {0xC0000200, 24}, // documentation
        {0xC0A80000, 16}, // private
        {0xC6120000, 15}, // benchmarking
        {0xC6336400, 24}, // documentation
        {0xCB007100, 24}, // documentation
        {0xE0000000, 4},  // multicast
        {0xF0000000, 4},  // reserved, and the broadcast address
    };
    for (const Range& range : kNotPublic) {
        const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.bits);
        if ((value & mask) == range.base) {
            return false;
        }
    }
    return true;
}

} // namespace net
