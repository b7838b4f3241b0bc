#pragma once
// The "Play together" screen, a page over the menu as the settings and the
// replays are: hosting a network game, or finding one and joining it,
// without a terminal.
//
// The menu's line "Play together  [F4]" (under the replays' line), F4, or
// the pad's Button 7 opens it while the menu shows and no network game runs
// (a game that ended or could not begin runs no more). Its first page
// offers "Host a game" and "Join a game": Up and Down (or the movement keys,
// the hat, the first stick) choose, Enter, Space, a click or Button 1 takes,
// Esc or Button 2 goes back.
// - Host starts hosting as `--host` does, on the system settings' port and
//   timeout, and shows the machine's addresses, the port and the invitation
//   code large enough to read across a room, until a friend comes; Enter,
//   Esc, a click or a pad button closes it and the host plays while it
//   waits (the invitation stays on the menu and under the field).
// - Join lists the games the local network answers for (a LanBrowser that
//   exists only while the page is open), with a field for a typed address
//   (host or host:port) and one for the code. The first game found is
//   chosen while the player has pressed nothing; a character typed on the
//   list begins an address. Enter on a game takes its address and moves to
//   the code; Enter on the code joins. A join that
//   fails comes back here with its reason; one that works closes the
//   screen once the host's game is on its way (catching up).
//
// While it is open the screen takes every event but the window's close
// request and the window's focus, so nothing reaches the ships or the play
// state's keys. It plays the game it starts through the play state's shared
// game, exactly as the command line's --host and --join do.

#include "display/PanelBox.h"
#include "display/Sprite.h"
#include "display/TextLabel.h"
#include "net/LanBrowser.h"
#include "player/KeyActions.h"
#include "player/MenuEntry.h"
#include "player/PadActions.h"
#include "player/PadRows.h"
#include "player/TextField.h"
#include "world/MenuScreen.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class NetworkGame;

class PlayTogetherScreen : public MenuScreen {
public:
    enum class Page { Choice, Host, Join };
    // What has the keys on the Join page: a found game's row or a field.
    enum class Focus { Games, Address, Code };

    struct Options {
        bool broadcast = true;                        // the Join page asks every local network
        std::vector<net::LanBrowser::Target> targets; // and these (tests: loopback)
    };

    static constexpr std::size_t kShownGames = 6;

    // `network` is the game's one NetworkGame, not owned.
    explicit PlayTogetherScreen(NetworkGame& network);
    PlayTogetherScreen(NetworkGame& network, Options options);
    ~PlayTogetherScreen() override;

    bool handleEvent(const InputEvent& event, bool available) override;
    void draw(float menuFade, bool available) override;
    void addTo(DisplayList& overlay) override;
    bool isOpen() const override { return open_; }

    void open();
    void close();

    // What the keys, the mouse and the pad do.
    void move(int rows);
    void activate();
    void back();
    // The first page's two ways.
    void host();
    void showJoin();
    // Joins the address typed with the code typed; false (and the reason
    // shown) when they do not read or the join cannot begin.
    bool join();

    Page page() const { return page_; }
    Focus focus() const { return focus_; }
    std::size_t gameRow() const { return gameRow_; }
    bool joining() const { return joining_; }
    // Why the last try failed, whole; the screen shows it in lines.
    const std::string& reason() const { return reason_; }
    // The lines of the reason as drawn, joined with spaces.
    std::string shownReason() const;
    TextField& addressField() { return address_; }
    TextField& codeField() { return code_; }
    const std::vector<net::LanBrowser::Game>& games() const;
    // The texts the screen adds to the overlay now.
    std::vector<const TextLabel*> labels() const;
    const PanelBox& panel() const { return panel_; }

private:
    struct Option {
        TextLabel title;
        TextLabel detail;
    };
    struct GameRow {
        std::array<TextLabel, 3> cells; // name, running, place
    };

    bool mayOpen() const;
    bool handleOpenEvent(const InputEvent& event);
    void handleKey(std::int32_t code, std::uint32_t character, std::int32_t modifiers);
    void click(float x, float y);
    void setPage(Page page);
    void fail(const std::string& reason);
    // Once a frame: the list's news, and the network game's.
    void update();
    void takeGame(std::size_t row);
    TextField* focusedField();

    void drawChoice();
    void drawHost();
    void drawJoin();
    void drawField(TextField& field, TextLabel& text, Sprite& box, float y, bool focused);
    void drawReason(float y);
    template <class Self> static auto shownLabels(Self& self);

    NetworkGame& network_;
    Options options_;
    bool open_ = false;
    Page page_ = Page::Choice;
    std::size_t choice_ = 0; // 0 host, 1 join
    Focus focus_ = Focus::Address;
    std::size_t gameRow_ = 0;
    bool choiceLeftAlone_ = false; // no key or button since the Join page showed
    bool joining_ = false;
    std::string joiningTo_;
    std::string reason_;
    PadRows padRows_;
    std::unique_ptr<net::LanBrowser> browser_;
    std::set<std::string> told_; // the games found, each told once on the console
    TextField address_{64};
    TextField code_{16};

    MenuEntry entry_{{80.0f, "Play together  [F4]", kTogetherKey, kPadTogetherButton, true}};
    Sprite shade_;
    PanelBox panel_;
    Sprite marker_;
    bool markerShown_ = false;
    TextLabel title_;
    std::array<Option, 2> choices_;
    // The Host page.
    TextLabel addressHeading_;
    std::array<TextLabel, 3> addressLines_;
    TextLabel portHeading_;
    TextLabel port_;
    TextLabel codeHeading_;
    TextLabel invitation_;
    TextLabel waitingLine_;
    // The Join page.
    TextLabel listHeading_;
    std::array<TextLabel, 3> columnHeadings_;
    std::array<GameRow, kShownGames> rows_;
    TextLabel noGames_;
    TextLabel addressLabel_;
    TextLabel addressText_;
    Sprite addressBox_;
    TextLabel codeLabel_;
    TextLabel codeText_;
    Sprite codeBox_;
    Sprite caret_;
    TextLabel measure_; // never drawn: how wide the text before the caret is
    TextLabel status_;
    std::array<TextLabel, 3> reasonLines_;
    TextLabel help_;
    TextLabel padHelp_;
};
