// A UDP relay for network tests on loopback, where the kernel offers no way to
// make a link slow or lossy: it sits between peers and the host they talk to,
// drops, delays and reorders datagrams by seeded rules, and reports what it did.
//
// Every client address that sends to the listen port gets its own upstream
// socket connected to the target, so the target sees one distinct peer per
// client and its answers find their way back. Each datagram, in each direction,
// is dropped with probability loss/100, else delivered after delay +
// uniform(-jitter, +jitter) ms (never below 0); a later datagram may so
// overtake an earlier one.
//
// The random draws of each direction come from their own stream of one seeded
// generator, so the drops a seed gives depend only on how many datagrams each
// direction carried, not on how the two directions interleaved in time.
//
// Usage: udp_relay --listen PORT --to HOST:PORT [--delay MS] [--jitter MS]
//                  [--loss PERCENT] [--seed N] [--seconds S]
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <queue>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

constexpr const char* kUsage =
    "usage: udp_relay --listen PORT --to HOST:PORT [--delay MS] [--jitter MS] "
    "[--loss PERCENT] [--seed N] [--seconds S]\n";
// Enough for any burst a test sends; beyond it a datagram is dropped and counted.
constexpr std::size_t kMaxPending = 10000;
// Each client holds a socket; a runaway sender must not exhaust descriptors.
constexpr std::size_t kMaxClients = 256;
constexpr std::size_t kMaxDatagram = 65536;

struct Options {
    int listenPort = -1;
    std::string host;
    std::string hostPort;
    double delayMs = 0;
    double jitterMs = 0;
    double lossPercent = 0;
    std::uint64_t seed = 0;
    std::optional<double> seconds;
};

// splitmix64: small, fast and fully determined by its seed.
struct SplitMix64 {
    std::uint64_t state;

    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
};

enum Direction { kToHost = 0, kFromHost = 1 };
constexpr const char* kDirectionNames[] = {"to-host", "from-host"};

struct DirectionStats {
    std::uint64_t received = 0;
    std::uint64_t relayed = 0;
    std::uint64_t dropped = 0;    // by the loss rule
    std::uint64_t overflowed = 0; // beyond the pending limit
    std::uint64_t notSent = 0;    // failed to send, or still pending at the end
    std::uint64_t overtaken = 0;  // delivered after a datagram that arrived later
    double delaySumMs = 0;        // measured from arrival to sending
    double delayMaxMs = 0;

    void add(const DirectionStats& other) {
        received += other.received;
        relayed += other.relayed;
        dropped += other.dropped;
        overflowed += other.overflowed;
        notSent += other.notSent;
        overtaken += other.overtaken;
        delaySumMs += other.delaySumMs;
        delayMaxMs = std::max(delayMaxMs, other.delayMaxMs);
    }
};

struct Client {
    sockaddr_storage address{};
    socklen_t addressLength = 0;
    int upstream = -1;
    // Per direction: arrival numbers handed out, and the highest delivered.
    std::uint64_t arrivals[2] = {0, 0};
    std::uint64_t highestDelivered[2] = {0, 0};
};

struct Delivery {
    Clock::time_point due;
    std::uint64_t order; // ties on due time go out in arrival order
    Clock::time_point arrived;
    Direction direction;
    std::size_t client;
    std::uint64_t arrival; // 1-based, per client and direction
    std::vector<unsigned char> payload;

    bool operator>(const Delivery& other) const {
        return due != other.due ? due > other.due : order > other.order;
    }
};

volatile sig_atomic_t gStopRequested = 0;
int gWakePipe[2] = {-1, -1};

void onStopSignal(int) {
    gStopRequested = 1;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing to do about a failure here.
    [[maybe_unused]] const ssize_t written = write(gWakePipe[1], &byte, 1);
}

template <typename Number> bool parseNumber(std::string_view text, Number& out) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end && !text.empty();
}

