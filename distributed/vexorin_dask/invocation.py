"""The command line of vexorin-dask: the driver's own options, then a
vexorin-check command line whose tables, calendar and sources the driver
takes apart so that each partition can be run on a worker."""

from __future__ import annotations

import dataclasses
import os

COMMANDS = ("coverage", "diff", "replay", "check")

# Kinds whose files are read line by line, with nothing carried from one line
# to the next: a large file of these is cut at line ends.
LINE_KINDS = frozenset({"syslog", "monlog", "jsonl"})
# Kinds read from files, each file whole.
WHOLE_FILE_KINDS = frozenset({"evtcsv", "msgfind", "evhistcsv", "evtx"})
# jsonl messages keep the index their line carries; every other kind is
# numbered by its place in the whole corpus.
KEEPS_INDEX = frozenset({"jsonl"})

# Placeholders in the worker's argument list, replaced there by local paths.
PART = "\0part"
LOG = "\0log"


def table_placeholder(n: int) -> str:
    return f"\0table{n}\0"


class UsageError(Exception):
    """A command line the driver refuses (exit status 2)."""


class InputError(Exception):
    """A source that cannot be opened: vexorin-check itself says why."""


@dataclasses.dataclass
class TableRef:
    """A table the workers need: `kind` is dir, text or csv; `path` is the
    path on this machine (a folder for dir)."""

    kind: str
    path: str

    def file_path(self) -> str:
        return os.path.join(self.path, "abevtact") if self.kind == "dir" else self.path


@dataclasses.dataclass
class Invocation:
    scheduler: str | None = None
    local: int | None = None
    partition_mb: float = 32.0
    shared_table: bool = False
    shared_corpus: bool = False
    program: str = "vexorin-check"
    globals: list = dataclasses.field(default_factory=list)
    command: str = ""
    # The command's arguments, with placeholders where the tables, the
    # calendar, the source path and the log stand.
    args: list = dataclasses.field(default_factory=list)
    tables: list = dataclasses.field(default_factory=list)
    kind: str = ""
    paths: list = dataclasses.field(default_factory=list)
    source_options: list = dataclasses.field(default_factory=list)
    json: bool = False
    summary_json: bool = False
    top: str | None = None
    log: str | None = None
    encoding_given: bool = False
    # The command line as vexorin-check takes it, unchanged.
    original: list = dataclasses.field(default_factory=list)


USAGE = """usage: vexorin-dask [--scheduler tcp://HOST:PORT | --local N] [--partition-size MB]
                    [--shared-table] [--shared-corpus] [--program PATH]
                    [--codepage 932|1252|65001] [--language en|ja]
                    coverage|diff|replay|check ARGS...
Runs a vexorin-check command over a corpus on a Dask cluster and prints what
vexorin-check prints for the whole corpus on one machine. ARGS are the
command's own (see vexorin-check COMMAND --help), with --source KIND PATH...;
KIND is one of syslog, monlog, jsonl (large files are cut at line ends),
evtcsv, msgfind, evhistcsv, evtx (each file whole; an .evtx folder by file).
  --scheduler ADDR     join a running cluster (dask scheduler / dask worker)
  --local N            start a cluster of N worker processes on this machine
                       (the default: one per core)
  --partition-size MB  the size of a partition of a line-based file (32)
  --shared-table       the workers read the table (and calendar) from the same
                       path, instead of receiving it from here (always so
                       with a local cluster)
  --shared-corpus      the workers read the corpus from the same paths,
                       instead of receiving each partition from here (always
                       so with a local cluster)
  --program PATH       the vexorin-check the workers run (from PATH by default)
"""

_TABLE_OPTIONS = ("--dir", "--text", "--csv")
_SPEC_KINDS = {"text": "text", "csv": "csv", "dir": "dir"}


def _value(argv: list, i: int, name: str) -> str:
    if i + 1 >= len(argv):
        raise UsageError(f"{name} needs a value")
    return argv[i + 1]


