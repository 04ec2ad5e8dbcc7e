// The terminal's colours in the page's two themes (site.css has the page's own), following the
// reader's system as it changes: dark text on white, or light text on black.
const light = {
  background: '#ffffff',
  foreground: '#1f2328',
  cursor: '#1f2328',
  cursorAccent: '#ffffff',
  selectionBackground: '#b6d7ff',
  selectionForeground: '#1f2328',
};
const dark = {
  background: '#000000',
  foreground: '#e6edf3',
  cursor: '#e6edf3',
  cursorAccent: '#000000',
  selectionBackground: '#264f78',
  selectionForeground: '#e6edf3',
};

export function followTheme(terminal) {
  const darkScheme = matchMedia('(prefers-color-scheme: dark)');
  const apply = () => (terminal.options.theme = darkScheme.matches ? dark : light);
  apply();
  darkScheme.addEventListener('change', apply);
}
