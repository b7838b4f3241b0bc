#!/usr/bin/env bash
# The Debian package, as a player gets it: built from this build by CPack,
# unpacked into a root of its own, checked by Debian's tools (lintian, and the
# desktop entry's and metainfo's validators), and its game started from
# another folder with an empty home: it finds its installed files and says
# so, draws the menu, and F12 puts a screenshot in the pictures folder and
# nowhere else. Without its folder the installed game names it and ends.
# Last, `cmake --install` into another prefix under DESTDIR plays the same way.
source "$(dirname "$0")/game.bash"

PACKAGES=$WORK/packages
ROOT=$WORK/root
FOLDER=$ROOT/usr/share/corvantis
ELSEWHERE=$WORK/elsewhere
PLAYER_HOME=$WORK/home
mkdir -p "$PACKAGES" "$ELSEWHERE" "$PLAYER_HOME"

(cd "$BUILD_DIR" && cpack -G DEB -B "$PACKAGES" >"$WORK/cpack.log" 2>&1) ||
    { cat "$WORK/cpack.log"; fail "cpack could not build the package"; }
debs=("$PACKAGES"/corvantis_*.deb)
[ -f "${debs[0]}" ] || fail "no corvantis_*.deb in $PACKAGES"
DEB=${debs[0]}
dpkg -x "$DEB" "$ROOT"
echo "package: $(basename "$DEB"), $(stat -c %s "$DEB") bytes"
echo "Depends: $(dpkg-deb -f "$DEB" Depends)"

# Debian's checks. lintian ends nonzero on any error; the rest it says is shown.
lintian --fail-on error "$DEB" >"$WORK/lintian.log" 2>&1 ||
    { cat "$WORK/lintian.log"; fail "lintian reports errors"; }
sed 's/^/  lintian: /' "$WORK/lintian.log"
desktops=("$ROOT"/usr/share/applications/*.desktop)
desktop-file-validate "${desktops[@]}" || fail "desktop-file-validate refuses ${desktops[*]}"
metainfo=("$ROOT"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli refuses ${metainfo[*]}"
icon=$ROOT/usr/share/icons/hicolor/64x64/apps/corvantis.png
[ "$(identify -format '%wx%h' "$icon")" = 64x64 ] || fail "no 64 x 64 icon"

# The installed game, started where there is no settings file.
GAME=$ROOT/usr/games/corvantis
[ -x "$GAME" ] || fail "no executable at usr/games/corvantis"
start_installed() {
    (cd "$ELSEWHERE" && exec env -u XDG_PICTURES_DIR HOME="$PLAYER_HOME" "${GAME_ENV[@]}" \
        "$GAME" >"$WORK/console.log" 2>&1) &
    GAME_PID=$!
}

start_installed
find_window
# The shipped settings ask for 800 x 600 with multisampling, slow on a
# software renderer (and slower in a sanitizer build): up to half a minute.
for ((round = 0; round < 3; round++)); do
    wait_for_menu
    [ "$title" -ge 1000 ] && [ "$call" -ge 200 ] && break
done
[ "$title" -ge 1000 ] && [ "$call" -ge 200 ] ||
    fail "no menu from the installed game (title $title, call $call pixels)"
first=$(head -n 1 "$WORK/console.log")
[ "$first" = "Reading settings from $FOLDER" ] || fail "first console line: '$first'"

PICTURES=$PLAYER_HOME/Pictures/Corvantis
shots=()
for ((try = 0; try < 10 && ${#shots[@]} == 0; try++)); do
    send_key F12
    for ((i = 0; i < 20; i++)); do
        shots=("$PICTURES"/vantore-*.png)
        [ -e "${shots[0]}" ] && break
        shots=()
        sleep 0.1
    done
done
[ ${#shots[@]} -gt 0 ] || fail "no screenshot in $PICTURES"
[[ "$(basename "${shots[0]}")" =~ ^vantore-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]+\.png$ ]] ||
    fail "screenshot named $(basename "${shots[0]}")"
# The write may still be under way when the name shows; it is whole when it decodes.
size=""
for ((i = 0; i < 50; i++)); do
    size=$(identify -format '%wx%h' "${shots[0]}" 2>/dev/null) && break
    sleep 0.1
done
[ "$size" = 800x600 ] || fail "screenshot of $size, expected the window's 800x600"
send_key_until_exit F10 5
expect_exit 10 0
left=$(ls -A "$ELSEWHERE")
[ -z "$left" ] || fail "the game wrote into its working directory: $left"

# The same game without its installed folder.
mv "$FOLDER" "$FOLDER.moved"
start_installed
expect_exit 30 1
console=$(cat "$WORK/console.log")
[ "$console" = "Cannot read the game's files in $FOLDER" ] ||
    fail "without its folder the game printed: '$console'"

# cmake --install into another prefix under DESTDIR: the game in bin/ finds
# the folder beside it, wherever the prefix ended up.
DESTDIR=$WORK/staged cmake --install "$BUILD_DIR" --prefix /opt/corvantis >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; fail "cmake --install failed"; }
GAME=$WORK/staged/opt/corvantis/bin/corvantis
FOLDER=$WORK/staged/opt/corvantis/share/corvantis
for file in share/applications/org.corvantis.Corvantis.desktop share/man/man6/corvantis.6.gz \
    share/metainfo/org.corvantis.Corvantis.metainfo.xml share/icons/hicolor/16x16/apps/corvantis.png; do
    [ -f "$WORK/staged/opt/corvantis/$file" ] || fail "cmake --install left out $file"
done
start_installed
find_window
first=$(head -n 1 "$WORK/console.log")
[ "$first" = "Reading settings from $FOLDER" ] || fail "first console line: '$first'"
send_key_until_exit F10 5
expect_exit 10 0
echo "PASS: the package installs, checks clean, and its game plays from its own folder"
