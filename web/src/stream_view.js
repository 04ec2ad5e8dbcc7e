// The streams made visible beside the terminal: a row for each stream the program has, as of
// its last call to the system. For cin, what was typed and not yet handed to the program, then
// its buffer's block as cells: those taken, the read position as a caret, those unread; for
// cout, cerr and clog, what each holds and has not yet written, and its last write; for each
// open file, its name, its bytes around the position with the position as a caret, and what it
// read ahead or holds to write. Each row says the same in words, for a screen reader and for
// whoever does not tell the cells' borders apart; nothing is told by colour alone.
//
// The moments come from the program's host (stream_table.js), a few at a time; the last
// MOMENTS are kept, and the scrub bar looks back at them. A run that calls the system faster
// than it can be looked at for free is looked at only now and then, every wait and its end
// always: a moment after calls that passed unseen says how many. Drawing waits for the next
// frame and is skipped while the view is hidden, so a long run costs the page a bounded memory
// and no work per moment beyond keeping it.
const MOMENTS = 2000;
const KEPT_TEXT = 256; // characters of a stream's text kept for a moment in the past
const CELLS = 48; // cells drawn on either side of a position

const SHOWN_AS = { '\n': '⏎', ' ': '␣', '\t': '⇥' };
const cellText = (character) =>
  SHOWN_AS[character] ?? (character < ' ' || character === '\x7f' ? '·' : character);
const quoted = (text) => `“${[...text].map(cellText).join('')}”`;
const CALLS = {
  read: 'a read',
  write: 'a write',
  seek: 'a move',
  tell: 'a tell',
  close: 'a close',
  key: 'the key wait',
  exit: 'the end of the run',
};

function element(tag, properties = {}, children = []) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

// A stream's state as kept for looking back: its texts cut to what the view shows.
function trimmed(state) {
  const cut = (text, fromEnd) =>
    text.length <= KEPT_TEXT ? text : fromEnd ? text.slice(-KEPT_TEXT) : text.slice(0, KEPT_TEXT);
  return {
    ...state,
    unread: cut(state.unread, false),
    pending: cut(state.pending, true),
    taken: cut(state.taken, true),
    written: cut(state.written, true),
  };
}

