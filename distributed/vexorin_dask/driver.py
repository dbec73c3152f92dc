"""vexorin-dask: the driver. Cuts the corpus, runs vexorin-check on the
workers, and puts the parts together."""

from __future__ import annotations

import contextlib
import logging
import os
import shutil
import subprocess
import sys
import tempfile

from vexorin_dask import merge
from vexorin_dask.invocation import KEEPS_INDEX, LINE_KINDS, InputError, Invocation, UsageError, parse
from vexorin_dask.partitions import Partition, make_partitions
from vexorin_dask.task import PartResult, TableFile, run_part

# How much of the corpus may travel to the workers at once.
IN_FLIGHT_BYTES = 1 << 30


class RunError(Exception):
    """The run fails: `message` goes to stderr, `status` is the exit status."""

    def __init__(self, message: bytes, status: int):
        super().__init__(message)
        self.message = message
        self.status = status


def _say(text: str) -> None:
    sys.stderr.write(f"vexorin-dask: {text}\n")
    sys.stderr.flush()


def _local_program(inv: Invocation) -> str:
    found = shutil.which(inv.program)
    if not found:
        raise UsageError(f"cannot find {inv.program} (give --program PATH)")
    return found


def _active_codepage(program: str, inv: Invocation) -> str:
    done = subprocess.run([program] + inv.globals + ["info"], stdin=subprocess.DEVNULL,
                          capture_output=True, check=False)
    for line in done.stdout.decode("utf-8", "replace").splitlines():
        key, _, value = line.partition(": ")
        if key == "codepage":
            return value.strip()
    raise UsageError(f"{program} info did not say its code page")


def _tables(inv: Invocation) -> list:
    tables = []
    for ref in inv.tables:
        path = ref.file_path()
        name = os.path.basename(path)
        if inv.shared_table:
            tables.append(TableFile(ref.kind, name, None, ref.path))
            continue
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            raise UsageError(f"{path}: {e.strerror}") from None
        tables.append(TableFile(ref.kind, name, data, ref.path))
    return tables


def _part_argv(inv: Invocation, part: Partition) -> list:
    argv = list(inv.globals) + [inv.command] + list(inv.args)
    if inv.command == "coverage":
        # Every part counts all its uncaught texts, so that the merged top
        # is exact.
        argv += ["--json", "--top", "0"]
    elif inv.command == "replay":
        # Every part writes its summary for --merge, after its actions
        # when those are asked for.
        argv += (["--json"] if inv.json else []) + ["--summary-json"]
    if part.encoding:
        argv += ["--encoding", part.encoding]
    if "-j" not in inv.args and "--jobs" not in inv.args:
        # One core a part: the cluster runs parts side by side.
        argv += ["-j", "1"]
    return argv


@contextlib.contextmanager
def _client(inv: Invocation):
    from distributed import Client, LocalCluster

    if inv.scheduler:
        with Client(inv.scheduler, set_as_default=True) as client:
            yield client
        return
    workers = inv.local or os.cpu_count() or 1
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                      dashboard_address=None, silence_logs=logging.ERROR) as cluster, \
            Client(cluster, set_as_default=True) as client:
        yield client


class _Runner:
    """Submits parts to the cluster and gathers their results."""

    def __init__(self, client, inv: Invocation, program_on_workers: str, tables: list):
        self.client = client
        self.inv = inv
        self.program = program_on_workers
        self.tables = client.scatter(tables, broadcast=True) if tables else []

    def submit(self, part: Partition):
        data = None
        shared = None
        if self.inv.shared_corpus:
            shared = (os.path.abspath(part.path), part.offset, part.length, part.whole)
        else:
            with open(part.path, "rb") as f:
                f.seek(part.offset)
                data = f.read(part.length)
        name = part.name if part.whole else f"part{part.part}-{part.name}"
        # The bytes travel in the task itself, so that when a worker dies
        # the scheduler still has them and runs the part again elsewhere.
        return self.client.submit(run_part, self.program, _part_argv(self.inv, part), self.tables,
                                  name, data, shared, pure=False)

    def run(self, parts: list) -> list:
        from distributed import as_completed

        results = [None] * len(parts)
        if not parts:
            return results
        threads = sum(self.client.nthreads().values()) or 1
        pending = list(range(len(parts)))
        pending.reverse()
        futures = {}
        in_flight = 0
        show_bar = sys.stderr.isatty()
        total_bytes = sum(p.length for p in parts)
        all_at_once = self.inv.shared_corpus or total_bytes <= IN_FLIGHT_BYTES

        def top_up(queue):
            nonlocal in_flight
            while pending and (all_at_once or len(futures) < 2 * threads
                               and in_flight + parts[pending[-1]].length <= IN_FLIGHT_BYTES
                               or not futures):
                k = pending.pop()
                future = self.submit(parts[k])
                futures[future] = k
                in_flight += 0 if self.inv.shared_corpus else parts[k].length
                if queue is not None:
                    queue.add(future)

        top_up(None)
        bar = _start_bar(list(futures)) if show_bar and all_at_once else None
        queue = as_completed(list(futures))
        try:
            for future in queue:
                k = futures.pop(future)
                in_flight -= 0 if self.inv.shared_corpus else parts[k].length
                if future.status == "error":
                    raise RunError(f"vexorin-dask: a part of {parts[k].path} failed on the cluster: "
                                   f"{future.exception()}\n".encode(), 3)
                results[k] = future.result()
                top_up(queue)
        except BaseException:
            for future in list(futures):
                future.cancel()
            raise
        finally:
            if bar is not None:
                bar.join(timeout=1)
        return results


