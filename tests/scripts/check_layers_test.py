#!/usr/bin/env python3
"""Plants faults in a copy of the tree and sees the layer check refuse each of them.

Usage: check_layers_test.py SOURCE_TREE
"""

import os
import shutil
import sys
import tempfile
import unittest

TREE = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None
sys.path.insert(0, os.path.join(TREE or ".", "scripts"))
import check_layers  # noqa: E402

FOLDERS = ("engine", "game", "platform", "tests", "sample", "bench")


def faults(root, *targets):
    tree = check_layers.Tree(root)
    found = check_layers.target_loops(tree)
    for target in targets or sorted(tree.uses):
        found += check_layers.check_target(tree, target)
    return found


class PlantedFaults(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="layers-")
        cls.root = os.path.join(cls.scratch, "tree")
        ignore = shutil.ignore_patterns("build", ".git", ".cache")
        for folder in FOLDERS:
            shutil.copytree(os.path.join(TREE, folder), os.path.join(cls.root, folder),
                            ignore=ignore)
        cls.tree = check_layers.Tree(cls.root)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def planted(self, path, change):
        """Changes a file of the copy by `change(text)` for the length of a `with` block."""
        full = os.path.join(self.root, path)

        class Planting:
            def __enter__(self):
                with open(full) as source:
                    self.original = source.read()
                with open(full, "w") as source:
                    source.write(change(self.original))

            def __exit__(self, *_):
                with open(full, "w") as source:
                    source.write(self.original)

        return Planting()

    def including(self, path, included):
        return self.planted(path, lambda text: f'#include "{included}"\n' + text)

    def files_of(self, target, suffix):
        return sorted(f for f in self.tree.files
                      if self.tree.owner(f) == target and f.endswith(suffix))

    def header_above(self, target):
        """A header of a library that uses `target`, directly or through others."""
        for user in sorted(self.tree.libraries):
            if target in self.tree.closure(user) and self.files_of(user, ".h"):
                return self.files_of(user, ".h")[0]
        return None

    def include_of(self, path):
        return path[len("engine/src/"):] if path.startswith("engine/src/") else path

    def test_the_tree_as_it_is_passes(self):
        self.assertEqual(faults(self.root), [])

    def test_an_upward_include_is_refused_in_every_library(self):
        checked = set()
        for target in sorted(self.tree.libraries):
            sources = self.files_of(target, ".cpp") or self.files_of(target, ".h")
            upper = self.header_above(target)
            if not sources or not upper:
                continue
            with self.subTest(target=target), \
                    self.including(sources[0], self.include_of(upper)):
                found = faults(self.root, target)
                self.assertTrue(any(sources[0] in f and "may not include" in f for f in found),
                                found)
            checked.add(target)
        self.assertLessEqual({"host_kernel", "core", "files", "script", "render", "anim", "qelSound",
                              "effects", "collision", "world", "scene", "regions", "cinematic",
                              "natives", "game_app"}, checked)

    def test_a_sideways_include_is_refused(self):
        with self.including("engine/src/anim/AnimTypes.h", "effects/EffectKind.h"):
            self.assertTrue(any("anim may not include" in f for f in faults(self.root, "anim")))

    def test_headers_that_include_each_other_are_refused(self):
        first, second = self.files_of("core", ".h")[:2]
        with self.including(first, self.include_of(second)), \
                self.including(second, self.include_of(first)):
            found = faults(self.root, "core")
            self.assertTrue(any("headers include each other" in f for f in found), found)

    def test_a_loop_of_targets_is_refused(self):
        cmake = "engine/src/core/CMakeLists.txt"
        with self.planted(cmake, lambda text: text.replace("USES", "USES scene")):
            found = faults(self.root, "core")
            self.assertTrue(any("targets use each other" in f and "core" in f for f in found),
                            found)

    def test_system_headers_stay_below_the_engine(self):
        system = lambda text: "#include <stdio.h>\n" + text  # noqa: E731
        with self.planted("engine/src/core/log/Log.cpp", system):
            found = faults(self.root, "core")
            self.assertTrue(any("only platform/ includes system headers" in f for f in found))
        with self.planted("platform/kernel/Console.cpp", system):
            self.assertEqual(faults(self.root, "host_kernel"), [])


if __name__ == "__main__":
    if not TREE:
        sys.exit(__doc__.strip())
    unittest.main(verbosity=1)
