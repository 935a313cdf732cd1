#pragma once
// startup/: what the program and its starter settle before any window opens:
// the program's folder, the bundle whole, the namespaces the browser's
// sandbox needs, the display platform, and how a start problem is told. May
// use: process/ and the platform's interfaces.

#include <string>

namespace vrx {

// The folder of the running executable, without a trailing "/" (except "/").
std::string ExecutableFolder();

// The folder that holds folder ("/a/b" gives "/a", "/a" gives "/"); folder
// is absolute, without a trailing "/", as ExecutableFolder gives it.
std::string FolderAbove(const std::string& folder);

}  // namespace vrx
