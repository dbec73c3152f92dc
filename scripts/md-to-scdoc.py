#!/usr/bin/env python3
"""Turns one of the project's reference pages in Markdown into scdoc source,
so that a man page is made from the same text as the page on the web.

    md-to-scdoc.py PAGE.md OUT.scd
    md-to-scdoc.py --html PAGE.md OUT.html     the same page as a help topic
    md-to-scdoc.py --check PAGE.md TOPIC.html  exit 1 when the topic is not
                                               what --html makes of the page

The page names its man page in its first lines with a comment
    <!-- man: NAME(SECTION) - one-line description -->
Understood: headings, paragraphs, "-" lists, tables, fenced and indented
code, `code`, *emphasis*, **strong** and [links](...). Anything else is
taken as text.
"""
import re
import sys


def escape(text):
    return text.replace("\\", "\\\\").replace("*", "\\*").replace("_", "\\_")


def inline(text):
    out = []
    pos = 0
    pattern = re.compile(r"`([^`]+)`|\*\*([^*]+)\*\*|\*([^*]+)\*|\[([^\]]+)\]\([^)]*\)")
    for m in pattern.finditer(text):
        out.append(escape(text[pos:m.start()]))
        if m.group(1) is not None:
            out.append("*" + escape(m.group(1)) + "*")
        elif m.group(2) is not None:
            out.append("*" + escape(m.group(2)) + "*")
        elif m.group(3) is not None:
            out.append("_" + escape(m.group(3)) + "_")
        else:
            out.append(inline(m.group(4)))
        pos = m.end()
    out.append(escape(text[pos:]))
    return "".join(out)


def join_lines(lines):
    """Joins the lines of a paragraph: with a blank, except between two
    characters beyond ASCII (Japanese runs on without one)."""
    out = ""
    for line in lines:
        if out and not (ord(out[-1]) > 127 and ord(line[0]) > 127):
            out += " "
        out += line
    return out


def cells(row):
    return [c.strip() for c in row.strip().strip("|").split("|")]


def table(rows, out):
    header = cells(rows[0])
    body = [cells(r) for r in rows[2:]]
    out.append("")
    for i, c in enumerate(header):
        lead = "[[" if i == 0 else (":<" if i == len(header) - 1 else ":[")
        out.append(f"{lead} *{inline(c)}*")
    for row in body:
        row = (row + [""] * len(header))[: len(header)]
        for i, c in enumerate(row):
            out.append(("| " if i == 0 else ": ") + " " + inline(c))
    out.append("")


def convert(lines):
    header = None
    for line in lines[:5]:
        m = re.match(r"<!-- man: (\S+)\((\d)\) - (.*) -->", line)
        if m:
            header = m.groups()
    if header is None:
        sys.exit("md-to-scdoc: no '<!-- man: NAME(SECTION) - description -->' line")
    name, section, summary = header
    out = [f"{name}({section})", "", "# NAME", "", f"{name} - {escape(summary)}", ""]
    i = 0
    paragraph = []

    def flush():
        if paragraph:
            out.append(inline(join_lines(paragraph)))
            out.append("")
            paragraph.clear()

    while i < len(lines):
        line = lines[i]
        if line.startswith("<!--"):
            i += 1
        elif line.startswith("```"):
            flush()
            out.append("```")
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                out.append(lines[i].replace("\\", "\\\\"))
                i += 1
            out.append("```")
            out.append("")
            i += 1
        elif line.startswith("    ") and not paragraph:
            out.append("```")
            while i < len(lines) and (lines[i].startswith("    ") or lines[i] == ""):
                if lines[i] == "" and not (i + 1 < len(lines) and lines[i + 1].startswith("    ")):
                    break
                out.append(lines[i][4:].replace("\\", "\\\\"))
                i += 1
            out.append("```")
            out.append("")
        elif line.startswith("#"):
            flush()
            level = len(line) - len(line.lstrip("#"))
            title = line.lstrip("#").strip()
            if level == 1:
                out.append("# DESCRIPTION")
            elif level == 2:
                out.append("# " + escape(title.upper() if title.isascii() else title))
            else:
                out.append("## " + inline(title))
            out.append("")
            i += 1
        elif line.startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(lines[i])
                i += 1
            table(rows, out)
        elif line.startswith("- "):
            flush()
            item = [line[2:]]
            i += 1
            while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                item.append(lines[i].strip())
                i += 1
            out.append("- " + inline(join_lines(item)))
            if i < len(lines) and not lines[i].startswith("- "):
                out.append("")
        elif line.strip() == "":
            flush()
            i += 1
        else:
            paragraph.append(line.strip())
            i += 1
    flush()
    return "\n".join(out).rstrip("\n") + "\n"


