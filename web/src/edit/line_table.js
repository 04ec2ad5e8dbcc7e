// Where in its sources a WebAssembly module's code is: the line table that the compiler's
// -gline-tables-only leaves in the module's custom sections (.debug_line, with its names in
// .debug_line_str or .debug_str), DWARF 4 or 5. Only what a step needs: a byte offset in the
// module, as V8 names a wasm frame (wasm-function[N]:0xOFFSET), to the file and line of the
// statement that holds it. DWARF's addresses in wasm count from the start of the Code
// section's contents.
const CODE_SECTION = 10;
const CUSTOM_SECTION = 0;

// Reads of little-endian numbers and LEB128s from bytes, at a moving offset.
class Reader {
  constructor(bytes, at = 0) {
    this.bytes = bytes;
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    this.at = at;
  }
  u8() {
    return this.bytes[this.at++];
  }
  u16() {
    this.at += 2;
    return this.view.getUint16(this.at - 2, true);
  }
  u32() {
    this.at += 4;
    return this.view.getUint32(this.at - 4, true);
  }
  u64() {
    const low = this.u32();
    return low + this.u32() * 2 ** 32;
  }
  uleb() {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = this.u8();
      value += (byte & 0x7f) * 2 ** shift;
      if ((byte & 0x80) === 0) {
        return value;
      }
    }
  }
  sleb() {
    let value = 0;
    let shift = 0;
    let byte;
    do {
      byte = this.u8();
      value += (byte & 0x7f) * 2 ** shift;
      shift += 7;
    } while (byte & 0x80);
    return byte & 0x40 ? value - 2 ** shift : value;
  }
  cString() {
    const start = this.at;
    while (this.bytes[this.at] !== 0) {
      this.at += 1;
    }
    this.at += 1;
    return new TextDecoder().decode(this.bytes.subarray(start, this.at - 1));
  }
}

// The module's sections that a line table needs: where the Code section's contents start, and
// the custom sections by name.
function sectionsOf(bytes) {
  const reader = new Reader(bytes, 8); // past the magic number and the version
  const custom = new Map();
  let code = null;
  while (reader.at < bytes.length) {
    const id = reader.u8();
    const size = reader.uleb();
    const start = reader.at;
    if (id === CODE_SECTION) {
      code = start;
    } else if (id === CUSTOM_SECTION) {
      const length = reader.uleb();
      const name = new TextDecoder().decode(bytes.subarray(reader.at, reader.at + length));
      custom.set(name, bytes.subarray(reader.at + length, start + size));
    }
    reader.at = start + size;
  }
  return { code, custom };
}

// DWARF forms that a version 5 line table's header uses for its directories and files.
const FORM = {
  string: 0x08,
  strp: 0x0e,
  lineStrp: 0x1f,
  udata: 0x0f,
  data1: 0x0b,
  data2: 0x05,
  data4: 0x06,
  data8: 0x07,
  data16: 0x1e,
  block: 0x09,
};
const PATH = 1; // DW_LNCT_path
const DIRECTORY = 2; // DW_LNCT_directory_index

function cStringAt(section, offset) {
  return section ? new Reader(section, offset).cString() : '';
}

// A form's value: a number, or for the string forms a string.
function formValue(reader, form, strings, offset64) {
  const offset = () => (offset64 ? reader.u64() : reader.u32());
  switch (form) {
    case FORM.string:
      return reader.cString();
    case FORM.strp:
      return cStringAt(strings.str, offset());
    case FORM.lineStrp:
      return cStringAt(strings.lineStr, offset());
    case FORM.udata:
      return reader.uleb();
    case FORM.data1:
      return reader.u8();
    case FORM.data2:
      return reader.u16();
    case FORM.data4:
      return reader.u32();
    case FORM.data8:
      return reader.u64();
    case FORM.data16:
      reader.at += 16;
      return 0;
    case FORM.block:
      reader.at += reader.uleb();
      return 0;
    default:
      throw new Error(`a line table with form 0x${form.toString(16)}`);
  }
}

// Version 5's entries: a format (kinds and forms), then the entries in it.
function entriesV5(reader, strings, offset64) {
  const format = [];
  for (let count = reader.u8(); count > 0; count -= 1) {
    format.push([reader.uleb(), reader.uleb()]);
  }
  const entries = [];
  for (let count = reader.uleb(); count > 0; count -= 1) {
    const entry = { path: '', directory: 0 };
    for (const [kind, form] of format) {
      const value = formValue(reader, form, strings, offset64);
      if (kind === PATH) {
        entry.path = value;
      } else if (kind === DIRECTORY) {
        entry.directory = value;
      }
    }
    entries.push(entry);
  }
  return entries;
}

// The header's directories and files, each file's path joined to its directory's, relative to
// the compilation's own folder (directory 0) unless absolute. Version 4 counts files from 1.
function namesOf(reader, version, strings, offset64) {
  let directories;
  let files;
  if (version >= 5) {
    // Version 5 names the compilation's folder as directory 0, which a path relative to it
    // leaves out, as version 4 does.
    directories = entriesV5(reader, strings, offset64).map((entry) => entry.path);
    directories[0] = '';
    files = entriesV5(reader, strings, offset64);
  } else {
    directories = [''];
    for (let name = reader.cString(); name !== ''; name = reader.cString()) {
      directories.push(name);
    }
    files = [null];
    for (let path = reader.cString(); path !== ''; path = reader.cString()) {
      files.push({ path, directory: reader.uleb() });
      reader.uleb(); // the time
      reader.uleb(); // the size
    }
  }
  const folderOf = (file) => directories[file.directory] ?? '';
  return files.map((file) => file && { path: file.path, folder: folderOf(file) });
}

