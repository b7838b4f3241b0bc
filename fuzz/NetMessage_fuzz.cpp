// Network messages come from whoever can reach the game's UDP port: any
// bytes must be read without a crash, a hang or a huge allocation. A message
// the reader accepts must write back to bytes that read the same, and its
// inputs, handed to the lockstep of either side, are taken or refused
// without harm.
#include "net/Lockstep.h"
#include "net/NetMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const net::ReadResult read = net::readMessage(data, size);
    if (!read.message) {
        if (read.problem.empty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    const std::vector<std::uint8_t> again = net::writeMessage(*read.message);
    const net::ReadResult reread = net::readMessage(again.data(), again.size());
    if (!reread.message || net::writeMessage(*reread.message) != again) {
        std::abort();
    }
    if (const auto* inputs = std::get_if<net::Inputs>(&*read.message)) {
        for (const auto role : {net::Lockstep::Role::Host, net::Lockstep::Role::Joiner}) {
            net::Lockstep lockstep(role, 0, 4);
            lockstep.produce(ControllerInput{});
            std::string problem;
            if (lockstep.receive(*inputs, 0.0, problem)) {
                while (lockstep.ready()) {
                    lockstep.advance();
                }
            }
            lockstep.outgoing(1.0);
        }
    }
    return 0;
}
