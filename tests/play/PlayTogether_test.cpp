// The menu's "Play together" screen through the real play state, on
// loopback: it opens by F4; Host starts hosting and shows the code the
// network game has; Join finds a host in its list (the browser pointed at
// 127.0.0.1, never broadcasting) and joins it to a shared game; a join that
// fails (wrong code, other rules, nobody there, the game full) comes back to
// the Join page with the reason on it, and a corrected code then joins.
// The host is a NetLink of the test's own that answers as a host does.

#include "PlaySupport.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "kit/Clock.h"
#include "kit/RawEvent.h"
#include "kit/RenderDevice.h"
#include "net/InvitationCode.h"
#include "net/LanDiscovery.h"
#include "net/Lockstep.h"
#include "net/NetLink.h"
#include "net/NetMessage.h"
#include "netgame/NetworkGame.h"
#include "netgame/PlayTogetherScreen.h"
#include "player/PadActions.h"
#include "replay/ReplayWriter.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <variant>

namespace {

constexpr std::uint32_t kCode = 0x2345678;
constexpr std::uint32_t kSeed = 91;
constexpr std::uint32_t kInputDelay = 3;

// How the test's host answers a joiner.
enum class Answer {
    Welcome, // sends its game and shares the steps after it
    Rules,   // refuses the greeting: its rules differ
    Full,    // refuses the connection: a second player is in
};

class LoopbackHost {
public:
    explicit LoopbackHost(Answer answer) : answer_(answer) {
        std::string error;
        EXPECT_TRUE(link_.listen(0, net::kLargestMessage, kCode, error)) << error;
        net::LanAnswer lan;
        lan.placeFree = answer != Answer::Full;
        lan.build = net::buildDigest(NetworkGame::build());
        lan.rules = rulesDigest();
        lan.seconds = 75;
        lan.name = "test-host";
        link_.setLanAnswer(lan);
    }
    std::uint16_t port() const { return link_.port(); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port()); }

    void service() {
        for (auto event = link_.poll(); event.kind != net::NetLink::Event::Kind::None;
             event = link_.poll()) {
            if (event.kind == net::NetLink::Event::Kind::Connected) {
                joiner_ = event.peer;
                if (answer_ == Answer::Full) {
                    link_.send(joiner_, net::Refusal{net::RefusalReason::Busy});
                    link_.disconnect(joiner_, true);
                }
            } else if (event.kind == net::NetLink::Event::Kind::Received) {
                read(event.data);
            }
        }
        if (lockstep_ && lockstep_->ready()) {
            StepInput mine;
            mine.stepSeconds = kStep;
            mine.settings = {systemSettings.shake_decay, systemSettings.shake_smooth,
                             systemSettings.shake_scale};
            mine.player2Toggles = ran_++ == 0 ? 1 : 0; // the joiner's ship comes in
            lockstep_->advance(mine);
        }
        if (lockstep_) {
            if (auto batch = lockstep_->outgoing(Clock::now())) {
                link_.send(joiner_, *batch);
            }
        }
        link_.flush();
    }

private:
    void read(const std::vector<std::uint8_t>& data) {
        net::ReadResult read = net::readMessage(data.data(), data.size());
        ASSERT_TRUE(read.message) << read.problem;
        if (std::holds_alternative<net::Hello>(*read.message)) {
            if (answer_ == Answer::Rules) {
                link_.send(joiner_, net::Refusal{net::RefusalReason::Rules});
                link_.disconnect(joiner_, true);
                return;
            }
            welcome();
        } else if (const auto* inputs = std::get_if<net::Inputs>(&*read.message)) {
            std::string problem;
            if (lockstep_) {
                lockstep_->receive(*inputs, Clock::now(), problem);
            }
        } else if (const auto* note = std::get_if<net::DigestNote>(&*read.message)) {
            link_.send(joiner_, *note); // the same world here
        }
    }

