#!/usr/bin/env python3
"""Checks that the core keeps no mutable process-wide state: no variable at
namespace scope and no static variable (local or a class member) that is not
const or constexpr, no thread_local, and so no global mutex either. What the
core needs is passed in; what threads share is immutable or built before
they start.

A static that is truly constant but cannot be declared const (a stateless
object whose methods are not const) goes on the ALLOWED list below, with the
reason.

Usage: scripts/check-process-state.py [SOURCE_DIR [FOLDER...]]. The folders
default to the core's. Exit status 1 when something is found."""
import os
import re
import sys

CORE = ["platform", "definitions", "message", "pattern", "formats", "checking", "sources",
        "report", "session", "tabletools"]

# (file, name): why the place may stay. Each entry is a decision; add one
# only with its reason.
ALLOWED = {
    # No state at all: the object has no data members, every call asks the
    # machine. It is static only because its methods are not const.
    ("session/app_platform.cpp", "platform"):
        "SystemAppPlatform's object has no data members",
}

_DECL_START = re.compile(r"^(?:template\b|using\b|typedef\b|friend\b|static_assert\b|"
                         r"namespace\b|extern\s+\"C\"|enum\b|return\b|case\b|default\s*:|"
                         r"goto\b|delete\b|(?:class|struct|union)\s+[\w:]+(?:\s+final)?$)")
_TYPE_BODY = re.compile(r"^(?:(?:template\s*<.*>\s*)?(?:class|struct|union|enum)\b|namespace\b|"
                        r"extern\s+\"C\")")
_IDENT = re.compile(r"[A-Za-z_]\w*")


def strip_code(text):
    """The text with comments, string and character literals and preprocessor
    lines blanked out (line breaks kept, so that line numbers stay)."""
    out = []
    i = 0
    n = len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A preprocessor line (with its continuations).
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
            continue
        if c in " \t":
            out.append(c)
            i += 1
            continue
        line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:end]))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(1) + '"'
            end = text.find(close, i + raw.end())
            end = n if end < 0 else end + len(close)
            out.append('""' + "".join("\n" for ch in text[i:end] if ch == "\n"))
            i = end
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(" ")  # a digit separator: 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def clean(statement):
    """A statement on one line, without attributes and access labels."""
    text = " ".join(statement.split())
    text = re.sub(r"\[\[.*?\]\]\s*", "", text)
    return re.sub(r"^(?:(?:public|private|protected)\s*:\s*)+", "", text)


def top_level(text):
    """The text without what is inside (), [], <> of templates and {}."""
    out = []
    depth = 0
    for c in text:
        if c in "([{":
            depth += 1
            continue
        if c in ")]}":
            depth = max(0, depth - 1)
            continue
        if depth == 0:
            out.append(c)
    return re.sub(r"<[^<>]*>", " ", re.sub(r"<[^<>]*>", " ", "".join(out)))


def collapse(text):
    """The text with what is inside parentheses left out: "f(a, b{})" is "f()"."""
    out = []
    depth = 0
    for c in text:
        if c == "(":
            if depth == 0:
                out.append("(")
            depth += 1
        elif c == ")":
            depth = max(0, depth - 1)
            if depth == 0:
                out.append(")")
        elif depth == 0:
            out.append(c)
    return "".join(out)


def is_function(decl):
    """Whether a declaration (up to its ';' or '{') declares a function. A
    variable initialised in parentheses, "static T name(args);", reads as a
    function too: write such a variable with braces or "=" instead."""
    decl = re.sub(r"\boperator\s*(?:\(\)|[^\s(]+)\s*\(", "operator_(", decl)
    head = re.split(r"(?<![=!<>])=(?!=)", collapse(decl), maxsplit=1)[0]
    return re.search(r"[\w>\]~]\s*\(", head) is not None and not re.search(
        r"\b[A-Za-z_]\w*\s*\{", head)


def is_constant(decl):
    """Whether a variable declaration declares a constant."""
    head = top_level(re.split(r"=|\{", decl, maxsplit=1)[0])
    if re.search(r"\b(?:constexpr|constinit\s+const|consteval)\b", head):
        return True
    if not re.search(r"\bconst\b", head):
        return False
    # A pointer to const is itself variable unless it is const too.
    if "*" in head:
        return re.search(r"\*\s*const\b[^*]*$", head) is not None
    return True


