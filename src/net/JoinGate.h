#pragma once
// JoinGate: the host's door. Every connect request names an invitation code;
// the gate lets in only the right one, and keeps account per address so that
// nobody can guess codes or hold the door with requests:
//   - five wrong codes from one address within a minute, and that address is
//     refused for a minute, right code or not;
//   - one address may make at most ten connections a minute.
// The gate answers from what it holds in memory, for a bounded number of
// addresses, so a flood of requests costs the host no more than reading them.
// Times are seconds on any steady clock the caller keeps.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>

namespace net {

class JoinGate {
public:
    enum class Verdict {
        Let,       // the right code: the connection may begin
        WrongCode, // answered: the code is wrong
        Blocked,   // answered: this address is refused for a while
        Silent,    // dropped without an answer (too often, or answered lately)
    };

    static constexpr int kMissesAllowed = 5;
    static constexpr double kMissWindow = 60.0;  // seconds the misses are counted over
    static constexpr double kBlockedFor = 60.0;  // seconds
    static constexpr int kConnectsAllowed = 10;  // a minute, from one address
    static constexpr double kAnswerEvery = 2.0;  // a blocked address hears why this often at most
    static constexpr std::size_t kMostAddresses = 4096;

    explicit JoinGate(std::uint32_t code) : code_(code) {}
    std::uint32_t code() const { return code_; }

    Verdict admit(std::uint32_t address, std::uint32_t code, double now);
    // Seconds the address is still refused for; 0 when it is not.
    double blockedFor(std::uint32_t address, double now) const;

private:
    struct Record {
        std::deque<double> misses;
        std::deque<double> connects;
        double blockedUntil = -1.0;
        double answeredAt = -1e9;
        double lastSeen = 0.0;
    };
    Record* recordFor(std::uint32_t address, double now);
    void forgetOld(double now);

    std::uint32_t code_;
    std::map<std::uint32_t, Record> records_;
};

} // namespace net
