// The site served and Chromium launched once for a test file: before its first test, and both
// closed after its last. served.server and served.browser are there once the tests run, and
// with shareContext, served.context: one browser context that the file's tests share.
import { after, before } from 'node:test';

import { launch, serve } from './browser.js';

export function servedSite({ shareContext = false } = {}) {
  const served = { server: null, browser: null, context: null };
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
