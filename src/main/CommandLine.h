#pragma once
// The game's command line. Without arguments it plays, as it always has;
// `--replay FILE` shows a recorded game, `--verify FILE` checks one unseen;
// `--host [PORT]` plays and lets a second player join over the network,
// `--join ADDRESS[:PORT] --code CODE` joins such a game with the host's
// invitation code; `--find-games [ADDRESS[:PORT]]` lists the games hosted
// on the local network (or at one address); `--help` and anything it does
// not know print the usage.

#include <cstdint>
#include <string>
#include <vector>

struct CommandLine {
    enum class Mode { Play, Replay, Verify, Host, Join, FindGames, Usage };

    Mode mode = Mode::Play;
    std::string file;       // the replay of Replay and Verify
    std::string address;    // the host of Join; FindGames: the one asked, empty for all
    int port = 0;           // Host, Join and FindGames: 0 for the settings' port
    std::uint32_t code = 0; // Join: the host's invitation code
    std::string error;      // with Usage: what was wrong, empty for --help

    static CommandLine parse(const std::vector<std::string>& arguments);
};

// The usage text, one line a form.
std::string usageText(const std::string& program);
