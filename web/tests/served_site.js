// The site served and Chromium launched once for a test file: before its first test, and both
// closed after its last. served.server and served.browser are there once the tests run, and
// with shareContext, served.context: one browser context that the file's tests share;
// served.open(program) opens a program's page in a browser context of its own.
import { after, before } from 'node:test';

import { gatherErrors, launch, serve } from './browser.js';

export function servedSite({ shareContext = false } = {}) {
  const served = { server: null, browser: null, context: null };
  // The program's page in a new browser context, 1600 by 1100, its errors gathered
  // (gatherErrors), once the page's window.consoleDemo is there.
  served.open = async (program) => {
    const context = await served.browser.createBrowserContext();
    const page = gatherErrors(await context.newPage());
    await page.setViewport({ width: 1600, height: 1100 });
    await page.goto(`${served.server.url}${program}.html`);
    await page.waitForFunction(() => window.consoleDemo !== undefined);
    return page;
  };
  before(async () => {
    served.server = await serve();
    served.browser = await launch();
    if (shareContext) {
      served.context = await served.browser.createBrowserContext();
    }
  });
  after(async () => {
    await served.browser?.close();
    await served.server?.close();
  });
  return served;
}
