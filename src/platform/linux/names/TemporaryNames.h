#pragma once
// The names this program gives the hidden temporary files its writes go
// through (".vrx-copy-XXXXXX.tmp"): made here, and recognised here so that a
// folder's listing can leave them out. The names only; creating the files is
// the copy's (copy/TemporaryFiles.h).

#include <string>
#include <string_view>

namespace vrx {

// A new name of that form. Names are drawn from one shared random state, so
// one thread at a time names temporaries; O_EXCL settles a collision.
std::string NewTemporaryName();

// True for names NewTemporaryName makes.
bool IsOurTemporaryName(std::string_view name);

}  // namespace vrx
