/*
 * Feeds a joiner the recording in two parts: the packed file as it stood at construction, then the
 * raw records added since. The host calls noteFrame after each of its frames and then send, which
 * resumes where the last call stopped: waiting for the packing, welcome, chunks, tails. bodySent_
 * and framesSent_ mark how far into the live recording the joiner has been served, starting where
 * the packed copy ends, so no frame is missed or sent twice.
 */
#include "netgame/JoinHandover.h"

#include "net/NetLink.h"
#include "netgame/NetworkGame.h"
#include "replay/ReplayWriter.h"
#include "world/RulesDigest.h"

#include <chrono>

namespace {

// Chunks are queued while less than this waits in ENet for the joiner: the
// file flows as fast as the link takes it, and the queue stays small.
constexpr std::size_t kMostQueued = 64u << 10;

} // namespace

JoinHandover::JoinHandover(const ReplayWriter& recording)
    : seed_(recording.seed()), startStep_(recording.steps()), bodySent_(recording.body().size()),
      framesSent_(recording.frames()) {
    // The capture copies the recording on the calling thread, before the task starts; the worker
    // packs that copy while the host goes on adding frames to the original.
    packing_ = std::async(std::launch::async, [copy = recording] { return copy.bytes(); });
}

JoinHandover::~JoinHandover() {
    // Once send has taken the result the future is no longer valid, and waiting on it would be
    // undefined.
    if (packing_.valid()) {
        packing_.wait();
    }
}

void JoinHandover::noteFrame(const ReplayWriter& recording) {
    const std::size_t end = recording.body().size();
    const std::size_t last = frameEnds_.empty() ? bodySent_ : frameEnds_.back().bodyEnd;
    // A call that finds no new bytes adds no entry, so the ends in frameEnds_ strictly ascend and
    // each lies beyond bodySent_.
    if (end > last) {
        frameEnds_.push_back(FrameEnd{end, recording.frames()});
    }
}

bool JoinHandover::allSent() const {
    // Before the packing is done both sizes are 0 and would compare equal; welcomed_ rules that
    // case out.
    return welcomed_ && fileSent_ == file_.size() && frameEnds_.empty();
}

bool JoinHandover::send(net::NetLink& link, ENetPeer* joiner, const ReplayWriter& recording,
                        std::string& problem) {
    if (!packedDone_) {
        // A wait of zero only asks whether the packing is done, so the host's frame is not held
        // up.
        if (packing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return true;
        }
        file_ = packing_.get();
        packedDone_ = true;
        if (file_.empty() || file_.size() > net::kLargestJoinReplay) {
            problem = file_.empty() ? "the game so far could not be packed (out of memory)"
                                    : "the game so far is too long to send (" +
                                          std::to_string(file_.size() >> 20) + " MB; at most " +
                                          std::to_string(net::kLargestJoinReplay >> 20) + " MB)";
            return false;
        }
    }
    if (!welcomed_) {
        net::Welcome welcome;
        welcome.build = NetworkGame::build();
        welcome.rules = rulesDigest();
        welcome.seed = seed_;
        welcome.startStep = startStep_;
        welcome.fileSize = static_cast<std::uint32_t>(file_.size());
        link.send(joiner, welcome);
        welcomed_ = true;
    }
    while (fileSent_ < file_.size() && net::NetLink::queuedBytes(joiner) < kMostQueued) {
        const std::size_t size = std::min(net::kLargestChunk, file_.size() - fileSent_);
        net::Chunk chunk;
        chunk.offset = static_cast<std::uint32_t>(fileSent_);
        chunk.bytes.assign(file_.begin() + static_cast<std::ptrdiff_t>(fileSent_),
                           file_.begin() + static_cast<std::ptrdiff_t>(fileSent_ + size));
        if (!link.send(joiner, chunk)) {
            problem = "the game so far could not be queued for sending";
            return false;
        }
        fileSent_ += size;
    }
    // The joiner refuses frames until its file is whole, so the tails wait for the last chunk.
    if (fileSent_ < file_.size()) {
        return true;
    }
    const std::span<const std::uint8_t> body = recording.body();
    while (!frameEnds_.empty()) {
        // As many whole frames as fit in one message.
        std::size_t end = frameEnds_.front().bodyEnd;
        std::uint32_t frames = frameEnds_.front().frames;
        // A frame is not split between messages, so one larger than a message ends the join.
        if (end - bodySent_ > net::kLargestChunk || end > body.size()) {
            problem = "a frame too large to send";
            return false;
        }
        frameEnds_.pop_front();
        // If kLargestChunk were 100 and bodySent_ 1000, frames ending at 1040, 1090 and 1130 would
        // go as two messages: bytes 1000 to 1090 with two frames, then 1090 to 1130 with one.
        while (!frameEnds_.empty() &&
               frameEnds_.front().bodyEnd - bodySent_ <= net::kLargestChunk) {
            end = frameEnds_.front().bodyEnd;
            frames = frameEnds_.front().frames;
            frameEnds_.pop_front();
        }
        net::Tail tail;
        // The noted counts run from the recording's start; the message carries the difference.
        tail.frames = frames - framesSent_;
        tail.bytes.assign(body.begin() + static_cast<std::ptrdiff_t>(bodySent_),
                          body.begin() + static_cast<std::ptrdiff_t>(end));
        if (!link.send(joiner, tail)) {
            problem = "the game's frames could not be queued for sending";
            return false;
        }
        bodySent_ = end;
        framesSent_ = frames;
    }
    return true;
}