def html_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def html_inline(text):
    out = []
    pos = 0
    pattern = re.compile(r"`([^`]+)`|\*\*([^*]+)\*\*|\*([^*]+)\*|\[([^\]]+)\]\([^)]*\)")
    for m in pattern.finditer(text):
        out.append(html_escape(text[pos:m.start()]))
        if m.group(1) is not None:
            out.append("<code>" + html_escape(m.group(1)) + "</code>")
        elif m.group(2) is not None:
            out.append("<b>" + html_escape(m.group(2)) + "</b>")
        elif m.group(3) is not None:
            out.append("<i>" + html_escape(m.group(3)) + "</i>")
        else:
            out.append(html_inline(m.group(4)))
        pos = m.end()
    out.append(html_escape(text[pos:]))
    return "".join(out)


def convert_html(lines, lang):
    """The page as a help topic: plain HTML, no scripts, no outside links."""
    title = next(l.lstrip("#").strip() for l in lines if l.startswith("# "))
    out = ["<!DOCTYPE html>", f'<html lang="{lang}">', "<head>", '<meta charset="utf-8">',
           f"<title>{html_escape(title)}</title>", "</head>", "<body>",
           "<!-- Made from docs/table-format" + ("" if lang == "en" else "." + lang)
           + ".md by scripts/md-to-scdoc.py --html; edit that page, not this one. -->"]
    paragraph = []
    items = []

    def flush():
        if paragraph:
            out.append("<p>" + html_inline(join_lines(paragraph)) + "</p>")
            paragraph.clear()
        if items:
            out.append("<ul>")
            out.extend("<li>" + html_inline(i) + "</li>" for i in items)
            out.append("</ul>")
            items.clear()

    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("<!--"):
            i += 1
        elif line.startswith("```") or (line.startswith("    ") and not paragraph and not items):
            flush()
            block = []
            if line.startswith("```"):
                i += 1
                while i < len(lines) and not lines[i].startswith("```"):
                    block.append(lines[i])
                    i += 1
                i += 1
            else:
                while i < len(lines) and lines[i].startswith("    "):
                    block.append(lines[i][4:])
                    i += 1
            out.append("<pre>" + html_escape("\n".join(block)) + "</pre>")
        elif line.startswith("#"):
            flush()
            level = len(line) - len(line.lstrip("#"))
            out.append(f"<h{level}>{html_inline(line.lstrip('#').strip())}</h{level}>")
            i += 1
        elif line.startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(cells(lines[i]))
                i += 1
            out.append('<table border="1" cellspacing="0" cellpadding="3">')
            out.append("<tr>" + "".join(f"<th>{html_inline(c)}</th>" for c in rows[0]) + "</tr>")
            for row in rows[2:]:
                out.append("<tr>" + "".join(f"<td>{html_inline(c)}</td>" for c in row) + "</tr>")
            out.append("</table>")
        elif line.startswith("- "):
            if paragraph:
                out.append("<p>" + html_inline(join_lines(paragraph)) + "</p>")
                paragraph.clear()
            item = [line[2:]]
            i += 1
            while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                item.append(lines[i].strip())
                i += 1
            items.append(join_lines(item))
        elif line.strip() == "":
            flush()
            i += 1
        else:
            paragraph.append(line.strip())
            i += 1
    flush()
    back = "Contents" if lang == "en" else "目次"
    out += ["<hr>", f'<p><a href="definition_file.html">{"Specify Definition File" if lang == "en" else "定義ファイルの指定"}</a> | <a href="index.html">{back}</a></p>',
            "</body>", "</html>"]
    return "\n".join(out) + "\n"


def main():
    args = sys.argv[1:]
    check = args[:1] == ["--check"]
    html = check or args[:1] == ["--html"]
    if html:
        args = args[1:]
    if len(args) != 2:
        sys.exit(__doc__)
    with open(args[0], encoding="utf-8") as f:
        lines = f.read().split("\n")
    if html:
        lang = "ja" if args[0].endswith(".ja.md") else "en"
        text = convert_html(lines, lang)
    else:
        text = convert(lines)
    if check:
        with open(args[1], encoding="utf-8") as f:
            if f.read() != text:
                sys.exit(f"{args[1]} is not made from {args[0]}: run "
                         f"scripts/md-to-scdoc.py --html {args[0]} {args[1]}")
        return
    with open(args[1], "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
