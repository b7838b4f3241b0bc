#pragma once
// Keeps the music streams fed from a thread of its own, so music goes on
// while the game loop does not call the sound system (the menu does not).
// The thread sleeps on a condition variable while no stream plays and wakes
// four times per buffer length while one does.
//
// The game thread may also top the streams up itself (`serviceNow`); the two
// take turns under one lock. Streams are handed over after they have been
// primed and started, and taken back (`takeAll`) before their sources are
// stopped, so the thread never restarts a source the game means to silence.

#include "audio/MusicStream.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class StreamPump {
public:
    StreamPump();
    ~StreamPump();

    StreamPump(const StreamPump&) = delete;
    StreamPump& operator=(const StreamPump&) = delete;

    void add(std::unique_ptr<MusicStream> stream);
    std::vector<std::unique_ptr<MusicStream>> takeAll();
    bool isStreaming(ALuint source);
    void serviceNow();

private:
    void run();
    void serviceLocked();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::unique_ptr<MusicStream>> streams_;
    bool quit_ = false;
    std::thread thread_;
};
