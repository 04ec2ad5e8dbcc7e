// The browser benchmarks' report: one line a figure, with its goal and whether it was met, and
// the exit status that says whether any was missed.
export function goalReport() {
  let missed = 0;
  return {
    // A figure that must stay at or under its goal, both shown divided by scale, in unit.
    report(what, value, goal, unit, scale) {
      const ok = value <= goal;
      missed += ok ? 0 : 1;
      const shown = (value / scale).toFixed(2).padStart(9);
      const verdict = ok ? 'ok' : 'MISSED';
      console.log(`${what.padEnd(52)} ${shown} ${unit} (goal ${goal / scale} ${unit})  ${verdict}`);
    },
    // A goal missed that has no figure.
    miss() {
      missed += 1;
    },
    exitStatus: () => (missed === 0 ? 0 : 1),
  };
}