def _start_bar(futures):
    """Dask's own progress bar, drawn on stderr (stdout is the result)."""
    import threading

    from distributed.diagnostics.progressbar import TextProgressBar

    class StderrBar(TextProgressBar):
        def _draw_bar(self, remaining, all, **kwargs):
            saved = sys.stdout
            sys.stdout = sys.stderr
            try:
                super()._draw_bar(remaining, all, **kwargs)
            finally:
                sys.stdout = saved

        def _draw_stop(self, **kwargs):
            sys.stderr.write("\33[2K\r")
            sys.stderr.flush()

    thread = threading.Thread(target=lambda: StderrBar(futures, start=True), daemon=True)
    thread.start()
    return thread


def _ok(inv: Invocation, result: PartResult) -> bool:
    return result.returncode == 0 or (inv.command == "diff" and result.returncode == 1)


def _notices(inv: Invocation, result: PartResult) -> bytes:
    if inv.command == "diff" and _ok(inv, result):
        return merge.split_diff_summary(result.stderr)[0]
    return result.stderr


def _run_notes(inv: Invocation, program: str, tables: list, parts: list) -> set:
    """The notes a run says whatever it reads (the year a replay gives times
    without one, a pattern that does not compile): what this machine's
    vexorin-check says on stderr for the first line of the first file that
    was cut. A piece that says only these is not read again."""
    cut = next((p for p in parts if not p.whole), None)
    if cut is None:
        return set()
    with open(cut.path, "rb") as f:
        first = f.readline()
    local = [TableFile(t.kind, t.name, None, t.path) for t in tables]
    probe = Partition(cut.path, 0, len(first), cut.group, 0, whole=False, encoding=cut.encoding)
    result = run_part(program, _part_argv(inv, probe), local, "probe-" + cut.name, first, None)
    text = _notices(inv, result) if _ok(inv, result) else result.stderr
    return set(text.splitlines(keepends=True))


def _settle(inv: Invocation, runner: _Runner, parts: list, results: list, notes: set) -> list:
    """Per source file, the results that stand for it. A file that was cut
    is read again whole when one of its pieces failed or said anything on
    stderr: a reader that stops at a bad line keeps what it read before it,
    and a piece after that line would read on. So the file's messages and
    notices are exactly those of one reading, whatever the notice was. Notes
    that the run says whatever it reads (`notes`) do not count."""
    groups = {}
    for part, result in zip(parts, results):
        groups.setdefault(part.group, []).append((part, result))
    again = []
    for group, members in groups.items():
        if len(members) < 2:
            continue
        if any(not _ok(inv, r) or set(_notices(inv, r).splitlines(keepends=True)) - notes
               for _, r in members):
            first = members[0][0]
            size = sum(p.length for p, _ in members)
            again.append(Partition(first.path, 0, size, group, 0, whole=True))
    if again:
        for part, result in zip(again, runner.run(again)):
            groups[part.group] = [(part, result)]
    settled = []
    for group in sorted(groups):
        settled.extend(groups[group])
    for part, result in settled:
        if not _ok(inv, result):
            raise RunError(result.stderr, result.returncode)
    return settled


class _Notices:
    """The parts' stderr lines, each distinct one once and in the order they
    first came, as one run shows the notices of its checks."""

    def __init__(self):
        self.seen = set()

    def write(self, text: bytes) -> None:
        for line in text.splitlines(keepends=True):
            if line not in self.seen:
                self.seen.add(line)
                sys.stderr.buffer.write(line)


def _combine_check(inv: Invocation, settled: list) -> int:
    renumber = inv.json and inv.kind not in KEEPS_INDEX
    offset = 0
    log = []
    notices = _Notices()
    for _, result in settled:
        out = result.stdout
        if renumber:
            out = merge.renumber_json(out, offset)
            offset += len(merge.json_lines(result.stdout))
        sys.stdout.buffer.write(out)
        notices.write(result.stderr)
        log.append(result.log)
    if inv.log is not None:
        with open(inv.log, "ab") as f:
            for piece in log:
                f.write(piece)
    return 0


