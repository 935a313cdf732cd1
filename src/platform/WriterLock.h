#pragma once
// One writer at a time among the program's own copies: a window, or a
// command, that would change the simulator's textures or the history takes
// this lock first, and a second one is refused while it is held. The system
// gives the lock back when its holder ends, however it ends.

namespace vrx {

enum class WriterLockResult {
    Taken,          // this process holds it now, until release()
    HeldElsewhere,  // another process holds it
    Unavailable,    // the lock itself cannot be made; nothing is known
};

class WriterLock {
public:
    virtual ~WriterLock() = default;
    // Takes the lock without waiting.
    virtual WriterLockResult tryTake() = 0;
    // Gives back a lock that tryTake() took; nothing when none is held.
    virtual void release() = 0;
};

}  // namespace vrx