def declared_name(decl):
    head = top_level(re.split(r"=|\{|\(", decl, maxsplit=1)[0])
    names = _IDENT.findall(head)
    return names[-1] if names else "?"


def scan(path, text):
    """The findings of one file: (line, message)."""
    code = strip_code(text)
    findings = []
    for m in re.finditer(r"\bthread_local\b([^;={(]*)", code):
        name = declared_name(m.group(1))
        if (path, name) not in ALLOWED:
            findings.append((code.count("\n", 0, m.start()) + 1, f"thread_local: {name}"))
    # Statements, with the kind of each enclosing brace.
    stack = []  # "ns" for namespace/extern "C"/class body, "type", "code", "init"
    start = 0
    i = 0
    n = len(code)
    while i < n:
        c = code[i]
        if c == "(" or c == "[":
            # Skip a parenthesised part whole (lambdas in arguments included).
            depth = 0
            j = i
            while j < n:
                if code[j] in "([{":
                    depth += 1
                elif code[j] in ")]}":
                    depth -= 1
                    if depth == 0:
                        break
                j += 1
            i = j + 1
            continue
        if c in ";{}":
            stmt = code[start:i]
            text_stmt = clean(stmt)
            line = code.count("\n", 0, start + len(stmt) - len(stmt.lstrip())) + 1
            scope = stack[-1] if stack else "ns"
            if c == "}":
                if stack:
                    stack.pop()
                start = i + 1
                i += 1
                continue
            kind = None
            if text_stmt and not _DECL_START.match(text_stmt) and scope in ("ns", "type"):
                kind = "declaration"
            elif text_stmt and scope in ("code",) and re.match(r"^(?:\w+\s+)*static\b",
                                                                text_stmt):
                kind = "declaration"
            if c == "{":
                if _TYPE_BODY.match(text_stmt) or text_stmt.startswith("namespace"):
                    body = "ns" if re.match(r"^(?:namespace\b|extern\s+\"C\")",
                                            text_stmt) else "type"
                    stack.append(body)
                    start = i + 1
                    i += 1
                    continue
                initializer = (kind == "declaration" and not is_function(text_stmt)
                               and text_stmt != "")
                if not initializer:
                    # A function body, a block, or the braces of an
                    # initializer that belongs to no declaration of interest.
                    stack.append("code")
                    start = i + 1
                    i += 1
                    continue
                # A variable with a braced initializer: find its end.
                depth = 0
                j = i
                while j < n:
                    if code[j] == "{":
                        depth += 1
                    elif code[j] == "}":
                        depth -= 1
                        if depth == 0:
                            break
                    j += 1
                i = j + 1
                # The declaration goes on to its ';'.
                while i < n and code[i] != ";":
                    i += 1
                stmt = code[start:i]
                text_stmt = clean(stmt)
            if kind == "declaration":
                check = text_stmt
                static = re.match(r"^(?:\w+\s+)*static\b", check) is not None
                if scope == "type" and not static:
                    pass  # a data member of each object
                elif scope == "code" and not static:
                    pass
                elif not is_function(check) and not re.match(r"^(?:extern\b)", check):
                    if not is_constant(check):
                        name = declared_name(check)
                        if (path, name) not in ALLOWED:
                            where = {"ns": "at namespace scope", "type": "static member",
                                     "code": "static local"}[scope]
                            findings.append((line, f"variable state {where}: {name}"))
            start = i + 1
        i += 1
    return findings


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    folders = sys.argv[2:] or CORE
    count = 0
    for folder in folders:
        top = os.path.join(root, folder)
        if not os.path.isdir(top):
            continue
        for entry in sorted(os.listdir(top)):
            if not entry.endswith((".h", ".cpp")):
                continue
            path = folder + "/" + entry
            with open(os.path.join(top, entry), encoding="utf-8", errors="replace") as source:
                for line, message in scan(path, source.read()):
                    print(f"{path}:{line}: {message}")
                    count += 1
    print(f"{count} place(s) of mutable process-wide state")
    return 1 if count else 0


if __name__ == "__main__":
    sys.exit(main())
