// A stand-in for the page's xterm terminal, for the line discipline's tests under node: it
// keeps what is shown and lets a test type, as the pages' tests type at the real one.
export function recordingTerminal() {
  const terminal = {
    cols: 80,
    rows: 24,
    shown: '',
    listener: null,
    write(output, taken = () => {}) {
      terminal.shown += typeof output === 'string' ? output : new TextDecoder().decode(output);
      taken();
    },
    onData(listener) {
      terminal.listener = listener;
      return { dispose: () => (terminal.listener = null) };
    },
    type(...keys) {
      for (const key of keys) {
        terminal.listener(key);
      }
    },
  };
  return terminal;
}

export const decode = (bytes) => new TextDecoder().decode(bytes);

// Makes reads reads, one after the other, and gives what each returned.
export async function readAll(discipline, reads, capacity = 64) {
  const got = [];
  for (let i = 0; i < reads; i += 1) {
    got.push(decode(await discipline.read(capacity)));
  }
  return got;
}

