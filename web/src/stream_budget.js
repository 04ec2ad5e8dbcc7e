// How often a watch of the streams (stream_table.js) may look at them while the program runs.
// A look costs tens of microseconds, a call to the system well under one, so a program that
// calls the system thousands of times a millisecond would run several times slower if each
// call were looked at.
//
// The first FREE_LOOKS calls of a run, and again after each wait, are each looked at: what a
// small program does between two waits (a line read, its words taken, a file written and read
// back) is seen whole, however slow the machine. After them, looking is paid for from a
// credit: it grows by SHARE of the time the program runs (banking at most CREDIT_MS) and is
// spent by the time each look takes; once spent, the calls are let go by unseen for as long
// as the program needs to earn it back, yet never for more than FRAME_MS of its time, so that
// what the view draws is at most a frame behind. SHARE is a quarter of what a look may cost
// the run: a look also costs after it is over (the garbage it leaves, code made again for
// what it changed), which its own time does not show.
//
// The clock of a page that is not isolated from other origins is coarse (100 µs in Chromium,
// with a jitter that makes it right on average), so the run's time a call is taken over all
// the calls, never from one.
export const FREE_LOOKS = 64;
export const SHARE = 0.005;
export const CREDIT_MS = 0.5;
export const FRAME_MS = 16;

export class LookingBudget {
  constructor(now = () => performance.now()) {
    this.now = now;
    this.free = FREE_LOOKS;
    this.credit = 0;
    this.lookEnded = null; // when the last look ended; null before the first and after a wait
    this.ran = 0; // the program's own time between looks, in all (waits left out)
    this.calls = 0; // the calls it made meanwhile
    this.since = 0; // the calls from the last look to the next: those let go by, and the next
  }

  // A look begins: returns the time now.
  start() {
    const now = this.now();
    if (this.lookEnded !== null) {
      const ran = Math.max(0, now - this.lookEnded);
      this.ran += ran;
      this.calls += this.since;
      this.credit = Math.min(CREDIT_MS, this.credit + SHARE * ran);
    }
    return now;
  }

  // The look begun at started has ended: returns how many calls to let go by before the next.
  end(started) {
    const now = this.now();
    if (this.free > 0) {
      this.free -= 1;
    } else {
      this.credit -= now - started;
    }
    this.lookEnded = now;
    const passing = this.passing();
    this.since = passing + 1;
    return passing;
  }

  passing() {
    if (this.free > 0 || this.credit >= 0) {
      return 0;
    }
    const perCall = this.calls > 0 ? this.ran / this.calls : 0;
    if (!(perCall > 0)) {
      return 1; // how long a call takes is not known yet
    }
    const earning = -this.credit / SHARE;
    // A whole number, as the watch counts it down call by call.
    return Math.max(1, Math.min(Math.ceil(earning / perCall), Math.floor(FRAME_MS / perCall))) | 0;
  }

  // The program waited (for a line, a key, a pause) or the view was shown again: the next
  // calls are looked at again, and the time meanwhile is not the program's.
  waited() {
    this.free = FREE_LOOKS;
    this.credit = Math.max(0, this.credit);
    this.lookEnded = null;
    this.since = 0;
  }
}
