#!/usr/bin/env python3
"""Checks every include under src/ against the layers its CMake target may use.

Each src/ folder with a CMakeLists.txt declares its modules with
`housie_module(target LAYERS folder... [PUBLIC ...] [PRIVATE ...])` (cmake/HousieModules.cmake);
the build gives the target an include root with only those folders. This check reads the same declarations and reports, without building, any
`#include "x/..."` whose folder is not among them, and any converter include that is not a
standard library header.

    check_includes.py [SRC]        check the tree (default: src/ beside tests/)
    check_includes.py --self-test  show that a planted breach is reported
"""
import pathlib
import re
import sys
import tempfile

MODULE_CALL = re.compile(r"housie_module\(([^)]*)\)")
# The keywords that end the LAYERS list of a declaration.
LINK_KEYWORDS = ("PUBLIC", "PRIVATE")
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANGLED = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.M)
SOURCES = (".h", ".cpp", ".inc")
# Folders whose code may use only the standard library (besides themselves).
STD_ONLY = ("converter",)


def layers_by_folder(src: pathlib.Path) -> dict[pathlib.Path, set[str]]:
    layers: dict[pathlib.Path, set[str]] = {}
    for cmake in src.rglob("CMakeLists.txt"):
        for call in MODULE_CALL.findall(cmake.read_text()):
            words = call.split()
            if "LAYERS" not in words:
                continue
            folders = []
            for word in words[words.index("LAYERS") + 1:]:
                if word in LINK_KEYWORDS:
                    break
                folders.append(word)
            layers.setdefault(cmake.parent, set()).update(folders)
    return layers


def owner(path: pathlib.Path, layers: dict[pathlib.Path, set[str]]) -> pathlib.Path | None:
    for folder in [path.parent, *path.parent.parents]:
        if folder in layers:
            return folder
    return None


def allowed(include: str, folders: set[str]) -> bool:
    return any(include == f or include.startswith(f + "/") for f in folders)


def check(src: pathlib.Path) -> list[str]:
    layers = layers_by_folder(src)
    problems = []
    for path in sorted(p for p in src.rglob("*") if p.suffix in SOURCES):
        folder = owner(path, layers)
        if folder is None:
            continue  # the executable's wiring and header-only ports see everything they link
        text = path.read_text(encoding="utf-8")
        rel = path.relative_to(src)
        for include in QUOTED.findall(text):
            if "/" not in include:
                if not (path.parent / include).exists():
                    problems.append(f"{rel}: \"{include}\" is not a file of its own folder")
                continue
            if not allowed(include, layers[folder]):
                problems.append(f"{rel}: includes \"{include}\", outside its layers "
                                f"({' '.join(sorted(layers[folder]))})")
        if rel.parts[0] in STD_ONLY:
            for include in ANGLED.findall(text):
                if "/" in include or "." in include:
                    problems.append(f"{rel}: includes <{include}>, not a standard library header")
    return problems


def self_test() -> int:
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp)
        for folder, layer_line, source in [
            ("game", "housie_module(g LAYERS platform game PUBLIC j)",
             '#include "adapters/sdl/SdlWindow.h"\n'),
            ("converter", "housie_module(c LAYERS converter)", "#include <SDL.h>\n"),
            ("adapters/sdl", "housie_module(s\n    LAYERS platform adapters/sdl\n    PRIVATE x)",
             '#include "game/X.h"\n'),
            ("platform", "housie_module(p LAYERS platform)", '#include "platform/y.h"\n'),
            ("adapters/std", "", '#include "engine/z.h"\n'),
        ]:
            (src / folder).mkdir(parents=True)
            (src / folder / "CMakeLists.txt").write_text(layer_line + "\n")
            (src / folder / "a.cpp").write_text(source)
        found = check(src)
    expected = ["adapters/sdl/a.cpp", "converter/a.cpp", "game/a.cpp"]
    reported = sorted(p.split(":")[0] for p in found)
    if reported != expected:
        print(f"self-test: expected breaches in {expected}, got {found}")
        return 1
    print("self-test: the three planted breaches are reported")
    return 0


def main() -> int:
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parents[2] / "src"
    problems = check(src)
    for p in problems:
        print(p)
    print(f"{len(problems)} include(s) outside their layers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
