#pragma once
// The messages of a network game and their wire form.
//
// Every message starts with its type and the protocol's version, one byte
// each; numbers are little-endian. `readMessage` checks everything before
// anything is used: the size of every part against the bytes really there,
// the version, each value's range, and that nothing is left over. A message
// that fails any check is refused whole, with a reason for the count of bad
// packets; nothing of it reaches the game.
//
//   hello    joiner to host: the joiner's build and rules digest (its
//            invitation code went with its connect request)
//   welcome  host to joiner: the host's build and rules, the game's seed,
//            the step it has reached, and the size of the game so far as a
//            replay file, which follows in chunks
//   chunk    host to joiner: a piece of that file, at its offset
//   tail     host to joiner: the frames the host played since, as the
//            replay's own records, whole frames in each
//   progress joiner to host: the file's bytes received and the step the
//            joiner's game has reached while catching up
//   join-at  host to joiner: the step after which the joiner's ship plays,
//            and the first input delay
//   refusal  either way: why the game cannot go on
//   inputs   either way: the sender's inputs for consecutive steps, and the
//            last step up to which it holds all of the receiver's
//   digest   either way: the world's digest after a step (every 60th)
//
// Inputs travel in `kInputsChannel` as unsequenced packets, each holding the
// last few steps again, so one lost packet costs nothing; the rest travel in
// `kControlChannel`, reliable and in order.

#include "net/StepInput.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace net {

constexpr std::uint8_t kProtocolVersion = 2;
constexpr std::uint8_t kControlChannel = 0;
constexpr std::uint8_t kInputsChannel = 1;
constexpr std::size_t kChannels = 2;

constexpr std::size_t kLongestBuild = 64;
constexpr std::size_t kMostInputsInBatch = 64;
// The game so far, as a replay file: seven hours of play or more; a longer
// game is refused with a reason rather than sent.
constexpr std::size_t kLargestJoinReplay = 16u << 20;
// The file and the frames after it travel in pieces of at most this, so no
// message is large and none holds the channel long.
constexpr std::size_t kLargestChunk = 4096;
// No message is larger: a chunk with its header, or a full batch of inputs.
constexpr std::size_t kLargestMessage = 8192;
constexpr std::uint64_t kLastStep = 60ull * 60 * 60 * 24; // a day of play
constexpr std::uint32_t kLongestInputDelay = 60;          // steps
constexpr std::uint32_t kLongestLocalDelay = 3;           // steps, rolled back
// The largest magnitude of a simulation setting (the camera shake's) the
// reader takes.
constexpr float kLargestSetting = 1000.0f;

enum class MessageType : std::uint8_t {
    Hello = 1,
    Welcome,
    Refusal,
    Inputs,
    Digest,
    Chunk,
    Tail,
    Progress,
    JoinAt
};

struct Hello {
    std::string build;
    std::uint64_t rules = 0;
};

struct Welcome {
    std::string build;
    std::uint64_t rules = 0;
    std::uint32_t seed = 0;
    std::uint64_t startStep = 0; // the last step of the replay file
    std::uint32_t fileSize = 0;  // the replay file's bytes, sent in chunks
};

struct Chunk {
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> bytes; // 1 to kLargestChunk
};

struct Tail {
    std::uint32_t frames = 0;        // whole frame records in `bytes`
    std::vector<std::uint8_t> bytes; // 1 to kLargestChunk
};

struct Progress {
    std::uint32_t received = 0; // bytes of the replay file
    std::uint64_t step = 0;     // the joiner's game has run this far
};

struct JoinAt {
    std::uint64_t step = 0;       // the shared game begins after it
    std::uint32_t inputDelay = 0; // the first steps, neutral on both sides
    // Rolled back: each side's own input acts after inputDelay steps (0 to
    // kLongestLocalDelay); else lockstep, whose delay is at least 1.
    bool rollback = false;
};

enum class RefusalReason : std::uint8_t {
    Busy = 1,
    Build,
    Rules,
    TooLong,   // the host's game is too long to send
    BadInputs, // the sender's inputs were refused again and again
    Stalled,   // the other side made no progress for the timeout
    Longest,   // the game has reached the longest a network game may run
    LetGo,     // the host let the second player go
};
constexpr std::uint8_t kLastRefusalReason = static_cast<std::uint8_t>(RefusalReason::LetGo);

struct Refusal {
    RefusalReason reason = RefusalReason::Busy;
};

struct Inputs {
    bool fromHost = false;   // the host's inputs carry what only it decides
    std::uint64_t ack = 0;   // the receiver's inputs are all held up to here
    std::uint64_t first = 0; // the step of entries[0]
    std::vector<StepInput> entries;
};

struct DigestNote {
    std::uint64_t step = 0;
    std::uint64_t digest = 0;
};

using Message =
    std::variant<Hello, Welcome, Refusal, Inputs, DigestNote, Chunk, Tail, Progress, JoinAt>;

std::vector<std::uint8_t> writeMessage(const Message& message);

struct ReadResult {
    std::optional<Message> message;
    std::string problem; // why it was refused, when it was
};
ReadResult readMessage(const std::uint8_t* data, std::size_t size);

} // namespace net
