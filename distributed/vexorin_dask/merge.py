"""Putting the parts together: message indexes moved to their place in the
whole corpus, and the summaries of diff recomputed."""

from __future__ import annotations

import re

_JSON_INDEX = re.compile(rb'\{"index":(\d+),')
# check's objects hold the message's own object, which carries the index too.
_NESTED_INDEX = re.compile(rb'"message":\{"index":(\d+)(?=[,}])')
_DIFF_ENTRY = re.compile(rb"(?m)^(\d+): (?:\d+|none) -> (?:\d+|none): ")
_DIFF_SUMMARY = re.compile(rb"(?m)^(\d+) of (\d+) messages change\n?\Z")


class MergeError(Exception):
    """Parts that cannot be put together exactly (the run fails)."""


def json_lines(out: bytes) -> list:
    lines = out.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return lines


def renumber_json(out: bytes, offset: int) -> bytes:
    """Each line an object that begins with its message's index: the index
    moved by `offset`."""
    if offset == 0 or not out:
        return out
    result = []
    for line in json_lines(out):
        m = _JSON_INDEX.match(line)
        if not m:
            raise MergeError("a part's JSON line does not begin with its index")
        rest = line[m.end() - 1:]
        nested = _NESTED_INDEX.match(rest, 1)
        if nested:
            rest = (rest[:nested.start(1)] + str(int(nested.group(1)) + offset).encode()
                    + rest[nested.end(1):])
        result.append(b'{"index":' + str(int(m.group(1)) + offset).encode() + rest)
    return b"\n".join(result) + b"\n"


def split_diff_summary(stderr: bytes) -> tuple:
    """diff's last stderr line, 'C of M messages change': (notices before
    it, C, M)."""
    m = _DIFF_SUMMARY.search(stderr)
    if not m:
        raise MergeError("a part of diff did not say how many messages change")
    return stderr[:m.start()], int(m.group(1)), int(m.group(2))


def renumber_diff_text(out: bytes, offset: int, changes: int, messages: int) -> bytes:
    """diff's lines 'INDEX: OLD -> NEW: MESSAGE' with INDEX moved by offset.
    A message's own text may hold a line feed, so the entries are found as
    the `changes` places where an entry can start, with indexes that rise
    and stay below `messages`; anything else is refused, never guessed."""
    if offset == 0 or not out:
        return out
    starts = [(m.start(), int(m.group(1)), m.end(1)) for m in _DIFF_ENTRY.finditer(out)]
    indexes = [s[1] for s in starts]
    rising = all(a < b for a, b in zip(indexes, indexes[1:]))
    if (len(starts) != changes or not rising or (starts and starts[0][0] != 0)
            or (indexes and indexes[-1] >= messages)):
        raise MergeError("the changes of a part of diff cannot be told apart "
                         "(a message's text looks like a change line)")
    pieces = []
    for k, (start, index, index_end) in enumerate(starts):
        end = starts[k + 1][0] if k + 1 < len(starts) else len(out)
        pieces.append(str(index + offset).encode() + out[index_end:end])
    return b"".join(pieces)
