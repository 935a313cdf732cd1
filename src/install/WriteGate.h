#pragma once
// What an action makes sure of before it writes into the simulator or the
// history: that no other copy of the program writes meanwhile (WriterTurn),
// and that the simulator is not running while its textures change
// (WaitUntilSimulatorClosed). Both act through the session's WriterLock and
// RunningPrograms; where the session has none, or the look fails, the action
// goes on as it always did.

#include <optional>

namespace vrx {

class RunningPrograms;
class WriterLock;
struct Session;

inline constexpr const char* kSimulatorRunning =
    "FSX is running. Close Flight Simulator X, then click OK to go on, or Cancel to stop.";
inline constexpr const char* kAnotherWriter =
    "Another Verdantis window or command is changing the simulator's textures. Try again when it has finished.";

// Whether one of the running programs is the simulator; nullopt when the
// programs cannot be looked at.
std::optional<bool> SimulatorRunning(RunningPrograms& programs);

// While the simulator runs, asks (OK/Cancel) to close it and looks again
// after OK. True when it is not running (or cannot be looked for): the
// action goes on; false after Cancel: the action stops with nothing written.
bool WaitUntilSimulatorClosed(Session& session);

// Holds the writer lock for its lifetime. Where another process holds it,
// shows kAnotherWriter (OK) and is false: the action does nothing. Where
// the lock cannot be made at all, it is true and holds nothing.
class WriterTurn {
public:
    explicit WriterTurn(Session& session);
    ~WriterTurn();
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;
    explicit operator bool() const { return !refused_; }

private:
    WriterLock* lock_;
    bool taken_ = false;
    bool refused_ = false;
};

}  // namespace vrx