bool parsePort(std::string_view text, int& port) {
    return parseNumber(text, port) && port >= 0 && port <= 65535;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i += 2) {
        const std::string_view name = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string_view value = argv[i + 1];
        bool ok = false;
        if (name == "--listen") {
            ok = parsePort(value, options.listenPort);
        } else if (name == "--to") {
            const std::size_t colon = value.rfind(':');
            int port = 0;
            ok = colon != std::string_view::npos && colon > 0 &&
                 parsePort(value.substr(colon + 1), port) && port > 0;
            options.host = value.substr(0, colon);
            options.hostPort = value.substr(colon + 1);
        } else if (name == "--delay") {
            ok = parseNumber(value, options.delayMs) && options.delayMs >= 0;
        } else if (name == "--jitter") {
            ok = parseNumber(value, options.jitterMs) && options.jitterMs >= 0;
        } else if (name == "--loss") {
            ok = parseNumber(value, options.lossPercent) && options.lossPercent >= 0 &&
                 options.lossPercent <= 100;
        } else if (name == "--seed") {
            ok = parseNumber(value, options.seed);
        } else if (name == "--seconds") {
            double seconds = 0;
            ok = parseNumber(value, seconds) && seconds > 0;
            options.seconds = seconds;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    if (options.listenPort < 0 || options.host.empty()) {
        return std::nullopt;
    }
    return options;
}

bool setNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

class Relay {
public:
    explicit Relay(const Options& options) : options_(options) {
        SplitMix64 root{options.seed};
        streams_[kToHost] = SplitMix64{root.next()};
        streams_[kFromHost] = SplitMix64{root.next()};
    }

    ~Relay() {
        for (const Client& client : clients_) {
            close(client.upstream);
        }
        if (listener_ >= 0) {
            close(listener_);
        }
    }

    // Binds the listen socket and resolves the target; returns the port bound.
    std::optional<int> open() {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        const int error =
            getaddrinfo(options_.host.c_str(), options_.hostPort.c_str(), &hints, &found);
        if (error != 0 || !found) {
            std::fprintf(stderr, "udp_relay: cannot resolve %s: %s\n", options_.host.c_str(),
                         gai_strerror(error));
            return std::nullopt;
        }
        std::memcpy(&target_, found->ai_addr, found->ai_addrlen);
        targetLength_ = found->ai_addrlen;
        freeaddrinfo(found);

        listener_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(static_cast<std::uint16_t>(options_.listenPort));
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof local;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&local), length) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
            !setNonBlocking(listener_)) {
            std::fprintf(stderr, "udp_relay: cannot listen on 127.0.0.1:%d: %s\n",
                         options_.listenPort, std::strerror(errno));
            return std::nullopt;
        }
        return ntohs(local.sin_port);
    }

    void run(int wakeFd) {
        const Clock::time_point start = Clock::now();
        std::optional<Clock::time_point> end;
        if (options_.seconds) {
            end = start + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(*options_.seconds));
        }
        std::vector<pollfd> fds;
        while (!gStopRequested) {
            deliverDue(Clock::now());
            const Clock::time_point now = Clock::now();
            if (end && now >= *end) {
                break;
            }
            std::optional<Clock::time_point> wake = end;
            if (!pending_.empty() && (!wake || pending_.top().due < *wake)) {
                wake = pending_.top().due;
            }
            int timeoutMs = -1;
            if (wake) {
                // Rounded up so that a wake-up never comes before its time.
                const auto micros = std::chrono::duration_cast<Micros>(*wake - now).count();
                timeoutMs = static_cast<int>(std::max<long long>(0, (micros + 999) / 1000));
            }
            fds.clear();
            fds.push_back({wakeFd, POLLIN, 0});
            fds.push_back({listener_, POLLIN, 0});
            for (const Client& client : clients_) {
                fds.push_back({client.upstream, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), timeoutMs) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                std::fprintf(stderr, "udp_relay: poll failed: %s\n", std::strerror(errno));
                break;
            }
            if (fds[1].revents != 0) {
                readFromClients();
            }
            // Only the clients polled: a new one added above has not been polled yet.
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if (fds[i].revents != 0) {
                    readFromHost(i - 2);
                }
            }
        }
        while (!pending_.empty()) {
            ++stats_[pending_.top().direction].notSent;
            pending_.pop();
        }
    }

    void report() const {
        DirectionStats total;
        for (int direction : {kToHost, kFromHost}) {
            printStats(kDirectionNames[direction], stats_[direction]);
            total.add(stats_[direction]);
        }
        printStats("total", total);
        std::printf("relay clients: %zu\n", clients_.size());
        std::fflush(stdout);
    }

