// Helpers for driving the page in Debian's headless Chromium through the DevTools protocol, from
// outside, as a player would: no hook inside the game.
import { readFile, writeFile } from "node:fs/promises";
import puppeteer from "puppeteer-core";

// Keeps, from outside the game, the loudest sample the page sends to its speakers: every node
// connected to the audio output is also connected to an analyser, read every 10 ms. The output's
// context is window.gluttle_output.
export function listen_to_the_output() {
  const connect = AudioNode.prototype.connect;
  window.gluttle_loudest = 0;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      window.gluttle_output = target.context;
      const analyser = target.context.createAnalyser();
      connect.call(this, analyser);
      const samples = new Float32Array(analyser.fftSize);
      setInterval(() => {
        analyser.getFloatTimeDomainData(samples);
        for (const v of samples) window.gluttle_loudest = Math.max(window.gluttle_loudest, Math.abs(v));
      }, 10);
    }
    return connect.call(this, target, ...rest);
  };
}

// Counts, from outside the game, the animation frames the page asks the browser for
// (window.gluttle_frames_asked) and the pictures it puts into its canvas (window.gluttle_puts):
// SDL's present puts the parts a frame changed, so a frame that changed nothing puts none.
export function count_frames() {
  window.gluttle_frames_asked = 0;
  window.gluttle_puts = 0;
  const ask = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    ++window.gluttle_frames_asked;
    return ask.call(window, callback);
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    ++window.gluttle_puts;
    return put.apply(this, args);
  };
}

// A display refreshing at 144 Hz, put in from outside: one ticker runs every animation frame
// callback asked for before each tick, as a display's refresh does.
export function display_at_144_hz() {
  const period = 1000 / 144;
  let waiting = [];
  let next = performance.now();
  const tick = () => {
    const now = performance.now();
    const run = waiting;
    waiting = [];
    for (const [, callback] of run) callback(now);
    // A display that falls behind drops its refreshes rather than running them in a burst.
    next = Math.max(next + period, performance.now());
    setTimeout(tick, Math.max(0, next - performance.now()));
  };
  setTimeout(tick, 0);
  let id = 0;
  window.requestAnimationFrame = (callback) => {
    waiting.push([++id, callback]);
    return id;
  };
  window.cancelAnimationFrame = (cancelled) => {
    waiting = waiting.filter(([i]) => i !== cancelled);
  };
}

// The avatar's speed along row 16 just after the player steers left from the start cell, in
// pixels a second of the page's clock: the centre of the yellow run on the row y = 512, sampled
// for a second.
export async function avatar_speed(page) {
  const samples = [];
  const end = Date.now() + 1200;
  while (Date.now() < end) {
    samples.push(
      await page.evaluate(() => {
        const d = document.getElementById("canvas").getContext("2d").getImageData(0, 512, 600, 1).data;
        let lo = -1;
        let hi = -1;
        for (let x = 0; x < 600; ++x) {
          const i = 4 * x;
          if (Math.abs(d[i] - 255) <= 2 && Math.abs(d[i + 1] - 223) <= 2 && d[i + 2] <= 2) {
            if (lo < 0) lo = x;
            hi = x;
          }
        }
        return [performance.now(), lo < 0 ? null : (lo + hi) / 2];
      }),
    );
    await settle(20);
  }
  // Off the start cell (x = 300) and before the items at (2, 16) and (3, 16) can stop it.
  const moving = samples.filter(([, x]) => x !== null && x < 298 && x > 150);
  if (moving.length < 10) return null;
  const [t0, x0] = moving[0];
  const [t1, x1] = moving[moving.length - 1];
  return (x0 - x1) / ((t1 - t0) / 1000);
}

// One browser, one profile: its tabs share the origin's IndexedDB and locks.
export const open_browser = () =>
  puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--window-size=600,720"],
  });

// before: a function run in the page before any of its scripts, or a list of them.
export async function open_page(url, before = null) {
  const browser = await open_browser();
  const page = await open_tab(browser, url, before);
  return { browser, page };
}

export const open_tab = (browser, url, before = null) => prepare(browser.newPage(), url, before);

// A page in a window of its own in the browser, so that it keeps its animation frames while
// another page is in front.
export async function open_window(browser, url) {
  const session = await browser.target().createCDPSession();
  const { targetId } = await session.send("Target.createTarget", { url: "about:blank", newWindow: true });
  await session.detach();
  const target = await browser.waitForTarget((t) => t._targetId === targetId);
  return prepare(target.page(), url, null);
}

async function prepare(opening, url, before) {
  const page = await opening;
  page.on("console", (m) => {
    if (!m.text().includes("willReadFrequently")) console.log(`page: ${m.text()}`);
  });
  page.on("pageerror", (e) => console.log(`page error: ${e.message}`));
  await page.setViewport({ width: 600, height: 720 });
  for (const script of [before ?? []].flat()) await page.evaluateOnNewDocument(script);
  await page.goto(url, { waitUntil: "load" });
  return page;
}

