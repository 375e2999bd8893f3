#!/usr/bin/env python3
"""Checks that each library under src/ uses only code of the modules it declares.

The build writes a manifest (modules.tsv in the build tree) with one line per library declared
by `housie_module(...)` in cmake/HousieModules.cmake:

    target <TAB> archive <TAB> folder <TAB> declared dependency targets, space separated

A symbol a library leaves undefined (`nm -C -u`) and that another of our libraries defines
(`nm -C --defined-only`) belongs to that library's folder; the check reports every such symbol
whose library the user does not declare. A library that links only because a sibling brings the
dependency in is reported here, although the executables link.

    check_symbols.py MANIFEST [--nm NM]
    check_symbols.py --self-test --cxx CXX --ar AR [--nm NM]   show that a planted use is reported
"""
import argparse
import pathlib
import subprocess
import sys
import tempfile
from dataclasses import dataclass


@dataclass
class Module:
    target: str
    archive: pathlib.Path
    folder: str
    deps: set[str]


def read_manifest(path: pathlib.Path) -> list[Module]:
    modules = []
    for line in path.read_text().splitlines():
        if not line.strip():
            continue
        target, archive, folder, deps = (line.split("\t") + [""])[:4]
        modules.append(Module(target, pathlib.Path(archive), folder, set(deps.split())))
    return modules


def symbols(nm: str, archive: pathlib.Path, *flags: str) -> set[str]:
    out = subprocess.run([nm, "-C", *flags, str(archive)], check=True, capture_output=True,
                         text=True).stdout
    names = set()
    for line in out.splitlines():
        # "<object>.o:" heads each member of the archive; every other line ends with the name.
        if not line.strip() or line.endswith(":"):
            continue
        fields = line.split(maxsplit=2 if line[0] != " " else 1)
        names.add(fields[-1])
    return names


def check(modules: list[Module], nm: str) -> list[str]:
    by_target = {m.target: m for m in modules}
    defined = {m.target: symbols(nm, m.archive, "--defined-only") for m in modules}
    definers: dict[str, list[str]] = {}
    for target, names in defined.items():
        for name in names:
            definers.setdefault(name, []).append(target)
    problems = []
    for m in modules:
        missing: dict[str, list[str]] = {}
        for name in sorted(symbols(nm, m.archive, "-u") - defined[m.target]):
            owners = definers.get(name, [])
            if owners and not any(o in m.deps for o in owners):
                missing.setdefault(owners[0], []).append(name)
        for owner, names in sorted(missing.items()):
            where = by_target[owner].folder
            problems.append(f"{m.target} uses {len(names)} symbol(s) of {owner} (src/{where}), "
                            f"a module it does not declare; first: {names[0]}")
    return problems


SELF_TEST = {
    # A library of its own, one that declares it, and one that uses it without declaring it.
    "lower": ("namespace housie::lower { int Twice(int x) { return 2 * x; } }", []),
    "upper": ("namespace housie::lower { int Twice(int); }\n"
              "namespace housie::upper { int Four() { return housie::lower::Twice(2); } }",
              ["lower"]),
    "sneaky": ("namespace housie::lower { int Twice(int); }\n"
               "namespace housie::sneaky { int Six() { return housie::lower::Twice(3); } }",
               []),
}


def self_test(cxx: str, ar: str, nm: str) -> int:
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        modules = []
        for name, (source, deps) in SELF_TEST.items():
            (work / f"{name}.cpp").write_text(source + "\n")
            subprocess.run([cxx, "-c", f"{name}.cpp", "-o", f"{name}.o"], cwd=work, check=True)
            subprocess.run([ar, "qc", f"lib{name}.a", f"{name}.o"], cwd=work, check=True)
            modules.append(Module(name, work / f"lib{name}.a", name, set(deps)))
        found = check(modules, nm)
    if len(found) != 1 or not found[0].startswith("sneaky uses 1 symbol(s) of lower"):
        print(f"self-test: expected one report, of sneaky using lower; got {found}")
        return 1
    print(f"self-test: the planted use is reported: {found[0]}")
    return 0


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("manifest", nargs="?", type=pathlib.Path)
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--cxx", default="c++")
    parser.add_argument("--ar", default="ar")
    args = parser.parse_args()
    if args.self_test:
        return self_test(args.cxx, args.ar, args.nm)
    if args.manifest is None:
        parser.error("the manifest is required")
    problems = check(read_manifest(args.manifest), args.nm)
    for p in problems:
        print(p)
    print(f"{len(problems)} undeclared module dependenc{'y' if len(problems) == 1 else 'ies'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
