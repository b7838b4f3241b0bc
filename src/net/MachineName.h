#pragma once
// The name this machine goes by on the local network (its host name), as a
// hosted game names itself to the players looking for games; empty when the
// system gives none.

#include <string>

namespace net {

std::string machineName();

} // namespace net
