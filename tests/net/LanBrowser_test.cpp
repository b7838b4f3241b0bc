// Finding games on the local network, over loopback: a real host's link
// answers the browser's queries, the browser lists the game, refreshes it
// and drops it when the host stops answering; the browser takes only whole
// answers to its own queries; and the host's answers to a flood of queries
// stay within their rate while the host still takes its joiner.
#include "net/InvitationCode.h"
#include "net/LanBrowser.h"
#include "net/LanDiscovery.h"
#include "net/NetLink.h"

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using net::LanBrowser;
using Steady = std::chrono::steady_clock;

constexpr std::uint32_t kCode = 0x2345678;
constexpr auto kPatience = std::chrono::seconds(3);

// A plain UDP socket on loopback, for a host or browser of the test's own.
class LoopbackSocket {
public:
    LoopbackSocket() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        socklen_t size = sizeof at;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size);
        port = ntohs(at.sin_port);
    }
    ~LoopbackSocket() { ::close(fd_); }
    void sendTo(std::uint16_t to, const std::vector<std::uint8_t>& bytes) const {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(to);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address),
                 sizeof address);
    }
    // The next datagram and the port it came from; empty when none waits.
    std::vector<std::uint8_t> receive(std::uint16_t* from = nullptr) const {
        std::vector<std::uint8_t> bytes(512);
        sockaddr_in address{};
        socklen_t size = sizeof address;
        const ssize_t got = ::recvfrom(fd_, bytes.data(), bytes.size(), 0,
                                       reinterpret_cast<sockaddr*>(&address), &size);
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        if (from) {
            *from = ntohs(address.sin_port);
        }
        return bytes;
    }
    std::uint16_t port = 0;

private:
    int fd_ = -1;
};