    // The game so far: the menu put away, then ten steps.
    void welcome() {
        ReplayWriter writer(kSeed, 1, rulesDigest());
        for (int i = 0; i < 10; ++i) {
            FrameInput frame;
            frame.steps = 1;
            frame.stepSeconds = kStep;
            frame.settings = {systemSettings.shake_decay, systemSettings.shake_smooth,
                              systemSettings.shake_scale};
            frame.toggleMenu = i == 0;
            ASSERT_TRUE(writer.add(frame, {}));
        }
        const std::vector<std::uint8_t> file = writer.bytes();
        link_.send(joiner_, net::Welcome{NetworkGame::build(), rulesDigest(), kSeed, writer.steps(),
                                         static_cast<std::uint32_t>(file.size())});
        link_.send(joiner_, net::Chunk{0, file});
        link_.send(joiner_, net::JoinAt{writer.steps(), kInputDelay});
        lockstep_.emplace(net::Lockstep::Role::Host, writer.steps(), kInputDelay);
    }

    Answer answer_;
    net::NetLink link_;
    ENetPeer* joiner_ = nullptr;
    std::optional<net::Lockstep> lockstep_;
    int ran_ = 0;
};

// A loopback port nothing listens on: bound, then let go.
std::uint16_t deadPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

class PlayTogether : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        playState.recorder().setFolder(dir_.path());
        playState.recorder().setEnabled(true);
        savedTimeout_ = systemSettings.net_timeout;
        savedPort_ = systemSettings.net_port;
        systemSettings.net_timeout = 1.0f; // nobody there answers in a second of waiting
        systemSettings.net_port = 0;       // the host takes a free port, not the game's
        enterWithSeed(5);
    }
    void TearDown() override {
        playState.setTogetherScreen(nullptr);
        screen_.reset();
        PlayTest::TearDown(); // leaving closes the network game
        playState.setSharedGame(nullptr);
        network_.close();
        systemSettings.net_timeout = savedTimeout_;
        systemSettings.net_port = savedPort_;
        playState.recorder().setEnabled(false);
        playState.recorder().setFolder({});
    }

    // The screen, its browser asking only the host's port on loopback.
    void makeScreen(std::uint16_t lanPort = 0) {
        PlayTogetherScreen::Options options;
        options.broadcast = false;
        if (lanPort != 0) {
            options.targets.push_back({"127.0.0.1", lanPort});
        }
        screen_ = std::make_unique<PlayTogetherScreen>(network_, options);
        playState.setTogetherScreen(screen_.get());
    }

    void press(int code) {
        KeyboardEvent event;
        playState.handleEvent(keyEvent(event, true, code));
        playState.handleEvent(keyEvent(event, false, code));
    }
    void type(const std::string& text) {
        for (const char ch : text) {
            RawEvent raw;
            raw.type = RawEvent::KeyDown;
            raw.state = 1;
            raw.sym = static_cast<std::uint16_t>(ch);
            raw.unicode = static_cast<std::uint16_t>(ch);
            KeyboardEvent event;
            event.assign(raw);
            playState.handleEvent(event);
        }
    }

    // Frames, the host serviced between them, until `done` or `most` frames.
    void play(LoopbackHost* host, int most, const std::function<bool()>& done) {
        for (int i = 0; i < most && !done(); ++i) {
            if (host) {
                host->service();
            }
            frame(kStep);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // From the menu to the Join page: F4, Down, Enter.
    void openJoin() {
        press(SDLK_F4);
        ASSERT_TRUE(screen_->isOpen());
        press(SDLK_DOWN);
        press(SDLK_RETURN);
        ASSERT_EQ(screen_->page(), PlayTogetherScreen::Page::Join);
    }

    TempDir dir_;
    NetworkGame network_;
    std::unique_ptr<PlayTogetherScreen> screen_;
    float savedTimeout_ = 0.0f;
    std::int32_t savedPort_ = 0;
};

// A left click at a point of the 800 x 600 overlay.
void clickAt(float x, float y) {
    const RenderDevice* device = RenderDevice::current();
    Viewport v = display.overlayViewport();
    if ((v.width() <= 0.0f || v.height() <= 0.0f) && device) {
        v = {0.0f, 0.0f, static_cast<float>(device->width()), static_cast<float>(device->height())};
    }
    RawEvent raw;
    raw.type = RawEvent::MouseButtonDown;
    raw.state = 1;
    raw.button = SDL_BUTTON_LEFT;
    raw.x = static_cast<std::uint16_t>(std::lround(v.x0 + v.width() * x / 800.0f));
    raw.y = static_cast<std::uint16_t>(std::lround(v.y0 + v.height() * y / 600.0f));
    MouseButtonEvent click;
    click.assign(raw);
    playState.handleEvent(click);
}

TEST_F(PlayTogether, OpensFromTheMenuByKeyLineAndPadAndGoesBackByEscAndPad) {
    makeScreen();
    struct Way {
        const char* what;
        std::function<void()> open;
        std::function<void()> back;
    };
    const auto pad = [](int button) {
        JoystickButtonEvent event;
        playState.handleEvent(joyButtonEvent(event, true, button));
        playState.handleEvent(joyButtonEvent(event, false, button));
    };
    const Way ways[] = {
        {"F4 and Esc", [&] { press(SDLK_F4); }, [&] { press(SDLK_ESCAPE); }},
        {"the menu's line and Esc", [] { clickAt(700.0f, 94.0f); }, [&] { press(SDLK_ESCAPE); }},
        {"the pad's buttons", [&] { pad(kPadTogetherButton); }, [&] { pad(kPadBackButton); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        frame(kStep);
        way.open();
        ASSERT_TRUE(screen_->isOpen());
        EXPECT_EQ(screen_->page(), PlayTogetherScreen::Page::Choice);
        EXPECT_TRUE(playState.menuShown()) << "the screen took the event, not the game";
        way.back();
        EXPECT_FALSE(screen_->isOpen());
        EXPECT_EQ(network_.stage(), NetworkGame::Stage::Off) << "nothing was begun";
    }
}

TEST_F(PlayTogether, HostShowsTheCodeTheNetworkGameHasAndKeepsHostingWhenClosed) {
    makeScreen();
    captureConsole();
    press(SDLK_F4);
    ASSERT_TRUE(screen_->isOpen());
    press(SDLK_RETURN); // "Host a game" is chosen first
    const std::string console = capturedConsole();
    ASSERT_EQ(screen_->page(), PlayTogetherScreen::Page::Host);
    ASSERT_EQ(network_.stage(), NetworkGame::Stage::Listening);
    EXPECT_EQ(playState.sharedGame(), &network_);
    frame(kStep);
    const std::string code = net::formatInvitationCode(network_.invitationCode());
    std::vector<std::string> texts;
    for (const TextLabel* label : screen_->labels()) {
        texts.push_back(label->text());
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), code), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(network_.port())), texts.end());
    // The console line a script reads the code from stays.
    EXPECT_NE(console.find("with the invitation code " + code), std::string::npos) << console;

    press(SDLK_ESCAPE);
    EXPECT_FALSE(screen_->isOpen());
    EXPECT_EQ(network_.stage(), NetworkGame::Stage::Listening);
    // Not offered again while the game hosts.
    press(SDLK_F4);
    EXPECT_FALSE(screen_->isOpen());
}

