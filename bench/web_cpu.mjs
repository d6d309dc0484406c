// The page's main-thread CPU in headless Chromium, per state, from the DevTools protocol's
// Performance.getMetrics (TaskDuration: seconds the renderer's main thread spent on tasks):
//   node bench/web_cpu.mjs URL [SECONDS]
// Prints one line per state: the state, the seconds measured, and the main thread's share of them.
import { open_page, drawn, settle, until } from "../tests/web/lib.mjs";

const [url, seconds = "5"] = process.argv.slice(2);
const { browser, page } = await open_page(url);
try {
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const task = async () =>
    (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const measure = async (state) => {
    const before = await task();
    const start = Date.now();
    await settle(Number(seconds) * 1000);
    const spent = (await task()) - before;
    const wall = (Date.now() - start) / 1000;
    console.log(`${state}\t${wall.toFixed(1)} s\t${((100 * spent) / wall).toFixed(1)} % of a core`);
  };
  await until("the first frame", () => drawn(page));
  await settle(500);
  await measure("menu");
  await page.keyboard.press("Enter");
  await settle(300);
  await measure("name entry");
  await page.keyboard.press("Enter");
  await settle(300);
  await page.keyboard.press("ArrowLeft");
  await measure("play");
} finally {
  await browser.close();
}
