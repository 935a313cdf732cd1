#include "install/WriteGate.h"

#include <string>
#include <vector>

#include "platform/Prompts.h"
#include "platform/RunningPrograms.h"
#include "platform/SimulatorProgram.h"
#include "platform/WriterLock.h"
#include "session/Session.h"

namespace vrx {

std::optional<bool> SimulatorRunning(RunningPrograms& programs) {
    const std::optional<std::vector<std::string>> names = programs.programNames();
    if (!names) return std::nullopt;
    for (const std::string& name : *names) {
        if (IsSimulatorProgram(name)) return true;
    }
    return false;
}

bool WaitUntilSimulatorClosed(Session& session) {
    if (session.runningPrograms == nullptr) return true;
    // A look that fails tells nothing, and the action goes on as it did before anything was looked for.
    while (SimulatorRunning(*session.runningPrograms).value_or(false)) {
        if (!session.prompts.askOkCancel(kSimulatorRunning)) return false;
    }
    return true;
}

WriterTurn::WriterTurn(Session& session) : lock_(session.writerLock) {
    if (lock_ == nullptr) return;
    switch (lock_->tryTake()) {
        case WriterLockResult::Taken:
            taken_ = true;
            break;
        case WriterLockResult::HeldElsewhere:
            refused_ = true;
            session.prompts.message(kAnotherWriter);
            break;
        case WriterLockResult::Unavailable:
            // No lock can be made where it lives (a read-only or vanished
            // folder): refusing would stop every action for good, so this
            // one goes on unguarded, as before the lock existed.
            break;
    }
}

WriterTurn::~WriterTurn() {
    if (taken_) lock_->release();
}

}  // namespace vrx