def parse(argv: list) -> Invocation:
    inv = Invocation()
    i = 0
    # The driver's own options and the global ones, up to the command.
    while i < len(argv) and argv[i] not in COMMANDS:
        a = argv[i]
        if a in ("-h", "--help"):
            raise SystemExit(_print_usage())
        if a == "--scheduler":
            inv.scheduler = _value(argv, i, a)
            i += 2
        elif a == "--local":
            text = _value(argv, i, a)
            if not text.isdigit() or int(text) < 1:
                raise UsageError("--local takes a number of workers, at least 1")
            inv.local = int(text)
            i += 2
        elif a == "--partition-size":
            text = _value(argv, i, a)
            try:
                inv.partition_mb = float(text)
            except ValueError:
                raise UsageError("--partition-size takes a size in MB") from None
            if not inv.partition_mb > 0:
                raise UsageError("--partition-size takes a size in MB above 0")
            i += 2
        elif a == "--shared-table":
            inv.shared_table = True
            i += 1
        elif a == "--shared-corpus":
            inv.shared_corpus = True
            i += 1
        elif a == "--program":
            inv.program = _value(argv, i, a)
            i += 2
        elif a in ("--codepage", "--language"):
            inv.globals += [a, _value(argv, i, a)]
            i += 2
        else:
            raise UsageError(f"unknown option '{a}' (the command comes first: "
                             + "|".join(COMMANDS) + ")")
    if i >= len(argv):
        raise UsageError("give a command: " + "|".join(COMMANDS))
    if inv.scheduler and inv.local:
        raise UsageError("give --scheduler or --local, not both")
    if not inv.scheduler:
        # The workers of a local cluster see this machine's files.
        inv.shared_table = inv.shared_corpus = True
    inv.command = argv[i]
    leading = list(inv.globals)
    _parse_command(inv, argv[i + 1:])
    inv.original = leading + argv[i:]
    return inv


def _print_usage() -> int:
    import sys

    sys.stdout.write(USAGE)
    return 0


def _add_table(inv: Invocation, kind: str, path: str) -> str:
    if not path:
        raise UsageError("a table needs a path")
    inv.tables.append(TableRef(kind, os.path.abspath(path)))
    return table_placeholder(len(inv.tables) - 1)


def _parse_command(inv: Invocation, rest: list) -> None:
    i = 0
    source_seen = False
    while i < len(rest):
        a = rest[i]
        if a in ("-h", "--help"):
            raise UsageError(f"see vexorin-check {inv.command} --help for the command's options")
        if a in ("--codepage", "--language"):
            inv.globals += [a, _value(rest, i, a)]
            i += 2
        elif a in _TABLE_OPTIONS:
            placeholder = _add_table(inv, a[2:], _value(rest, i, a))
            inv.args += [a, placeholder]
            i += 2
        elif a in ("--old", "--new") and inv.command == "diff":
            spec = _value(rest, i, a)
            kind, sep, path = spec.partition(":")
            if not sep or kind not in _SPEC_KINDS:
                raise UsageError(f"{a} takes text:FILE, csv:FILE or dir:DIR")
            inv.args += [a, kind + ":" + _add_table(inv, kind, path)]
            i += 2
        elif a == "--product":
            if not inv.shared_table:
                raise UsageError("--product names the table installed on each worker: "
                                 "give --shared-table with it")
            inv.args.append(a)
            i += 1
        elif a == "--calendar" and inv.command == "replay":
            # A calendar travels like a table: a file the workers need.
            placeholder = _add_table(inv, "file", _value(rest, i, a))
            inv.args += [a, placeholder]
            i += 2
        elif a == "--merge":
            raise UsageError("--merge is what vexorin-dask does itself: give the sources")
        elif a == "--source":
            if source_seen:
                raise UsageError("--source repeats")
            source_seen = True
            if i + 1 >= len(rest):
                raise UsageError("--source needs a kind")
            inv.kind = rest[i + 1]
            i += 2
            while i < len(rest) and (not rest[i].startswith("-") or rest[i] == "-"):
                inv.paths.append(rest[i])
                i += 1
            inv.args += ["--source", inv.kind, PART]
        elif a == "--json":
            inv.json = True
            if inv.command in ("check", "diff"):
                inv.args.append(a)
            i += 1
        elif a == "--summary-json" and inv.command == "replay":
            inv.summary_json = True
            i += 1
        elif a == "--top" and inv.command == "coverage":
            inv.top = _value(rest, i, a)
            i += 2
        elif a == "--log" and inv.command == "check":
            inv.log = _value(rest, i, a)
            inv.args += [a, LOG]
            i += 2
        else:
            if a == "--encoding":
                inv.encoding_given = True
            inv.args.append(a)
            i += 1
    if not source_seen:
        raise UsageError("give the corpus with --source KIND PATH...")
    if inv.kind in ("evtlog", "journal"):
        raise UsageError(f"--source {inv.kind} reads this machine's own log: read it with "
                         f"'vexorin-check read --source {inv.kind} ... > corpus.jsonl' "
                         "and give --source jsonl corpus.jsonl")
    if inv.kind not in LINE_KINDS | WHOLE_FILE_KINDS:
        raise UsageError(f"--source takes one of {', '.join(sorted(LINE_KINDS | WHOLE_FILE_KINDS))}")
    if not inv.paths:
        raise UsageError("--source needs a path")
    if "-" in inv.paths:
        raise UsageError("a corpus on standard input cannot be cut into partitions: give files")
    if inv.command == "check" and len(inv.paths) != 1:
        raise UsageError("check takes one source file")
    if not inv.tables and "--product" not in inv.args:
        raise UsageError("give the table: --dir DIR | --text FILE | --csv FILE"
                         if inv.command != "diff" else "give --old SPEC and --new SPEC")
