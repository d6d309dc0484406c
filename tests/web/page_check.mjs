// The page played from outside in headless Chromium, as a player would: the menu over a damaged
// table, a name typed with a letter outside ASCII, a name in Hebrew, text inserted without a key
// and a name an input method composed, each pixel for pixel the desktop's picture of the same
// screen (FOLDER/desktop-*.ppm, from page_test.sh), play, a whole lost game whose end shows only
// once its result is in IndexedDB, the damaged table kept aside, and the menu listing the result
// after a reload; the screens that wait for a key asking the browser for no animation frames, and
// the puzzle only for its countdown; then the pace on a 144 Hz display and the picture on a
// high-density screen.
// Pixels are read where the desktop's end-to-end tests read them.
//   node page_check.mjs URL FOLDER
import { execFile } from "node:child_process";
import { writeFile } from "node:fs/promises";
import { promisify } from "node:util";
import {
  canvas_pixels,
  checks,
  count_frames,
  avatar_speed,
  differences_from,
  display_at_144_hz,
  drawn,
  end_shown,
  listen_to_the_output,
  open_page,
  settle,
  shoot,
  stored_table,
  type_text,
  until,
} from "./lib.mjs";

const [url, folder] = process.argv.slice(2);
const BLACK = [10, 10, 15];
const BLUE = [30, 144, 255];
const WHITE = [255, 255, 255];
const YELLOW = [255, 223, 0];
const NAME_LAYER_ALPHA = 240;
// The kit's blend of a layer of black at alpha a over d, the same on the desktop and the page.
const over_black = (a, d) => d.map((c) => (c * (255 - a)) >> 8);
const FAINT_BLUE = over_black(NAME_LAYER_ALPHA, BLUE);
// The darkness over a wall, and the puzzle's layer over that or over the wall itself.
const over = (s, a, d) => d.map((c, i) => ((s[i] * a) >> 8) + ((c * (255 - a)) >> 8));
const ENCOUNTER_LAYER_ALPHA = 220;
const PUZZLE_WALL = over_black(ENCOUNTER_LAYER_ALPHA, BLUE);
const PUZZLE_DARK_WALL = over_black(ENCOUNTER_LAYER_ALPHA, over([5, 5, 10], 245, BLUE));

const { check, finish } = checks();

// A PNG's pixels as RGB, through ImageMagick (installed for the desktop's window tests).
const read_png = async (file) => {
  const { stdout } = await promisify(execFile)("convert", [file, "-depth", "8", "ppm:-"], { encoding: "buffer", maxBuffer: 1 << 26 });
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(stdout.subarray(0, 32).toString("latin1"));
  return { w: Number(header[1]), h: Number(header[2]), rgb: stdout.subarray(header[0].length) };
};

const { browser, page } = await open_page(url, [listen_to_the_output, count_frames]);
// The kit blends with one formula on every processor, so the page's pixels are the desktop's.
const same_as_desktop = async (what, ppm) => {
  const { count, first } = await differences_from(page, `${folder}/${ppm}`);
  check(`${what} is the desktop's pixel for pixel`, count === 0, `${count} pixels differ: ${first.join("; ")}`);
};
// A canvas pixel as [r, g, b], and a wait for one to show a colour exactly: the kit blends with
// one formula everywhere, so the page's pixels have no tolerance.
const pixel_on = (on, x, y) =>
  on.evaluate(
    (x, y) =>
      Array.from(document.getElementById("canvas").getContext("2d").getImageData(x, y, 1, 1).data).slice(0, 3),
    x,
    y,
  );
const pixel = (x, y) => pixel_on(page, x, y);
const same = (got, want) => got.every((c, i) => c === want[i]);
const wait_for_pixel_on = async (on, x, y, want, what, ms = 10000) => {
  try {
    await until(what, async () => same(await pixel_on(on, x, y), want), ms);
    check(what, true);
  } catch {
    check(what, false, `(${x}, ${y}) is ${await pixel_on(on, x, y)}, not ${want}`);
  }
};
const wait_for_pixel = (x, y, want, what) => wait_for_pixel_on(page, x, y, want, what);
// From the menu into play under the name "A", the avatar on its start cell.
const play_as_a = async (on, when) => {
  await on.keyboard.press("Enter");
  await settle(300);
  await on.keyboard.type("A");
  await on.keyboard.press("Enter");
  await wait_for_pixel_on(on, 300, 512, YELLOW, `avatar at its start cell ${when}`);
};
// Pixels other than the background in the first high-score line's band.
const lit_in_first_line = () =>
  page.evaluate((black) => {
    const d = document.getElementById("canvas").getContext("2d").getImageData(0, 462, 600, 26).data;
    let lit = 0;
    for (let i = 0; i < d.length; i += 4)
      if (d[i] !== black[0] || d[i + 1] !== black[1] || d[i + 2] !== black[2]) ++lit;
    return lit;
  }, BLACK);

