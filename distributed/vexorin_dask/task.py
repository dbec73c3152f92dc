"""What runs on a worker: one vexorin-check run over one partition."""

from __future__ import annotations

import dataclasses
import hashlib
import os
import shutil
import subprocess
import tempfile

from vexorin_dask.invocation import LOG, PART, table_placeholder


@dataclasses.dataclass
class TableFile:
    """A table (or calendar) as it travels: its kind (dir, text, csv, file),
    its file name and its bytes; or, with shared tables, the path alone."""

    kind: str
    name: str
    data: bytes | None
    path: str

    def digest(self) -> str:
        h = hashlib.sha256()
        h.update(self.kind.encode() + b"\0" + self.name.encode() + b"\0")
        h.update(self.data or b"")
        return h.hexdigest()


@dataclasses.dataclass
class PartResult:
    returncode: int
    stdout: bytes
    stderr: bytes
    log: bytes = b""


def _scratch_root() -> str:
    try:
        from distributed import get_worker

        return get_worker().local_directory
    except (ImportError, ValueError):
        return tempfile.gettempdir()


def _ensure(folder: str) -> str:
    os.makedirs(folder, exist_ok=True)
    return folder


def _materialise(table: TableFile, root: str) -> str:
    """The local path of a table that travelled: written once per worker,
    under the digest of its content."""
    if table.data is None:
        return table.path
    parent = _ensure(os.path.join(root, "vexorin-tables"))
    folder = os.path.join(parent, table.digest())
    if not os.path.isdir(folder):
        staging = tempfile.mkdtemp(dir=parent)
        with open(os.path.join(staging, "abevtact" if table.kind == "dir" else table.name), "wb") as f:
            f.write(table.data)
        try:
            os.rename(staging, folder)
        except OSError:
            # Another task of this worker wrote it first.
            shutil.rmtree(staging, ignore_errors=True)
    return folder if table.kind == "dir" else os.path.join(folder, table.name)


def run_part(program: str, argv: list, tables: list, name: str, data: bytes | None,
             shared: tuple | None) -> PartResult:
    """Runs `program argv` with the placeholders replaced: the tables by their
    local paths, the source by the partition (its bytes written to a file of
    the same name, or with a shared corpus the range read from the path)."""
    root = _scratch_root()
    local_tables = [_materialise(t, root) for t in tables]
    work = tempfile.mkdtemp(prefix="vexorin-part-", dir=_ensure(os.path.join(root, "vexorin-parts")))
    try:
        part_path = os.path.join(work, name)
        if data is not None:
            with open(part_path, "wb") as f:
                f.write(data)
        else:
            path, offset, length, whole = shared
            if whole:
                part_path = path
            else:
                with open(path, "rb") as src, open(part_path, "wb") as dst:
                    src.seek(offset)
                    left = length
                    while left > 0:
                        block = src.read(min(left, 1 << 20))
                        if not block:
                            break
                        dst.write(block)
                        left -= len(block)
        log_path = os.path.join(work, "result.log")
        replaced = []
        for a in argv:
            if a == PART:
                a = part_path
            elif a == LOG:
                a = log_path
            else:
                for n, local in enumerate(local_tables):
                    a = a.replace(table_placeholder(n), local)
            replaced.append(a)
        try:
            done = subprocess.run([program] + replaced, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        except OSError as e:
            return PartResult(127, b"", f"vexorin-dask: cannot run {program} on a worker: "
                                        f"{e.strerror}\n".encode())
        log = b""
        if os.path.exists(log_path):
            with open(log_path, "rb") as f:
                log = f.read()
        return PartResult(done.returncode, done.stdout, done.stderr, log)
    finally:
        shutil.rmtree(work, ignore_errors=True)
