/*
 * Drives the menu overlay that starts a network game as host or joins one. While the page is open,
 * events become rows to move, activate or back, and those act on the current page and focus. A
 * successful host() or an attempted join() attaches the NetworkGame to the play state. From then
 * on update() watches its stage, closing the screen once the other side is there or turning an
 * ended join into a reason through fail(), which also detaches the game. setPage() ties the LAN
 * browser's life to the Join page, and games() stands in an empty list when there is no browser.
 */
#include "netgame/PlayTogetherScreen.h"

#include "app/JoystickEvents.h"
#include "app/KeyboardEvent.h"
#include "app/MouseEvents.h"
#include "app/SystemSettings.h"
#include "kit/Clock.h"
#include "kit/Console.h"
#include "net/InvitationCode.h"
#include "netgame/NetworkGame.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

namespace {

// Key codes of the screen's own keys (SDL 1.2 key symbols).
constexpr std::int32_t kTab = 9;
constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kEscape = 27;
constexpr std::int32_t kSpace = 32;
constexpr std::int32_t kKeypadEnter = 271;
constexpr std::int32_t kUp = 273;
constexpr std::int32_t kDown = 274;

// The setting is in seconds, so 2.5 gives 2500. Negative values are raised to 0 first, because
// converting a negative float to an unsigned type is undefined.
std::uint32_t timeoutMs() {
    return static_cast<std::uint32_t>(std::max(systemSettings.net_timeout, 0.0f) * 1000.0f);
}

std::uint16_t gamePort() {
    return static_cast<std::uint16_t>(systemSettings.net_port);
}

// "host" or "host:port"; the port the game's own when left out.
bool readAddress(const std::string& text, std::string& host, std::uint16_t& port,
                 std::string& problem) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos) {
        problem = "Type the host's address first (as its screen shows it)";
        return false;
    }
    const std::string trimmed = text.substr(first, last - first + 1);
    // The last colon splits host from port: "den:4000" gives "den" and 4000. With no colon, rfind
    // returns npos, and substr(0, npos) then keeps the whole text as the host.
    const std::size_t colon = trimmed.rfind(':');
    host = trimmed.substr(0, colon);
    port = gamePort();
    if (colon != std::string::npos) {
        const std::string digits = trimmed.substr(colon + 1);
        unsigned value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars stops at the first character that is no digit, so "80x" parses as 80 and only
        // the end check refuses it. The range is tested before the cast below, which would
        // otherwise wrap 65537 to port 1.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            value == 0 || value > 65535) {
            problem = "\"" + digits + "\" is no port: a number from 1 to 65535";
            return false;
        }
        port = static_cast<std::uint16_t>(value);
    }
    // Catches what the port check lets through: ":4000" leaves an empty host, and a space inside
    // the host survives the trimming of the ends.
    if (host.empty() || host.find(' ') != std::string::npos) {
        problem = "\"" + trimmed + "\" is no address: type it as the host's screen shows it";
        return false;
    }
    return true;
}

} // namespace

PlayTogetherScreen::PlayTogetherScreen(NetworkGame& network)
    : PlayTogetherScreen(network, Options{}) {}

PlayTogetherScreen::PlayTogetherScreen(NetworkGame& network, Options options)
    : network_(network), options_(std::move(options)) {}

PlayTogetherScreen::~PlayTogetherScreen() = default;

bool PlayTogetherScreen::mayOpen() const {
    const SharedGame* shared = playState.sharedGame();
    if (!shared) {
        return true;
    }
    // A game that has ended or never began may still be attached, and it does not block the
    // screen. A shared game other than network_ does, whatever its stage.
    const NetworkGame::Stage stage = network_.stage();
    return shared == &network_ &&
           (stage == NetworkGame::Stage::Off || stage == NetworkGame::Stage::Ended);
}

void PlayTogetherScreen::open() {
    open_ = true;
    choice_ = 0;
    reason_.clear();
    setPage(Page::Choice);
}

