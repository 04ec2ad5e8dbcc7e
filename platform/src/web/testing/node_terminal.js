// The page's terminal for a test program under node: what the program writes to its standard
// descriptors goes to node's standard output; there is nothing to read and no key to take.
Module['terminal'] = {
  write: (bytes) => process.stdout.write(bytes),
  read: async () => new Uint8Array(0),
  takeKey: async () => {},
};
