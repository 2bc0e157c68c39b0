#!/usr/bin/env python3
"""Holds every target's includes to the layers that the CMake files declare.

The one table of who may use whom is the USES list of each folder's `vantorel_library` or
`vantorel_tests` call (for the programs, their `target_link_libraries`). A file may include a file
of its own target, of a target that its target uses (directly or through others), or a loose header
of a layer (`game/Namespace.h`) that it stands in or above. Besides that:

- the targets' USES lists form no loop;
- no header includes, directly or through others, a header that includes it back;
- above `platform/`, only `tests/`, `sample/` and `bench/` include system headers.

Usage: check_layers.py ROOT [TARGET...]   (no target: all of them). Prints one line per fault and
exits with 1 when there is any.
"""

import os
import re
import sys

LAYERS = {  # the interface target of each layer, and its root folder
    "vantorel_platform": "platform",
    "vantorel_engine": "engine/src",
    "vantorel_game": "game",
    "vantorel_support": "tests/support",
}
INCLUDE_ROOTS = ("", "engine/src/")
SOURCE_SUFFIXES = (".h", ".cpp", ".inl")
SKIPPED_FOLDERS = {".git", "build", ".cache"}
MAY_INCLUDE_SYSTEM = ("platform/", "tests/", "sample/", "bench/")

TARGET_CALL = re.compile(r"vantorel_(?:library|tests)\(\s*(\w+)([^)]*)\)")
USES_LIST = re.compile(r"\bUSES\b(.*)", re.S)
PROGRAM_CALL = re.compile(r"add_(?:executable|library)\(\s*(\w+)")
LINK_CALL = re.compile(r"target_link_libraries\(\s*(\w+)\s+(?:PRIVATE|PUBLIC|INTERFACE)?([^)]*)\)")
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SYSTEM_HEADER = re.compile(r"^\s*#\s*include\s+<([^>]+\.h)>", re.M)


class Tree:
    def __init__(self, root):
        self.root = root
        self.uses = {}  # target -> the targets it names
        self.libraries = set()  # the targets that a layer is made of
        self.folder_of = {}  # target -> its folder
        self.owner_of_folder = {}  # folder -> the target defined there
        self.files = []
        self._includes = {}
        self._read_cmake()

    def _read_cmake(self):
        for folder, names, files in os.walk(self.root):
            names[:] = sorted(n for n in names if n not in SKIPPED_FOLDERS)
            rel = os.path.relpath(folder, self.root).replace(os.sep, "/")
            rel = "" if rel == "." else rel
            for name in files:
                if name.endswith(SOURCE_SUFFIXES):
                    self.files.append(f"{rel}/{name}" if rel else name)
            if "CMakeLists.txt" not in files or rel == "":
                continue
            with open(os.path.join(folder, "CMakeLists.txt")) as text:
                cmake = re.sub(r"#[^\n]*", "", text.read())
            defined = [m.group(1) for m in PROGRAM_CALL.finditer(cmake)]
            for call in TARGET_CALL.finditer(cmake):
                if call.group(0).startswith("vantorel_library"):
                    self.libraries.add(call.group(1))
                uses = USES_LIST.search(call.group(2))
                self._define(call.group(1), rel, uses.group(1).split() if uses else [])
            for call in LINK_CALL.finditer(cmake):
                if call.group(1) in defined:
                    self._define(call.group(1), rel, call.group(2).split())

    def _define(self, target, folder, uses):
        self.uses.setdefault(target, [])
        self.uses[target] += [u for u in uses if "::" not in u and not u.startswith("$")]
        self.folder_of.setdefault(target, folder)
        self.owner_of_folder.setdefault(folder, target)

    def layer_members(self, layer):
        prefix = LAYERS[layer] + "/"
        return [t for t, f in self.folder_of.items()
                if t in self.libraries and (f + "/").startswith(prefix)]

    def direct_uses(self, target):
        if target in LAYERS:
            return self.layer_members(target)
        return self.uses.get(target, [])

    def closure(self, target):
        seen, stack = set(), list(self.direct_uses(target))
        while stack:
            used = stack.pop()
            if used not in seen:
                seen.add(used)
                stack += self.direct_uses(used)
        return seen

    def owner(self, path):
        """The target that a file belongs to, or the layer of a loose header, or None."""
        folder = os.path.dirname(path)
        while folder:
            if folder in self.owner_of_folder:
                return self.owner_of_folder[folder]
            folder = os.path.dirname(folder)
        for layer, root in LAYERS.items():
            if path.startswith(root + "/"):
                return layer
        return None

    def resolve(self, name):
        for base in INCLUDE_ROOTS:
            if os.path.isfile(os.path.join(self.root, base + name)):
                return base + name
        return None

    def includes(self, path):
        """The tree's files that `path` includes, with their line numbers."""
        if path not in self._includes:
            with open(os.path.join(self.root, path), errors="replace") as text:
                source = text.read()
            found = []
            for match in QUOTED_INCLUDE.finditer(source):
                target = self.resolve(match.group(1))
                if target:
                    found.append((source.count("\n", 0, match.start()) + 1, target))
            self._includes[path] = found
        return self._includes[path]

    def system_headers(self, path):
        with open(os.path.join(self.root, path), errors="replace") as text:
            source = text.read()
        return [(source.count("\n", 0, m.start()) + 1, m.group(1))
                for m in SYSTEM_HEADER.finditer(source)]


