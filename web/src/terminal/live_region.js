// What the terminal announces to a screen reader, held to what a listener can follow. In
// screen reader mode xterm adds the program's output to a live region, and stops after a
// screenful of lines; output without line ends (numbers written with spaces between them, in
// a loop) it adds for ever, so that the region's text, rewritten on every frame, grows until
// the page stops answering. Past LIMIT characters the region keeps its first LIMIT; the rows
// themselves stay readable as they are.
const LIMIT = 4096;

export function boundLiveRegion(terminal) {
  const region = terminal.element?.querySelector('.live-region');
  if (!region) {
    return;
  }
  new MutationObserver(() => {
    if (region.textContent.length > LIMIT) {
      region.textContent = region.textContent.slice(0, LIMIT);
    }
  }).observe(region, { childList: true, characterData: true, subtree: true });
}