// Only a join still under way is shut down here. A game being hosted, or a join that has already
// succeeded, stays attached and runs on after the screen is gone.
void PlayTogetherScreen::close() {
    if (joining_) {
        // Leaving while a join is under way gives it up.
        joining_ = false;
        network_.close();
        playState.setSharedGame(nullptr);
    }
    open_ = false;
    setPage(Page::Choice);
}

void PlayTogetherScreen::setPage(Page page) {
    page_ = page;
    padRows_.reset();
    if (page == Page::Join && open_) {
        if (!browser_) {
            net::LanBrowser::Options options;
            options.port = gamePort();
            options.broadcast = options_.broadcast;
            options.targets = options_.targets;
            options.build = NetworkGame::build();
            options.rules = rulesDigest();
            browser_ = std::make_unique<net::LanBrowser>();
            std::string error;
            if (!browser_->open(options, error)) {
                consoleLine("Cannot look for games on the local network: " + error + ".");
                // Without a browser the Join page still works: games() returns its empty list,
                // update() skips the polling, and an address can be typed by hand.
                browser_.reset();
            }
        }
    } else {
        browser_.reset(); // the game asks the network only while the list shows
    }
}

const std::vector<net::LanBrowser::Game>& PlayTogetherScreen::games() const {
    // Static, so that the reference returned stays valid when there is no browser to own a list.
    static const std::vector<net::LanBrowser::Game> kNone;
    return browser_ ? browser_->games() : kNone;
}

// Walks one row at a time through the games, then the address, then the code, and stops at either
// end. With two games found and the first chosen, move(3) passes the second game and the address
// and ends on the code. On the first page only the sign of rows counts.
void PlayTogetherScreen::move(int rows) {
    if (rows == 0) {
        return;
    }
    if (page_ == Page::Choice) {
        choice_ = rows < 0 ? 0 : 1;
        return;
    }
    if (page_ != Page::Join || joining_) {
        return;
    }
    const std::size_t found = std::min(games().size(), kShownGames);
    for (int i = 0; i < std::abs(rows); ++i) {
        if (rows > 0) {
            if (focus_ == Focus::Games) {
                // Written as an addition because found is unsigned: with no games, found - 1 would
                // wrap to a huge row number.
                if (gameRow_ + 1 < found) {
                    ++gameRow_;
                } else {
                    focus_ = Focus::Address;
                }
            } else if (focus_ == Focus::Address) {
                focus_ = Focus::Code;
            }
        } else if (focus_ == Focus::Code) {
            focus_ = Focus::Address;
        } else if (focus_ == Focus::Address && found > 0) {
            focus_ = Focus::Games;
            gameRow_ = found - 1;
        } else if (focus_ == Focus::Games && gameRow_ > 0) {
            --gameRow_;
        }
    }
}

void PlayTogetherScreen::activate() {
    switch (page_) {
    case Page::Choice:
        if (choice_ == 0) {
            host();
        } else {
            showJoin();
        }
        return;
    case Page::Host:
        close(); // the host plays while it waits
        return;
    case Page::Join:
        if (joining_) {
            return;
        }
        if (focus_ == Focus::Games) {
            // Each activation goes one step further, from game to code or from address to code, so
            // a join begins only from the code field.
            takeGame(gameRow_);
        } else if (focus_ == Focus::Address) {
            focus_ = Focus::Code;
        } else {
            join();
        }
        return;
    }
}

// Goes back one step at a time: a running join is given up first and the Join page stays, the next
// call returns to the first page, and from there the screen closes.
void PlayTogetherScreen::back() {
    if (page_ == Page::Join) {
        if (joining_) {
            joining_ = false;
            network_.close();
            playState.setSharedGame(nullptr);
            reason_ = "The join was given up.";
            return;
        }
        reason_.clear();
        setPage(Page::Choice);
        return;
    }
    close();
}

