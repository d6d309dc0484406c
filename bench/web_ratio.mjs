// The page's CPU against the squares' page (bench/web_squares.cpp), both at once in one headless
// Chromium, each in a window of its own so that both keep their animation frames, in each state
// of the game a player can reach quickly from outside with keys: the menu, the name entry, play
// (steering), play while blind (steering), the word puzzle over the blindness, the reward choice
// and the game over screen. Both run through the same wall time, so what else the machine does
// weighs on both alike.
//   node bench/web_ratio.mjs PAGE_URL REFERENCE_URL [ROUNDS]
// PAGE_URL and REFERENCE_URL must be of different sites (127.0.0.1 and localhost), so that
// Chromium gives each a renderer process of its own. What is counted is that process's CPU, every
// thread (/proc/PID/task/*/schedstat): the main thread's tasks, and also the compositor, the
// raster workers and the IPC threads, which the main thread's TaskDuration leaves out. The
// process of each tab is the one the DevTools protocol's trace names for its frame. The GPU
// process, which composites both tabs' frames into their windows, is one for both; its CPU over
// the same time is printed on its own, not shared out.
// Ends with the comparison with the target: the page at most 1.0 times the squares in every state.
import { readFileSync, readdirSync } from "node:fs";
import { drawn, open_browser, open_window, settle, stored_table, until } from "../tests/web/lib.mjs";

const [page_url, reference_url, rounds_arg = "1"] = process.argv.slice(2);
const ROUNDS = Number(rounds_arg);
const TARGET = 1.0;
// TRIES=name;name... measures only those (the keys of TRIES below), e.g. TRIES="game over".
const ONLY = process.env.TRIES?.split(";");

const BLACK = [10, 10, 15];
const BLUE = [30, 144, 255];
const RED = [255, 0, 0];
const YELLOW = [255, 223, 0];
const GREEN = [50, 255, 50];
const PURPLE = [180, 50, 255];
// A layer of colour l at alpha a over u, as the kit blends on both platforms.
const blend = (l, a, u) => l.map((c, i) => ((c * a) >> 8) + ((u[i] * (255 - a)) >> 8));
const NONE = [0, 0, 0];
const FAINT_BLUE = blend(NONE, 240, BLUE);
const DARKNESS = [5, 5, 10];
const DARK_BLUE = blend(DARKNESS, 245, BLUE);
const PUZZLE_YELLOW = blend(NONE, 220, YELLOW);
const PUZZLE_DARK_WALL = blend(NONE, 220, DARK_BLUE);
const PUZZLE_FLOOR = blend(NONE, 220, BLACK);
const PUZZLE_DARK_FLOOR = blend(NONE, 220, blend(DARKNESS, 245, BLACK));
// The maze's left edge at 600 wide.
const OX = 34;

// Routes of bench/cpu_ratio.sh (keys, each held for the seconds after it), found there against
// the game's rules; they begin with the Enter that starts the game.
const PLAYING_ROUTE = "Return 0.3 Left 0.5 Down 1.7 Left 0.9 Right 1.9 Up 0.5 Right 0.9 Up 1.7 " +
  "Left 0.7 Right 1.2 Up 1.6 Down 1.9 Down 0.9 Right 1.9 Down 1.2 Up 1.4 Right 1.3 Up 1.2 Left 0.4";
const BLIND_ROUTE = "Return 0.3 Right 1.3 Left 2.0 Up 1.2 Up 1.7 Right 0.5 Right 1.8 Right 1.2 " +
  "Down 0.5 Right 0.5 Left 1.3 Left 2.0 Right 1.7 Right 1.7 Right 0.9 Left 1.4 Left 1.3 Up 1.0";
const PUZZLE_WORDS = ("lock time fire cold moon rain door star wind gold tree book fish bird snow " +
  "ship lamp bell leaf sand").split(" ");
const KEY = { Return: "Enter", Left: "ArrowLeft", Right: "ArrowRight", Up: "ArrowUp", Down: "ArrowDown" };

const browser = await open_browser();
const page = await open_window(browser, page_url);
const reference = await open_window(browser, reference_url);

