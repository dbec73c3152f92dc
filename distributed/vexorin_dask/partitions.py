"""Cutting a corpus into partitions: a large line-based file at line ends,
every other file whole, an .evtx folder into its files in the order the
reader takes them."""

from __future__ import annotations

import dataclasses
import os
import stat

from vexorin_dask.invocation import LINE_KINDS, InputError, UsageError

# What the reader looks at to decide whether a file is UTF-8.
ENCODING_PROBE_BYTES = 64 * 1024
_BLOCK = 1 << 20


@dataclasses.dataclass
class Partition:
    """Bytes [offset, offset + length) of `path`; `group` numbers the source
    file it comes from, `part` its place in that file."""

    path: str
    offset: int
    length: int
    group: int
    part: int
    whole: bool
    # --encoding given to the worker for a piece of a cut file, so that every
    # piece is read as the whole file would be (None: as the command says).
    encoding: str | None = None

    @property
    def name(self) -> str:
        return os.path.basename(self.path)


def _regular_size(path: str) -> int:
    try:
        info = os.stat(path)
    except OSError:
        raise InputError(path) from None
    if not stat.S_ISREG(info.st_mode):
        raise InputError(path)
    return info.st_size


def evtx_files(folder: str) -> list:
    """The .evtx files of a folder as the reader takes them: names ending in
    .evtx in any case, not folders, in byte order."""
    names = []
    for entry in os.scandir(folder):
        if entry.name.lower().endswith(".evtx") and not entry.is_dir():
            names.append(entry.name)
    names.sort(key=lambda n: os.fsencode(n))
    return [os.path.join(folder, n) for n in names]


def is_valid_utf8(data: bytes, cut_end_allowed: bool) -> bool:
    """Whether the reader takes these first bytes of a file as UTF-8: well
    formed, with a character cut by the probe's end allowed when the probe was
    full."""
    try:
        data.decode("utf-8", errors="strict")
        return True
    except UnicodeDecodeError as e:
        return cut_end_allowed and e.reason == "unexpected end of data" and e.end == len(data)


_CODEPAGE_ENCODINGS = {"932": "shift-jis", "1252": "windows-1252", "65001": "utf-8"}


def file_encoding(path: str, active_codepage: str) -> str:
    """The --encoding that reads every piece of a cut file as the automatic
    choice reads the whole file: decided once, from the file's first bytes."""
    with open(path, "rb") as f:
        probe = f.read(ENCODING_PROBE_BYTES)
    if is_valid_utf8(probe, len(probe) >= ENCODING_PROBE_BYTES):
        return "utf-8"
    try:
        return _CODEPAGE_ENCODINGS[active_codepage]
    except KeyError:
        raise UsageError(f"the active code page {active_codepage} is not one vexorin-check reads") from None


def line_cuts(path: str, size: int, target: int) -> list:
    """Offsets where the pieces of a file start: each cut right after a line
    feed, at least `target` bytes after the previous one."""
    cuts = [0]
    with open(path, "rb") as f:
        position = target
        while position < size:
            # A piece may start right after the line feed that ends the
            # byte before `position`.
            f.seek(position - 1)
            found = -1
            scanned = position - 1
            while found < 0:
                block = f.read(_BLOCK)
                if not block:
                    break
                k = block.find(b"\n")
                if k >= 0:
                    found = scanned + k + 1
                scanned += len(block)
            if found < 0 or found >= size:
                break
            cuts.append(found)
            position = found + target
    return cuts


def make_partitions(kind: str, paths: list, partition_bytes: int, encoding_given: bool,
                    active_codepage: str | None) -> list:
    partitions = []
    group = 0
    for given in paths:
        files = [given]
        if kind == "evtx" and os.path.isdir(given):
            files = evtx_files(given)
            if not files:
                # An empty folder: the reader says so itself.
                raise InputError(given)
        for path in files:
            size = _regular_size(path)
            if kind in LINE_KINDS and size > partition_bytes:
                cuts = line_cuts(path, size, partition_bytes)
            else:
                cuts = [0]
            encoding = None
            if len(cuts) > 1 and kind != "jsonl" and not encoding_given:
                encoding = file_encoding(path, active_codepage or "65001")
            ends = cuts[1:] + [size]
            for part, (start, end) in enumerate(zip(cuts, ends)):
                partitions.append(Partition(path, start, end - start, group, part,
                                            whole=len(cuts) == 1, encoding=encoding))
            group += 1
    return partitions
