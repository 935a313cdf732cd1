#!/usr/bin/env python3
"""Checks that the Linux platform layer keeps to its rooms.

Each folder of src/platform/linux opens with a header whose first comment
names the folder ("// copy/: ...") and the rooms it may use ("May use:
names/, process/ ..."). A file may include headers of its own folder, of the
folders its folder's header allows, and the platform's interfaces. Every file
lives in a folder (at most three may stay at the top), and the core above the
platform (everything in src/ but the platform, the Qt program and its starter)
never includes the Linux layer.

    check_rooms.py SOURCE_ROOT
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"platform/linux/([^"]+)"', re.M)
HEADING = re.compile(r'^// ([a-z]+)/: ', re.M)
PROGRAM = {"platform", "app", "starter"}
MAX_AT_TOP = 3


def allowed_uses(header_text):
    """The rooms named after "May use:" in a folder's first comment."""
    comment = " ".join(
        line[2:].strip() for line in header_text.splitlines() if line.startswith("//")
    )
    found = re.search(r"May use:(.*?)(?:\.|$)", comment)
    return set(re.findall(r"([a-z]+)/(?![*\w])", found.group(1))) if found else None


def check(root):
    layer = root / "src" / "platform" / "linux"
    problems = []
    rooms = {}
    for folder in sorted(p for p in layer.iterdir() if p.is_dir()):
        headers = [h for h in sorted(folder.glob("*.h"))
                   if (m := HEADING.search(h.read_text())) and m.group(1) == folder.name]
        if len(headers) != 1:
            problems.append(f"{folder.name}/: {len(headers)} headers open with '// {folder.name}/: ...'; "
                            "exactly one must say what the folder holds and what it may use")
            continue
        uses = allowed_uses(headers[0].read_text())
        if uses is None:
            problems.append(f"{headers[0].relative_to(root)}: its first comment has no 'May use:'")
            continue
        unknown = uses - {p.name for p in layer.iterdir() if p.is_dir()}
        if unknown:
            problems.append(f"{headers[0].relative_to(root)}: may use rooms that do not exist: {sorted(unknown)}")
        rooms[folder.name] = uses

    at_top = [p.name for p in layer.iterdir() if p.is_file()]
    if len(at_top) > MAX_AT_TOP:
        problems.append(f"src/platform/linux holds {len(at_top)} files outside the rooms "
                        f"(at most {MAX_AT_TOP}): {sorted(at_top)}")

    for source in sorted(layer.rglob("*")):
        if source.suffix not in (".h", ".cpp") or source.parent == layer:
            continue
        room = source.relative_to(layer).parts[0]
        if room not in rooms:
            continue
        for used in INCLUDE.findall(source.read_text()):
            used_room = used.split("/")[0] if "/" in used else ""
            if used_room == room or used_room in rooms[room]:
                continue
            problems.append(f"{source.relative_to(root)} includes platform/linux/{used}: "
                            f"{room}/ may use {sorted(rooms[room]) or 'no other room'}")

    for source in sorted((root / "src").rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        top = source.relative_to(root / "src").parts[0]
        if top in PROGRAM:
            continue
        for used in INCLUDE.findall(source.read_text()):
            problems.append(f"{source.relative_to(root)} includes platform/linux/{used}: "
                            "the core talks to the platform through its interfaces only")
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    problems = check(pathlib.Path(sys.argv[1]))
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} problem(s) in the platform layer's rooms", file=sys.stderr)
        return 1
    print("The platform layer keeps to its rooms.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