// A screen that waits for a key runs no frames meanwhile, so it asks the browser for no
// animation frames at all, and a key still answers it (the checks after each).
const asked_on = (on) => on.evaluate(() => [window.gluttle_frames_asked, window.gluttle_puts]);
const stands_still = async (what) => {
  const [before] = await asked_on(page);
  await settle(2000);
  const [after] = await asked_on(page);
  check(`${what} asks for no animation frames while it waits`, after === before, `${after - before} asked`);
};

const DAMAGED = '[{"name": "ADA", "score": 1';
try {
  await until("the first frame", () => drawn(page));
  // A table damaged in IndexedDB: the menu lists nothing, and the next result keeps it aside.
  await page.evaluate(
    (bytes) =>
      new Promise((resolve) => {
        FS.writeFile("/table/highscores.json", bytes);
        FS.syncfs(false, resolve);
      }),
    DAMAGED,
  );
  await page.reload({ waitUntil: "load" });
  await until("the first frame over a damaged table", () => drawn(page));
  const size = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return [c.width, c.height];
  });
  check("the canvas has the window's starting size", size[0] === 600 && size[1] === 720, `${size}`);
  await settle(500);
  await shoot(page, `${folder}/menu.png`);
  await same_as_desktop("the menu", "desktop-menu.ppm");
  check("the menu hides the maze", same(await pixel(34, 50), BLACK), `${await pixel(34, 50)}`);
  check("an empty table lists nothing", (await lit_in_first_line()) === 0);
  await stands_still("the menu");

  await page.keyboard.press("Enter");
  await wait_for_pixel(34, 50, FAINT_BLUE, "wall outline of cell (0, 0) through the name entry");
  // The canvas fills the browser's window and follows it, as the desktop's window does: the maze
  // re-centred at 800 wide, and back after a shrink to one pixel.
  await page.setViewport({ width: 800, height: 720 });
  await wait_for_pixel(134, 50, FAINT_BLUE, "wall outline of cell (0, 0) after widening to 800");
  await page.setViewport({ width: 1, height: 1 });
  await settle(300);
  await page.setViewport({ width: 600, height: 720 });
  await wait_for_pixel(34, 50, FAINT_BLUE, "wall outline of cell (0, 0) back at 600 wide");
  await type_text(page, "Zoë");
  await settle(300);
  await shoot(page, `${folder}/name.png`);
  await same_as_desktop("the name entry with a Latin name", "desktop-name-latin.ppm");
  await stands_still("the name entry");
  for (let i = 0; i < 3; ++i) await page.keyboard.press("Backspace");
  // Right to left, and letters that join (HarfBuzz's shaping with the page's FreeType).
  for (const [script, name] of [["Hebrew", "שלום"], ["Arabic", "سلام"]]) {
    await type_text(page, name);
    await settle(300);
    await shoot(page, `${folder}/name-${script.toLowerCase()}.png`);
    await same_as_desktop(`the name entry with a name in ${script}`, `desktop-name-${script.toLowerCase()}.ppm`);
    for (let i = 0; i < [...name].length; ++i) await page.keyboard.press("Backspace");
  }
  // Text that comes with no key press (an emoji panel, a character picker), then an input
  // method's composition: each reaches the name once, as typed keys do.
  const cdp = await page.createCDPSession();
  await type_text(page, "Zo");
  await cdp.send("Input.insertText", { text: "ë" });
  await settle(300);
  await same_as_desktop("the name entry with a letter inserted without a key", "desktop-name-latin.ppm");
  for (let i = 0; i < 3; ++i) await page.keyboard.press("Backspace");
  for (const composing of ["v", "vi", "vie", "viê", "Việt"])
    await cdp.send("Input.imeSetComposition", { text: composing, selectionStart: composing.length, selectionEnd: composing.length });
  await settle(200);
  check("a composition still under way types nothing", (await differences_from(page, `${folder}/desktop-name-empty.ppm`)).count === 0);
  await cdp.send("Input.insertText", { text: "Việt" });
  await settle(300);
  await shoot(page, `${folder}/name-composed.png`);
  await same_as_desktop("the name entry with a name an input method composed", "desktop-name-composed.ppm");
  await cdp.detach();
  for (let i = 0; i < 4; ++i) await page.keyboard.press("Backspace");
  await type_text(page, "Zoë");
  await settle(300);
  await page.keyboard.press("Enter");
  await wait_for_pixel(104, 92, WHITE, "dot of cell (2, 1) in play");
  await wait_for_pixel(300, 512, YELLOW, "avatar at its start cell");
  await shoot(page, `${folder}/play.png`);

  // The table's lock, held from outside as another tab's turn would be: the game's end must not
  // show until its result is stored, which waits for the lock.
  await page.evaluate(() => {
    navigator.locks.request("gluttle-highscores", () => new Promise((r) => (window.gluttle_let_go = r)));
  });
  const waiting_for_the_lock = () =>
    page.evaluate(async () => (await navigator.locks.query()).pending.some((l) => l.name === "gluttle-highscores"));
  // On the start cell the red chaser takes the three lives in about 28 s; an item that appears
  // under the avatar may open a puzzle, which holds play up to 60 s unanswered.
  let ended = true;
  try {
    await until("the lost game's result waiting for the table", waiting_for_the_lock, 180000);
  } catch {
    ended = false;
  }
  check("the lost game asks for its turn at the table", ended);
  await settle(1000);
  check("the end does not show while its result waits", !(await end_shown(page)));
  check("the result is not stored before its turn", (await stored_table(page)) === DAMAGED);
  // A second after the last catch's tone the output's audio context is suspended, so that the
  // browser stops calling the page for buffers of silence, though no frame runs meanwhile.
  let rested = true;
  try {
    await until("the output resting", () => page.evaluate(() => window.gluttle_output?.state === "suspended"));
  } catch {
    rested = false;
  }
  check("the audio output rests while the result waits", rested,
    `its context is ${await page.evaluate(() => window.gluttle_output?.state)}`);
  await page.evaluate(() => window.gluttle_let_go());
  let shown = true;
  try {
    await until("the game's end", () => end_shown(page));
  } catch {
    shown = false;
  }
  const table = await stored_table(page);
  check("the end shows once the turn has come", shown);
  check("when the end shows, the result is in IndexedDB, its name in capitals, ë escaped",
    /^\[\{"name": "ZO\\u00cb", "score": \d+\}\]$/.test(table), `${table}`);
  const aside = await page.evaluate(() =>
    FS.readdir("/table").filter((f) => f.startsWith("highscores.json.unreadable-")).map((f) => FS.readFile(`/table/${f}`, { encoding: "utf8" })),
  );
  check("the damaged table is kept aside", aside.length === 1 && aside[0] === DAMAGED, JSON.stringify(aside));
  await shoot(page, `${folder}/game-over.png`);

  // Each catch plays a tone (a square wave at 0.3 of full scale), and the browser lets the page
  // sound once a key has been pressed.
  const loudest = await page.evaluate(() => window.gluttle_loudest);
  check("the tones reach the page's audio output", loudest > 0.2, `loudest sample ${loudest}`);

  await page.reload({ waitUntil: "load" });
  await until("the first frame after the reload", () => drawn(page));
  await settle(500);
  await shoot(page, `${folder}/menu-after-reload.png`);
  check("the menu lists the result after a reload", (await lit_in_first_line()) > 0);
} finally {
  await browser.close();
}
// Movement goes in fixed steps a frame: on a display of 144 Hz the avatar still moves 120 pixels
// a second, as on the desktop, because only the game's own 60 Hz deadlines run a frame.
{
  const { browser, page } = await open_page(url, display_at_144_hz);
  try {
    await until("the first frame at 144 Hz", () => drawn(page));
    const rate = await page.evaluate(
      () =>
        new Promise((resolve) => {
          let frames = 0;
          const start = performance.now();
          const count = () => {
            ++frames;
            if (performance.now() - start < 1000) requestAnimationFrame(count);
            else resolve(frames);
          };
          requestAnimationFrame(count);
        }),
    );
    check("the page's display runs at about 144 Hz", rate >= 130 && rate <= 160, `${rate} a second`);
    await play_as_a(page, "at 144 Hz");
    await page.keyboard.press("ArrowLeft");
    const speed = await avatar_speed(page);
    check("the avatar moves 120 pixels a second at 144 Hz", speed !== null && Math.abs(speed - 120) <= 12,
      `${speed} px/s`);
  } finally {
    await browser.close();
  }
}

