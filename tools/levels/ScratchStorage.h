#pragma once

namespace Ondrel::Tools {

// The level tool plays every attempt on a new player record in a temporary data directory that
// is removed when the attempt ends, so nothing it saves has to outlive a power cut. This makes
// SQLite's default file layer one that writes, reads and locks like the system's own but does
// not flush files to the disk: a save still goes through the store's WAL and transactions, it is
// just not waited for. Call it before the first store opens; later calls change nothing.
// Returns false when SQLite has no default file layer to stand on (the stores then flush).
bool UseScratchStorage();

}  // namespace Ondrel::Tools