// Runs `step` until `done` holds or the patience runs out.
bool until(const std::function<void()>& step, const std::function<bool()>& done) {
    const auto give_up = Steady::now() + kPatience;
    while (Steady::now() < give_up) {
        step();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void drain(net::NetLink& link) {
    while (link.poll().kind != net::NetLink::Event::Kind::None) {
    }
}

net::LanAnswer hostAnswer(std::uint32_t seconds, bool placeFree) {
    net::LanAnswer answer;
    answer.seconds = seconds;
    answer.placeFree = placeFree;
    answer.build = net::buildDigest("build-a");
    answer.rules = 77;
    answer.name = "host-a";
    return answer;
}

TEST(LanBrowser, FindsARealHostRefreshesItAndDropsItWhenItStopsAnswering) {
    net::NetLink host;
    std::string error;
    ASSERT_TRUE(host.listen(0, net::kLargestMessage, kCode, error)) << error;
    host.setLanAnswer(hostAnswer(42, true));
    LanBrowser browser;
    ASSERT_TRUE(browser.open(
        {.targets = {{"127.0.0.1", host.port()}}, .build = "build-a", .rules = 77}, error))
        << error;
    double now = 10.0;
    const auto step = [&] {
        drain(host);
        browser.poll(now);
    };
    ASSERT_TRUE(until(step, [&] { return browser.games().size() == 1; }));
    {
        const LanBrowser::Game& game = browser.games()[0];
        EXPECT_EQ(game.address, "127.0.0.1");
        EXPECT_EQ(game.port, host.port());
        EXPECT_EQ(game.name, "host-a");
        EXPECT_EQ(game.seconds, 42u);
        EXPECT_TRUE(game.placeFree);
        EXPECT_TRUE(game.sameBuild);
        EXPECT_TRUE(game.sameRules);
        EXPECT_EQ(game.lastSeen, 10.0);
    }
    // The host's game goes on and a joiner takes the place: the next query's
    // answer says so, in the same entry.
    host.setLanAnswer(hostAnswer(43, false));
    now = 11.0;
    ASSERT_TRUE(until(step, [&] { return browser.games()[0].seconds == 43; }));
    EXPECT_FALSE(browser.games()[0].placeFree);
    EXPECT_EQ(browser.games()[0].lastSeen, 11.0);
    EXPECT_EQ(browser.games().size(), 1u);
    // The host stops hosting: queries go unanswered, and the game stays
    // listed for a while, then goes.
    host.setLanAnswer(std::nullopt);
    for (now = 12.0; now <= 11.0 + LanBrowser::kForgetAfter; now += 0.5) {
        until(step, [&] { return host.lanFigures().refused >= 1; });
        ASSERT_EQ(browser.games().size(), 1u) << "dropped at " << now;
    }
    now = 11.0 + LanBrowser::kForgetAfter + 0.1;
    step();
    EXPECT_TRUE(browser.games().empty());
    EXPECT_EQ(host.lanFigures().answered, 2u);
    EXPECT_EQ(browser.refused(), 0u);
}

TEST(LanBrowser, TakesOnlyWholeAnswersToItsOwnQueriesFromThePortAsked) {
    LoopbackSocket fakeHost;
    LoopbackSocket otherPort;
    LanBrowser browser;
    std::string error;
    ASSERT_TRUE(browser.open(
        {.targets = {{"127.0.0.1", fakeHost.port}}, .build = "build-b", .rules = 77}, error))
        << error;
    browser.poll(0.0);
    std::uint16_t browserPort = 0;
    std::vector<std::uint8_t> query;
    ASSERT_TRUE(until([] {}, [&] { return !(query = fakeHost.receive(&browserPort)).empty(); }));
    const auto read = net::readLanQuery(query.data(), query.size());
    ASSERT_TRUE(read.value) << read.problem;

    net::LanAnswer answer = hostAnswer(5, true);
    answer.nonce = read.value->nonce;
    const std::vector<std::uint8_t> good = net::writeLanAnswer(answer);
    net::LanAnswer stranger = answer;
    stranger.nonce ^= 1;
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
    std::vector<std::uint8_t> huge(2000, 0xff);
    const std::vector<std::vector<std::uint8_t>> bad = {
        net::writeLanAnswer(stranger), cut, huge, query, {}, {0xff}};
    for (const auto& bytes : bad) {
        fakeHost.sendTo(browserPort, bytes);
    }
    otherPort.sendTo(browserPort, good); // right words, from a port never asked
    fakeHost.sendTo(browserPort, good);
    ASSERT_TRUE(
        until([&] { browser.poll(0.5); },
              [&] { return browser.refused() >= bad.size() + 1 && !browser.games().empty(); }));
    browser.poll(0.5);
    EXPECT_EQ(browser.refused(), bad.size() + 1);
    ASSERT_EQ(browser.games().size(), 1u);
    EXPECT_EQ(browser.games()[0].port, fakeHost.port);
    // Another build, the same rules: listed, and marked as one we cannot join.
    EXPECT_FALSE(browser.games()[0].sameBuild);
    EXPECT_TRUE(browser.games()[0].sameRules);
}

TEST(LanBrowser, AFloodOfQueriesGetsAnswersAtTheRateAndTheHostStillTakesItsJoiner) {
    net::NetLink host;
    std::string error;
    ASSERT_TRUE(host.listen(0, net::kLargestMessage, kCode, error)) << error;
    host.setLanAnswer(hostAnswer(1, true));
    LoopbackSocket flooder;
    const auto started = Steady::now();
    constexpr int kQueries = 400;
    constexpr int kDamaged = 20;
    std::vector<std::uint8_t> damaged = net::writeLanQuery(net::LanQuery{1});
    damaged.back() = 0x55;
    int answers = 0;
    for (int i = 0; i < kQueries; ++i) {
        flooder.sendTo(host.port(),
                       net::writeLanQuery(net::LanQuery{static_cast<std::uint32_t>(i)}));
        if (i % (kQueries / kDamaged) == 0) {
            flooder.sendTo(host.port(), damaged);
        }
        if (i % 16 == 0) {
            drain(host);
        }
    }
    until([&] { drain(host); },
          [&] { return host.lanFigures().answered + host.lanFigures().overBudget == kQueries; });
    const double seconds = std::chrono::duration<double>(Steady::now() - started).count();
    for (std::vector<std::uint8_t> bytes = flooder.receive(); !bytes.empty();
         bytes = flooder.receive()) {
        EXPECT_LT(bytes.size(), net::kLanQuerySize);
        ++answers;
    }
    EXPECT_EQ(static_cast<std::uint64_t>(answers), host.lanFigures().answered);
    EXPECT_GE(answers, static_cast<int>(net::NetLink::kLanAnswerBurst));
    EXPECT_LE(answers, net::NetLink::kLanAnswerBurst +
                           net::NetLink::kLanAnswersPerSecond * (seconds + 0.01) + 1);
    EXPECT_EQ(host.lanFigures().answered + host.lanFigures().overBudget,
              static_cast<std::uint64_t>(kQueries));
    EXPECT_EQ(host.lanFigures().refused, static_cast<std::uint64_t>(kDamaged));

    // The joiner with the code still gets in at once.
    net::NetLink joiner;
    ENetPeer* peer = joiner.connect("127.0.0.1", host.port(), net::kLargestMessage, kCode, error);
    ASSERT_NE(peer, nullptr) << error;
    bool hostSaw = false;
    bool joinerSaw = false;
    EXPECT_TRUE(until(
        [&] {
            for (auto e = host.poll(); e.kind != net::NetLink::Event::Kind::None; e = host.poll()) {
                hostSaw |= e.kind == net::NetLink::Event::Kind::Connected;
            }
            for (auto e = joiner.poll(); e.kind != net::NetLink::Event::Kind::None;
                 e = joiner.poll()) {
                joinerSaw |= e.kind == net::NetLink::Event::Kind::Connected;
            }
        },
        [&] { return hostSaw && joinerSaw; }));
}

} // namespace
