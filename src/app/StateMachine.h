#pragma once
// Runs game states, one frame of the current state per iteration, until no
// state is current. States are registered by id and not owned; the event
// source is handed to every frame. `requestStop` lets the running frame
// finish, then the state is left and `run` returns.

#include <cstdint>
#include <unordered_map>

class EventSource;
class GameState;

class StateMachine {
public:
    void setEventSource(EventSource* source) { eventSource_ = source; }
    void addState(std::int32_t id, GameState* state) { states_[id] = state; }
    void run(std::int32_t startId);
    void requestStop() { next_ = nullptr; }

private:
    void switchIfRequested();

    EventSource* eventSource_ = nullptr;
    GameState* next_ = nullptr;
    GameState* current_ = nullptr;
    std::unordered_map<std::int32_t, GameState*> states_;
};

extern StateMachine stateMachine;