// One unit's rows, as ranges [{ start, end, file, line, column }], from its line program.
function unitRanges(reader, strings, ranges) {
  let unitLength = reader.u32();
  const offset64 = unitLength === 0xffffffff;
  if (offset64) {
    unitLength = reader.u64();
  }
  const end = reader.at + unitLength;
  const version = reader.u16();
  if (version >= 5) {
    reader.at += 2; // the address size and the segment selector size
  }
  const headerLength = offset64 ? reader.u64() : reader.u32();
  const programStart = reader.at + headerLength;
  const minimumLength = reader.u8();
  if (version >= 4) {
    reader.u8(); // operations per instruction: one, outside VLIW machines
  }
  reader.u8(); // whether a row is a statement by default
  const lineBase = (reader.u8() << 24) >> 24;
  const lineRange = reader.u8();
  const opcodeBase = reader.u8();
  const argumentCounts = [0];
  for (let opcode = 1; opcode < opcodeBase; opcode += 1) {
    argumentCounts.push(reader.u8());
  }
  const files = namesOf(reader, version, strings, offset64);
  reader.at = programStart;
  const header = { minimumLength, lineBase, lineRange, opcodeBase, argumentCounts };
  runProgram(reader, end, header, files, ranges);
  reader.at = end;
}

// The line program's state machine, each sequence's rows turned into the ranges between them.
function runProgram(reader, end, header, files, ranges) {
  const { minimumLength, lineBase, lineRange, opcodeBase, argumentCounts } = header;
  let address = 0;
  let file = 1;
  let line = 1;
  let column = 0; // 0: the line's, no column in particular
  let sequence = [];
  const row = () => sequence.push({ address, file: files[file], line, column });
  const endSequence = () => {
    // The linker's tombstone (a function it dropped) starts a sequence at 0 or at -1.
    const start = sequence[0]?.address;
    if (start !== undefined && start !== 0 && start < 0xfffffff0) {
      for (let index = 0; index < sequence.length; index += 1) {
        const { address: from, file: where, line: at, column: on } = sequence[index];
        const to = sequence[index + 1]?.address ?? address;
        if (to > from && where) {
          ranges.push({ start: from, end: to, file: where, line: at, column: on });
        }
      }
    }
    sequence = [];
    [address, file, line, column] = [0, 1, 1, 0];
  };
  while (reader.at < end) {
    const opcode = reader.u8();
    if (opcode >= opcodeBase) {
      const adjusted = opcode - opcodeBase;
      address += Math.floor(adjusted / lineRange) * minimumLength;
      line += lineBase + (adjusted % lineRange);
      row();
    } else if (opcode === 0) {
      const length = reader.uleb();
      const next = reader.at + length;
      const extended = reader.u8();
      if (extended === 1) {
        endSequence();
      } else if (extended === 2) {
        address = length - 1 === 8 ? reader.u64() : reader.u32();
      }
      reader.at = next;
    } else if (opcode === 1) {
      row();
    } else if (opcode === 2) {
      address += reader.uleb() * minimumLength;
    } else if (opcode === 3) {
      line += reader.sleb();
    } else if (opcode === 4) {
      file = reader.uleb();
    } else if (opcode === 5) {
      column = reader.uleb();
    } else if (opcode === 8) {
      address += Math.floor((255 - opcodeBase) / lineRange) * minimumLength;
    } else if (opcode === 9) {
      address += reader.u16();
    } else {
      for (let count = argumentCounts[opcode]; count > 0; count -= 1) {
        reader.uleb();
      }
    }
  }
}

function joined({ path, folder }) {
  if (path.startsWith('/') || folder === '') {
    return path;
  }
  return `${folder.replace(/\/$/, '')}/${path}`;
}

// The line table of a module (its bytes): lookup(offset) gives { path, line, column } of the
// code at a byte offset of the module (path as the compiler named the file, joined to its
// folder, relative to the compilation's folder unless absolute: "main.cpp", "./twice.h";
// column from 1, or 0 for none in particular), or null where the module says nothing of it (no
// line table, code without one).
export function lineTable(wasm) {
  const bytes = wasm instanceof Uint8Array ? wasm : new Uint8Array(wasm);
  const { code, custom } = sectionsOf(bytes);
  const lines = custom.get('.debug_line');
  const ranges = [];
  if (code !== null && lines) {
    const strings = { str: custom.get('.debug_str'), lineStr: custom.get('.debug_line_str') };
    const reader = new Reader(lines);
    while (reader.at < lines.length) {
      unitRanges(reader, strings, ranges);
    }
  }
  ranges.sort((one, two) => one.start - two.start);
  return {
    lookup(offset) {
      const address = offset - code;
      let low = 0;
      let high = ranges.length - 1;
      while (low <= high) {
        const middle = (low + high) >> 1;
        const range = ranges[middle];
        if (address < range.start) {
          high = middle - 1;
        } else if (address >= range.end) {
          low = middle + 1;
        } else {
          return { path: joined(range.file), line: range.line, column: range.column };
        }
      }
      return null;
    },
  };
}
