#pragma once
#include <atomic>

// An SQLite file layer over the default one that fails the way a full disk does, which a test
// cannot make for real without a file system of its own.
namespace FaultVfs {

enum class Fault {
    None,
    DiskFull,  // files open, every write that would grow a file fails
};

// Registers the layer (once) and returns its name for SaveStore::Options::vfs.
const char* Name();
void Set(Fault fault);
// Writes refused since the last Set.
int RefusedWrites();

}  // namespace FaultVfs
