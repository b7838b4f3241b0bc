#include <gtest/gtest.h>

#include "app/EventSource.h"
#include "kit/RenderDevice.h"

// Before the window exists there is nothing to poll: no event, no crash.
TEST(EventSourceWithoutWindow, PollsNothing) {
    ASSERT_EQ(RenderDevice::current(), nullptr);
    EventSource source;
    source.beginEvents();
    EXPECT_FALSE(source.pollEvent());
    EXPECT_EQ(source.current().describe(), "Null Event");
    source.endEvents();
}
