#pragma once
// JoinCatchUp: the joiner's side of coming into a hosted game. The host's
// game so far arrives as a replay file in chunks, then the frames the host
// plays meanwhile; the joiner's game gives way to the host's from its start
// and plays all of it unseen, a slice of time a frame so that the window
// still draws and answers, checking every recorded digest on the way. The
// host names the step at which the two begin sharing; once the joiner's game
// stands there, catching up is over.
//
// Everything that arrives is checked before it is used: the chunks in order
// and within the welcome's size, the file against the welcome's seed and
// step and this game's rules, each run of frames decoded whole.

#include "net/NetMessage.h"
#include "replay/ReplayPlayback.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class JoinCatchUp {
public:
    explicit JoinCatchUp(const net::Welcome& welcome);

    // False, with `problem` set, when the piece does not belong where it
    // says, or the file it completes cannot be played.
    bool addChunk(const net::Chunk& chunk, std::string& problem);
    bool addFrames(const net::Tail& tail, std::string& problem);
    // The host's step at which sharing begins.
    bool setJoinStep(std::uint64_t step, std::string& problem);

    // Plays what is held until `until` (Clock::now()); false, with `problem`
    // set, when the game went another way than the host's.
    bool play(double until, std::string& problem);
    // The game stands where sharing begins.
    bool arrived() const;

    std::uint32_t received() const { return static_cast<std::uint32_t>(file_.size()); }
    std::uint32_t fileSize() const { return fileSize_; }
    std::uint64_t startStep() const { return startStep_; }
    std::optional<std::uint64_t> joinStep() const { return joinStep_; }
    bool started() const { return playback_ != nullptr; }

private:
    bool open(std::string& problem);

    std::uint32_t seed_;
    std::uint64_t startStep_;
    std::uint32_t fileSize_;
    std::vector<std::uint8_t> file_;
    std::unique_ptr<ReplayPlayback> playback_;
    std::uint64_t heldSteps_ = 0; // steps of all the frames held
    std::optional<std::uint64_t> joinStep_;
};