def target_loops(tree):
    faults, state = [], {}

    def visit(target, path):
        state[target] = "open"
        for used in tree.direct_uses(target):
            if used not in tree.uses and used not in LAYERS:
                continue
            if state.get(used) == "open":
                loop = path[path.index(used):] + [used]
                faults.append(f"error: targets use each other: {' -> '.join(loop)}")
            elif used not in state:
                visit(used, path + [used])
        state[target] = "done"

    for target in sorted(tree.uses):
        if target not in state:
            visit(target, [target])
    return faults


def header_loops(tree, files):
    """Each loop of headers that passes through one of the given files, reported once."""
    faults, state, reported, own = [], {}, set(), set(files)

    def visit(path, chain):
        state[path] = "open"
        for line, included in tree.includes(path):
            if not included.endswith(".h"):
                continue
            if state.get(included) == "open":
                loop = chain[chain.index(included):] + [included]
                key = frozenset(loop)
                if key not in reported and key & own:
                    reported.add(key)
                    faults.append(f"{path}:{line}: error: headers include each other: "
                                  + " -> ".join(loop))
            elif included not in state:
                visit(included, chain + [included])
        state[path] = "done"

    for path in files:
        if path.endswith(".h") and path not in state:
            visit(path, [path])
    return faults


def check_target(tree, target):
    own_files = [f for f in tree.files if tree.owner(f) == target]
    allowed = tree.closure(target) | {target}
    own_layers = {layer for layer in LAYERS if tree.folder_of.get(target, "").startswith(
        LAYERS[layer] + "/") or tree.folder_of.get(target) == LAYERS[layer]}
    faults = []
    for path in own_files:
        for line, included in tree.includes(path):
            owner = tree.owner(included)
            if owner is None or owner in allowed or owner in own_layers:
                continue
            faults.append(f"{path}:{line}: error: {target} may not include {included} "
                          f"({owner} is not among what it uses)")
        if not path.startswith(MAY_INCLUDE_SYSTEM):
            for line, header in tree.system_headers(path):
                faults.append(f"{path}:{line}: error: only platform/ includes system headers: "
                              f"<{header}>")
    return faults + header_loops(tree, own_files)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    tree = Tree(argv[1])
    targets = argv[2:] or sorted(tree.uses)
    unknown = [t for t in targets if t not in tree.uses]
    if unknown:
        print(f"error: no such target: {' '.join(unknown)}", file=sys.stderr)
        return 2
    faults = target_loops(tree)
    for target in targets:
        faults += check_target(tree, target)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
