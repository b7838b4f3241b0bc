#!/usr/bin/env bash
# Hosting through the home router: the host asks a real UPnP router
# (Debian's miniupnpd) to forward its port, and the forward is gone when
# hosting ends. Everything runs in network namespaces made here: a "router"
# with a LAN side (192.0.2.1/24, a documentation range) on a veth pair to a
# "host" namespace (192.0.2.2), and an internet side on a second veth pair
# whose both ends stay in the router's namespace, so nothing crosses to the
# machine's own interfaces; the host's search for routers (SSDP multicast)
# reaches the router alone.
#
# miniupnpd forwards nothing while its own address on the internet side is
# a private or reserved one (every documentation range among them): that is
# the case with no public address (198.51.100.1). For the forward itself its
# internet side has 100.128.0.1, just past the carriers' shared range, which
# exists only inside the router's namespace.
#
# The cases: nobody answers (the host asks before the router runs); the
# router forwards (the probe, then the real game hosting, quit by a close
# request, and with upnp=0 asking nothing); a router that stops answering before the removal; the router refuses (a deny rule); the router has no public
# address. Skipped (77) without root, the ip command, miniupnpd or nft.
source "$(dirname "$0")/game.bash"

probe="$BUILD_DIR/tests/tools/port_mapping_probe"
for tool in ip miniupnpd nft; do
    if ! command -v "$tool" >/dev/null && [ ! -x "/usr/sbin/$tool" ]; then
        echo "SKIP: no $tool command (scripts/bootstrap test installs iproute2, miniupnpd-nftables and nftables)"
        exit 77
    fi
done
PATH="$PATH:/usr/sbin"
ns_router="corvantis-upnp-router-$$"
ns_host="corvantis-upnp-host-$$"
ROUTER_PID=""
stop_router() {
    if [ -n "$ROUTER_PID" ]; then
        kill "$ROUTER_PID" 2>/dev/null || true
        wait "$ROUTER_PID" 2>/dev/null || true
        ROUTER_PID=""
    fi
}
upnp_cleanup() {
    stop_router
    cleanup
}
trap upnp_cleanup EXIT
make_netns_pair "$ns_router" "$ns_host" "upr$$" "uph$$"
ip -n "$ns_host" route add default via 192.0.2.1
ip link add "upw$$" netns "$ns_router" type veth peer name "upi$$" netns "$ns_router"
ip -n "$ns_router" link set "upw$$" up
ip -n "$ns_router" link set "upi$$" up

# The chains miniupnpd puts its rules in (Debian's nft_init.sh makes the same).
ip netns exec "$ns_router" nft -f - <<'EOF' || fail "nftables refused the router's chains"
table inet filter {
    chain forward { type filter hook forward priority 0; policy drop; jump miniupnpd; }
    chain miniupnpd { }
    chain prerouting { type nat hook prerouting priority -100; policy accept; jump prerouting_miniupnpd; }
    chain postrouting { type nat hook postrouting priority 100; policy accept; jump postrouting_miniupnpd; }
    chain prerouting_miniupnpd { }
    chain postrouting_miniupnpd { }
}
EOF

# Starts the router with the internet-side address $1 and the permission
# rules $2 (one a line); waits until it listens.
start_router() {
    local external=$1 rules=$2
    stop_router
    ip -n "$ns_router" addr flush dev "upw$$"
    ip -n "$ns_router" addr add "$external/24" dev "upw$$"
    cat >"$WORK/miniupnpd.conf" <<EOF
ext_ifname=upw$$
listening_ip=upr$$
enable_natpmp=no
enable_upnp=yes
secure_mode=yes
uuid=8f3b1a52-6c1e-4d7a-9a0e-5b2c7d4e9f10
$rules
EOF
    : >"$WORK/router.log"
    ip netns exec "$ns_router" miniupnpd -d -f "$WORK/miniupnpd.conf" -P "$WORK/miniupnpd.pid" \
        >"$WORK/router.log" 2>&1 &
    ROUTER_PID=$!
    for ((i = 0; i < 100; i++)); do
        grep -q "HTTP listening on port" "$WORK/router.log" && return 0
        kill -0 "$ROUTER_PID" 2>/dev/null || break
        sleep 0.1
    done
    sed 's/^/  router: /' "$WORK/router.log"
    fail "miniupnpd did not start in the router's namespace"
}

# The router's forwarding rule for UDP port $1 to the host, as nftables holds it.
# Read whole before it is searched (see game.bash on grep -q under pipefail).
forwarded() {
    local rules
    rules=$(ip netns exec "$ns_router" nft list chain inet filter prerouting_miniupnpd)
    grep -q "dport $1 dnat ip to 192.0.2.2:$1" <<<"$rules"
}

# Runs the probe in the host's namespace for port $1 and expects outcome $2;
# its output is in PROBE_OUT.
probe_expect() {
    PROBE_OUT=$(ip netns exec "$ns_host" "$probe" "$1" </dev/null 2>&1) || true
    echo "$PROBE_OUT" | sed "s/^/  $2: /"
    grep -q "^outcome: $2 " <<<"$PROBE_OUT" || fail "expected the outcome $2"
}

allow="allow 1024-65535 192.0.2.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535"

