// What the host is told of its router's port forwarding, and which router
// addresses count as reachable from the internet. Asking a real router runs
// in network namespaces of its own (tests/e2e/upnp.sh): nothing here looks
// for one, as that would multicast on the machine's network.
#include "net/PortMapping.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using net::PortMapping;
using Result = PortMapping::Result;

PortMapping::Outcome outcome(Result result, const std::string& publicAddress = "",
                             const std::string& problem = "") {
    PortMapping::Outcome made;
    made.result = result;
    made.port = 47700;
    made.lanAddress = "192.168.1.20";
    made.publicAddress = publicAddress;
    made.routerProblem = problem;
    return made;
}

TEST(PortMapping, EachOutcomeIsToldInItsOwnWords) {
    struct Case {
        PortMapping::Outcome outcome;
        std::vector<std::string> line;  // pieces the console line holds
        std::vector<std::string> shown; // and the screen's short text
    };
    const std::vector<Case> cases = {
        {outcome(Result::Mapped, "203.0.114.7"),
         {"Reachable from the internet at 203.0.114.7:47700", "to 192.168.1.20"},
         {"203.0.114.7:47700"}},
        {outcome(Result::NoRouter, "", "no router answered within 2 s"),
         {"no router answered", "forward UDP port 47700 to this machine by hand"},
         {"No router answered"}},
        {outcome(Result::Refused, "203.0.114.7", PortMapping::errorText(606)),
         {"refused to forward UDP port 47700 to 192.168.1.20", "error 606"},
         {"refused"}},
        {outcome(Result::NoPublicAddress, "10.0.0.2",
                 "the router's own address, 10.0.0.2, is a private one"),
         {"Not reachable from the internet", "10.0.0.2, is a private one"},
         {"no public address"}},
    };
    std::set<std::string> shortTexts;
    for (const Case& c : cases) {
        const std::string line = PortMapping::line(c.outcome);
        const std::string shown = PortMapping::shortText(c.outcome);
        for (const std::string& piece : c.line) {
            EXPECT_NE(line.find(piece), std::string::npos) << line << "\nlacks: " << piece;
        }
        for (const std::string& piece : c.shown) {
            EXPECT_NE(shown.find(piece), std::string::npos) << shown << "\nlacks: " << piece;
        }
        shortTexts.insert(shown);
    }
    EXPECT_EQ(shortTexts.size(), cases.size()) << "two outcomes look the same on the screen";
}

TEST(PortMapping, RouterErrorsAreWordedWithTheirCode) {
    EXPECT_EQ(PortMapping::errorText(606),
              "it does not allow this machine to forward that port (error 606)");
    EXPECT_EQ(PortMapping::errorText(718),
              "the port is already forwarded to another machine (error 718)");
    // A code without words of ours still names itself.
    EXPECT_NE(PortMapping::errorText(9999).find("9999"), std::string::npos);
    // The library's own failures (no answer, an unreadable one) are no UPnP codes.
    EXPECT_EQ(PortMapping::errorText(-1), "the router did not answer");
}

TEST(PortMapping, OnlyAddressesTheInternetReachesArePublic) {
    const std::pair<const char*, bool> cases[] = {
        {"8.8.8.8", true},          {"100.128.0.1", true}, // just past the carriers' shared range
        {"172.32.0.1", true},                              // just past the private 172.16/12
        {"100.64.0.1", false},                             // behind a carrier's NAT
        {"100.127.255.255", false}, {"10.1.2.3", false},
        {"172.16.0.1", false},      {"172.31.255.255", false},
        {"192.168.1.1", false},     {"169.254.3.4", false},
        {"127.0.0.1", false},       {"0.0.0.0", false}, // what a router without one says
        {"198.51.100.1", false},    {"224.0.0.1", false},
        {"255.255.255.255", false}, {"", false},
        {"router", false},          {"2001:db8::1", false},
    };
    for (const auto& [address, expected] : cases) {
        EXPECT_EQ(PortMapping::isPublic(address), expected) << address;
    }
}

} // namespace