export class StreamView {
  // parent: where the view goes; typedAhead(): what the line discipline holds that no read
  // has taken yet (a string).
  constructor(parent, typedAhead = () => '') {
    this.typedAhead = typedAhead;
    this.latest = new Map(); // name -> the whole state, as of the last moment
    // The moments kept, as they came ({ call, changed, left }, their texts trimmed), and the
    // streams as they were before the first of them.
    this.moments = [];
    this.before = new Map();
    this.shownMoment = null; // null: the latest, followed as it comes
    this.drawing = false;
    this.drawnRows = new Map(); // name -> { key, row }: each stream's row as last drawn
    // Whether the next run's calls are watched at all: the benchmark's baseline turns it off.
    this.watching = true;
    // Told when the view is shown or hidden: the run then reads the streams at each call, or
    // only when the program waits or ends.
    this.onShown = () => {};
    // Step by step, where the page offers it (offerStepping): whether the next run is compiled
    // to pause after each stream operation, and the pause it is in. onPause(step) is told each
    // pause ({ operation, stream, state, file, line }), and null when the program goes on or
    // ends: the page marks the line.
    this.stepping = false;
    this.going = null; // resolve of the pause, with 'next' or 'continue'
    this.onPause = () => {};
    this.paused = null; // the pause the run is in, with count: how many there have been
    this.pauses = 0;

    this.toggle = element('button', {
      type: 'button',
      className: 'stream-view-toggle',
      textContent: 'Hide the streams',
    });
    this.toggle.setAttribute('aria-expanded', 'true');
    this.toggle.setAttribute('aria-controls', 'stream-view-body');
    this.rows = element('div', { className: 'stream-rows' });
    this.scrub = element('input', {
      type: 'range',
      min: '0',
      max: '0',
      value: '0',
      id: 'stream-moment',
    });
    this.momentText = element('output', { id: 'stream-moment-text', htmlFor: 'stream-moment' });
    this.followButton = element('button', { type: 'button', textContent: 'Latest' });
    this.stepChoice = element('input', { type: 'checkbox', id: 'stream-step' });
    this.nextButton = element('button', { type: 'button', id: 'stream-next', textContent: 'Next' });
    this.continueButton = element('button', {
      type: 'button',
      id: 'stream-continue',
      textContent: 'Continue',
    });
    this.stepText = element('span', { id: 'stream-step-text', role: 'status' });
    this.stepControls = element('p', { className: 'stream-step', hidden: true }, [
      this.stepChoice,
      element('label', {
        htmlFor: 'stream-step',
        textContent: 'Pause at each stream operation (from the next Run)',
      }),
      this.nextButton,
      this.continueButton,
      this.stepText,
    ]);
    this.body = element('div', { id: 'stream-view-body' }, [
      element('p', { className: 'stream-scrub' }, [
        element('label', { htmlFor: 'stream-moment', textContent: 'Moment' }),
        this.scrub,
        this.followButton,
        this.momentText,
      ]),
      element('p', {
        className: 'stream-legend',
        textContent:
          'Cells: dotted, taken or before the position; solid, read ahead and not yet taken, ' +
          'or after the position; dashed, held and not yet written; double, typed and not yet ' +
          'handed to the program. ▲ is the position; ⏎ a line end, ␣ a space.',
      }),
      this.rows,
    ]);
    this.section = element(
      'section',
      { className: 'stream-view', ariaLabel: 'The streams, as of the last call to the system' },
      [
        element('h2', { className: 'stream-view-heading' }, [
          element('span', { textContent: 'Streams ' }),
          this.toggle,
        ]),
        // Stepping stays in reach while the streams are hidden.
        this.stepControls,
        this.body,
      ],
    );
    parent.append(this.section);

    this.toggle.addEventListener('click', () => this.setShown(this.body.hidden));
    this.scrub.addEventListener('input', () => {
      const index = Number(this.scrub.value);
      this.shownMoment = index >= this.moments.length - 1 ? null : index;
      this.draw();
    });
    this.stepChoice.addEventListener('change', () => (this.stepping = this.stepChoice.checked));
    this.nextButton.addEventListener('click', () => this.go('next'));
    this.continueButton.addEventListener('click', () => this.go('continue'));
    this.showPause(null);
    this.followButton.addEventListener('click', () => {
      this.shownMoment = null;
      this.draw();
    });
    this.draw();
  }

  get shown() {
    return !this.body.hidden;
  }

  setShown(shown) {
    this.body.hidden = !shown;
    this.toggle.textContent = shown ? 'Hide the streams' : 'Show the streams';
    this.toggle.setAttribute('aria-expanded', String(shown));
    this.onShown(shown);
    this.draw();
  }

  // The edit page's runs can pause after each stream operation.
  offerStepping() {
    this.stepControls.hidden = false;
  }

  // The run pauses after a stream operation (step: { operation, stream, state, file, line },
  // stream null for one the view does not show, file and line null where they are not known):
  // resolves with 'next' or 'continue', as the reader chooses.
  pause(step) {
    this.showPause(step);
    return new Promise((resolve) => (this.going = resolve));
  }

  // The run ended, paused or not.
  ended() {
    this.going = null;
    this.showPause(null);
  }

  go(answer) {
    const resolve = this.going;
    this.going = null;
    this.showPause(null);
    resolve?.(answer);
  }

  // Between pauses the buttons say they do nothing, yet keep the focus, so that stepping from the
  // keyboard goes on from where it was.
  showPause(step) {
    this.nextButton.setAttribute('aria-disabled', String(step === null));
    this.continueButton.setAttribute('aria-disabled', String(step === null));
    this.stepText.textContent = step === null ? '' : pauseText(step);
    this.paused = step === null ? null : { ...step, count: ++this.pauses };
    this.onPause(step);
  }

