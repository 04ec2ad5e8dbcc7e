// The sample sessions of a program's guide, checked in the page against the learner's changed
// program, as testing/guide_sessions.py checks them against a built one: each line that begins
// with "$ " is a command, followed by exactly what it writes; every session runs in a fresh
// folder of its own. A small shell of the page runs the commands the guides use: pipelines of
// the program, echo, printf, cat -A and wc -c, the redirections < and >, ; and &&, $?, and
// od -c, stat -c %s, rm and mkdir on the folder's files. What the page cannot show (a file's
// permission bits: WASI has none) is reported as not checked, and the session judged on the
// rest.

const PROMPT = '$ ';
const encoder = new TextEncoder();
const decoder = new TextDecoder();

const S_IFMT = 0o170000;
const S_IFDIR = 0o040000;
const S_IFREG = 0o100000;

class NotInPage extends Error {}

// A program that was stopped before it ended (it ran too long, or Check was stopped): the
// session ends there, with the reason as its last problem.
class Unfinished extends Error {}

export function sessions(guideText) {
  return [...guideText.matchAll(/^```console\n([\s\S]*?)^```$/gm)].map((match) => match[1]);
}

// --- The shell ---------------------------------------------------------------------------

// Words and operators: single quotes keep everything; $?, bare or in double quotes, stands for
// the status of the command before the word's own, replaced when the word's command runs.
const STATUS = '\u0001';

function tokens(command) {
  const result = [];
  let i = 0;
  while (i < command.length) {
    const c = command[i];
    if (c === ' ') {
      i += 1;
      continue;
    }
    const operator = ['&&', '|', ';', '<', '>'].find((op) => command.startsWith(op, i));
    if (operator) {
      result.push({ operator });
      i += operator.length;
      continue;
    }
    let word = '';
    while (i < command.length && !' |;<>'.includes(command[i]) && !command.startsWith('&&', i)) {
      if (command[i] === "'") {
        const end = command.indexOf("'", i + 1);
        word += command.slice(i + 1, end);
        i = end + 1;
      } else if (command[i] === '"') {
        const end = command.indexOf('"', i + 1);
        word += command.slice(i + 1, end).replaceAll('$?', STATUS);
        i = end + 1;
      } else if (command.startsWith('$?', i)) {
        word += STATUS;
        i += 2;
      } else {
        word += command[i];
        i += 1;
      }
    }
    result.push({ word });
  }
  return result;
}

// [{ pipeline: [{ words, input, output }], then: ';' | '&&' }]
function parse(command) {
  const lists = [];
  let pipeline = [];
  let stage = { words: [] };
  const all = tokens(command);
  for (let i = 0; i < all.length; i += 1) {
    const { operator, word } = all[i];
    if (word !== undefined) {
      stage.words.push(word);
    } else if (operator === '<' || operator === '>') {
      stage[operator === '<' ? 'input' : 'output'] = all[++i].word;
    } else if (operator === '|') {
      pipeline.push(stage);
      stage = { words: [] };
    } else {
      pipeline.push(stage);
      lists.push({ pipeline, then: operator });
      pipeline = [];
      stage = { words: [] };
    }
  }
  pipeline.push(stage);
  lists.push({ pipeline, then: null });
  return lists;
}

function printf(format) {
  return format.replace(/\\([0-7]{1,3}|.)|%%/g, (whole, escape) => {
    if (whole === '%%') {
      return '%';
    }
    if (/^[0-7]+$/.test(escape)) {
      return String.fromCharCode(parseInt(escape, 8));
    }
    return (
      { n: '\n', r: '\r', t: '\t', '\\': '\\', a: '\x07', b: '\b', f: '\f', v: '\v' }[escape] ??
      whole
    );
  });
}

function latin1(text) {
  return Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff);
}

function catShowingAll(bytes) {
  let shown = '';
  for (let byte of bytes) {
    if (byte === 0x0a) {
      shown += '$\n';
      continue;
    }
    if (byte >= 0x80) {
      shown += 'M-';
      byte -= 0x80;
    }
    if (byte < 0x20) {
      shown += '^' + String.fromCharCode(byte + 0x40);
    } else if (byte === 0x7f) {
      shown += '^?';
    } else {
      shown += String.fromCharCode(byte);
    }
  }
  return latin1(shown);
}

function odCharacters(bytes) {
  const names = {
    0: '\\0',
    7: '\\a',
    8: '\\b',
    9: '\\t',
    10: '\\n',
    11: '\\v',
    12: '\\f',
    13: '\\r',
  };
  let out = '';
  for (let line = 0; line < bytes.length; line += 16) {
    out += line.toString(8).padStart(7, '0');
    for (const byte of bytes.subarray(line, line + 16)) {
      const shown =
        names[byte] ??
        (byte >= 0x20 && byte < 0x7f
          ? String.fromCharCode(byte)
          : byte.toString(8).padStart(3, '0'));
      out += shown.padStart(4, ' ');
    }
    out += '\n';
  }
  return latin1(out + bytes.length.toString(8).padStart(7, '0') + '\n');
}