private:
    static void printStats(const char* name, const DirectionStats& stats) {
        const double percent =
            stats.received ? 100.0 * static_cast<double>(stats.dropped) / stats.received : 0.0;
        const double mean = stats.relayed ? stats.delaySumMs / stats.relayed : 0.0;
        std::printf("relay %s: %llu received, %llu relayed, %llu dropped (%.1f%%), "
                    "%llu over the queue limit, %llu not sent; added delay mean %.1f ms, "
                    "max %.1f ms; %llu overtaken\n",
                    name, static_cast<unsigned long long>(stats.received),
                    static_cast<unsigned long long>(stats.relayed),
                    static_cast<unsigned long long>(stats.dropped), percent,
                    static_cast<unsigned long long>(stats.overflowed),
                    static_cast<unsigned long long>(stats.notSent), mean, stats.delayMaxMs,
                    static_cast<unsigned long long>(stats.overtaken));
    }

    void readFromClients() {
        unsigned char buffer[kMaxDatagram];
        for (;;) {
            sockaddr_storage from{};
            socklen_t fromLength = sizeof from;
            const ssize_t size = recvfrom(listener_, buffer, sizeof buffer, 0,
                                          reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (size < 0) {
                return; // EAGAIN: all read
            }
            const std::optional<std::size_t> client = clientFor(from, fromLength);
            if (!client) {
                continue;
            }
            schedule(kToHost, *client, buffer, static_cast<std::size_t>(size));
        }
    }

    void readFromHost(std::size_t client) {
        unsigned char buffer[kMaxDatagram];
        for (;;) {
            const ssize_t size = recv(clients_[client].upstream, buffer, sizeof buffer, 0);
            if (size < 0) {
                // EAGAIN, or a refusal the host's port sent back by ICMP: nothing to relay.
                return;
            }
            schedule(kFromHost, client, buffer, static_cast<std::size_t>(size));
        }
    }

    std::optional<std::size_t> clientFor(const sockaddr_storage& from, socklen_t length) {
        const std::string key(reinterpret_cast<const char*>(&from), length);
        if (const auto known = clientIndex_.find(key); known != clientIndex_.end()) {
            return known->second;
        }
        if (clients_.size() >= kMaxClients) {
            ++stats_[kToHost].received;
            ++stats_[kToHost].overflowed;
            return std::nullopt;
        }
        Client client;
        client.address = from;
        client.addressLength = length;
        client.upstream = socket(target_.ss_family, SOCK_DGRAM, 0);
        if (client.upstream < 0 ||
            connect(client.upstream, reinterpret_cast<const sockaddr*>(&target_), targetLength_) !=
                0 ||
            !setNonBlocking(client.upstream)) {
            std::fprintf(stderr, "udp_relay: cannot open a socket to the host: %s\n",
                         std::strerror(errno));
            if (client.upstream >= 0) {
                close(client.upstream);
            }
            ++stats_[kToHost].received;
            ++stats_[kToHost].notSent;
            return std::nullopt;
        }
        clients_.push_back(client);
        clientIndex_.emplace(key, clients_.size() - 1);
        return clients_.size() - 1;
    }

    void schedule(Direction direction, std::size_t client, const unsigned char* data,
                  std::size_t size) {
        DirectionStats& stats = stats_[direction];
        SplitMix64& random = streams_[direction];
        const Clock::time_point now = Clock::now();
        ++stats.received;
        const std::uint64_t arrival = ++clients_[client].arrivals[direction];
        // The loss draw is made for every datagram and the delay draw for every
        // survivor, so a stream's draws follow from the datagram count alone.
        if (random.unit() * 100.0 < options_.lossPercent) {
            ++stats.dropped;
            return;
        }
        const double delayMs =
            std::max(0.0, options_.delayMs + (random.unit() * 2.0 - 1.0) * options_.jitterMs);
        if (pending_.size() >= kMaxPending) {
            ++stats.overflowed;
            return;
        }
        const auto delay = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(delayMs));
        pending_.push(Delivery{now + delay, nextOrder_++, now, direction, client, arrival,
                               std::vector<unsigned char>(data, data + size)});
    }

    void deliverDue(Clock::time_point now) {
        while (!pending_.empty() && pending_.top().due <= now) {
            const Delivery& delivery = pending_.top();
            Client& client = clients_[delivery.client];
            DirectionStats& stats = stats_[delivery.direction];
            ssize_t sent;
            if (delivery.direction == kToHost) {
                sent = send(client.upstream, delivery.payload.data(), delivery.payload.size(), 0);
            } else {
                sent = sendto(listener_, delivery.payload.data(), delivery.payload.size(), 0,
                              reinterpret_cast<const sockaddr*>(&client.address),
                              client.addressLength);
            }
            if (sent < 0) {
                ++stats.notSent;
            } else {
                const Clock::time_point sentAt = Clock::now();
                const double delayMs =
                    std::chrono::duration<double, std::milli>(sentAt - delivery.arrived).count();
                ++stats.relayed;
                stats.delaySumMs += delayMs;
                stats.delayMaxMs = std::max(stats.delayMaxMs, delayMs);
                std::uint64_t& highest = client.highestDelivered[delivery.direction];
                if (delivery.arrival < highest) {
                    ++stats.overtaken;
                }
                highest = std::max(highest, delivery.arrival);
            }
            pending_.pop();
        }
    }

    Options options_;
    sockaddr_storage target_{};
    socklen_t targetLength_ = 0;
    int listener_ = -1;
    std::vector<Client> clients_;
    std::map<std::string, std::size_t> clientIndex_; // by the client's address bytes
    SplitMix64 streams_[2] = {{0}, {0}};
    DirectionStats stats_[2];
    std::priority_queue<Delivery, std::vector<Delivery>, std::greater<>> pending_;
    std::uint64_t nextOrder_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (pipe(gWakePipe) != 0 || !setNonBlocking(gWakePipe[0]) || !setNonBlocking(gWakePipe[1])) {
        std::fprintf(stderr, "udp_relay: cannot make a pipe: %s\n", std::strerror(errno));
        return 1;
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    Relay relay(*options);
    const std::optional<int> port = relay.open();
    if (!port) {
        return 1;
    }
    std::printf("udp_relay listening on 127.0.0.1:%d\n", *port);
    std::fflush(stdout);
    relay.run(gWakePipe[0]);
    relay.report();
    return 0;
}
