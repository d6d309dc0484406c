// Two tabs of the game's origin end their games at once, and both results must be kept. To make
// the two writes meet every time, a third tab of the origin holds a read-write transaction on the
// table's store in IndexedDB while both games end: each tab's read of the table waits behind it,
// so without turns both would read the same table and the later write would drop the earlier
// result. Once it lets go, the tabs must take turns: the second reads the table the first wrote.
// Neither shows its game's end before its result is stored.
//   node two_tabs.mjs URL FOLDER
import {
  checks,
  drawn,
  end_shown,
  hold_the_table_store,
  open_browser,
  open_window,
  settle,
  shoot,
  stored_table,
  until,
} from "./lib.mjs";

const [url, folder] = process.argv.slice(2);
const BLACK = [10, 10, 15];
const YELLOW = [255, 223, 0];

const { check, finish } = checks();

// Pixels of the canvas in a band for which `keep` holds.
const count_in = (page, [x, y, w, h], keep) =>
  page.evaluate(
    (x, y, w, h, keep) => {
      const test = new Function("r", "g", "b", `return ${keep};`);
      const d = document.getElementById("canvas").getContext("2d").getImageData(x, y, w, h).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (test(d[i], d[i + 1], d[i + 2])) ++n;
      return n;
    },
    x, y, w, h, keep,
  );
// A high-score line's band: the first at y = 462, one every 25 pixels.
const lit_in_line = (page, place) =>
  count_in(page, [0, 462 + 25 * (place - 1), 600, 25],
    `r !== ${BLACK[0]} || g !== ${BLACK[1]} || b !== ${BLACK[2]}`);
// The end screen over a picture that no longer moves (a chaser moves every frame in play).
const CANVAS = () => document.getElementById("canvas").toDataURL();
const game_over = async (page) => {
  const before = await page.evaluate(CANVAS);
  await settle(1000);
  return (await end_shown(page)) && (await page.evaluate(CANVAS)) === before;
};
const at = (page, x, y) => count_in(page, [x, y, 1, 1],
  `r === ${YELLOW[0]} && g === ${YELLOW[1]} && b === ${YELLOW[2]}`);

const browser = await open_browser();
try {
  // Windows of their own, not tabs of one window: a tab behind another gets no animation frames.
  const tabs = [];
  for (const name of ["Ann", "Bob"]) {
    const tab = await open_window(browser, `${url}?${name}`);
    await until(`the first frame of ${name}'s tab`, () => drawn(tab));
    tabs.push([name, tab]);
  }
  const holder = await open_window(browser, `${url}no-such-page`);
  await holder.evaluate(hold_the_table_store);
  for (const [name, tab] of tabs) {
    await tab.keyboard.press("Enter");
    await settle(300);
    await tab.keyboard.type(name);
    await tab.keyboard.press("Enter");
    try {
      await until(`${name}'s avatar at its start cell`, async () => (await at(tab, 300, 512)) === 1);
      check(`${name}'s game starts`, true);
    } catch {
      check(`${name}'s game starts`, false);
    }
  }
  // Both stay on the start cell, where the red chaser takes their lives; an item under the avatar
  // may open a puzzle, which holds play up to 60 s unanswered. Each game that ends asks for its
  // turn at the table, and neither shows its end while its result waits.
  const turns = () =>
    holder.evaluate(async () => {
      const { held, pending } = await navigator.locks.query();
      return [...held, ...pending].filter((l) => l.name === "gluttle-highscores").length;
    });
  let asked = true;
  try {
    await until("both games' turns at the table", async () => (await turns()) === 2, 180000);
  } catch {
    asked = false;
  }
  check("both games end and ask for their turns", asked, `${await turns()} turns asked`);
  for (const [name, tab] of tabs) check(`${name}'s end does not show while its result waits`, !(await end_shown(tab)));
  check("the third tab held the table's store until both games ended",
    (await holder.evaluate(() => window.gluttle_holding)) === true);
  await holder.evaluate(() => (window.gluttle_let_go = true));
  for (const [name, tab] of tabs) {
    try {
      await until(`${name}'s game over`, () => game_over(tab), 20000);
      check(`${name}'s game ends`, true);
    } catch {
      check(`${name}'s game ends`, false);
    }
  }
  await shoot(tabs[1][1], `${folder}/two-tabs-game-over.png`);

  const both = /^\[\{"name": "(ANN|BOB)", "score": \d+\}, \{"name": "(ANN|BOB)", "score": \d+\}\]$/;
  const kept = (table) => {
    const m = table === null ? null : both.exec(table);
    return m !== null && m[1] !== m[2];
  };
  let table = null;
  try {
    await until("both results in IndexedDB", async () => kept((table = await stored_table(holder))), 20000);
  } catch {}
  check("both tabs' results are kept in IndexedDB", kept(table), `${table}`);

  const [, first] = tabs[0];
  await first.reload({ waitUntil: "load" });
  await until("the first frame after the reload", () => drawn(first));
  await settle(500);
  await shoot(first, `${folder}/two-tabs-menu.png`);
  check("the menu lists both results after a reload",
    (await lit_in_line(first, 1)) > 0 && (await lit_in_line(first, 2)) > 0);
} finally {
  await browser.close();
}

finish("two tabs");
