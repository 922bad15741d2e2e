#!/usr/bin/env python3
"""Checks the include directions of the product's folders.

Reads the table cmake/layers.txt (a folder, then the folders it may include)
and scans every .h/.c/.cpp file in a listed folder for quoted includes of a
repository path. Prints "file:line: includes "x" (folder a may not include
b)" for each offence and exits 1 when there is any; 0 otherwise.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.c', '.cpp')


def read_table(path):
    table = {}
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].split()
            if not line:
                continue
            folder, allowed = line[0], [a for a in line[1:] if a != '-']
            if folder in table:
                sys.exit(f'{path}:{number}: {folder} is listed twice')
            table[folder] = set(allowed)
    for folder, allowed in table.items():
        unknown = allowed - table.keys()
        if unknown:
            sys.exit(f'{path}: {folder} names unlisted folders: {" ".join(sorted(unknown))}')
    return table


def layer_of(path, table):
    """The longest listed folder that holds path, or None."""
    parts = path.split('/')
    for n in range(len(parts) - 1, 0, -1):
        folder = '/'.join(parts[:n])
        if folder in table:
            return folder
    return None


def top_folders():
    return {d for d in os.listdir(ROOT) if os.path.isdir(os.path.join(ROOT, d)) and not d.startswith('.')}


def product_files(table):
    """Every source file below a listed folder, as a path from the root."""
    for top in sorted({folder.split('/')[0] for folder in table}):
        for dirpath, dirnames, filenames in os.walk(os.path.join(ROOT, top)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), ROOT).replace(os.sep, '/')


def offences(table):
    repo_folders = top_folders()
    for rel in product_files(table):
        folder = layer_of(rel, table)
        if folder is None:
            continue
        with open(os.path.join(ROOT, rel), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m or '/' not in m.group(1):
                    continue  # a header beside the file
                target = m.group(1)
                if target.split('/')[0] not in repo_folders:
                    continue  # not a path of this repository
                layer = layer_of(target, table) or target.split('/')[0]
                if layer != folder and layer not in table[folder]:
                    yield f'{rel}:{number}: includes "{target}" ({folder} may not include {layer})'


def main():
    table = read_table(os.path.join(ROOT, 'cmake', 'layers.txt'))
    found = list(offences(table))
    for line in found:
        print(line)
    if found:
        print(f'{len(found)} include(s) against the layer table cmake/layers.txt')
        return 1
    print(f'include directions: {len(table)} folders as cmake/layers.txt says')
    return 0


if __name__ == '__main__':
    sys.exit(main())
