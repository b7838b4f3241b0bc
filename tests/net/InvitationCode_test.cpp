// Invitation codes: what the host shows reads back as the same code, what
// people type by mistake still reads, and nothing else does.
#include "net/InvitationCode.h"

#include <gtest/gtest.h>
#include <set>

namespace {

TEST(InvitationCode, FreshCodesAreThirtyBitsWrittenAsSixCharacters) {
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t code = net::makeInvitationCode();
        EXPECT_NE(code, 0u);
        EXPECT_LT(code, 1u << net::kInvitationCodeBits);
        const std::string text = net::formatInvitationCode(code);
        ASSERT_EQ(text.size(), 7u) << text;
        EXPECT_EQ(text[3], '-');
        EXPECT_EQ(text.find_first_of("ILOU"), std::string::npos) << text;
        EXPECT_EQ(net::parseInvitationCode(text), code) << text;
        seen.insert(code);
    }
    EXPECT_GT(seen.size(), 195u); // from the system's random source, not a fixed seed
}

TEST(InvitationCode, ReadsWhatPeopleType) {
    const std::uint32_t code = *net::parseInvitationCode("K7Q-XM2");
    const struct {
        const char* typed;
        bool same;
    } cases[] = {
        {"k7q-xm2", true},  {"K7QXM2", true},   {" K7Q XM2 ", true},   {"K7Q-XM2", true},
        {"K7Q-XM3", false}, {"K7Q-XM", false},  {"K7Q-XM22", false},   {"K7Q_XM2", false},
        {"", false},        {"UUU-UUU", false}, {"000-000", false},
    };
    for (const auto& c : cases) {
        const std::optional<std::uint32_t> read = net::parseInvitationCode(c.typed);
        EXPECT_EQ(read.has_value() && *read == code, c.same) << c.typed;
    }
    // The letters that look like digits read as those digits.
    EXPECT_EQ(net::parseInvitationCode("1O0-IL1"), net::parseInvitationCode("100-111"));
}

} // namespace
