#pragma once
// The least any crash-safe replacing copy of a folder does on Linux, as
// yardsticks for ours. Each file is written into a file an earlier exchange
// took out of its target's place, its write-back waited for until it is on
// the disk (ext4 marks a new file's blocks written only once the data is
// there, and an exchange committed before that would show zeros after a power
// loss), and then exchanged with its target (renameat2 RENAME_EXCHANGE),
// addressed by folder descriptors and bare names:
// - BareExchangeCopy empties the file it replaced last, and waits and
//   exchanges at once, as ours does;
// - CheckedExchangeCopy does the same after the checks a careful copy makes,
//   by as few calls as they take (the target's kind, owner and links from one
//   no-follow look, its DOS attributes by path, the source's by descriptor),
//   copies the mode, and empties the reused file as it opens it (O_TRUNC);
// - PipelinedExchangeCopy is the checked exchange with five temporaries in
//   turn: each copy's write-back is started at once and waited for four
//   copies later, just before its exchange, so that the waits overlap the
//   copies on one thread. A kill can leave five temporaries, where ours
//   leaves at most one;
// - WrittenOverExchangeCopy writes over the old content of the file replaced
//   two copies earlier (two temporaries in turn) instead of emptying it, and
//   waits for its write-back one file later, just before its exchange. It is
//   not crash-safe at all: the replaced file is written over before its
//   replacement is committed, and a power loss then gives its name back to
//   it with another copy's data; it shows what emptying the reused file costs.
// None checks all that ours does (CheckedExchangeCopy stops at a target it
// would refuse instead of failing that copy alone, and never looks again
// after its exchange), so they are for measuring only, never for real folders.

#include <string>

namespace vrx::bench {

// Copies every file of sourceFolder over the files of the same names in
// targetFolder, in the order the folder lists them (as ours does), as above;
// exits the benchmark on any failure.
void BareExchangeCopy(const std::string& sourceFolder, const std::string& targetFolder);
void CheckedExchangeCopy(const std::string& sourceFolder, const std::string& targetFolder);
void PipelinedExchangeCopy(const std::string& sourceFolder, const std::string& targetFolder);
void WrittenOverExchangeCopy(const std::string& sourceFolder, const std::string& targetFolder);

}  // namespace vrx::bench
