#!/usr/bin/env bash
# Broken settings files: each missing file and each file of random bytes is
# reported and read as empty; without the data location that sysconfig.ini
# names, the font cannot be found and the game ends with its one fatal error.
# A window size of 0 x 0 opens the default 800 x 600 window; a [net] upnp
# other than 1 or 0 is told.
source "$(dirname "$0")/game.bash"
source "$(dirname "$0")/bad_input.bash"

missing='once:^Error opening output file$'
no_font=('once:^Cannot find font: eurostyle\.fnt$' 'once:^Tried to load non-existant file\.$'
    'once:^Cannot find texture: textures/overlay\.png$')
unreadable_lines=('any:^Warning: Possibly missing \] for intended header\.$'
    "any:^Error: Can't find delimiter to split line around$"
    'any:^Warning: Ignoring a key line that comes before the first \[section\] header\.$')

check_case "missing sysconfig.ini" fatal 'rm sysconfig.ini' "$missing" "${no_font[@]}"
check_case "missing config.ini" plays 'rm config.ini' "$missing" 'once:^Cannot find texture: $'
# Without particle settings an explosion's particles name no texture; whether
# one bursts within the few seconds of play depends on the shots.
no_particle_texture='any:^Cannot find texture: $'
check_case "missing particle.ini" plays 'rm particle.ini' "$missing" "$no_particle_texture"

check_case "sysconfig.ini of random bytes" fatal 'replace sysconfig.ini random_bytes 4096 1' \
    "${unreadable_lines[@]}" "${no_font[@]}"
check_case "config.ini of random bytes" plays 'replace config.ini random_bytes 4096 2' \
    "${unreadable_lines[@]}" 'once:^Cannot find texture: $'
check_case "particle.ini of random bytes" plays 'replace particle.ini random_bytes 4096 3' \
    "${unreadable_lines[@]}" "$no_particle_texture"

check_case "a data location that does not exist" fatal \
    'sed -i "s|^data=.*|data=no/such/place.zip|" sysconfig.ini' "${no_font[@]}"

# The router's port forwarding is not guessed at: a value other than 1 or 0
# is told once, and the game plays.
check_case "a [net] upnp of neither 1 nor 0" plays 'sed -i "s/^upnp=.*/upnp=yes/" sysconfig.ini' \
    'once:^Warning: sysconfig\.ini: \[net\] upnp = yes is neither 1 nor 0; 0 is used \(hosting does not ask the router to forward the port\)\.$'

EXPECT_WINDOW_SIZE="800 600"
check_case "a window of 0 x 0" plays 'sed -i -e "s/^width=.*/width=0/" -e "s/^height=.*/height=0/" sysconfig.ini'
echo "PASS: broken settings are reported, read as empty, and end the game only without the font"
