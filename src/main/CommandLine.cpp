#include "main/CommandLine.h"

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
            line.error = arguments.size() < 2 || arguments[1].empty()
                             ? first + " needs the replay file"
                             : "unexpected argument '" + arguments[2] + "'";
            return line;
        }
        line.mode = first == "--replay" ? Mode::Replay : Mode::Verify;
        line.file = arguments[1];
        return line;
    }
    line.mode = Mode::Usage;
    line.error = "unknown argument '" + first + "'";
    return line;
}

std::string usageText(const std::string& program) {
    return "usage: " + program +
           "                  play\n"
           "       " +
           program +
           " --replay FILE    watch a recorded game (hold Tab to fast-forward)\n"
           "       " +
           program +
           " --verify FILE    check a recorded game plays back the same, unseen\n"
           "Every game played is recorded; the last ten are kept in "
           "$XDG_DATA_HOME/corvantis/replays\n"
           "(~/.local/share/corvantis/replays).\n";
}