// The renderer process of a tab's main frame, from the DevTools protocol's trace.
async function renderer_of(tab) {
  await tab.tracing.start({ categories: ["devtools.timeline", "disabled-by-default-devtools.timeline"] });
  await settle(50);
  const trace = JSON.parse(Buffer.from(await tab.tracing.stop()).toString());
  const started = trace.traceEvents.find((e) => e.name === "TracingStartedInBrowser");
  const frame = started?.args?.data?.frames?.find((f) => f.isOutermostMainFrame);
  if (!frame?.processId) throw new Error(`no renderer process named for ${tab.url()}`);
  return frame.processId;
}
const gpu_process = () => {
  const browser_pid = browser.process().pid;
  const descends = (pid) => {
    for (let p = pid; p > 1; ) {
      if (p === browser_pid) return true;
      const stat = readFileSync(`/proc/${p}/stat`, "utf8");
      p = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    }
    return false;
  };
  for (const d of readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      if (readFileSync(`/proc/${d}/cmdline`, "utf8").includes("--type=gpu-process") && descends(Number(d)))
        return Number(d);
    } catch {}
  }
  return null;
};
// CPU nanoseconds of every thread of a process so far.
const cpu_ns = (pid) => {
  if (pid === null) return 0;
  let sum = 0;
  for (const t of readdirSync(`/proc/${pid}/task`)) {
    try {
      sum += Number(readFileSync(`/proc/${pid}/task/${t}/schedstat`, "utf8").split(" ")[0]);
    } catch {}  // a thread that ended meanwhile
  }
  return sum;
};

// THREADS=yes also prints where each renderer's CPU went over each measure, by thread name.
const BY_THREAD = process.env.THREADS === "yes";
const thread_ns = (pid) => {
  const by = new Map();
  if (pid === null) return by;
  for (const t of readdirSync(`/proc/${pid}/task`)) {
    try {
      const name = readFileSync(`/proc/${pid}/task/${t}/comm`, "utf8").trim();
      const ns = Number(readFileSync(`/proc/${pid}/task/${t}/schedstat`, "utf8").split(" ")[0]);
      by.set(name, (by.get(name) ?? 0) + ns);
    } catch {}  // a thread that ended meanwhile
  }
  return by;
};
const by_thread = (before, after, wall) =>
  [...after]
    .map(([name, ns]) => [name, (100 * (ns - (before.get(name) ?? 0))) / wall])
    .filter(([, share]) => share >= 0.05)
    .sort((a, b) => b[1] - a[1])
    .map(([name, share]) => `${name} ${share.toFixed(2)}%`)
    .join(", ");

const pixel = (x, y) =>
  page.evaluate(
    (x, y) => Array.from(document.getElementById("canvas").getContext("2d").getImageData(x, y, 1, 1).data).slice(0, 3),
    x, y,
  );
const is = (got, want) => got.every((c, i) => c === want[i]);
const count = (want, [x, y, w, h]) =>
  page.evaluate(
    (want, x, y, w, h) => {
      const d = document.getElementById("canvas").getContext("2d").getImageData(x, y, w, h).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] === want[0] && d[i + 1] === want[1] && d[i + 2] === want[2]) ++n;
      return n;
    },
    want, x, y, w, h,
  );
