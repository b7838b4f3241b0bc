#pragma once
// The addresses other machines on the local network can reach this one at:
// the IPv4 addresses of its interfaces that are up, loopback left out, in
// the system's order. A host shows them with its port and code, so that the
// friend knows what to type.

#include <string>
#include <vector>

namespace net {

std::vector<std::string> localAddresses();
// The broadcast addresses of the same interfaces (those that have one): where
// a query reaches every machine of each local network.
std::vector<std::string> localBroadcasts();

} // namespace net
