/*
 * Fetches the host name; the spare zero byte keeps it terminated.
 */
#include "net/MachineName.h"

#include <unistd.h>

namespace net {

std::string machineName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

} // namespace net