const below_is_encounter = async () => {
  const below = await pixel(5, 700);
  return is(below, PUZZLE_FLOOR) || is(below, PUZZLE_DARK_FLOOR);
};
// What the canvas shows, by a few pixels, as bench/cpu_ratio.sh reads the game's window.
const SHOWS = {
  menu: async () => is(await pixel(OX, 50), BLACK) && is(await pixel(300, 2), BLACK),
  "name entry": async () => is(await pixel(OX, 50), FAINT_BLUE),
  play: async () => is(await pixel(OX, 60), BLUE) && !(await below_is_encounter()),
  "play while blind": async () => is(await pixel(OX, 60), DARK_BLUE) && !(await below_is_encounter()),
  "word puzzle": async () => is(await pixel(OX, 60), PUZZLE_DARK_WALL) && is(await pixel(OX + 108, 512), PUZZLE_YELLOW),
  "reward choice": async () => (await below_is_encounter()) && (await count(PURPLE, [0, 280, 600, 50])) > 30,
  // The red heading (the red chaser may pass that band in play) once the result is entered.
  "game over": async () =>
    (await count(RED, [150, 340, 300, 30])) > 20 && (await stored_table(page)) !== table_before,
};
let table_before = null;  // the table in IndexedDB as the game began
// A shaking maze moves its walls for a few frames: a state shows on one of three looks.
async function still(state) {
  for (let i = 0; i < 3; ++i) {
    if (await SHOWS[state]()) return true;
    await settle(150);
  }
  return false;
}
const wait_until = async (state, ms = 5000) => {
  try {
    await until(state, () => SHOWS[state](), ms);
    return true;
  } catch {
    return false;
  }
};

// Presses the route's keys in turn on the page, each followed by its wait; returns at once.
function steer(route) {
  const steps = route.split(" ");
  let stopped = false;
  const done = (async () => {
    for (let i = 0; i < steps.length && !stopped; i += 2) {
      await page.keyboard.press(KEY[steps[i]]);
      await settle(1000 * Number(steps[i + 1]));
    }
  })();
  return { stop: async () => { stopped = true; await done; } };
}

let page_pid = await renderer_of(page);
const reference_pid = await renderer_of(reference);
if (page_pid === reference_pid) throw new Error(`the two tabs share renderer ${page_pid}: give them different sites`);
const gpu_pid = gpu_process();
console.log(`renderers: page ${page_pid}, squares ${reference_pid}; GPU process ${gpu_pid ?? "none"}`);

const results = [];  // [state, page %, squares %, GPU %]
let pending = [];  // the try's, kept once the whole try went cleanly
// The page's and the squares' CPU over the same `seconds`; null when the page is not in the state
// at the end (nothing is read from the page meanwhile: reading its canvas costs it CPU).
async function measure(state, seconds) {
  const t0 = process.hrtime.bigint();
  const p0 = cpu_ns(page_pid), r0 = cpu_ns(reference_pid), g0 = cpu_ns(gpu_pid);
  const pt0 = BY_THREAD ? thread_ns(page_pid) : null, rt0 = BY_THREAD ? thread_ns(reference_pid) : null;
  await settle(seconds * 1000);
  const p1 = cpu_ns(page_pid), r1 = cpu_ns(reference_pid), g1 = cpu_ns(gpu_pid);
  const wall = Number(process.hrtime.bigint() - t0);
  if (BY_THREAD) {
    console.log(`    ${state}, page: ${by_thread(pt0, thread_ns(page_pid), wall)}`);
    console.log(`    ${state}, squares: ${by_thread(rt0, thread_ns(reference_pid), wall)}`);
  }
  if (!(await still(state))) {
    console.log(`  ${state}: the page left the state while measured (${await pixel(OX, 60)} at (${OX}, 60), ` +
      `${await pixel(OX + 68, 512)} at (${OX + 68}, 512)); tried again`);
    return false;
  }
  const share = (a, b) => (100 * (b - a)) / wall;
  pending.push([state, share(p0, p1), share(r0, r1), share(g0, g1)]);
  return true;
}

// A fresh game in the menu: the page loaded again (its table kept in IndexedDB).
async function fresh() {
  await page.reload({ waitUntil: "load" });
  page_pid = await renderer_of(page);
  await until("the first frame", () => drawn(page));
  await settle(500);
}
const name_typed = async () => {
  await page.keyboard.press("Enter");
  await wait_until("name entry");
  await page.keyboard.type("Ada", { delay: 30 });
  await settle(300);
};

