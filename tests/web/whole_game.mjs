// A whole lost game in the page: the player stands still until the chasers take all three
// lives; the result must reach IndexedDB, and the menu must list it after a reload.
//   node whole_game.mjs URL FOLDER
import { drawn, open_page, settle, shoot, stored_table, type_text, until } from "./lib.mjs";

const [url, folder] = process.argv.slice(2);
const { browser, page } = await open_page(url);
try {
  await until("the first frame", () => drawn(page));
  const before = await stored_table(page);
  await page.keyboard.press("Enter");
  await settle(300);
  await type_text(page, "Zoë");
  await page.keyboard.press("Enter");
  // About 28 s on the start cell; an item that lands there may open a puzzle that holds play up
  // to 60 s unanswered.
  const started = Date.now();
  await until("the result in IndexedDB", async () => (await stored_table(page)) !== before, 180000);
  console.log(`result stored after ${Date.now() - started} ms: ${await stored_table(page)}`);
  await settle(500);
  await shoot(page, `${folder}/game-over.png`);
  await page.reload({ waitUntil: "load" });
  await until("the first frame after the reload", () => drawn(page));
  await settle(1000);
  await shoot(page, `${folder}/menu-after-reload.png`);
} finally {
  await browser.close();
}
