#pragma once
// A crash-safe replacing copy of a folder done the way a package manager
// unpacks its files, as a yardstick for ours: every file is written to a new
// temporary beside its target, its mode and times set and its write-back
// started at once (sync_file_range SYNC_FILE_RANGE_WRITE); only after the last
// one is written does it wait, once for all: each temporary is opened again
// and its write-back waited for (SYNC_FILE_RANGE_WAIT_BEFORE), then, one by
// one, each is synced (fsync, which commits its blocks and size) and renamed
// over its target. Every step goes through the files in the order the source
// folder lists them, addressed by folder descriptors and bare names. The
// package manager also links each old file to a backup name before and
// removes those links afterwards, to undo a failed unpack; that is left out.
// A kill leaves every temporary not yet renamed (up to one a file), and there
// are no checks at all: for measuring only, never for real folders.

#include <string>

namespace vrx::bench {

// Copies every file of sourceFolder over the file of the same name in
// targetFolder as above; exits the benchmark on any failure.
void BatchSyncedRenameCopy(const std::string& sourceFolder, const std::string& targetFolder);

}  // namespace vrx::bench