// Runs a command line in folder (a Map of entries, changed in place); resolves to what it wrote.
async function runCommand(command, folder, program, runProgram, state) {
  let shown = new Uint8Array();
  const show = (bytes) => {
    const joined = new Uint8Array(shown.length + bytes.length);
    joined.set(shown);
    joined.set(bytes, shown.length);
    shown = joined;
  };
  const fileOf = (name) => {
    const entry = folder.get(name);
    return entry && (entry.mode & S_IFMT) === S_IFREG ? entry : null;
  };
  const fail = (text) => {
    show(encoder.encode(text));
    return 1;
  };
  for (const { pipeline, then } of parse(command)) {
    const before = state.status; // what $? stands for in this pipeline
    let input = new Uint8Array();
    for (const [index, stage] of pipeline.entries()) {
      const last = index === pipeline.length - 1;
      const [name, ...args] = stage.words.map((word) => word.replaceAll(STATUS, String(before)));
      if (stage.input === '/dev/null') {
        input = new Uint8Array();
      } else if (stage.input !== undefined) {
        input = fileOf(stage.input)?.contents ?? new Uint8Array();
      }
      let output = new Uint8Array();
      const out = (bytes) => {
        if (last && stage.output === undefined) {
          show(bytes);
        } else {
          const joined = new Uint8Array(output.length + bytes.length);
          joined.set(output);
          joined.set(bytes, output.length);
          output = joined;
        }
      };
      let status = 0;
      if (name === program) {
        const result = await runProgram({
          stdin: input,
          folder,
          write: (fd, bytes) => (fd === 1 ? out(bytes) : show(bytes)),
        });
        if (result.unfinished !== undefined) {
          throw new Unfinished(result.unfinished);
        }
        status = result.status;
      } else if (name === 'echo') {
        out(encoder.encode(args.join(' ') + '\n'));
      } else if (name === 'printf') {
        out(latin1(printf(args[0] ?? '')));
      } else if (name === 'cat' && args[0] === '-A') {
        out(catShowingAll(input));
      } else if (name === 'wc' && args[0] === '-c') {
        out(encoder.encode(`${input.length}\n`));
      } else if (name === 'od' && args[0] === '-c') {
        const file = fileOf(args[1]);
        status = file
          ? (out(odCharacters(file.contents)), 0)
          : fail(`od: ${args[1]}: No such file or directory\n`);
      } else if (name === 'stat' && args[0] === '-c' && args[1] === '%s') {
        const file = folder.get(args[2]);
        status = file
          ? (out(encoder.encode(`${file.contents?.length ?? 4096}\n`)), 0)
          : fail(`stat: cannot statx '${args[2]}': No such file or directory\n`);
      } else if (name === 'rm') {
        status = folder.delete(args[0])
          ? 0
          : fail(`rm: cannot remove '${args[0]}': No such file or directory\n`);
      } else if (name === 'mkdir') {
        folder.set(args[0], { mode: S_IFDIR | 0o755, timestamp: new Date() });
      } else {
        throw new NotInPage(command);
      }
      if (stage.output !== undefined) {
        folder.set(stage.output, {
          mode: S_IFREG | 0o644,
          timestamp: new Date(),
          contents: output,
        });
        output = new Uint8Array();
      }
      input = output;
      state.status = status;
    }
    if (then === '&&' && state.status !== 0) {
      break;
    }
  }
  return decoder.decode(shown);
}

// --- Checking ----------------------------------------------------------------------------

function nextPrompt(transcript, lineStart) {
  while (lineStart < transcript.length) {
    let lineEnd = transcript.indexOf('\n', lineStart);
    lineEnd = lineEnd < 0 ? transcript.length : lineEnd;
    const prompt = transcript.indexOf(PROMPT, lineStart);
    if (prompt >= 0 && prompt < lineEnd) {
      return prompt;
    }
    lineStart = lineEnd + 1;
  }
  return transcript.length;
}

// Runs one session: { ok, problems, unchecked }; problems are the commands whose output differs
// (with what the guide shows and what they wrote), or the one whose program was stopped,
// unchecked those the page cannot run. runProgram resolves to { status }, or to { unfinished }
// with why the program was stopped.
export async function checkSession(transcript, program, runProgram) {
  const folder = new Map();
  const state = { status: 0 };
  const problems = [];
  const unchecked = [];
  let position = 0;
  while (position < transcript.length) {
    if (!transcript.startsWith(PROMPT, position)) {
      problems.push(
        `expected a command at ${JSON.stringify(transcript.slice(position, position + 40))}`,
      );
      break;
    }
    const lineEnd = transcript.indexOf('\n', position);
    const command = transcript.slice(position + PROMPT.length, lineEnd);
    position = lineEnd + 1;
    if (command === '') {
      break;
    }
    let output;
    try {
      output = await runCommand(command, folder, program, runProgram, state);
    } catch (error) {
      if (error instanceof Unfinished) {
        problems.push(`$ ${command}: ${error.message}`);
        break;
      }
      if (!(error instanceof NotInPage)) {
        throw error;
      }
      unchecked.push(command);
      position = nextPrompt(transcript, position);
      continue;
    }
    const end = position + output.length;
    if (
      transcript.startsWith(output, position) &&
      (end === transcript.length || transcript.startsWith(PROMPT, end))
    ) {
      position = end;
      continue;
    }
    const next = nextPrompt(transcript, position);
    problems.push({ command, expected: transcript.slice(position, next), written: output });
    position = next;
  }
  return { ok: problems.length === 0, problems, unchecked };
}
