#pragma once
// JoinHandover: the host's side of a joiner's coming. The host never stops
// for it: its game goes on while the joiner receives the game so far and
// plays it through.
//
// At the joiner's greeting the recording so far is copied and packed into a
// replay file on another thread (a long game takes a while at the best
// packing, and the host's frames must not wait for it). The file then goes
// in chunks of at most net::kLargestChunk, a few each frame while ENet's
// queue for the joiner is short; after it, the frames the host played since,
// as the recording's own records, whole frames to a message. The joiner
// plays all of it unseen, and once it says it is at the head the host picks
// the step from which they share the game.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <string>
#include <vector>

class ReplayWriter;
typedef struct _ENetPeer ENetPeer;
namespace net {
class NetLink;
}

class JoinHandover {
public:
    explicit JoinHandover(const ReplayWriter& recording);
    ~JoinHandover();
    JoinHandover(const JoinHandover&) = delete;
    JoinHandover& operator=(const JoinHandover&) = delete;

    // The recording's state after one of the host's frames: the frames since
    // go to the joiner after the file.
    void noteFrame(const ReplayWriter& recording);
    // Sends what may go now: the welcome once the file is packed, its chunks,
    // then the frames since. False, with `problem` set, when the game cannot
    // be sent (too long for a network game).
    bool send(net::NetLink& link, ENetPeer* joiner, const ReplayWriter& recording,
              std::string& problem);
    // The whole file and every frame noted have gone.
    bool allSent() const;

    std::uint64_t startStep() const { return startStep_; }
    std::uint32_t fileSize() const { return static_cast<std::uint32_t>(file_.size()); }
    bool packed() const { return packedDone_; }

private:
    struct FrameEnd {
        std::size_t bodyEnd;
        std::uint32_t frames;
    };

    std::future<std::vector<std::uint8_t>> packing_;
    bool packedDone_ = false;
    bool welcomed_ = false;
    std::vector<std::uint8_t> file_;
    std::size_t fileSent_ = 0;
    std::uint32_t seed_;
    std::uint64_t startStep_;
    std::size_t bodySent_;     // of the recording's frames, unpacked
    std::uint32_t framesSent_; // likewise
    std::deque<FrameEnd> frameEnds_;
};
