/*
 * Turns the host's messages into steps played on the shared playState. Chunks fill file_ until the
 * last one makes open hand the bytes to playback_; from then on chunks are refused and tails are
 * accepted. heldSteps_ counts the steps of the file and its tails, and the join step must equal
 * it. Calls to play work the frames off until arrived finds none pending and the game at that
 * step.
 */
#include "netgame/JoinCatchUp.h"

#include "kit/Clock.h"
#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"

JoinCatchUp::JoinCatchUp(const net::Welcome& welcome)
    : seed_(welcome.seed), startStep_(welcome.startStep), fileSize_(welcome.fileSize) {
    // The size is the host's claim, so the memory reserved for it is capped.
    file_.reserve(std::min<std::size_t>(fileSize_, net::kLargestJoinReplay));
}

bool JoinCatchUp::addChunk(const net::Chunk& chunk, std::string& problem) {
    // file_ never outgrows fileSize_ here, so the subtraction cannot wrap, as adding offset and
    // length might.
    if (playback_ || chunk.offset != file_.size() ||
        chunk.bytes.size() > fileSize_ - file_.size()) {
        problem = "a piece of the host's game out of place";
        return false;
    }
    file_.insert(file_.end(), chunk.bytes.begin(), chunk.bytes.end());
    return file_.size() < fileSize_ || open(problem);
}

bool JoinCatchUp::open(std::string& problem) {
    ReplayReader reader;
    if (!reader.openBytes(std::move(file_), "the host's game", rulesDigest())) {
        problem = reader.error();
        return false;
    }
    file_.clear();
    file_.resize(fileSize_); // only its size is kept, for the progress
    if (reader.seed() != seed_ || reader.steps() != startStep_) {
        problem = "its game does not match its welcome";
        return false;
    }
    heldSteps_ = reader.steps();
    // The joiner's own game gives way to the host's, from its start.
    playState.restartFrom(GameStart{reader.seed(), reader.firstEntityId()});
    playback_ = std::make_unique<ReplayPlayback>(std::move(reader), "the host's game");
    return true;
}

bool JoinCatchUp::addFrames(const net::Tail& tail, std::string& problem) {
    // Once the join step is named the count of held steps is settled, so later frames are refused.
    if (!playback_ || joinStep_) {
        problem = "frames out of turn";
        return false;
    }
    const std::uint64_t before = playback_->reader().steps();
    if (!playback_->appendFrames(tail.bytes.data(), tail.bytes.size(), tail.frames, problem)) {
        problem = "frames that do not read: " + problem;
        return false;
    }
    heldSteps_ += playback_->reader().steps() - before;
    return true;
}

bool JoinCatchUp::setJoinStep(std::uint64_t step, std::string& problem) {
    if (!playback_ || joinStep_ || step != heldSteps_) {
        problem = "a join at a step we do not stand at";
        return false;
    }
    joinStep_ = step;
    return true;
}

bool JoinCatchUp::play(double until, std::string& problem) {
    if (!playback_) {
        return true;
    }
    while (const ReplayFrame* frame = playback_->pending()) {
        const std::uint64_t before = playState.gameSteps();
        const std::vector<std::uint64_t> digests = playState.playSharedStep(frame->input, false);
        // One frame may pass several digest steps. If kDigestEvery were 100 and the game stood at
        // 250 before the frame, its first digest would belong to step 300 and the next to 400.
        for (std::size_t i = 0; i < digests.size(); ++i) {
            playback_->check((before / replay::kDigestEvery + i + 1) * replay::kDigestEvery,
                             digests[i]);
        }
        playback_->consume();
        if (playback_->firstDifference()) {
            problem = playback_->differenceLine();
            return false;
        }
        // The clock is read after a step, so each call with a frame pending plays at least one,
        // however short the slice.
        if (Clock::now() > until) {
            break;
        }
    }
    return true;
}

bool JoinCatchUp::arrived() const {
    return playback_ && joinStep_ && !playback_->pending() && playState.gameSteps() == *joinStep_;
}
