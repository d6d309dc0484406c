// Plays the page from its menu through the name entry into play and keeps a screenshot of each:
//   node shoot.mjs URL FOLDER
import { drawn, open_page, settle, shoot, type_text, until } from "./lib.mjs";

const [url, folder] = process.argv.slice(2);
const started = Date.now();
const { browser, page } = await open_page(url);
try {
  await until("the first frame", () => drawn(page));
  console.log(`first frame ${Date.now() - started} ms after the browser's start`);
  await settle(1500);
  await shoot(page, `${folder}/menu.png`);
  await page.keyboard.press("Enter");
  await settle(400);
  await page.keyboard.type("Ada7", { delay: 30 });
  await settle(400);
  await shoot(page, `${folder}/name.png`);
  for (let i = 0; i < 4; ++i) await page.keyboard.press("Backspace");
  await type_text(page, "oëשל");
  await settle(400);
  await shoot(page, `${folder}/name-hebrew.png`);
  await page.keyboard.press("Enter");
  await settle(400);
  await page.keyboard.press("ArrowLeft");
  await settle(1500);
  await shoot(page, `${folder}/play.png`);
} finally {
  await browser.close();
}
