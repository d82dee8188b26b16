#!/usr/bin/env python3
"""Checks the links of the guides' Markdown: every relative link and picture
names a file or folder that exists, and a link to a heading of a Markdown file
(#anchor) names a heading that file has (GitHub's way of making anchors).

    python3 scripts/check-links.py README.md docs

Arguments are Markdown files or folders searched for *.md. Web links
(http:, https:, mailto:) are not followed. Exit status 1 lists every broken
link as file:line: target.
"""
import re
import sys
import unicodedata
from pathlib import Path

INLINE = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s{0,3}(```|~~~)")
CODE_SPAN = re.compile(r"`+[^`]*`+")


def anchor_of(heading):
    """The anchor GitHub gives a heading: small letters, punctuation dropped,
    blanks made hyphens."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link keeps its text
    text = text.replace("`", "").lower()
    kept = []
    for c in text:
        if c in " -_" or unicodedata.category(c)[0] in "LN":
            kept.append("-" if c == " " else c)
    return "".join(kept)


def lines_outside_code(path, code_spans=False):
    """The lines of a Markdown file with their numbers, fenced and indented
    blocks left out, and code spans too unless asked for."""
    fenced = False
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if fenced or line.startswith("    ") and not line.strip().startswith(("-", "*", "|")):
            continue
        yield number, line if code_spans else CODE_SPAN.sub("", line)


_anchors = {}


def anchors_of(path):
    if path not in _anchors:
        seen = {}
        found = set()
        for _, line in lines_outside_code(path, code_spans=True):
            match = HEADING.match(line)
            if not match:
                continue
            anchor = anchor_of(match.group(2))
            # A second heading of the same words gets "-1", the third "-2".
            count = seen.get(anchor, 0)
            seen[anchor] = count + 1
            found.add(anchor if count == 0 else f"{anchor}-{count}")
        _anchors[path] = found
    return _anchors[path]


def broken_links(path):
    for number, line in lines_outside_code(path):
        targets = [m.group(1) for m in INLINE.finditer(line)]
        reference = REFERENCE.match(line)
        if reference:
            targets.append(reference.group(1))
        for target in targets:
            if not target or re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
                continue
            file_part, _, anchor = target.partition("#")
            linked = (path.parent / file_part).resolve() if file_part else path.resolve()
            if not linked.exists():
                yield number, target, "no such file"
            elif anchor and linked.suffix == ".md" and anchor.lower() not in anchors_of(linked):
                yield number, target, "no such heading"


def markdown_files(arguments):
    for argument in arguments:
        path = Path(argument)
        if path.is_dir():
            yield from sorted(path.rglob("*.md"))
        elif path.is_file():
            yield path
        else:
            print(f"check-links: {argument}: no such file or folder", file=sys.stderr)
            sys.exit(2)


def main(arguments):
    if not arguments:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults = 0
    checked = 0
    for path in markdown_files(arguments):
        checked += 1
        for number, target, why in broken_links(path):
            print(f"{path}:{number}: {target}: {why}", file=sys.stderr)
            faults += 1
    if faults:
        print(f"check-links: {faults} broken link(s)", file=sys.stderr)
        return 1
    print(f"check-links: every link of {checked} Markdown file(s) is there")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
