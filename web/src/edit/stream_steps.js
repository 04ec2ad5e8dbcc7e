// Step by step in the run worker: a program compiled against the platform's step variant calls
// console.stream_step(operation, buffer, state) once each outermost stream operation (>>, <<,
// get, getline, seekg...) has completed; operation is the address of its name (a C string),
// buffer that of the stream's buffer as the platform's stream table lists it, state the
// stream's state bits (1 bad, 2 end of input, 4 failed). Each report shows the streams as the
// operation left them, tells the page { type: 'step', operation, stream, state, file, line,
// column } and waits for Next or Continue; after Continue a report returns at once, without a
// pause.
//
// The line is the learner's: the innermost frame of the call's stack that lies in one of the
// learner's files, as the module's line table says (V8 names a wasm frame by its byte offset
// in the module, wasm-function[N]:0xOFFSET). At -O0 the platform's inline operators are frames
// of their own, so the learner's frame is the statement that made the operation.
import { lineTable } from './line_table.js';

const FRAMES = 200; // frames of the stack looked at: past the platform's own, deep recursions
const WASM_FRAME = /wasm-function\[\d+\]:0x([0-9a-f]+)/g;
const decoder = new TextDecoder();

function cString(memory, address) {
  const bytes = new Uint8Array(memory);
  const end = bytes.indexOf(0, address);
  return decoder.decode(bytes.subarray(address, end < 0 ? bytes.length : end));
}

// The byte offsets in the module of the wasm frames of the stack here, innermost first.
function wasmOffsets() {
  const limit = Error.stackTraceLimit;
  Error.stackTraceLimit = FRAMES;
  const { stack } = new Error();
  Error.stackTraceLimit = limit;
  return [...stack.matchAll(WASM_FRAME)].map((match) => parseInt(match[1], 16));
}

// The learner's file, line and column (from 1; null where the compiler gave none) for a
// stack, or nulls where none of its frames is theirs.
export function learnersLine(offsets, table, names) {
  for (const offset of offsets) {
    const place = table.lookup(offset);
    const file = place?.path.replace(/^(\.\/)+/, '');
    if (place !== null && place.line > 0 && names.includes(file)) {
      return { file, line: place.line, column: place.column > 0 ? place.column : null };
    }
  }
  return { file: null, line: null, column: null };
}

// The stream_step import (to be made suspending) for a run of wasm, the learner's files being
// sources (their names): memory() the program's memory, table its stream table
// (../stream_table.js), watch the run's stream watch, pause(step) a promise of the page's
// answer, { type: 'next' } or { type: 'continue' }.
export function streamSteps({ wasm, sources, memory, table, watch, pause }) {
  let stepping = true;
  let lines = null; // the module's line table, read at the first report
  // The streams' names by their buffers, as last listed: a stream that a close has taken off
  // the list is still named for its close.
  const names = new Map();
  return (operationAt, buffer, state) => {
    if (!stepping) {
      return undefined;
    }
    const offsets = wasmOffsets();
    lines ??= lineTable(wasm);
    const operation = cString(memory(), operationAt);
    for (const entry of table.list()) {
      names.set(entry.buffer, entry.name);
    }
    const name = names.get(buffer) ?? null;
    watch.call(name === null ? operation : `${name} ${operation}`);
    watch.flush();
    const where = learnersLine(offsets, lines, sources);
    return pause({ type: 'step', operation, stream: name, state, ...where }).then((answer) => {
      stepping = answer.type === 'next';
    });
  };
}