void PlayTogetherScreen::host() {
    reason_.clear();
    // The joiner is sent the game so far from its recording: a game whose
    // recording ended (a joiner's, after its host left) starts anew.
    if (playState.recorder().enabled() && !playState.recorder().writer()) {
        playState.restart();
    }
    // Attached only after hosting has begun. On failure, fail() therefore has something to detach
    // only if an earlier game was still attached.
    if (!network_.host(gamePort(), timeoutMs())) {
        fail(network_.notice());
        return;
    }
    playState.setSharedGame(&network_);
    setPage(Page::Host);
}

void PlayTogetherScreen::showJoin() {
    reason_.clear();
    focus_ = Focus::Address;
    gameRow_ = 0;
    // The first game found takes the choice, until the player moves it.
    choiceLeftAlone_ = address_.text().empty();
    setPage(Page::Join);
}

void PlayTogetherScreen::takeGame(std::size_t row) {
    const auto& found = games();
    // The list changes as the browser is polled, so a row chosen earlier may be gone; then nothing
    // happens.
    if (row >= found.size()) {
        return;
    }
    address_.setText(found[row].address + ":" + std::to_string(found[row].port));
    focus_ = Focus::Code;
    reason_.clear();
}

bool PlayTogetherScreen::join() {
    std::string host;
    std::uint16_t port = 0;
    std::string problem;
    if (!readAddress(address_.text(), host, port, problem)) {
        focus_ = Focus::Address;
        fail(problem + ".");
        return false;
    }
    const std::optional<std::uint32_t> code = net::parseInvitationCode(code_.text());
    if (!code) {
        focus_ = Focus::Code;
        fail("The code is six letters and digits, as the host's screen shows it.");
        return false;
    }
    reason_.clear();
    // Attached before the attempt, so that a failure below makes fail() both close the network and
    // detach it.
    playState.setSharedGame(&network_);
    if (!network_.join(host, port, *code, timeoutMs())) {
        fail(network_.notice());
        return false;
    }
    joining_ = true;
    joiningTo_ = host + ":" + std::to_string(port);
    return true;
}

// The reason is stored before network_.close(), so it holds even if closing changes the text that
// was passed in. Another shared game than network_ is left alone.
void PlayTogetherScreen::fail(const std::string& reason) {
    reason_ = reason;
    if (playState.sharedGame() == &network_) {
        // Back to the game alone: what ended says so here, not over the game.
        network_.close();
        playState.setSharedGame(nullptr);
    }
}

void PlayTogetherScreen::update() {
    const NetworkGame::Stage stage = network_.stage();
    if (joining_) {
        if (stage == NetworkGame::Stage::CatchingUp || stage == NetworkGame::Stage::Sharing) {
            // Must be cleared before close(), which would otherwise take the join for abandoned
            // and shut down the game that has just begun.
            joining_ = false;
            close();
            return;
        }
        if (stage == NetworkGame::Stage::Ended || stage == NetworkGame::Stage::Off) {
            joining_ = false;
            const std::string notice = network_.notice();
            fail(notice.empty() ? "The join did not work." : notice);
        }
    }
    if (page_ == Page::Host &&
        (stage == NetworkGame::Stage::Handover || stage == NetworkGame::Stage::Sharing)) {
        close(); // a friend came: the game is theirs to see
        return;
    }
    if (browser_) {
        browser_->poll(Clock::now());
        for (const net::LanBrowser::Game& game : browser_->games()) {
            const std::string where = game.address + ":" + std::to_string(game.port);
            // insert() reports true only for a new entry. The set outlives the browser, so
            // reopening the page does not announce the same address and port again.
            if (told_.insert(where).second) {
                consoleLine("Found a game on the local network: \"" + game.name + "\" at " + where +
                            ".");
            }
        }
        // The flag stays set here: if the list empties and the focus falls back to the address,
        // the next game found takes the focus again.
        if (choiceLeftAlone_ && !games().empty() && focus_ == Focus::Address) {
            focus_ = Focus::Games;
            gameRow_ = 0;
        }
        // Keeps the row inside a list that has shrunk: row 5 of 3 games becomes 2. Taking at least
        // 1 before subtracting gives row 0 for an empty list instead of wrapping.
        gameRow_ = std::min(gameRow_, std::max<std::size_t>(games().size(), 1) - 1);
        if (focus_ == Focus::Games && games().empty()) {
            focus_ = Focus::Address;
        }
    }
}

