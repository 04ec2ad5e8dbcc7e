// clang's messages as the editor marks them: "file:line:column: severity: message", for the
// learner's files.
const DIAGNOSTIC = /^([^:\n]+):(\d+):(\d+): (fatal error|error|warning|note): (.*)$/gm;

export function parseDiagnostics(messages) {
  return [...messages.matchAll(DIAGNOSTIC)].map((m) => ({
    file: m[1],
    line: Number(m[2]),
    column: Number(m[3]),
    severity: m[4] === 'fatal error' ? 'error' : m[4],
    message: m[5],
  }));
}