# Nobody answers: the router's namespace runs no router yet.
probe_expect 47701 no-router
grep -q "no router answered" <<<"$PROBE_OUT" || fail "the console line does not say no router answered"

# The router forwards the port, and removes the forward when asked.
start_router 100.128.0.1 "$allow"
exec 3> >(ip netns exec "$ns_host" "$probe" 47702 >"$WORK/probe.log" 2>&1)
for ((i = 0; i < 100; i++)); do
    grep -q "^outcome:" "$WORK/probe.log" && break
    sleep 0.1
done
sed 's/^/  mapped: /' "$WORK/probe.log"
grep -q "^outcome: mapped " "$WORK/probe.log" || fail "the router did not forward the port"
grep -q "^Reachable from the internet at 100\.128\.0\.1:47702: " "$WORK/probe.log" ||
    fail "the console line does not give the router's public address"
forwarded 47702 || fail "the router holds no forwarding rule for the port"
echo >&3
exec 3>&-
for ((i = 0; i < 50; i++)); do
    grep -q "^stopped in" "$WORK/probe.log" && break
    sleep 0.1
done
sed -n 's/^/  mapped: /; /removed\|stopped/p' "$WORK/probe.log"
grep -q "^The router removed the forward of UDP port 47702 to 192.0.2.2\.$" "$WORK/probe.log" ||
    fail "the removal was not confirmed"
if forwarded 47702; then
    fail "the forwarding rule stays after the probe stopped"
fi

# A router that stops answering once it has forwarded the port: the removal
# is given up after its bound (2 s) and said so, rather than holding the end
# of hosting. How long the stop took is printed, not judged.
exec 3> >(ip netns exec "$ns_host" timeout 20 "$probe" 47706 >"$WORK/probe.log" 2>&1)
for ((i = 0; i < 100; i++)); do
    grep -q "^outcome:" "$WORK/probe.log" && break
    sleep 0.1
done
grep -q "^outcome: mapped " "$WORK/probe.log" || fail "the router did not forward the port to be left hanging"
kill -STOP "$ROUTER_PID"
echo >&3
exec 3>&-
for ((i = 0; i < 100; i++)); do
    grep -q "^stopped in" "$WORK/probe.log" && break
    sleep 0.1
done
kill -CONT "$ROUTER_PID"
sed 's/^/  silent router: /' "$WORK/probe.log"
grep -q "^The router did not answer the removal of the forward of UDP port 47706 to 192\.0\.2\.2 within 2000 ms; it ends with its lease" \
    "$WORK/probe.log" || fail "the removal from a silent router was not given up and told"

# The real game hosting in the host's namespace on port $1.
start_hosting() {
    (
        cd "$WORK"
        exec ip netns exec "$ns_host" "${GAME_ENV[@]}" "$RUN_DIR/corvantis" --host "$1" \
            >"$WORK/console.log" 2>&1
    ) &
    GAME_PID=$!
}

# With upnp=0 the hosting game asks no router: the router hears no search.
write_sysconfig
searches_before=$(grep -c "SSDP M-SEARCH from 192\.0\.2\.2:" "$WORK/router.log" || true)
start_hosting 47707
for ((i = 0; i < 200; i++)); do
    grep -q "Hosting a network game" "$WORK/console.log" 2>/dev/null && break
    sleep 0.1
done
sleep 3 # longer than a search for the router takes
find_window
send_close_request
expect_exit 15 0
grep -q "Hosting a network game on UDP port 47707" "$WORK/console.log" || fail "the game did not host"
if grep -qi "router\|reachable from the internet" "$WORK/console.log"; then
    fail "with upnp=0 the hosting game spoke of the router"
fi
[ "$(grep -c "SSDP M-SEARCH from 192\.0\.2\.2:" "$WORK/router.log" || true)" = "$searches_before" ] ||
    fail "with upnp=0 the hosting game searched for a router"

# The real game: hosting asks for the forward, shows it, and quitting removes it.
sed -i 's/^upnp=.*/upnp=1/' "$WORK/sysconfig.ini"
start_hosting 47703
for ((i = 0; i < 300; i++)); do
    grep -q "Reachable from the internet\|Not reachable" "$WORK/console.log" 2>/dev/null && break
    sleep 0.1
done
grep -q "^Reachable from the internet at 100\.128\.0\.1:47703: " "$WORK/console.log" ||
    fail "the hosting game did not say the router forwards its port"
forwarded 47703 || fail "the router holds no forwarding rule for the game's port"
find_window
send_close_request
expect_exit 15 0
grep -q "^The router removed the forward of UDP port 47703 to 192.0.2.2\.$" "$WORK/console.log" ||
    fail "the game did not remove the forward when it quit"
if forwarded 47703; then
    fail "the forwarding rule stays after the game quit"
fi

# The router refuses: its rules deny every forward.
start_router 100.128.0.1 "deny 0-65535 0.0.0.0/0 0-65535"
probe_expect 47704 refused
grep -q "error 606" <<<"$PROBE_OUT" || fail "the refusal does not give the router's reason"
if forwarded 47704; then
    fail "a refused port is forwarded"
fi

# The router's own address on the internet side is a reserved one.
start_router 198.51.100.1 "$allow"
probe_expect 47705 no-public-address
echo "PASS: the router forwarded the host's port and removed it; no router, a refusal and no public address were told"
