// From the navigation's start to the page's first frame in the canvas, on the page's own
// timeline (performance.now(), whose origin is the navigation's start): the first putImageData
// into the canvas, which SDL's present makes for the first frame, and Chromium's
// first-contentful-paint, the first frame the compositor drew with content in it. Each run is a
// new browser context (no cached files, no compiled WebAssembly kept), in one headless Chromium.
//   node bench/web_first_frame.mjs URL [RUNS]
// Prints each run, the medians, and the comparison of the median first frame with the target.
import { open_browser, settle, until } from "../tests/web/lib.mjs";

const [url, runs_arg = "7"] = process.argv.slice(2);
const RUNS = Number(runs_arg);
const TARGET_S = 0.5;

// Run in the page before its scripts: notes when the canvas first gets pixels.
function note_the_first_put() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.gluttle_first_put = null;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (window.gluttle_first_put === null) window.gluttle_first_put = performance.now();
    return put.apply(this, args);
  };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

const browser = await open_browser();
const firsts = [];
const paints = [];
try {
  for (let run = 1; run <= RUNS; ++run) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 600, height: 720 });
    await page.evaluateOnNewDocument(note_the_first_put);
    await page.goto(url, { waitUntil: "load" });
    await until("the first frame", () => page.evaluate(() => window.gluttle_first_put !== null));
    await settle(200);
    const { first, paint } = await page.evaluate(() => ({
      first: window.gluttle_first_put,
      paint: performance.getEntriesByName("first-contentful-paint")[0]?.startTime ?? null,
    }));
    firsts.push(first);
    if (paint !== null) paints.push(paint);
    console.log(`run ${run}: first frame put ${first.toFixed(0)} ms, first contentful paint ${paint === null ? "none" : `${paint.toFixed(0)} ms`}`);
    await context.close();
  }
} finally {
  await browser.close();
}
const first_s = median(firsts) / 1000;
console.log(`first frame: median ${first_s.toFixed(3)} s of ${RUNS} runs (first contentful paint ${paints.length ? `${(median(paints) / 1000).toFixed(3)} s` : "none"}); target at most ${TARGET_S} s: ${first_s <= TARGET_S ? "met" : "above"}`);
