/*
 * Searches for hosted games for a fixed time and prints what answered. The options are filled
 * first, then the browser is opened, polled in a timed loop, and read once the time is up. It
 * blocks its caller for the whole search, and finding no game still counts as success.
 */
#include "main/FindGames.h"

#include "kit/Clock.h"
#include "net/LanBrowser.h"
#include "netgame/NetworkGame.h"
#include "world/RulesDigest.h"

#include <cstdio>
#include <ctime>

namespace {

// The browser is polled this often: answers wait in the socket meanwhile.
constexpr long kPollNanoseconds = 50'000'000;

// Hours, minutes and seconds, the hours without padding: 3725 gives "1:02:05". The largest 32-bit
// count needs 14 bytes with its terminator, well within the buffer.
std::string runningText(std::uint32_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

} // namespace

int findGames(const std::string& address, std::uint16_t port) {
    net::LanBrowser::Options options;
    options.port = port;
    // Either broadcast or one target, never both: a given address keeps the search to that host.
    options.broadcast = address.empty();
    if (!address.empty()) {
        options.targets.push_back(net::LanBrowser::Target{address, port});
    }
    options.build = NetworkGame::build();
    options.rules = rulesDigest();
    net::LanBrowser browser;
    std::string error;
    if (!browser.open(options, error)) {
        std::printf("Cannot look for games: %s.\n", error.c_str());
        return 1;
    }
    std::printf("Looking for games %s on UDP port %u for %.0f s...\n",
                address.empty() ? "on the local network" : ("at " + address).c_str(),
                static_cast<unsigned>(port), kFindGamesSeconds);
    // Shows the line before the wait even when the output is buffered.
    std::fflush(stdout);
    const double until = Clock::now() + kFindGamesSeconds;
    for (double now = Clock::now(); now < until; now = Clock::now()) {
        browser.poll(now);
        const timespec pause{0, kPollNanoseconds};
        nanosleep(&pause, nullptr);
    }
    // Takes in answers that arrived during the last pause, after the loop's final poll.
    browser.poll(Clock::now());
    for (const net::LanBrowser::Game& game : browser.games()) {
        std::string notes = game.placeFree ? "second place free" : "second place taken";
        // A differing build hides differing rules, so at most one mismatch is noted per game.
        if (!game.sameBuild) {
            notes += ", another build";
        } else if (!game.sameRules) {
            notes += ", other rules";
        }
        std::printf("  %s:%u  \"%s\"  running %s  %s\n", game.address.c_str(),
                    static_cast<unsigned>(game.port), game.name.c_str(),
                    runningText(game.seconds).c_str(), notes.c_str());
    }
    std::printf("%zu game%s found.\n", browser.games().size(),
                browser.games().size() == 1 ? "" : "s");
    if (browser.refused() > 0) {
        std::printf("%llu datagrams that were no answer to this search were ignored.\n",
                    static_cast<unsigned long long>(browser.refused()));
    }
    return 0;
}
