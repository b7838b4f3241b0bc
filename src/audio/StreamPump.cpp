/*
 * Refills the queued music on a worker thread and, through serviceNow, on the caller's. Both paths
 * end in serviceLocked, with mutex_ guarding the stream list and the quit flag. A stream stays
 * listed until its service() returns false or takeAll moves it out.
 */
#include "audio/StreamPump.h"

#include <chrono>

namespace {

// A stream queues a second of music (four buffers of 1/4 s): waking every
// 60 ms leaves room for pitch well above normal and for a slow scheduler.
constexpr auto kServicePeriod = std::chrono::milliseconds(60);

void release(MusicStream& stream) {
    // OpenAL accepts buffer 0 only on a stopped source, so the stop comes first.
    alSourceStop(stream.source());
    alSourcei(stream.source(), AL_BUFFER, 0);
}

} // namespace

// thread_ is declared last, so the mutex, condition and list exist before run() uses them.
StreamPump::StreamPump() : thread_([this] { run(); }) {}

StreamPump::~StreamPump() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    // Joined before takeAll, so no service call can run on a stream being released.
    thread_.join();
    for (auto& stream : takeAll()) {
        release(*stream);
    }
}

void StreamPump::add(std::unique_ptr<MusicStream> stream) {
    {
        std::lock_guard lock(mutex_);
        streams_.push_back(std::move(stream));
    }
    wake_.notify_one();
}

std::vector<std::unique_ptr<MusicStream>> StreamPump::takeAll() {
    std::vector<std::unique_ptr<MusicStream>> taken;
    std::lock_guard lock(mutex_);
    taken.swap(streams_);
    return taken;
}

bool StreamPump::isStreaming(ALuint source) {
    std::lock_guard lock(mutex_);
    for (const auto& stream : streams_) {
        if (stream->source() == source) {
            return true;
        }
    }
    return false;
}

void StreamPump::serviceNow() {
    std::lock_guard lock(mutex_);
    serviceLocked();
}

void StreamPump::run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (streams_.empty()) {
            wake_.wait(lock);
        } else {
            wake_.wait_for(lock, kServicePeriod);
        }
        // The wait gave up the lock, so quit_ may have changed since the loop test.
        if (!quit_) {
            serviceLocked();
        }
    }
}

void StreamPump::serviceLocked() {
    for (auto it = streams_.begin(); it != streams_.end();) {
        if ((*it)->service()) {
            ++it;
            continue;
        }
        release(**it);
        it = streams_.erase(it);
    }
}