struct FailedJoin {
    const char* name;
    std::optional<Answer> host; // none: nobody at the address
    bool wrongCode;
    const char* reason; // words of the reason shown; '|' between alternatives
};

TEST_F(PlayTogether, AFailedJoinComesBackToTheJoinPageWithItsReason) {
    const FailedJoin cases[] = {
        {"wrong code", Answer::Welcome, true, "the invitation code is wrong"},
        {"other rules", Answer::Rules, false, "have different rules"},
        // On loopback the port's refusal comes back at once; elsewhere the
        // timeout runs out.
        {"nobody there", std::nullopt, false, "no game answered there|no answer within 1.0 s"},
        {"game full", Answer::Full, false, "already has a second player"},
    };
    for (const FailedJoin& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LoopbackHost> host;
        if (c.host) {
            host = std::make_unique<LoopbackHost>(*c.host);
        }
        const std::string address =
            host ? host->address() : "127.0.0.1:" + std::to_string(deadPort());
        makeScreen();
        openJoin();
        type(address);
        press(SDLK_RETURN); // to the code
        EXPECT_EQ(screen_->focus(), PlayTogetherScreen::Focus::Code);
        type(net::formatInvitationCode(c.wrongCode ? kCode ^ 1 : kCode));
        press(SDLK_RETURN);
        ASSERT_TRUE(screen_->joining());
        play(host.get(), 400, [&] { return !screen_->joining(); });

        EXPECT_TRUE(screen_->isOpen());
        EXPECT_EQ(screen_->page(), PlayTogetherScreen::Page::Join);
        const std::string reason = c.reason;
        const std::string first = reason.substr(0, reason.find('|'));
        const std::string other = reason.substr(reason.find('|') + 1);
        EXPECT_TRUE(screen_->shownReason().find(first) != std::string::npos ||
                    screen_->shownReason().find(other) != std::string::npos)
            << screen_->shownReason();
        EXPECT_EQ(screen_->shownReason().rfind("Cannot join " + address + ": ", 0), 0u)
            << screen_->shownReason();
        EXPECT_EQ(playState.sharedGame(), nullptr) << "alone, and saying so";

        if (c.wrongCode) {
            // The code put right, the same screen joins.
            press(SDLK_END);
            for (int i = 0; i < 8; ++i) {
                press(SDLK_BACKSPACE);
            }
            type(net::formatInvitationCode(kCode));
            press(SDLK_RETURN);
            play(host.get(), 600, [&] { return network_.stage() == NetworkGame::Stage::Sharing; });
            EXPECT_EQ(network_.stage(), NetworkGame::Stage::Sharing) << screen_->shownReason();
            EXPECT_FALSE(screen_->isOpen());
        }
        playState.leave();
        playState.setSharedGame(nullptr);
        network_.close();
        enterWithSeed(5);
    }
}

