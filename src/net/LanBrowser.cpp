/*
 * Finds hosted games over a UDP socket that never blocks. open checks the options and readies the
 * socket; after that each poll reads waiting datagrams, passes them to take, forgets quiet games
 * and calls sendQueries when a round is due. A nonce drawn by open goes out in each query, and
 * take accepts only answers that bring it back. The list changes inside poll and close, so
 * references into games() should not be kept across either.
 */
#include "net/LanBrowser.h"

#include "net/LanDiscovery.h"
#include "net/LocalAddresses.h"

#include <algorithm>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

namespace net {

namespace {

std::string addressText(std::uint32_t address) {
    char text[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

} // namespace

LanBrowser::~LanBrowser() {
    close();
}

void LanBrowser::close() {
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    games_.clear();
    destinations_.clear();
    queried_ = false;
}

bool LanBrowser::open(const Options& options, std::string& error) {
    // An open browser is closed first, so a failed open leaves it closed with an empty list.
    close();
    // The targets are converted before the socket exists, so a bad one can return with nothing to
    // release.
    std::vector<Destination> targets;
    for (const Target& target : options.targets) {
        in_addr address{};
        if (inet_pton(AF_INET, target.address.c_str(), &address) != 1 || target.port == 0) {
            error = "not a numeric IPv4 address and port: " + target.address + ":" +
                    std::to_string(target.port);
            return false;
        }
        targets.push_back(Destination{address.s_addr, target.port});
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = "no UDP socket";
        return false;
    }
    const int yes = 1;
    if (options.broadcast && setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes) != 0) {
        ::close(fd);
        error = "the system does not let this program broadcast";
        return false;
    }
    // Members are set only once nothing more can fail.
    socket_ = fd;
    options_ = options;
    destinations_ = std::move(targets);
    // A fresh nonce for each opening makes late answers to an earlier one count as refused.
    nonce_ = std::random_device{}();
    refused_ = 0;
    queriesSent_ = 0;
    return true;
}

void LanBrowser::poll(double now) {
    if (socket_ < 0) {
        return;
    }
    for (int i = 0; i < kMostReadsAPoll; ++i) {
        // One byte over the longest answer, so that a longer datagram reads
        // as too long rather than cut to fit.
        std::uint8_t data[kLongestLanAnswer + 1];
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        // MSG_TRUNC makes recvfrom return the datagram's full length even when the buffer cut it,
        // which is what the size test below relies on.
        const ssize_t got = ::recvfrom(socket_, data, sizeof data, MSG_TRUNC,
                                       reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0) {
            break; // nothing more now (or an error the next poll meets again)
        }
        if (from.sin_family != AF_INET || static_cast<std::size_t>(got) > sizeof data) {
            ++refused_;
            continue;
        }
        take(data, static_cast<std::size_t>(got), from.sin_addr.s_addr, ntohs(from.sin_port), now);
    }
    // Done after the reading, so that an answer which has just come keeps its game in the list.
    std::erase_if(games_, [now](const Game& game) { return now - game.lastSeen > kForgetAfter; });
    // The first poll after open asks at once. A `now` earlier than the last query also asks, or a
    // clock set back would hold the queries until it caught up.
    if (!queried_ || now - queriedAt_ >= kQueryEvery || now < queriedAt_) {
        queried_ = true;
        queriedAt_ = now;
        sendQueries();
    }
}

void LanBrowser::sendQueries() {
    std::vector<Destination> all = destinations_;
    if (options_.broadcast && options_.port != 0) {
        // Looked up anew for each round and added to a copy, so destinations_ keeps only the
        // targets given to open.
        for (const std::string& text : localBroadcasts()) {
            in_addr address{};
            if (inet_pton(AF_INET, text.c_str(), &address) == 1) {
                all.push_back(Destination{address.s_addr, options_.port});
            }
        }
    }
    const std::vector<std::uint8_t> query = writeLanQuery(LanQuery{nonce_});
    for (const Destination& destination : all) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = destination.address;
        to.sin_port = htons(destination.port);
        // Only queries sent whole are counted; a failed one is passed over, and the next round
        // tries that destination again.
        if (::sendto(socket_, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to),
                     sizeof to) == static_cast<ssize_t>(query.size())) {
            ++queriesSent_;
        }
    }
}

void LanBrowser::take(const std::uint8_t* data, std::size_t size, std::uint32_t from,
                      std::uint16_t fromPort, double now) {
    const LanRead<LanAnswer> read = readLanAnswer(data, size);
    // The port alone is compared, because a broadcast is answered from the host's own address,
    // which is not known beforehand.
    const bool portAsked = (options_.broadcast && fromPort == options_.port) ||
                           std::any_of(destinations_.begin(), destinations_.end(),
                                       [&](const Destination& d) { return d.port == fromPort; });
    if (!read.value || read.value->nonce != nonce_ || !portAsked) {
        ++refused_;
        return;
    }
    const LanAnswer& answer = *read.value;
    const std::string address = addressText(from);
    auto found = std::find_if(games_.begin(), games_.end(), [&](const Game& game) {
        return game.address == address && game.port == fromPort;
    });
    if (found == games_.end()) {
        // A full list turns away new games only; those already in it are still updated.
        if (games_.size() >= kMostGames) {
            ++refused_;
            return;
        }
        Game game;
        game.address = address;
        game.port = fromPort;
        games_.push_back(std::move(game));
        // push_back may move the elements, so the iterator is taken again afterwards.
        found = games_.end() - 1;
    }
    found->name = answer.name;
    found->seconds = answer.seconds;
    found->placeFree = answer.placeFree;
    found->sameBuild = answer.build == buildDigest(options_.build);
    found->sameRules = answer.rules == options_.rules;
    found->lastSeen = now;
    std::sort(games_.begin(), games_.end(), [](const Game& a, const Game& b) {
        return std::tie(a.name, a.address, a.port) < std::tie(b.name, b.address, b.port);
    });
}

} // namespace net
