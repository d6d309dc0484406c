// The page played from outside in headless Chromium, as a player would: the menu, a name typed
// with a letter outside ASCII and a name in Hebrew, each pixel for pixel the desktop's picture of
// the same screen (FOLDER/desktop-*.ppm, from page_test.sh), play, a whole lost game whose result must reach IndexedDB, and the
// menu listing it after a reload. Pixels are read where the desktop's end-to-end tests read them.
//   node page_check.mjs URL FOLDER
import {
  checks,
  avatar_speed,
  differences_from,
  display_at_144_hz,
  drawn,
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

const { check, finish } = checks();

const { browser, page } = await open_page(url, listen_to_the_output);
// The kit blends with one formula on every processor, so the page's pixels are the desktop's.
const same_as_desktop = async (what, ppm) => {
  const { count, first } = await differences_from(page, `${folder}/${ppm}`);
  check(`${what} is the desktop's pixel for pixel`, count === 0, `${count} pixels differ: ${first.join("; ")}`);
};
const pixel = (x, y) =>
  page.evaluate(
    (x, y) =>
      Array.from(
        document.getElementById("canvas").getContext("2d").getImageData(x, y, 1, 1).data,
      ).slice(0, 3),
    x,
    y,
  );
// Within `tolerance` of each channel: a layer's blend may round by a step or two differently in
// the page's plain C and the desktop's vector code.
const near = (got, want, tolerance) => got.every((c, i) => Math.abs(c - want[i]) <= tolerance);
const wait_for_pixel_on = async (on, x, y, want, what) => {
  const at = () =>
    on.evaluate(
      (x, y) =>
        Array.from(
          document.getElementById("canvas").getContext("2d").getImageData(x, y, 1, 1).data,
        ).slice(0, 3),
      x,
      y,
    );
  try {
    await until(what, async () => near(await at(), want, 0), 10000);
    check(what, true);
  } catch {
    check(what, false, `(${x}, ${y}) is ${await at()}, not ${want}`);
  }
};
const wait_for_pixel = async (x, y, want, tolerance, what) => {
  try {
    await until(what, async () => near(await pixel(x, y), want, tolerance), 10000);
    check(what, true);
  } catch {
    check(what, false, `(${x}, ${y}) is ${await pixel(x, y)}, not ${want}`);
  }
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

try {
  await until("the first frame", () => drawn(page));
  const size = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return [c.width, c.height];
  });
  check("the canvas has the window's starting size", size[0] === 600 && size[1] === 720, `${size}`);
  await settle(500);
  await shoot(page, `${folder}/menu.png`);
  await same_as_desktop("the menu", "desktop-menu.ppm");
  check("the menu hides the maze", near(await pixel(34, 50), BLACK, 0), `${await pixel(34, 50)}`);
  check("an empty table lists nothing", (await lit_in_first_line()) === 0);

  await page.keyboard.press("Enter");
  await wait_for_pixel(34, 50, FAINT_BLUE, 0, "wall outline of cell (0, 0) through the name entry");
  // The canvas fills the browser's window and follows it, as the desktop's window does: the maze
  // re-centred at 800 wide, and back after a shrink to one pixel.
  await page.setViewport({ width: 800, height: 720 });
  await wait_for_pixel(134, 50, FAINT_BLUE, 0, "wall outline of cell (0, 0) after widening to 800");
  await page.setViewport({ width: 1, height: 1 });
  await settle(300);
  await page.setViewport({ width: 600, height: 720 });
  await wait_for_pixel(34, 50, FAINT_BLUE, 0, "wall outline of cell (0, 0) back at 600 wide");
  await type_text(page, "Zoë");
  await settle(300);
  await shoot(page, `${folder}/name.png`);
  await same_as_desktop("the name entry with a Latin name", "desktop-name-latin.ppm");
  for (let i = 0; i < 3; ++i) await page.keyboard.press("Backspace");
  await type_text(page, "שלום");
  await settle(300);
  await shoot(page, `${folder}/name-hebrew.png`);
  await same_as_desktop("the name entry with a Hebrew name", "desktop-name-hebrew.ppm");
  for (let i = 0; i < 4; ++i) await page.keyboard.press("Backspace");
  await type_text(page, "Zoë");
  await settle(300);
  await page.keyboard.press("Enter");
  await wait_for_pixel(104, 92, WHITE, 0, "dot of cell (2, 1) in play");
  await wait_for_pixel(300, 512, YELLOW, 0, "avatar at its start cell");
  await shoot(page, `${folder}/play.png`);

  // On the start cell the red chaser takes the three lives in about 28 s; an item that appears
  // under the avatar may open a puzzle, which holds play up to 60 s unanswered.
  let table = null;
  try {
    await until("a result in IndexedDB", async () => (table = await stored_table(page)) !== null, 180000);
  } catch {}
  check("the lost game's result reaches IndexedDB, its name in capitals, ë escaped",
    table !== null && /^\[\{"name": "ZO\\u00cb", "score": \d+\}\]$/.test(table), `${table}`);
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
    await page.keyboard.press("Enter");
    await settle(300);
    await page.keyboard.type("A");
    await page.keyboard.press("Enter");
    await wait_for_pixel_on(page, 300, 512, YELLOW, "avatar at its start cell at 144 Hz");
    await page.keyboard.press("ArrowLeft");
    const speed = await avatar_speed(page);
    check("the avatar moves 120 pixels a second at 144 Hz", speed !== null && Math.abs(speed - 120) <= 12,
      `${speed} px/s`);
  } finally {
    await browser.close();
  }
}

finish("page");