  // A new run: nothing seen yet.
  reset() {
    this.ended();
    this.latest = new Map();
    this.moments = [];
    this.before = new Map();
    this.shownMoment = null;
    this.draw();
  }

  // Moments from the host, [{ call, changed: [state], left: [name], passed }], and the streams'
  // whole state as of the last of them.
  receive(moments, latest) {
    this.latest = new Map(latest.map((state) => [state.name, state]));
    // A batch of more than can be kept: what comes before its last ones is only passed.
    const passed = Math.max(0, moments.length - MOMENTS);
    if (passed > 0) {
      this.dropMoments(this.moments.length);
      moments.slice(0, passed).forEach((moment) => applyMoment(this.before, moment));
    }
    for (const moment of moments.slice(passed)) {
      this.moments.push({ ...moment, changed: moment.changed.map(trimmed) });
    }
    this.dropMoments(this.moments.length - MOMENTS);
    this.draw();
  }

  // Forgets the first count moments kept, the streams before the rest taking them in.
  dropMoments(count) {
    if (count <= 0) {
      return;
    }
    for (const moment of this.moments.splice(0, count)) {
      applyMoment(this.before, moment);
    }
    if (this.shownMoment !== null) {
      this.shownMoment = Math.max(0, this.shownMoment - count);
    }
  }

  // The streams as they were at the index'th moment kept.
  streamsAt(index) {
    const streams = new Map(this.before);
    for (const moment of this.moments.slice(0, index + 1)) {
      applyMoment(streams, moment);
    }
    return streams;
  }

  // The contract of window.consoleDemo.streamView().
  state() {
    return [...this.latest.values()].map(({ name, unread, pending, position }) => ({
      name,
      unread,
      pending,
      position,
    }));
  }

  // The typed-ahead text changed: drawn with the rest at the next frame.
  typed() {
    this.draw();
  }

  draw() {
    if (this.drawing || this.body.hidden) {
      return;
    }
    this.drawing = true;
    requestAnimationFrame(() => {
      this.drawing = false;
      this.drawNow();
    });
  }

  drawNow() {
    const count = this.moments.length;
    const index = this.shownMoment ?? count - 1;
    this.scrub.max = String(Math.max(0, count - 1));
    this.scrub.value = String(Math.max(0, index));
    this.scrub.disabled = count < 2;
    this.followButton.disabled = this.shownMoment === null;
    const moment = this.moments[index];
    const latest = this.shownMoment === null ? ' (the latest)' : '';
    this.momentText.textContent =
      count === 0
        ? 'nothing yet: the program has not called the system'
        : `${index + 1} of ${count}, at ${CALLS[moment.call] ?? moment.call}${latest}` +
          passedText(moment.passed);
    const streams = this.shownMoment === null ? this.latest : this.streamsAt(index);
    const rows = [...streams.values()].map((state) => this.drawnRow(state));
    const shown = this.rows.children;
    if (rows.length !== shown.length || rows.some((row, at) => row !== shown[at])) {
      this.rows.replaceChildren(...rows);
    }
    for (const name of this.drawnRows.keys()) {
      if (!streams.has(name)) {
        this.drawnRows.delete(name);
      }
    }
  }

  // A stream's row, made again only when what it shows has changed: a running program moves
  // one or two streams at a time, and the page then lays out only their rows anew.
  drawnRow(state) {
    const typed = state.name === 'cin' && this.shownMoment === null ? this.typedAhead() : '';
    const { unread, pending, position, taken, written, file } = state;
    const shows = [unread, pending, position, taken, written, file?.size, file?.before, file?.after];
    const key = [...shows, typed].join('\0');
    const drawn = this.drawnRows.get(state.name);
    if (drawn?.key === key) {
      return drawn.row;
    }
    const row = this.row(state, typed);
    this.drawnRows.set(state.name, { key, row });
    return row;
  }