// Run in a page of the game's origin: keeps a read-write transaction open on the table's store
// (emscripten's IDBFS database of the mount point /table, store FILE_DATA) by asking it for one
// more record each time the last one comes back, until window.gluttle_let_go is set. Any other
// transaction on that store waits meanwhile. window.gluttle_holding is true while it holds.
export function hold_the_table_store() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open("/table");
    request.onerror = () => reject(new Error("no IndexedDB database /table"));
    request.onsuccess = () => {
      const transaction = request.result.transaction("FILE_DATA", "readwrite");
      const store = transaction.objectStore("FILE_DATA");
      window.gluttle_let_go = false;
      window.gluttle_holding = true;
      transaction.oncomplete = transaction.onabort = () => (window.gluttle_holding = false);
      const again = () => {
        if (!window.gluttle_let_go) store.get("/table/highscores.json").onsuccess = again;
      };
      again();
      resolve();
    };
  });
}

// Types text as a keyboard of the text's script does: a key press carrying each character, which
// SDL turns into its text event. (Puppeteer's own typing inserts characters missing from its US
// layout as an input method would, with no key press: those take the page's other road, which
// page_check.mjs tests on its own.)
export async function type_text(page, text) {
  const cdp = await page.createCDPSession();
  for (const ch of text) {
    await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: ch, text: ch, unmodifiedText: ch });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: ch });
    await settle(30);
  }
  await cdp.detach();
}

export const settle = (ms) => new Promise((r) => setTimeout(r, ms));

export async function until(what, test, ms = 10000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await test()) return;
    await settle(50);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// Whether the canvas has its size and anything but black on it: the first frame has run.
export const drawn = (page) =>
  page.evaluate(() => {
    const c = document.getElementById("canvas");
    if (c.width === 0) return false;
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    for (let i = 0; i < d.length; i += 4) if (d[i] || d[i + 1] || d[i + 2]) return true;
    return false;
  });

// The canvas's own pixels as the game put them (a screenshot of the page's surface in headless
// Chromium came back black for frames that put nothing new).
export async function shoot(page, file) {
  const data = await page.evaluate(
    () => document.getElementById("canvas").toDataURL("image/png").split(",")[1],
  );
  await writeFile(file, Buffer.from(data, "base64"));
  console.log(`shot ${file}`);
}

// The table's file as IndexedDB holds it (emscripten's IDBFS: one database per mount point, its
// files in the store FILE_DATA under their paths), or null.
export const stored_table = (page) =>
  page.evaluate(
    () =>
      new Promise((resolve) => {
        const request = indexedDB.open("/table");
        request.onerror = () => resolve(null);
        request.onsuccess = () => {
          const db = request.result;
          if (!db.objectStoreNames.contains("FILE_DATA")) return resolve(null);
          const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/table/highscores.json");
          get.onerror = () => resolve(null);
          get.onsuccess = () =>
            resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
        };
      }),
  );

// Whether the canvas shows the end of a lost game: "GAME OVER" in red in the middle of the window
// and "PRESS 'R' FOR MENU" in white under it, each hundreds of pixels where the scene behind them
// (chasers, items, dots) has a few dozen at most.
export const end_shown = (page) =>
  page.evaluate(() => {
    const count = (x, y, w, h, [r, g, b]) => {
      const d = document.getElementById("canvas").getContext("2d").getImageData(x, y, w, h).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] === r && d[i + 1] === g && d[i + 2] === b) ++n;
      return n;
    };
    return count(240, 336, 120, 22, [255, 0, 0]) > 150 && count(210, 378, 180, 14, [255, 255, 255]) > 150;
  });

// The canvas's pixels, RGBA, row by row.
export async function canvas_pixels(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let bytes = "";
    for (let i = 0; i < d.length; i += 0x8000) bytes += String.fromCharCode(...d.subarray(i, i + 0x8000));
    return btoa(bytes);
  });
  return Buffer.from(data, "base64");
}

// The canvas's pixels against the desktop's picture of the same screen (a binary PPM that
// tests/web/desktop_frame writes): the number of pixels that differ in any channel, and the
// first few of them, "x,y page r,g,b desktop r,g,b".
export async function differences_from(page, ppm_file) {
  const ppm = await readFile(ppm_file);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 32).toString("latin1"));
  if (!header) throw new Error(`${ppm_file} is no binary PPM`);
  const [w, h] = [Number(header[1]), Number(header[2])];
  const desktop = ppm.subarray(header[0].length);
  const shown = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
  if (shown[0] !== w || shown[1] !== h)
    return { count: w * h, first: [`canvas ${shown[0]}x${shown[1]}, desktop ${w}x${h}`] };
  const canvas = await canvas_pixels(page);
  let count = 0;
  const first = [];
  for (let p = 0; p < w * h; ++p) {
    const a = canvas.subarray(4 * p, 4 * p + 3);
    const b = desktop.subarray(3 * p, 3 * p + 3);
    if (a[0] !== b[0] || a[1] !== b[1] || a[2] !== b[2]) {
      if (++count <= 5) first.push(`${p % w},${Math.floor(p / w)} page ${[...a]} desktop ${[...b]}`);
    }
  }
  return { count, first };
}

// A script's checks: each says what it checks, a failure one line; finish prints the plain
// closing line and ends the script with its status.
export function checks() {
  let passed = 0;
  let failed = 0;
  return {
    check(what, ok, detail = "") {
      if (ok) {
        ++passed;
      } else {
        ++failed;
        console.log(`FAIL: ${what} ${detail}`);
      }
    },
    finish(name) {
      console.log(`${name}: ${passed} passed, ${failed} failed`);
      process.exit(failed === 0 ? 0 : 1);
    },
  };
}
