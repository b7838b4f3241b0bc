/*
 * Keeps one ReplayWriter for the game in progress and writes it to a folder, dropping the oldest
 * files there. begin closes the previous game and makes a new writer, add feeds it, and markPlayed
 * decides whether finish or saveDesync writes anything. Both go through save, which picks a free
 * name and prunes only after a successful write, so a failed save costs no older recording.
 */
#include "replay/ReplayRecorder.h"

#include "kit/Console.h"
#include "kit/UserFolders.h"
#include "replay/ReplayOrder.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr const char* kExtension = kReplayExtension;

// "2026-12-15_13-40-00": sorts by time, and names the game for the player.
std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

} // namespace

std::string ReplayRecorder::folder() const {
    return folder_.empty() ? UserFolders::data() + "/replays" : folder_;
}

void ReplayRecorder::begin(std::uint32_t seed, std::int32_t firstEntityId,
                           std::uint64_t rulesDigest) {
    // Must run before the writer is replaced, or the previous game would be lost; it also clears
    // played_ for the new one.
    finish();
    desyncSaved_ = false;
    if (enabled_) {
        writer_ = std::make_unique<ReplayWriter>(seed, firstEntityId, rulesDigest);
    }
}

void ReplayRecorder::add(const FrameInput& frame, std::span<const std::uint64_t> digests) {
    if (writer_ && !writer_->add(frame, digests)) {
        // The caller counts steps as the writer does; a mismatch would make
        // every later digest land on the wrong step, so the game is dropped.
        consoleLine("Replay: the digests do not match the steps; this game is not recorded.");
        writer_.reset();
    }
}

std::string ReplayRecorder::finish() {
    // The writer is taken out first, so the recording is over even if saving fails, and a second
    // call returns empty.
    std::unique_ptr<ReplayWriter> writer = std::move(writer_);
    const bool played = std::exchange(played_, false);
    if (!writer || !played) {
        return {};
    }
    return save(*writer, folder(), kKept);
}

std::string ReplayRecorder::saveDesync() {
    if (!writer_ || !played_ || desyncSaved_) {
        return {};
    }
    // Set before the attempt, so a save that fails is not tried again in this game.
    desyncSaved_ = true;
    return save(*writer_, desyncFolder(), kKeptDesyncs);
}

std::string ReplayRecorder::save(const ReplayWriter& writer, const std::string& dir,
                                 std::size_t kept) const {
    if (!UserFolders::makeFolders(dir)) {
        consoleLine("Cannot save the replay: cannot create " + dir);
        return {};
    }
    // Two games ended within one second (a quick restart) keep both.
    std::string path = dir + "/" + timeStamp() + kExtension;
    // The first name has no count; a clash is tried with "_2", "_3" and so on, the stamp being
    // read anew each time.
    for (int n = 2; std::filesystem::exists(path); ++n) {
        path = dir + "/" + timeStamp() + "_" + std::to_string(n) + kExtension;
    }
    std::string error;
    if (!writer.save(path, &error)) {
        consoleLine("Cannot save the replay " + path + ": " + error);
        return {};
    }
    prune(dir, kept);
    return path;
}

void ReplayRecorder::prune(const std::string& dir, std::size_t keep) {
    std::error_code error;
    std::vector<std::filesystem::path> kept;
    // Subfolders are not entered, so pruning the player's recordings leaves those in desync/
    // alone.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == kExtension) {
            kept.push_back(entry.path());
        }
    }
    if (kept.size() <= keep) {
        return;
    }
    std::sort(kept.begin(), kept.end(), savedBefore);
    // Oldest first: with 12 files and 10 to keep, the files at 0 and 1 are removed.
    for (std::size_t i = 0; i + keep < kept.size(); ++i) {
        std::filesystem::remove(kept[i], error);
    }
}
