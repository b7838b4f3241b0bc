#pragma once
// The order of saved replays, oldest first: by the time each was written,
// then (a file system that keeps whole seconds, or files copied together) by
// the save's place in its name. The recorder removes from the front of it and
// the replays screen lists it from the back, so both agree on which is newest.

#include <filesystem>

// "2026-12-15_13-40-00.cvreplay", the name of a game that ended then.
inline constexpr const char* kReplayExtension = ".cvreplay";

bool savedBefore(const std::filesystem::path& a, const std::filesystem::path& b);
