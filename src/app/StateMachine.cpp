/*
 * Changes state only between frames, so a request made during a frame waits until that frame
 * returns.
 */
#include "app/StateMachine.h"

#include "app/GameState.h"

void StateMachine::run(std::int32_t startId) {
    const auto registered = states_.find(startId);
    next_ = registered == states_.end() ? nullptr : registered->second;
    switchIfRequested();
    while (current_) {
        current_->run(eventSource_);
        switchIfRequested();
    }
}

void StateMachine::switchIfRequested() {
    if (next_ == current_) {
        return;
    }
    if (current_) {
        current_->leave();
    }
    // Read after `leave`, so a stop requested there still counts.
    current_ = next_;
    if (current_) {
        current_->enter();
    }
}
