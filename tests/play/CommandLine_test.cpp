// The game's command line: each form it knows, and a usage error for what
// it does not, naming what was wrong.
#include "main/CommandLine.h"
#include "net/InvitationCode.h"

#include <gtest/gtest.h>

namespace {

using Mode = CommandLine::Mode;

// Compares every field of the parsed line, not only the mode. A usage error must leave address,
// port and code at their empty values even when the line began well: "--join" with an address but
// no code expects address "".
TEST(CommandLine, NetworkFormsAndTheirMistakes) {
    struct Case {
        std::vector<std::string> arguments;
        Mode mode;
        std::string address;
        int port;
        std::string error; // a part of the usage error
        std::uint32_t code = 0;
    };
    // The dereference relies on this code being valid. The form "k7qxm2" below must give the same
    // number, so neither letter case nor the dash counts.
    const std::uint32_t code = *net::parseInvitationCode("K7Q-XM2");
    // Port 0 in the result means that none was given, so an explicit "--host 0" is refused, as is
    // 65536, one above the largest port. An address with an empty host, an empty port or several
    // colons is refused too. In "--join a b" the stray argument is reported, not the missing code.
    const Case cases[] = {
        {{}, Mode::Play, "", 0, ""},
        {{"--host"}, Mode::Host, "", 0, ""},
        {{"--host", "47701"}, Mode::Host, "", 47701, ""},
        {{"--join", "192.168.1.20", "--code", "K7Q-XM2"}, Mode::Join, "192.168.1.20", 0, "", code},
        {{"--join", "friend.example:5000", "--code", "k7qxm2"},
         Mode::Join,
         "friend.example",
         5000,
         "",
         code},
        {{"--host", "0"}, Mode::Usage, "", 0, "--host takes a port"},
        {{"--host", "65536"}, Mode::Usage, "", 0, "--host takes a port"},
        {{"--host", "80x"}, Mode::Usage, "", 0, "--host takes a port"},
        {{"--host", "1", "2"}, Mode::Usage, "", 0, "unexpected argument '2'"},
        {{"--join"}, Mode::Usage, "", 0, "needs the host's address"},
        {{"--join", ""}, Mode::Usage, "", 0, "needs the host's address"},
        {{"--join", "192.168.1.20"}, Mode::Usage, "", 0, "needs the host's invitation code"},
        {{"--join", "a", "--code", "K7Q-XM"}, Mode::Usage, "", 0, "--code takes the six"},
        {{"--join", "a", "--code", "K7Q-XM2", "x"}, Mode::Usage, "", 0, "unexpected argument 'x'"},
        {{"--join", "host:", "--code", "K7Q-XM2"}, Mode::Usage, "", 0, "ADDRESS:PORT"},
        {{"--join", ":47700", "--code", "K7Q-XM2"}, Mode::Usage, "", 0, "ADDRESS:PORT"},
        {{"--join", "::1:47700", "--code", "K7Q-XM2"}, Mode::Usage, "", 0, "ADDRESS:PORT"},
        {{"--join", "a", "b"}, Mode::Usage, "", 0, "unexpected argument 'b'"},
        {{"--find-games"}, Mode::FindGames, "", 0, ""},
        {{"--find-games", "192.0.2.7:5000"}, Mode::FindGames, "192.0.2.7", 5000, ""},
        {{"--find-games", "192.0.2.7"}, Mode::FindGames, "192.0.2.7", 0, ""},
        {{"--find-games", "192.0.2.7:"}, Mode::Usage, "", 0, "--find-games takes ADDRESS"},
        {{"--find-games", ""}, Mode::Usage, "", 0, "--find-games takes ADDRESS"},
        {{"--find-games", "a", "b"}, Mode::Usage, "", 0, "unexpected argument 'b'"},
        {{"--connect"}, Mode::Usage, "", 0, "unknown argument '--connect'"},
    };
    for (const Case& c : cases) {
        // An empty list has no element 0, so it needs a label of its own.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.mode, c.mode) << shown;
        EXPECT_EQ(line.address, c.address) << shown;
        EXPECT_EQ(line.port, c.port) << shown;
        EXPECT_EQ(line.code, c.code) << shown;
        // Searching for an empty string succeeds in any text, so a case without an expected error
        // needs this separate check that the message is empty.
        if (c.error.empty()) {
            EXPECT_TRUE(line.error.empty()) << shown << ": " << line.error;
        } else {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << ": " << line.error;
        }
    }
}

} // namespace