def _combine_diff(inv: Invocation, settled: list) -> int:
    renumber = inv.kind not in KEEPS_INDEX
    offset = 0
    changes = 0
    messages = 0
    shown = _Notices()
    for _, result in settled:
        notices, c, m = merge.split_diff_summary(result.stderr)
        out = result.stdout
        if renumber:
            out = (merge.renumber_json(out, offset) if inv.json
                   else merge.renumber_diff_text(out, offset, c, m))
        sys.stdout.buffer.write(out)
        shown.write(notices)
        offset += m
        changes += c
        messages += m
    sys.stdout.flush()
    sys.stderr.write(f"{changes} of {messages} messages change\n")
    return 1 if changes else 0


def _combine_merged(inv: Invocation, program: str, settled: list) -> int:
    """coverage and replay: the parts' JSON documents, one a line, merged by
    the command's own --merge. replay's actions, when asked for, come first,
    in corpus order."""
    renumber = inv.kind not in KEEPS_INDEX
    offset = 0
    with tempfile.TemporaryDirectory(prefix="vexorin-dask-") as folder:
        parts_path = os.path.join(folder, "parts.jsonl")
        shown = _Notices()
        with open(parts_path, "wb") as f:
            for _, result in settled:
                shown.write(result.stderr)
                lines = merge.json_lines(result.stdout)
                if not lines:
                    raise merge.MergeError(f"a part of {inv.command} wrote no summary")
                if inv.command == "replay" and inv.json:
                    actions = b"".join(line + b"\n" for line in lines[:-1])
                    sys.stdout.buffer.write(merge.renumber_json(actions, offset) if renumber else actions)
                    offset += _summary_messages(lines[-1])
                    lines = lines[-1:]
                f.write(b"\n".join(lines) + b"\n")
        if inv.command == "replay" and inv.json and not inv.summary_json:
            sys.stdout.flush()
            return 0
        argv = [program] + inv.globals + [inv.command, "--merge", parts_path]
        if inv.json and inv.command == "coverage" or inv.summary_json:
            argv.append("--json")
        if inv.top is not None:
            argv += ["--top", inv.top]
        argv += _merge_passthrough(inv)
        sys.stdout.flush()
        sys.stderr.flush()
        done = subprocess.run(argv, stdin=subprocess.DEVNULL, check=False)
        return done.returncode


def _summary_messages(line: bytes) -> int:
    import json

    try:
        return int(json.loads(line)["messages"])
    except (ValueError, KeyError, TypeError):
        raise merge.MergeError("a part's summary does not say how many messages it read") from None


def _merge_passthrough(inv: Invocation) -> list:
    """The output options of replay that its --merge takes too."""
    if inv.command != "replay":
        return []
    kept = []
    args = inv.args
    for k, a in enumerate(args):
        if a in ("--by", "--storm") and k + 1 < len(args):
            kept += [a, args[k + 1]]
    return kept


def main(argv=None) -> int:
    import warnings

    # The libraries' deprecation warnings are not the run's notices.
    warnings.simplefilter("ignore")
    argv = sys.argv[1:] if argv is None else argv
    try:
        inv = parse(argv)
        program = _local_program(inv)
        needs_codepage = inv.kind in LINE_KINDS and inv.kind != "jsonl" and not inv.encoding_given
        codepage = _active_codepage(program, inv) if needs_codepage else None
        parts = make_partitions(inv.kind, inv.paths, int(inv.partition_mb * (1 << 20)),
                                inv.encoding_given, codepage)
        if not parts:
            raise UsageError(f"{' '.join(inv.paths)}: no file to read")
        tables = _tables(inv)
    except InputError:
        # vexorin-check opens every source before it reads any, so run here
        # it fails on this one at once, with its own words and status.
        sys.stdout.flush()
        return subprocess.run([program] + inv.original, stdin=subprocess.DEVNULL,
                              check=False).returncode
    except UsageError as e:
        _say(str(e))
        return 2
    except SystemExit as e:
        return int(e.code or 0)
    # A cluster of this machine runs the program found here.
    program_on_workers = inv.program if inv.scheduler else program
    try:
        with _client(inv) as client:
            runner = _Runner(client, inv, program_on_workers, tables)
            results = runner.run(parts)
            notes = _run_notes(inv, program, tables, parts)
            settled = _settle(inv, runner, parts, results, notes)
        if inv.command == "check":
            return _combine_check(inv, settled)
        if inv.command == "diff":
            return _combine_diff(inv, settled)
        return _combine_merged(inv, program, settled)
    except RunError as e:
        sys.stdout.flush()
        sys.stderr.buffer.write(e.message)
        sys.stderr.flush()
        return e.status or 3
    except merge.MergeError as e:
        _say(str(e))
        return 3
    except OSError as e:
        _say(f"{getattr(e, 'filename', '') or ''}: {e.strerror or e}")
        return 3
    except KeyboardInterrupt:
        return 130