TextField* PlayTogetherScreen::focusedField() {
    if (page_ != Page::Join || joining_) {
        return nullptr;
    }
    return focus_ == Focus::Address ? &address_ : (focus_ == Focus::Code ? &code_ : nullptr);
}

// ---- events

bool PlayTogetherScreen::handleEvent(const InputEvent& event, bool available) {
    if (open_) {
        return handleOpenEvent(event);
    }
    if (!available || !mayOpen()) {
        return false;
    }
    const MenuEntry::Outcome outcome = entry_.handleEvent(event);
    if (outcome == MenuEntry::Outcome::Open) {
        open();
    }
    return outcome != MenuEntry::Outcome::Ignored;
}

bool PlayTogetherScreen::handleOpenEvent(const InputEvent& event) {
    if (event.isQuit() || event.isActive()) {
        return false;
    }
    if (event.isKeyboard()) {
        const auto& key = static_cast<const KeyboardEvent&>(event);
        if (key.pressed()) {
            // Cleared before the key is acted on, because Enter on the first page can run
            // showJoin(), which sets the flag anew. Clearing it afterwards would undo that.
            choiceLeftAlone_ = false;
            handleKey(key.keyCode(), key.character(), key.modifiers());
        }
        return true;
    }
    choiceLeftAlone_ = choiceLeftAlone_ && !event.isJoystickButton() && !event.isJoystickHat() &&
                       !event.isMouseButton();
    if (event.isMouseButton()) {
        const auto& button = static_cast<const MouseButtonEvent&>(event);
        if (button.pressed() && button.isLeft()) {
            const OverlayPoint p = overlayPoint(button.x(), button.y());
            click(p.x, p.y);
        }
        return true;
    }
    if (event.isJoystickButton()) {
        const auto& button = static_cast<const JoystickButtonEvent&>(event);
        if (!button.pressed()) {
            return true;
        }
        if (button.button() == kPadBackButton) {
            back();
        } else if (button.button() == kPadActivateButton || page_ == Page::Host) {
            activate();
        }
        return true;
    }
    std::optional<int> rows;
    if (padRows_.read(event, rows) && rows) {
        move(*rows);
    }
    return true;
}

// The order matters. Escape, Enter, Tab and the arrows work even while typing, so they come first.
// The focused field comes next, ahead of the movement keys, so that a letter bound to movement can
// still be typed.
void PlayTogetherScreen::handleKey(std::int32_t code, std::uint32_t character,
                                   std::int32_t modifiers) {
    if (code == kEscape) {
        back();
        return;
    }
    if (code == kEnter || code == kKeypadEnter) {
        activate();
        return;
    }
    if (code == kUp) {
        move(-1);
        return;
    }
    if (code == kDown || code == kTab) {
        move(1);
        return;
    }
    if (TextField* field = focusedField()) {
        field->handleKey(code, character, modifiers);
        return;
    }
    // A character typed on the list of games begins an address.
    const bool typed = character >= 0x20 && character < 0x7f && character != ' ';
    // The character that moves the focus is also passed on to the field, so it is not lost. Space
    // is left out because it takes the chosen game below.
    if (page_ == Page::Join && focus_ == Focus::Games && !joining_ && typed) {
        focus_ = Focus::Address;
        address_.handleKey(code, character, modifiers);
        return;
    }
    // Off the fields, the movement keys choose and Space takes as well.
    const KeyBindings& keys = systemSettings.keys;
    if (code == keys.up || code == keys.down) {
        move(code == keys.up ? -1 : 1);
    } else if (code == kSpace || (page_ == Page::Host && code == kTogetherKey)) {
        activate();
    } else if (code == kTogetherKey) {
        // During a join no field has the focus, so this key arrives here and gives the join up.
        back();
    }
}
