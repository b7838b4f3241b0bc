// Queries and answers for games come from anyone on the local network: any
// bytes must be read without a crash or a hang. What either reader accepts
// writes back to the same bytes, and no answer is ever as large as a query.
#include "net/LanDiscovery.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto query = net::readLanQuery(data, size);
    if (query.value) {
        if (net::writeLanQuery(*query.value) != std::vector<std::uint8_t>(data, data + size)) {
            std::abort();
        }
    } else if (query.problem.empty()) {
        std::abort(); // a refusal always says why
    }
    const auto answer = net::readLanAnswer(data, size);
    if (answer.value) {
        const std::vector<std::uint8_t> again = net::writeLanAnswer(*answer.value);
        if (again != std::vector<std::uint8_t>(data, data + size) ||
            again.size() >= net::kLanQuerySize) {
            std::abort();
        }
    } else if (answer.problem.empty()) {
        std::abort();
    }
    return 0;
}