// A tab in the background gets no animation frames: the game stands still there, but its clocks
// go on. The puzzle opened over the blindness (Left from the start: the poison item of (3, 16),
// then the puzzle item of (2, 16)); 11 s away, and the blindness's 10 s are over when it is back.
{
  const { browser, page } = await open_page(url, count_frames);
  const picture = () => page.evaluate(() => document.getElementById("canvas").toDataURL());
  try {
    await until("the first frame of the tab that goes away", () => drawn(page));
    await play_as_a(page, "before the tab goes away");
    await page.keyboard.press("ArrowLeft");
    await wait_for_pixel_on(page, 34, 60, PUZZLE_DARK_WALL, "the word puzzle over the darkness");
    // Its countdown changes the picture every second while the tab is in front.
    const shown = await picture();
    await settle(1500);
    check("the puzzle's countdown changes the picture", (await picture()) !== shown);
    // Nothing else moves there, so the page asks for the few animation frames around the
    // deadline of each second shown (the first call after it is the frame's), not one for every
    // refresh of the display.
    const [asked_before, puts_before] = await asked_on(page);
    await settle(3000);
    const [asked_after, puts_after] = await asked_on(page);
    const asked = asked_after - asked_before;
    const puts = puts_after - puts_before;
    check("the puzzle asks for animation frames only around the changes of its countdown", puts > 0 && asked <= 4 * puts,
      `${asked} animation frames asked, ${puts} pictures put`);
    const other = await browser.newPage();
    await other.bringToFront();
    const away = await picture();
    const state = await page.evaluate(() => document.visibilityState);
    await settle(11000);
    check("a tab in the background runs no frames", state === "hidden" && (await picture()) === away, `the tab was ${state}`);
    await page.bringToFront();
    // Had its clock stood still too, 8 s and more of it would be left.
    await wait_for_pixel_on(page, 34, 60, PUZZLE_WALL, "the blindness over when the tab is back, its clock having gone on", 2000);
  } finally {
    await browser.close();
  }
}

