#pragma once
// `--find-games`: the games hosted on the local network, printed, for want of
// a screen that lists them. Asks every local network (or only `address`, when
// one is given) for kFindGamesSeconds, then prints one line a game found.

#include <cstdint>
#include <string>

constexpr double kFindGamesSeconds = 3.0;

// The exit status: 0 when it could ask, 1 when it could not.
int findGames(const std::string& address, std::uint16_t port);
