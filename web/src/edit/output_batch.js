// The program's output on its way from the run worker to the page, gathered into batches and
// held back as a terminal holds back a program that writes faster than it draws: the page pays
// for each message, so a batch goes out at most every 8 ms or when it holds 64 KiB, and always
// before the program waits (a read, a key wait, its end); and the page answers each batch once
// it has drawn it (acknowledge()), so that once two batches wait undrawn, the program's next
// write waits too. Nothing is dropped, and nothing queues without bound.
export const BATCH_BYTES = 64 * 1024;
export const BATCH_INTERVAL_MS = 8;
export const BATCHES_IN_FLIGHT = 2;

export class OutputBatch {
  // post(fd, bytes) sends a batch; now() is the clock in milliseconds.
  constructor(post, now = () => performance.now()) {
    this.post = post;
    this.now = now;
    this.buffer = new Uint8Array(BATCH_BYTES);
    this.length = 0;
    this.fd = 1;
    this.lastPost = -Infinity;
    this.inFlight = 0;
    this.drawn = null; // resolves the write that waits for the page
  }

  // Adds bytes written to fd (a Uint8Array, or several); resolves, or returns undefined when
  // the write need not wait (a write to a terminal that keeps up returns at once).
  write(fd, parts) {
    if (fd !== this.fd) {
      this.flush();
      this.fd = fd;
    }
    for (const part of parts) {
      this.add(part);
    }
    if (this.length >= BATCH_BYTES) {
      this.flush();
    }
    this.flushIfDue();
    return this.inFlight >= BATCHES_IN_FLIGHT ? this.untilDrawn() : undefined;
  }

  add(bytes) {
    let from = 0;
    while (from < bytes.length) {
      if (this.length === BATCH_BYTES) {
        this.flush();
      }
      const taken = Math.min(bytes.length - from, BATCH_BYTES - this.length);
      this.buffer.set(bytes.subarray(from, from + taken), this.length);
      this.length += taken;
      from += taken;
    }
  }

  // Sends what is gathered once the last batch went out 8 ms ago or more.
  flushIfDue() {
    if (this.length > 0 && this.now() - this.lastPost >= BATCH_INTERVAL_MS) {
      this.flush();
    }
  }

  // Sends what is gathered: before the program waits, and at its end.
  flush() {
    if (this.length === 0) {
      return;
    }
    this.post(this.fd, this.buffer.slice(0, this.length));
    this.length = 0;
    this.inFlight += 1;
    this.lastPost = this.now();
  }

  // The page has drawn a batch.
  acknowledge() {
    this.inFlight -= 1;
    if (this.drawn !== null && this.inFlight < BATCHES_IN_FLIGHT) {
      const resolve = this.drawn;
      this.drawn = null;
      resolve();
    }
  }

  untilDrawn() {
    return new Promise((resolve) => (this.drawn = resolve));
  }
}