// On a screen of devicePixelRatio 2 the canvas keeps the window's size in CSS pixels, and each
// of its pixels is shown as a square of 2 by 2 of the screen's in its own colour: sharp, not
// smoothed into its neighbours.
{
  const { browser, page } = await open_page(url);
  try {
    await page.setViewport({ width: 600, height: 720, deviceScaleFactor: 2 });
    await until("the first frame at devicePixelRatio 2", () => drawn(page));
    await settle(500);
    const size = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return [c.width, c.height, window.devicePixelRatio];
    });
    check("at devicePixelRatio 2 the game's window is 600 by 720", size[0] === 600 && size[1] === 720 && size[2] === 2, `${size}`);
    await writeFile(`${folder}/menu-dpr2.png`, await page.screenshot({ type: "png" }));
    const screen = await read_png(`${folder}/menu-dpr2.png`);
    const canvas = await canvas_pixels(page);
    let off = 0;
    let first = "";
    for (let y = 0; y < 2 * 720 && y < screen.h; ++y)
      for (let x = 0; x < 2 * 600 && x < screen.w; ++x) {
        const s = 3 * (y * screen.w + x);
        const c = 4 * ((y >> 1) * 600 + (x >> 1));
        if (screen.rgb[s] !== canvas[c] || screen.rgb[s + 1] !== canvas[c + 1] || screen.rgb[s + 2] !== canvas[c + 2]) {
          if (++off === 1) first = `screen (${x}, ${y}) ${[...screen.rgb.subarray(s, s + 3)]}, canvas ${[...canvas.subarray(c, c + 3)]}`;
        }
      }
    check("at devicePixelRatio 2 every screen pixel is its canvas pixel's colour", screen.w === 1200 && screen.h === 1440 && off === 0,
      `${screen.w}x${screen.h}, ${off} differ, first ${first}`);
  } finally {
    await browser.close();
  }
}

finish("page");
