#!/usr/bin/env python3
"""Makes the Windows user's guide, TALVO Guide.txt, from its source text (guide.txt beside this
script) and the parts of README.md that say the same: a line "@README name@" of the source takes
the README's text between "<!-- guide: name -->" and "<!-- /guide -->", made plain text (no
Markdown marks, links as their words, tables as aligned columns, paragraphs wrapped to the
guide's width); "@LICENSE@" takes LICENSE; "@VERSION@" the version. The guide is written as
Windows' Notepad reads it best: UTF-8 with a byte order mark, CR LF line ends.

    make-guide.py SOURCE README LICENSE VERSION OUTPUT
"""
import re
import sys
import textwrap

WIDTH = 78


def plain(text, quote_blanks=True):
    """A Markdown line's words without its marks. A reference to another part of the README
    goes, as the guide has its own parts; code with blanks at its ends is quoted, so that they
    show (as "> N  "), unless it is a table's cell, whose column shows them."""
    text = re.sub(r" ?\(see \[[^\]]*\]\(#[^)]*\)\)", "", text)
    text = re.sub(r"!\[([^\]]*)\]\([^)]*\)", r"\1", text)  # a picture: its caption
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", text)  # a link: its words
    text = text.replace("**", "")
    if quote_blanks:
        text = re.sub(r"`( [^`]*|[^`]* )`", r'"\1"', text)
    text = re.sub(r"`([^`]*)`", r"\1", text)
    return text.replace("\\\\", "\\")


def wrapped(words, first="", rest=""):
    return textwrap.wrap(words, WIDTH, initial_indent=first, subsequent_indent=rest,
                         break_long_words=False, break_on_hyphens=False) or [first.rstrip()]


def table(rows):
    """Rows of cells as two aligned columns (the first as wide as its widest cell), the header
    underlined; a wider first column puts the second below it."""
    cells = [[plain(c.strip(), quote_blanks=False) for c in r.strip().strip("|").split("|")] for r in rows
             if not re.fullmatch(r"\|?[-| :]+\|?", r.strip())]
    width = max(len(r[0]) for r in cells)
    lines = []
    for n, r in enumerate(cells):
        rest = " | ".join(c for c in r[1:] if c)
        if width <= 16:
            lines += wrapped(rest, "  " + r[0].ljust(width) + "  ", " " * (width + 4))
        else:
            lines += ["  " + r[0]] + wrapped(rest, "      ", "      ")
        if n == 0:
            lines.append("  " + "-" * (WIDTH - 2))
    return lines


def markdown_to_text(block):
    out = []
    paragraph = []
    rows = []
    code = None

    def flush():
        if paragraph:
            words = " ".join(paragraph)
            bullet = re.match(r"- (.*)", words)
            out.extend(wrapped(plain(bullet.group(1)), "  - ", "    ") if bullet
                       else wrapped(plain(words)))
            paragraph.clear()
        if rows:
            out.extend(table(rows))
            rows.clear()

    for line in block.splitlines():
        if code is not None:
            if line.startswith("```"):
                out.extend("    " + c for c in code)
                code = None
            else:
                code.append(line)
            continue
        if line.startswith("```"):
            flush()
            code = []
        elif line.startswith("|"):
            if paragraph:
                flush()
            rows.append(line)
        elif not line.strip():
            flush()
            if out and out[-1]:
                out.append("")
        elif line.startswith("- ") and paragraph:
            flush()
            paragraph.append(line)
        else:
            if rows:
                flush()
            paragraph.append(line.strip())
    flush()
    while out and not out[-1]:
        out.pop()
    return out


def readme_parts(readme):
    parts = {}
    for match in re.finditer(r"<!-- guide: ([a-z-]+) -->\n(.*?)\n<!-- /guide -->", readme, re.S):
        parts[match.group(1)] = markdown_to_text(match.group(2))
    return parts


def main():
    source, readme, licence, version, output = sys.argv[1:]
    parts = readme_parts(open(readme, encoding="utf-8").read())
    lines = []
    for line in open(source, encoding="utf-8").read().splitlines():
        part = re.fullmatch(r"@README ([a-z-]+)@", line)
        if part:
            if part.group(1) not in parts:
                sys.exit(f"{readme}: no part '{part.group(1)}' (<!-- guide: {part.group(1)} -->)")
            lines += parts[part.group(1)]
        elif line == "@LICENSE@":
            lines += open(licence, encoding="utf-8").read().splitlines()
        else:
            lines.append(line.replace("@VERSION@", version))
    with open(output, "w", encoding="utf-8-sig", newline="\r\n") as guide:
        guide.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
