// How often the stream view looks at a running program (../src/stream_budget.js), on a clock of
// the test's own: a program that calls the system every perCall milliseconds, each look costing
// look milliseconds.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { CREDIT_MS, FRAME_MS, FREE_LOOKS, LookingBudget, SHARE } from '../src/stream_budget.js';

// Runs calls calls; returns the looks, the share of the whole time they took, the most run time
// between two looks, and the calls looked at before the first one let go by.
function simulate({ calls, perCall, look, budget = null, clock = { now: 0 } }) {
  budget ??= new LookingBudget(() => clock.now);
  let passing = 0;
  let looks = 0;
  let gap = 0;
  let widest = 0;
  let firstPassed = null;
  for (let call = 0; call < calls; call += 1) {
    clock.now += perCall;
    gap += perCall;
    if (passing > 0) {
      passing -= 1;
      firstPassed ??= call;
      continue;
    }
    widest = Math.max(widest, gap);
    gap = 0;
    const started = budget.start();
    clock.now += look;
    looks += 1;
    passing = budget.end(started);
  }
  const lookTime = looks * look;
  return { looks, share: lookTime / (calls * perCall + lookTime), widest, firstPassed };
}

test('a program that calls the system seldom has each call looked at', () => {
  const { looks } = simulate({ calls: 1000, perCall: 10, look: 0.01 });
  assert.equal(looks, 1000);
});

test('a program that calls the system often is looked at for about its share of the time', () => {
  for (const [perCall, look] of [
    [0.001, 0.005],
    [0.001, 0.05],
    [0.0002, 0.01],
  ]) {
    const calls = 2_000_000;
    const { share, firstPassed, widest } = simulate({ calls, perCall, look });
    const free = (FREE_LOOKS * look + CREDIT_MS) / (calls * perCall);
    assert.ok(share < SHARE * 1.1 + free, `${share} for ${perCall} ms a call, ${look} a look`);
    assert.ok(share > SHARE * 0.8, `only ${share} for ${perCall} ms a call, ${look} a look`);
    // The free looks first: each call looked at until they are spent.
    assert.ok(firstPassed >= FREE_LOOKS, `the first call let go by: ${firstPassed}`);
    assert.ok(widest <= FRAME_MS + 2 * perCall, `${widest} ms between two looks`);
  }
});

test('looks that cost more than a frame allows are still made once a frame', () => {
  const { widest, looks } = simulate({ calls: 200_000, perCall: 0.001, look: 1 });
  assert.ok(widest <= FRAME_MS + 0.002, `${widest} ms between two looks`);
  assert.ok(looks >= 200 / FRAME_MS, `${looks} looks`);
});

test('after a wait the next calls are looked at again, the wait not counted as the run', () => {
  const clock = { now: 0 };
  const budget = new LookingBudget(() => clock.now);
  simulate({ calls: 100_000, perCall: 0.001, look: 0.01, budget, clock });
  clock.now += 10_000; // a wait of ten seconds for a line
  budget.waited();
  const after = simulate({ calls: 100_000, perCall: 0.001, look: 0.01, budget, clock });
  assert.ok(after.firstPassed >= FREE_LOOKS, `${after.firstPassed}`);
  assert.ok(after.widest <= FRAME_MS + 0.002);
});
