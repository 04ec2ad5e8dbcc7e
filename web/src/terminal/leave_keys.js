// The way out of the terminal for the keyboard: the terminal takes Tab, as a program's input,
// so Escape then Tab (or Shift+Tab) moves the focus on instead, as it does out of the editor
// (CodeMirror's convention). The Tab after an Escape never reaches the program, and the line
// discipline drops that Escape as the focus leaves; any other key after Escape reaches the
// program as always.
const MODIFIERS = ['Shift', 'Control', 'Alt', 'Meta'];

export function leaveOnEscapeTab(terminal) {
  let afterEscape = false;
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.type !== 'keydown' || MODIFIERS.includes(event.key)) {
      return true;
    }
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    const leaving = afterEscape && plain && event.key === 'Tab';
    afterEscape = plain && !event.shiftKey && event.key === 'Escape';
    // false: the terminal leaves the key to the browser, which moves the focus.
    return !leaving;
  });
}
