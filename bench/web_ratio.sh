#!/usr/bin/env bash
# The page's benchmarks, each printed with its target: the site's transfer size compressed, the
# time from the navigation's start to the first frame, and the page's CPU against the squares'
# page (bench/web_squares.cpp) in each state, both side by side in one headless Chromium.
#   bench/web_ratio.sh [BUILD_DIR]    (default: build)
# Builds the page as tests/web/page_test.sh does (Release, the prefix of scripts/web-deps), with
# the squares' page beside it (GLUTTLE_BENCH), into BUILD_DIR/web-bench, and serves that folder
# on a free port of 127.0.0.1: the page at /site/, the squares at /bench-site/ of localhost, so
# that each has a renderer process of its own. ROUNDS (default 1) passes over the states;
# RUNS (default 7) page loads for the first frame.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-build}/web-bench")
mkdir -p "$out"

prefix=$(bash "$root/scripts/web-deps")
export NODE_PATH=/usr/share/nodejs  # see scripts/web-deps
emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DGLUTTLE_WEB_PREFIX="$prefix" \
  -DGLUTTLE_BENCH=ON >"$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j"$(nproc)" >"$out.build.log" 2>&1 || { tail -40 "$out.build.log"; exit 1; }
. "$root/tests/web/serve.sh"
chromium_and_puppeteer "$root"

# What a browser fetches to show the page (its licences are not fetched), each compressed with
# gzip -9 and with brotli at its best (quality 11, from node's zlib), as a static host would
# serve them precompressed.
echo "== transfer size"
node - "$out/site" <<'EOF'
const { readFileSync } = require("node:fs");
const { execFileSync } = require("node:child_process");
const zlib = require("node:zlib");
const site = process.argv[2];
const TARGET = 1.5e6;
let gz = 0, br = 0, raw = 0;
for (const name of ["index.html", "gluttle.js", "gluttle.wasm", "gluttle.data"]) {
  const file = `${site}/${name}`;
  const bytes = readFileSync(file);
  const g = execFileSync("gzip", ["-9", "-c", file], { maxBuffer: 1 << 28 }).length;
  const b = zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }).length;
  raw += bytes.length; gz += g; br += b;
  console.log(`${name.padEnd(13)} ${String(bytes.length).padStart(9)} bytes, gzip -9 ${String(g).padStart(8)}, brotli ${String(b).padStart(8)}`);
}
const mb = (n) => (n / 1e6).toFixed(3);
console.log(`total ${mb(raw)} MB, gzip -9 ${mb(gz)} MB, brotli ${mb(br)} MB; target at most ${mb(TARGET)} MB: ` +
  `gzip ${gz <= TARGET ? "met" : "above"}, brotli ${br <= TARGET ? "met" : "above"}`);
EOF

serve "$out" "$out.server.log"

# The page's console lines, but for two that every run brings: SDL's audio node, which Chromium
# calls deprecated, and the favicon the site does not have.
quiet() { grep -Ev '^page: (The ScriptProcessorNode is deprecated|Failed to load resource: .* 404)' || true; }

echo "== first frame"
node "$root/bench/web_first_frame.mjs" "http://127.0.0.1:$port/site/" "${RUNS:-7}" | quiet
echo "== CPU, the page against the squares"
node "$root/bench/web_ratio.mjs" "http://127.0.0.1:$port/site/" "http://localhost:$port/bench-site/" \
  "${ROUNDS:-1}" | quiet
