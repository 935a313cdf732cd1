#pragma once
// The Lutris launcher keeps each game's settings in a YAML file of its own
// (games/<name>.yml), and the Wine prefix a game runs in as the `prefix` key
// of the file's `game` section. The files are written by a YAML library as
// block mappings:
//
//     game:
//       exe: /home/pat/Games/fsx/drive_c/.../fsx.exe
//       prefix: /home/pat/Games/fsx
//     system: {}
//
// This reader takes that one value from the block form such a writer
// produces, as YAML reads it (libyaml parses the file): mappings and
// sequences by indentation; plain, '...' and "..." scalars over one or more
// lines; block scalars ("|", ">") elsewhere than the game section and its
// prefix; the empty flow collections "{}" and "[]"; comments; one document,
// "---" before it allowed. Anything else (flow collections with content,
// anchors, aliases, tags, directives, a collection as a key, tabs as
// indentation or beside a key's ":", the `game` or `prefix` key given twice,
// several documents or "...", nesting deeper than 64) refuses the whole file
// rather than guessing at it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vrx {

// Texts larger than this are refused rather than read (a game's file holds
// a few hundred bytes).
inline constexpr std::size_t kMaxLutrisGameConfigText = std::size_t{256} << 10;

// The `prefix` value of the top-level `game` mapping, as text; nullopt when
// the file records none (no such section or key, a null or empty value) and
// when it is refused: over kMaxLutrisGameConfigText, not UTF-8, holding a
// control character other than tab, CR before LF, or LF, or another of the
// characters YAML takes only escaped (NEL, U+2028, U+2029, U+FFFE, U+FFFF),
// or not of the form described above, or with a prefix that is not a plain
// or quoted scalar or that holds one of those characters through an escape.
std::optional<std::string> ReadLutrisGamePrefix(std::string_view text);

// The folder a prefix value names: "~" and "~/..." count from home, as the
// launcher expands them; trailing "/" are dropped. nullopt for a relative
// path, "~user", or a value holding NUL or a line break.
std::optional<std::string> LutrisPrefixFolder(std::string_view value, const std::string& home);

}  // namespace vrx
