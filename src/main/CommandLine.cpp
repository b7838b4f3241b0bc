/*
 * Turns the argument list into a CommandLine that says what to run and with which file, address,
 * port or code. The first argument picks the form, and its branch checks the count and content of
 * the rest before returning. Bad input throws nothing here: it comes back as Mode::Usage with the
 * reason in error. Ports and addresses go through parsePort and splitAddress, where a port of 0
 * means none was given or it was refused.
 */
#include "main/CommandLine.h"

#include "net/InvitationCode.h"

#include <string>
#include <utility>

namespace {

// A port number of one to five digits, 1 to 65535; 0 when it is not one.
int parsePort(const std::string& text) {
    // The digit check keeps signs and spaces out, and the length limit keeps std::stoi from
    // overflowing: the largest value to reach it is 99999, which the range check then turns into
    // 0.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    const int port = std::stoi(text);
    return port <= 65535 ? port : 0;
}

// ADDRESS or ADDRESS:PORT into `line`; false when it is neither (an address
// with more than one colon is an IPv6 one, which the network game does not
// speak).
bool splitAddress(const std::string& text, CommandLine& line) {
    line.address = text;
    // Splitting at the last colon leaves any earlier one in the address, where the final check
    // finds it. "host:4000" gives "host" and 4000; "::1" leaves ":" and fails; "host:" fails on
    // its empty port. On failure the line is already changed, so callers must drop it.
    const std::size_t colon = line.address.rfind(':');
    if (colon == std::string::npos) {
        return true;
    }
    line.port = parsePort(line.address.substr(colon + 1));
    line.address.resize(colon);
    return line.port != 0 && !line.address.empty() && line.address.find(':') == std::string::npos;
}

// Starts from a fresh CommandLine, so nothing a branch had filled in before it failed reaches the
// caller.
CommandLine usage(std::string error) {
    CommandLine line;
    line.mode = CommandLine::Mode::Usage;
    line.error = std::move(error);
    return line;
}

} // namespace

CommandLine CommandLine::parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    if (arguments.empty()) {
        return line;
    }
    const std::string& first = arguments[0];
    if (first == "--help" || first == "-h") {
        line.mode = Mode::Usage;
        return line;
    }
    if (first == "--replay" || first == "--verify") {
        if (arguments.size() != 2 || arguments[1].empty()) {
            line.mode = Mode::Usage;
            // The size is tested before arguments[1] is read. The other outcome means at least
            // three arguments, so arguments[2] exists.
            line.error = arguments.size() < 2 || arguments[1].empty()
                             ? first + " needs the replay file"
                             : "unexpected argument '" + arguments[2] + "'";
            return line;
        }
        line.mode = first == "--replay" ? Mode::Replay : Mode::Verify;
        line.file = arguments[1];
        return line;
    }
    if (first == "--host") {
        if (arguments.size() > 2) {
            return usage("unexpected argument '" + arguments[2] + "'");
        }
        line.mode = Mode::Host;
        if (arguments.size() == 2) {
            line.port = parsePort(arguments[1]);
            // An explicit 0 is refused here; only leaving the port out keeps the 0 that stands for
            // the settings' port.
            if (line.port == 0) {
                return usage("--host takes a port from 1 to 65535, not '" + arguments[1] + "'");
            }
        }
        return line;
    }
    if (first == "--join") {
        if (arguments.size() < 2 || arguments[1].empty()) {
            return usage("--join needs the host's address");
        }
        // Past this check there are at least four arguments, so the code at index 3 can be read.
        if (arguments.size() < 4 || arguments[2] != "--code") {
            return usage(arguments.size() == 2 ? "--join needs the host's invitation code "
                                                 "(--code CODE, shown by the host)"
                                               : "unexpected argument '" + arguments[2] + "'");
        }
        if (arguments.size() > 4) {
            return usage("unexpected argument '" + arguments[4] + "'");
        }
        line.mode = Mode::Join;
        const std::optional<std::uint32_t> code = net::parseInvitationCode(arguments[3]);
        if (!code) {
            return usage("--code takes the six characters the host shows (like K7Q-XM2), not '" +
                         arguments[3] + "'");
        }
        line.code = *code;
        if (!splitAddress(arguments[1], line)) {
            return usage("--join takes ADDRESS or ADDRESS:PORT, not '" + arguments[1] + "'");
        }
        return line;
    }
    if (first == "--find-games") {
        if (arguments.size() > 2) {
            return usage("unexpected argument '" + arguments[2] + "'");
        }
        line.mode = Mode::FindGames;
        // An empty address is refused because an empty one in the result means asking all
        // networks.
        if (arguments.size() == 2 && (arguments[1].empty() || !splitAddress(arguments[1], line))) {
            return usage("--find-games takes ADDRESS or ADDRESS:PORT, not '" + arguments[1] + "'");
        }
        return line;
    }
    return usage("unknown argument '" + first + "'");
}

// The port, the seconds and the number of replays kept are plain text here, so a change to those
// values elsewhere must be repeated by hand.
std::string usageText(const std::string& program) {
    return "usage: " + program +
           "                  play\n"
           "       " +
           program +
           " --replay FILE    watch a recorded game (hold Tab to fast-forward)\n"
           "       " +
           program +
           " --verify FILE    check a recorded game plays back the same, unseen\n"
           "       " +
           program +
           " --host [PORT]    play, and let a second player join over the network\n"
           "       " +
           program +
           " --join ADDRESS[:PORT] --code CODE\n"
           "                  join a hosted game as the second player, with the\n"
           "                  invitation code the host's screen shows\n"
           "       " +
           program +
           " --find-games [ADDRESS[:PORT]]\n"
           "                  list the games hosted on the local network (or at one\n"
           "                  address) for 3 seconds\n"
           "Every game played is recorded; the last ten are kept in "
           "$XDG_DATA_HOME/corvantis/replays\n"
           "(~/.local/share/corvantis/replays).\n"
           "The network game's port (47700), timeout, and whether hosting asks the home\n"
           "router to forward the port (upnp) are in the [net] section of sysconfig.ini.\n";
}