  // typed: what the line discipline holds for cin, drawn before its block.
  row(state, typed) {
    const console = ['cin', 'cout', 'cerr', 'clog'].includes(state.name) && !state.file;
    const cells = element('div', { className: 'cells' });
    cells.setAttribute('aria-hidden', 'true');
    const words = [];
    if (typed !== '') {
      addCells(cells, typed, 'typed');
      cells.append(element('span', { className: 'gap', textContent: '│' }));
      words.push(`typed and not yet handed to the program ${quoted(typed)}`);
    }
    if (state.file) {
      const { size, before, after } = state.file;
      addCells(cells, before.slice(-CELLS), 'file-before');
      addCells(cells, state.pending.slice(-CELLS), 'pending');
      cells.append(caret());
      addCells(cells, after.slice(0, CELLS), 'file-after');
      words.push(`position ${state.position}; the file has ${size} bytes`);
      if (state.unread !== '') {
        words.push(`read ahead ${quoted(state.unread.slice(0, CELLS))}`);
      }
      if (state.pending !== '') {
        words.push(`holds ${quoted(state.pending.slice(-CELLS))} to write`);
      }
    } else if (state.name === 'cin') {
      addCells(cells, state.taken.slice(-CELLS), 'taken');
      cells.append(caret());
      addCells(cells, state.unread.slice(0, CELLS), 'unread');
      words.push(
        state.taken === '' ? 'nothing taken of the block' : `taken ${quoted(state.taken)}`,
        state.unread === '' ? 'nothing left unread' : `unread ${quoted(state.unread)}`,
        `${state.position} taken in all`,
      );
    } else {
      addCells(cells, state.pending.slice(-CELLS), 'pending');
      cells.append(caret());
      words.push(
        state.pending === '' ? 'holds nothing' : `holds ${quoted(state.pending)}`,
        state.written === '' ? 'has written nothing' : `last wrote ${quoted(state.written)}`,
        `${state.position} written in all`,
      );
    }
    return element('div', { className: `stream-row${console ? '' : ' file'}` }, [
      element('h3', { className: 'stream-name', textContent: state.name }),
      cells,
      element('p', { className: 'stream-words', textContent: words.join('; ') }),
    ]);
  }
}

// A moment after calls that were not looked at (those of a run that calls the system faster
// than the view can follow at no cost to it, or of one while the view was hidden) says so.
function passedText(passed = 0) {
  if (passed === 0) {
    return '';
  }
  const calls = passed === 1 ? 'call' : 'calls';
  const grouped = String(passed).replace(/\B(?=(\d{3})+$)/g, ',');
  return `; ${grouped} ${calls} since the moment before passed unseen`;
}

// What a stream's state bits say (1 bad, 2 end of input, 4 failed), when it is not good.
const STATES = [
  [2, 'at end of input'],
  [4, 'failed'],
  [1, 'bad'],
];

// "Paused after cin >> on line 9 of main.cpp (cin at end of input, failed)".
export function pauseText({ operation, stream, state, file, line }) {
  const what =
    stream === null ? `${operation} on a stream not shown here` : `${stream} ${operation}`;
  const where = line === null ? '' : ` on line ${line} of ${file}`;
  const bits = STATES.filter(([bit]) => state & bit).map(([, words]) => words);
  const how = bits.length === 0 ? '' : ` (${stream ?? 'the stream'} ${bits.join(', ')})`;
  return `Paused after ${what}${where}${how}`;
}

function applyMoment(streams, { changed, left }) {
  for (const name of left) {
    streams.delete(name);
  }
  for (const state of changed) {
    streams.set(state.name, state);
  }
}

function caret() {
  return element('span', { className: 'caret', textContent: '▲' });
}

function addCells(parent, text, kind) {
  for (const character of text) {
    const cell = element('span', { className: `cell ${kind}`, textContent: cellText(character) });
    parent.append(cell);
  }
}
