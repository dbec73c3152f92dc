"""The driver's pieces that need no cluster: cutting files and renumbering."""

import pytest

from vexorin_dask import merge
from vexorin_dask.invocation import UsageError, parse
from vexorin_dask.partitions import is_valid_utf8, line_cuts


@pytest.mark.parametrize("data,target,cuts", [
    (b"a\nb\nc\n", 1, [0, 2, 4]),
    (b"aaaa\nb\nc\n", 2, [0, 5, 7]),        # a cut waits for the line's end
    (b"aaaa\nbbbb", 2, [0, 5]),             # the last line needs no line feed
    (b"aaaaaaaa", 2, [0]),                  # one line is never cut
    (b"a\r\nb\r\n", 1, [0, 3]),             # CR LF stays with its line
    (b"", 4, [0]),
])
def test_line_cuts(tmp_path, data, target, cuts):
    path = tmp_path / "f"
    path.write_bytes(data)
    assert line_cuts(str(path), len(data), target) == cuts


@pytest.mark.parametrize("data,cut_allowed,valid", [
    (b"plain", False, True),
    ("日本".encode(), False, True),
    ("日本".encode()[:-1], False, False),
    ("日本".encode()[:-1], True, True),     # a character cut by a full probe
    (b"\x83\x66\x83\x42", False, False),    # Shift-JIS
    (b"\xc0\x80", True, False),             # overlong
    (b"\xed\xa0\x80", True, False),         # a surrogate
    (b"\xe0\x80", True, False),             # bad second byte, even at the end
])
def test_utf8_probe(data, cut_allowed, valid):
    assert is_valid_utf8(data, cut_allowed) is valid


def test_renumber_json_moves_the_index_and_the_messages_own():
    out = b'{"index":0,"message":{"index":0,"text":"a"}}\n{"index":3,"message":{"index":3}}\n'
    assert merge.renumber_json(out, 10) == (b'{"index":10,"message":{"index":10,"text":"a"}}\n'
                                            b'{"index":13,"message":{"index":13}}\n')


def test_renumber_diff_text_keeps_line_feeds_inside_messages():
    out = b"0: 20 -> 130: first\nline two\n4: none -> 5: second\n"
    assert merge.renumber_diff_text(out, 100, 2, 6) == (b"100: 20 -> 130: first\nline two\n"
                                                        b"104: none -> 5: second\n")


def test_renumber_diff_text_refuses_what_it_cannot_tell_apart():
    # The first message holds a line that reads like a change.
    out = b"0: 20 -> 130: first\n1: 2 -> 3: inside\n4: none -> 5: second\n"
    with pytest.raises(merge.MergeError):
        merge.renumber_diff_text(out, 100, 2, 6)


def test_diff_summary_is_split_from_the_notices():
    assert merge.split_diff_summary(b"note\n3 of 12 messages change\n") == (b"note\n", 3, 12)
    with pytest.raises(merge.MergeError):
        merge.split_diff_summary(b"nothing\n")


def test_tables_and_sources_become_placeholders():
    inv = parse(["--local", "2", "diff", "--old", "dir:etc", "--new", "text:t.txt", "--source", "syslog",
                 "a.log", "b.log", "--encoding", "utf-8"])
    assert [t.kind for t in inv.tables] == ["dir", "text"]
    assert inv.paths == ["a.log", "b.log"]
    assert inv.encoding_given
    assert "a.log" not in inv.args


@pytest.mark.parametrize("argv", [
    ["--local", "0", "coverage"],
    ["--scheduler", "tcp://127.0.0.1:1", "--local", "2", "coverage", "--dir", "d", "--source", "syslog", "x"],
    ["--partition-size", "-1", "coverage"],
    ["frobnicate"],
])
def test_bad_driver_options(argv):
    with pytest.raises(UsageError):
        parse(argv)
