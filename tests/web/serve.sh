# Sourced by the page's test and benchmark: what driving the page from outside needs, and a
# folder served on loopback.

# chromium_and_puppeteer ROOT: Debian's Chromium there, and puppeteer-core installed from npm
# into ROOT/tests/web when missing.
chromium_and_puppeteer() {
  [ -x /usr/bin/chromium ] || { echo "no /usr/bin/chromium (scripts/install-deps test installs it)"; exit 1; }
  [ -d "$1/tests/web/node_modules/puppeteer-core" ] ||
    npm ci --prefix "$1/tests/web" --no-audit --no-fund
}

# serve FOLDER LOG: serves FOLDER on a free port of 127.0.0.1 (in $port) until the script ends,
# once it takes connections.
serve() {
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server --bind 127.0.0.1 --directory "$1" "$port" >"$2" 2>&1 &
  server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])))' \
      "$port" 2>/dev/null && return 0
    sleep 0.1
  done
}
