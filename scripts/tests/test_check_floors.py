#!/usr/bin/env python3
"""The floor check on small trees: one source per case in a temporary
folder, the check run on it as make test runs it, its verdict and message
compared with the row's."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-floors")

# (file, its text, fails?, the message's line or None)
CASES = [
    # An upward include at each boundary.
    ("platform/core/a.h", '#include "forest/model/b.h"\n', True,
     'platform/core/a.h:1: platform includes forest, a floor above it: #include "forest/model/b.h"'),
    ("forest/model/a.cpp", '#pragma once\n\n#include "gis/models/b.h"\n', True,
     'forest/model/a.cpp:3: forest includes gis, a floor above it: #include "gis/models/b.h"'),
    ("gis/models/a.cpp", '#include "xml/core/b.h"\n', True,
     'gis/models/a.cpp:1: gis includes xml, a floor above it: #include "xml/core/b.h"'),
    ("xml/import/a.cpp", '#include "app/shell/b.h"\n', True,
     'xml/import/a.cpp:1: xml includes app, a floor above it: #include "app/shell/b.h"'),
    ("app/shell/a.cpp", '#include "bench/b.h"\n', True,
     'app/shell/a.cpp:1: app includes bench, a floor above it: #include "bench/b.h"'),
    # Several floors up, from a ui library.
    ("gis/models/parcels/ui/a.h", '#include "app/shell/tools/t_DialogTools.h"\n', True,
     'gis/models/parcels/ui/a.h:1: gis includes app, a floor above it: #include "app/shell/tools/t_DialogTools.h"'),
    # Angle brackets and indented or spaced forms.
    ("platform/forms/a.h", "#include <app/shell/b.h>\n", True,
     "platform/forms/a.h:1: platform includes app, a floor above it: #include <app/shell/b.h>"),
    ("forest/unit/a.cpp", '#if X\n  #  include "gis/b.h"\n#endif\n', True,
     'forest/unit/a.cpp:2: forest includes gis, a floor above it: #  include "gis/b.h"'),
    ("forest/unit/a.cpp", '\t#include"xml/b.h"\n', True,
     'forest/unit/a.cpp:1: forest includes xml, a floor above it: #include"xml/b.h"'),
    # Downward, sideways and outside the tree's floors: allowed.
    ("app/shell/a.cpp", '#include "platform/core/b.h"\n#include "xml/import/c.h"\n#include "app/d.h"\n', False, None),
    ("gis/a.cpp", "#include <QWidget>\n#include <gtest/gtest.h>\n#include <sys/stat.h>\n", False, None),
    # Tests and test support may reach higher.
    ("platform/core/tests/test_a.cpp", '#include "app/shell/b.h"\n', False, None),
    ("forest/model/testing/a.h", '#include "gis/b.h"\n', False, None),
    # Commented out.
    ("platform/core/a.cpp", '// #include "app/shell/b.h"\n', False, None),
    ("platform/core/a.cpp", '/*\n#include "app/shell/b.h"\n*/\n', False, None),
    ("platform/core/a.cpp", '/* old */ #include "app/shell/b.h"\n', True,
     'platform/core/a.cpp:1: platform includes app, a floor above it: #include "app/shell/b.h"'),
    # A text that only mentions an include.
    ("platform/core/a.cpp", 'const char *s = "#include \\"app/b.h\\"";\n', False, None),
]


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class CheckFloors(unittest.TestCase):
    def test_cases(self):
        for path, text, fails, message in CASES:
            with self.subTest(path=path, text=text), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, os.path.dirname(path)))
                with open(os.path.join(root, path), "w", encoding="utf-8") as source:
                    source.write(text)
                result = run_check(root)
                self.assertEqual(result.returncode, 1 if fails else 0, result.stdout + result.stderr)
                lines = result.stdout.splitlines()
                self.assertEqual(lines, [message] if message else [])

    def test_every_upward_include_of_a_tree_named(self):
        with tempfile.TemporaryDirectory() as root:
            files = {
                "platform/a.h": '#include "gis/x.h"\n',
                "gis/b.cpp": '#include "platform/a.h"\n#include "app/y.h"\n',
                "app/c.cpp": '#include "gis/b.h"\n',
            }
            for path, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as source:
                    source.write(text)
            result = run_check(root)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout.splitlines(), [
                'platform/a.h:1: platform includes gis, a floor above it: #include "gis/x.h"',
                'gis/b.cpp:2: gis includes app, a floor above it: #include "app/y.h"',
            ])
            self.assertIn("platform < forest < gis < xml < app < bench", result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
