#include "net/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace net {

namespace {

enum class Which { Own, Broadcast };

std::vector<std::string> interfaceAddresses(Which which) {
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return found;
    }
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        in_addr chosen = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (which == Which::Broadcast) {
            // Made from the address and its mask rather than read: an address
            // added without one (`ip addr add` without `brd`) has 0.0.0.0
            // there, which would send the query to this machine alone.
            if ((entry->ifa_flags & IFF_BROADCAST) == 0 || !entry->ifa_netmask ||
                entry->ifa_netmask->sa_family != AF_INET) {
                continue;
            }
            const in_addr_t mask =
                reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr;
            if (ntohl(mask) >= 0xfffffffeu) {
                continue; // a /31 or /32 has no broadcast address
            }
            chosen.s_addr |= ~mask;
        }
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &chosen, text, sizeof text)) {
            found.emplace_back(text);
        }
    }
    freeifaddrs(list);
    return found;
}

} // namespace

std::vector<std::string> localAddresses() {
    return interfaceAddresses(Which::Own);
}

std::vector<std::string> localBroadcasts() {
    return interfaceAddresses(Which::Broadcast);
}

} // namespace net
