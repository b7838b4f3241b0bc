/*
 * Judges connect requests by their code and by what their address did lately. admit fetches the
 * address's record, then tests in a fixed order: a running block first, then the code, then the
 * number of recent connections. No timer runs here: old times and records are dropped only when a
 * later request comes upon them.
 */
#include "net/JoinGate.h"

#include <algorithm>

namespace net {

namespace {

void dropBefore(std::deque<double>& times, double since) {
    // Times are appended in the order of the calls, so the first one recent enough ends the
    // search.
    while (!times.empty() && times.front() < since) {
        times.pop_front();
    }
}

} // namespace

JoinGate::Record* JoinGate::recordFor(std::uint32_t address, double now) {
    const auto found = records_.find(address);
    if (found != records_.end()) {
        found->second.lastSeen = now;
        return &found->second;
    }
    if (records_.size() >= kMostAddresses) {
        forgetOld(now);
    }
    if (records_.size() >= kMostAddresses) {
        return nullptr; // a flood of addresses: judged by the code alone until it passes
    }
    Record& record = records_[address];
    record.lastSeen = now;
    return &record;
}

void JoinGate::forgetOld(double now) {
    const double longest = std::max(kMissWindow, kBlockedFor);
    std::erase_if(records_, [&](const auto& entry) {
        return now - entry.second.lastSeen > longest && entry.second.blockedUntil < now;
    });
}

JoinGate::Verdict JoinGate::admit(std::uint32_t address, std::uint32_t code, double now) {
    Record* record = recordFor(address, now);
    if (!record) {
        return code == code_ ? Verdict::Let : Verdict::Silent;
    }
    if (record->blockedUntil >= now) {
        // answeredAt moves only when an answer is given, so silent repeats do not put off the next
        // one.
        if (now - record->answeredAt < kAnswerEvery) {
            return Verdict::Silent;
        }
        record->answeredAt = now;
        return Verdict::Blocked;
    }
    if (code != code_) {
        dropBefore(record->misses, now - kMissWindow);
        record->misses.push_back(now);
        if (record->misses.size() >= static_cast<std::size_t>(kMissesAllowed)) {
            record->misses.clear();
            // Misses at 0, 10, 20, 30 and 40 seconds block until 100. The fifth is still answered
            // WrongCode; a try at 41 then gets Silent, one at 42 Blocked.
            record->blockedUntil = now + kBlockedFor;
            record->answeredAt = now;
        }
        return Verdict::WrongCode;
    }
    dropBefore(record->connects, now - kMissWindow);
    // Only admitted requests are counted, so the eleventh within the window is dropped.
    if (record->connects.size() >= static_cast<std::size_t>(kConnectsAllowed)) {
        return Verdict::Silent;
    }
    record->connects.push_back(now);
    return Verdict::Let;
}

double JoinGate::blockedFor(std::uint32_t address, double now) const {
    const auto found = records_.find(address);
    if (found == records_.end() || found->second.blockedUntil < now) {
        return 0.0;
    }
    return found->second.blockedUntil - now;
}

} // namespace net
