#pragma once
// LanBrowser: the games hosted on the local network, for a screen that lists
// them. While it exists it sends a query (LanDiscovery) every kQueryEvery
// seconds to the broadcast address of each local network and to any address
// it is given, on the game port, and gathers the hosts' answers into a list:
// one game per host address and port, updated by each answer and dropped
// when not heard for kForgetAfter seconds.
//
// `poll` never waits: the screen calls it each frame with the time. Only
// answers that echo the browser's own nonce, from the port asked, and that
// read whole are taken; anything else is counted and dropped. The list holds
// at most kMostGames. Nothing is broadcast unless the options ask for it:
// tests give addresses on loopback or in namespaces of their own.

#include <cstdint>
#include <string>
#include <vector>

namespace net {

class LanBrowser {
public:
    struct Target {
        std::string address; // IPv4, numeric: nothing here may wait for a name server
        std::uint16_t port = 0;
    };
    struct Options {
        std::uint16_t port = 0;      // the game port, for the broadcasts
        bool broadcast = false;      // ask every local network
        std::vector<Target> targets; // and these
        std::string build;           // ours, to tell which games we can join
        std::uint64_t rules = 0;
    };
    struct Game {
        std::string address; // the host's, numeric
        std::uint16_t port = 0;
        std::string name;
        std::uint32_t seconds = 0; // how long its game has run
        bool placeFree = false;
        bool sameBuild = false;
        bool sameRules = false;
        double lastSeen = 0.0; // the poll time of its last answer
    };

    static constexpr double kQueryEvery = 1.0;
    static constexpr double kForgetAfter = 3.5;
    static constexpr std::size_t kMostGames = 64;
    // Datagrams read in one poll at most: a flood is read over frames.
    static constexpr int kMostReadsAPoll = 256;

    LanBrowser() = default;
    ~LanBrowser();
    LanBrowser(const LanBrowser&) = delete;
    LanBrowser& operator=(const LanBrowser&) = delete;

    // False with `error` set when the socket cannot be had or a target is
    // not a numeric IPv4 address.
    bool open(const Options& options, std::string& error);
    void close();
    bool isOpen() const { return socket_ >= 0; }

    // Reads what has come, forgets games gone quiet, and sends the queries
    // when they are due (`now` in seconds on a steady clock).
    void poll(double now);
    // Sorted by name, then address and port.
    const std::vector<Game>& games() const { return games_; }
    std::uint64_t queriesSent() const { return queriesSent_; }
    std::uint64_t refused() const { return refused_; }

private:
    struct Destination {
        std::uint32_t address = 0; // network order
        std::uint16_t port = 0;
    };
    void sendQueries();
    void take(const std::uint8_t* data, std::size_t size, std::uint32_t from,
              std::uint16_t fromPort, double now);

    int socket_ = -1;
    Options options_;
    std::vector<Destination> destinations_;
    std::uint32_t nonce_ = 0;
    double queriedAt_ = 0.0;
    bool queried_ = false;
    std::vector<Game> games_;
    std::uint64_t queriesSent_ = 0;
    std::uint64_t refused_ = 0;
};

} // namespace net