const TRIES = {
  async "menu, name entry"() {
    if (!(await wait_until("menu")) || !(await measure("menu", 10))) return false;
    await name_typed();
    return (await wait_until("name entry")) && (await measure("name entry", 10));
  },
  async play() {
    await name_typed();
    const steering = steer(PLAYING_ROUTE);
    await settle(1000);
    const ok = (await wait_until("play")) && (await measure("play", 10));
    await steering.stop();
    return ok;
  },
  async "play while blind"() {
    await name_typed();
    const steering = steer(BLIND_ROUTE);
    await settle(2000);
    let ok = await wait_until("play while blind", 8000);
    if (ok) {
      await settle(500);  // the poison's shake
      ok = await measure("play while blind", 8);
    }
    await steering.stop();
    return ok;
  },
  async "word puzzle, reward choice"() {
    await name_typed();
    await page.keyboard.press("Enter");
    if (!(await wait_until("play"))) return false;
    // Left: the poison item of (3, 16) blinds, then the puzzle item of (2, 16) opens.
    await page.keyboard.press("ArrowLeft");
    if (!(await wait_until("word puzzle", 8000))) return false;
    await settle(500);
    if (!(await measure("word puzzle", 6))) return false;
    // Solved, play goes on to the reward item of (1, 16), half a second away; the choice closes
    // itself 5 s after it opens.
    let solved = 0;
    for (const word of PUZZLE_WORDS) {
      await page.keyboard.type(word, { delay: 20 });
      await page.keyboard.press("Enter");
      solved = Date.now();
      // Until the game has taken the Enter, a word after the answer would steer the avatar.
      let open = true;
      for (let i = 0; i < 3 && open; ++i) {
        await settle(100);
        // The puzzle's green lines (the blindness may end meanwhile).
        open = (await below_is_encounter()) && (await count(GREEN, [0, 280, 600, 50])) > 30;
      }
      if (!open) break;
      for (let i = 0; i < 4; ++i) await page.keyboard.press("Backspace");
    }
    await settle(Math.max(0, solved + 600 - Date.now()));
    return measure("reward choice", 3);
  },
  async "game over"() {
    table_before = await stored_table(page);
    await name_typed();
    await page.keyboard.press("Enter");
    if (!(await wait_until("play"))) return false;
    // On the start cell the chasers take the three lives in about half a minute.
    if (!(await wait_until("game over", 150000))) return false;
    await settle(500);
    return measure("game over", 10);
  },
};

try {
  await until("the squares' first frame", () => drawn(reference));
  await until("the first frame", () => drawn(page));
  let loaded = true;  // the page as it was just opened, in the menu
  for (let round = 1; round <= ROUNDS; ++round) {
    for (const [name, attempt] of Object.entries(TRIES)) {
      if (ONLY && !ONLY.includes(name)) continue;
      let done = false;
      for (let t = 0; t < 5 && !done; ++t) {
        if (!loaded) await fresh();
        loaded = false;
        pending = [];
        done = await attempt();
      }
      if (done) results.push(...pending);
      if (!done) console.log(`  ${name}: no clean run in five tries`);
    }
  }
} finally {
  await browser.close();
}

const STATES = Object.keys(SHOWS);
console.log("state              page    squares  page/squares   (renderer process, % of a core; GPU process for both)");
const worst = [];
for (const state of STATES) {
  const rows = results.filter((r) => r[0] === state);
  if (rows.length === 0 && ONLY) continue;
  if (rows.length === 0) {
    console.log(`${state.padEnd(18)} not measured`);
    worst.push([state, Infinity]);
    continue;
  }
  for (const [, p, r, g] of rows) {
    const ratio = p / r;
    worst.push([state, ratio]);
    console.log(`${state.padEnd(18)} ${p.toFixed(2).padStart(5)} % ${r.toFixed(2).padStart(6)} %  ${ratio.toFixed(2).padStart(8)}       (GPU process ${g.toFixed(2)} %)`);
  }
}
const above = worst.filter(([, r]) => !(r <= TARGET));
const every = ONLY ? "every state measured" : "every state";
console.log(
  above.length === 0
    ? `CPU: at most ${TARGET.toFixed(1)} times the squares in ${every} (worst ${Math.max(...worst.map(([, r]) => r)).toFixed(2)}): target met`
    : `CPU: target at most ${TARGET.toFixed(1)} times the squares in ${every}; above it in ${[...new Set(above.map(([s]) => s))].join(", ")}`,
);
