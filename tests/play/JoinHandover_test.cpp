// Handing a long game to a joiner over a real loopback connection: the file
// packed on another thread and sent in chunks, then the frames the host went
// on playing, arrive whole and in order, so the joiner's reader holds exactly
// the host's recording; and the host's frames go on meanwhile. The time each
// host frame spent handing over is printed, for the record.
#include "kit/Clock.h"
#include "net/NetLink.h"
#include "netgame/JoinHandover.h"
#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <variant>

namespace {

constexpr std::uint32_t kCode = 0x2345678;
constexpr std::uint64_t kRules = 0x77;

// A frame of one step, the controls wandering as a player's do.
void playFrame(ReplayWriter& writer, std::mt19937& random) {
    FrameInput frame;
    frame.steps = 1;
    frame.stepSeconds = 1.0f / 60.0f;
    frame.players[0].direction = Vector2(static_cast<float>(random() % 3) - 1.0f, 0.0f);
    frame.players[0].aim = Vector2(static_cast<float>(random() % 90) / 10.0f, 4.0f);
    frame.players[0].trigger = random() % 4 == 0;
    std::vector<std::uint64_t> digests(writer.digestsDueIn(1), random());
    ASSERT_TRUE(writer.add(frame, digests));
}

TEST(JoinHandover, AThirtyMinuteGameArrivesWholeWhileTheHostPlaysOn) {
    std::mt19937 random(5);
    ReplayWriter host(11, 100, kRules);
    for (int i = 0; i < 30 * 60 * 60; ++i) {
        playFrame(host, random);
    }
    net::NetLink hostLink;
    std::string error;
    ASSERT_TRUE(hostLink.listen(0, net::kLargestMessage, kCode, error)) << error;
    net::NetLink joinerLink;
    ENetPeer* toHost =
        joinerLink.connect("127.0.0.1", hostLink.port(), net::kLargestMessage, kCode, error);
    ASSERT_NE(toHost, nullptr) << error;

    ENetPeer* joiner = nullptr;
    std::unique_ptr<JoinHandover> handover;
    std::vector<std::uint8_t> file;
    std::uint32_t fileSize = 0;
    std::optional<ReplayReader> reader;
    std::vector<double> frameMs;
    const double started = Clock::now();
    double nextFrame = started;
    while (Clock::now() - started < 60.0) {
        // One host frame at 60 a second: it plays on, then hands over what it can.
        nextFrame += 1.0 / 60.0;
        std::this_thread::sleep_for(
            std::chrono::duration<double>(std::max(0.0, nextFrame - Clock::now())));
        playFrame(host, random);
        for (auto event = hostLink.poll(); event.kind != net::NetLink::Event::Kind::None;
             event = hostLink.poll()) {
            if (event.kind == net::NetLink::Event::Kind::Connected) {
                joiner = event.peer;
                const double before = Clock::now();
                handover = std::make_unique<JoinHandover>(host);
                frameMs.push_back((Clock::now() - before) * 1000.0);
            }
        }
        if (handover) {
            const double before = Clock::now();
            handover->noteFrame(host);
            std::string problem;
            ASSERT_TRUE(handover->send(hostLink, joiner, host, problem)) << problem;
            hostLink.flush();
            frameMs.push_back((Clock::now() - before) * 1000.0);
        }
        // The joiner takes what came.
        for (auto event = joinerLink.poll(); event.kind != net::NetLink::Event::Kind::None;
             event = joinerLink.poll()) {
            if (event.kind != net::NetLink::Event::Kind::Received) {
                continue;
            }
            const net::ReadResult read = net::readMessage(event.data.data(), event.data.size());
            ASSERT_TRUE(read.message) << read.problem;
            if (const auto* welcome = std::get_if<net::Welcome>(&*read.message)) {
                fileSize = welcome->fileSize;
            } else if (const auto* chunk = std::get_if<net::Chunk>(&*read.message)) {
                ASSERT_EQ(chunk->offset, file.size());
                file.insert(file.end(), chunk->bytes.begin(), chunk->bytes.end());
                if (file.size() == fileSize) {
                    reader.emplace();
                    ASSERT_TRUE(reader->openBytes(std::move(file), "host", kRules))
                        << reader->error();
                }
            } else if (const auto* tail = std::get_if<net::Tail>(&*read.message)) {
                ASSERT_TRUE(reader) << "frames before the file";
                std::string problem;
                ASSERT_TRUE(reader->appendFrames(tail->bytes.data(), tail->bytes.size(),
                                                 tail->frames, problem))
                    << problem;
            }
        }
        joinerLink.flush();
        if (reader && handover->allSent() && reader->steps() == host.steps()) {
            break;
        }
    }
    ASSERT_TRUE(reader) << "the file never arrived";
    EXPECT_EQ(reader->steps(), host.steps());
    EXPECT_EQ(reader->frames(), host.frames());
    EXPECT_GT(host.steps(), 30u * 60 * 60); // the host played on meanwhile
    const double joinSeconds = Clock::now() - started;
    // Frame for frame, what the joiner holds is what the host recorded.
    ReplayReader again;
    ASSERT_TRUE(again.openBytes(host.bytes(), "host", kRules));
    ReplayFrame a;
    ReplayFrame b;
    while (again.next(a)) {
        ASSERT_TRUE(reader->next(b));
        ASSERT_EQ(a.input.steps, b.input.steps);
        ASSERT_EQ(a.input.players[0].aim, b.input.players[0].aim);
        ASSERT_EQ(a.digests, b.digests);
    }
    std::sort(frameMs.begin(), frameMs.end());
    std::printf("handing over a %.0f-minute game took %.2f s: %zu host frames, %.3f ms of a "
                "frame at the median, %.3f ms at most; %u bytes packed\n",
                static_cast<double>(host.steps()) / 3600.0, joinSeconds, frameMs.size(),
                frameMs[frameMs.size() / 2], frameMs.back(), fileSize);
}

} // namespace