TEST_F(PlayTogether, AGameFoundOnTheLocalNetworkIsJoinedToASharedGame) {
    LoopbackHost host(Answer::Welcome);
    makeScreen(host.port());
    openJoin();
    play(&host, 300, [&] { return !screen_->games().empty(); });
    ASSERT_EQ(screen_->games().size(), 1u);
    EXPECT_EQ(screen_->games()[0].name, "test-host");
    frame(kStep);
    std::vector<std::string> texts;
    for (const TextLabel* label : screen_->labels()) {
        texts.push_back(label->text());
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "test-host"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1:15"), texts.end()) << "its running time";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "free"), texts.end());

    // The game found is chosen, as nothing was pressed since the page showed.
    ASSERT_EQ(screen_->focus(), PlayTogetherScreen::Focus::Games);
    EXPECT_EQ(screen_->gameRow(), 0u);
    // Typing on the list begins an address; Up goes back to the list.
    type("9");
    EXPECT_EQ(screen_->focus(), PlayTogetherScreen::Focus::Address);
    EXPECT_EQ(screen_->addressField().text(), "9");
    press(SDLK_BACKSPACE);
    press(SDLK_UP);
    ASSERT_EQ(screen_->focus(), PlayTogetherScreen::Focus::Games);
    press(SDLK_RETURN);
    EXPECT_EQ(screen_->addressField().text(), host.address());
    EXPECT_EQ(screen_->focus(), PlayTogetherScreen::Focus::Code);
    type("  " + net::formatInvitationCode(kCode) + " "); // as people type it
    press(SDLK_RETURN);
    play(&host, 600,
         [&] { return network_.stage() == NetworkGame::Stage::Sharing && playState.player2(); });
    ASSERT_EQ(network_.stage(), NetworkGame::Stage::Sharing) << screen_->shownReason();
    EXPECT_FALSE(screen_->isOpen());
    EXPECT_EQ(playState.sharedGame(), &network_);
    EXPECT_TRUE(playState.player2()) << "the joiner's ship is in";
}

} // namespace
