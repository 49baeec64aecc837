#!/usr/bin/env bash
# wrk against the bridge's "tools/list" (needs wrk: apt-get install wrk), the bridge served alone
# by bench_bridge_latency --serve:
#   bench/bridge_wrk.sh BUILD_DIR [threads = 4] [connections = 64] [seconds = 5]
# SERVER_CPUS and WRK_CPUS (taskset lists, e.g. 0-3 and 4-7) pin the two apart; SERVING_THREADS
# sets the bridge's serving threads (its default otherwise).
set -euo pipefail
build="${1:?usage: bridge_wrk.sh BUILD_DIR [threads connections seconds]}"
threads="${2:-4}" connections="${3:-64}" seconds="${4:-5}"
command -v wrk > /dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 1; }
work="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/out"
# "taskset -c CPUS" when CPUS are given, nothing otherwise.
pinned() { if [ -n "$1" ]; then echo "taskset -c $1"; fi; }
QT_QPA_PLATFORM=offscreen $(pinned "${SERVER_CPUS:-}") "$build/bench/bench_bridge_latency" --serve ${SERVING_THREADS:-} > "$work/out" &
server=$!
read -r port nonce < "$work/out"
cat > "$work/tools_list.lua" <<LUA
wrk.method = "POST"
wrk.body = '{"jsonrpc":"2.0","id":1,"method":"tools/list"}'
wrk.headers["Content-Type"] = "application/json"
wrk.headers["x-quarn-nonce"] = "$nonce"
LUA
$(pinned "${WRK_CPUS:-}") wrk -t"$threads" -c"$connections" -d"${seconds}s" --latency -s "$work/tools_list.lua" "http://127.0.0.1:$port/mcp"
