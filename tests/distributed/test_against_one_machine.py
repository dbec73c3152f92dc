"""vexorin-dask on a real scheduler with three workers gives, byte for byte,
what vexorin-check prints for the whole corpus on one machine."""

import os
import random
import signal
import stat
import threading
import time

import pytest

from conftest import ROOT

EXAMPLES = os.path.join(ROOT, "examples")
OTHER_TABLE = os.path.join(ROOT, "tests", "tabletools", "data", "abevtact")
# Small enough that the examples' syslog (a few hundred bytes) is cut into
# several partitions.
TINY = ["--partition-size", "0.0003"]


def same(dask_result, check_result):
    assert dask_result.stderr.decode(errors="replace") == check_result.stderr.decode(errors="replace")
    assert dask_result.stdout == check_result.stdout
    assert dask_result.returncode == check_result.returncode


EXAMPLE_COMMANDS = {
    "coverage": ["coverage", "--dir", EXAMPLES, "--source", "syslog", f"{EXAMPLES}/syslog"],
    "coverage-json-top": ["coverage", "--dir", EXAMPLES, "--json", "--top", "3", "--source", "syslog",
                          f"{EXAMPLES}/syslog", f"{EXAMPLES}/syslog"],
    "coverage-other-table": ["coverage", "--text", OTHER_TABLE, "--source", "syslog", f"{EXAMPLES}/syslog"],
    "check-all": ["check", "--dir", EXAMPLES, "--source", "syslog", f"{EXAMPLES}/syslog"],
    "check-matched-json": ["check", "--dir", EXAMPLES, "--mode", "matched", "--json", "--source",
                           "syslog", f"{EXAMPLES}/syslog"],
    "check-upto-host": ["check", "--csv", f"{EXAMPLES}/table.csv", "--mode", "upto", "--host", "web02",
                        "--source", "syslog", f"{EXAMPLES}/syslog"],
    "diff-text": ["diff", "--old", f"dir:{EXAMPLES}", "--new", f"text:{OTHER_TABLE}", "--source", "syslog",
                  f"{EXAMPLES}/syslog"],
    "diff-json": ["diff", "--old", f"dir:{EXAMPLES}", "--new", f"text:{OTHER_TABLE}", "--json",
                  "--source", "syslog", f"{EXAMPLES}/syslog"],
    "diff-none": ["diff", "--old", f"dir:{EXAMPLES}", "--new", f"csv:{EXAMPLES}/table.csv", "--source",
                  "syslog", f"{EXAMPLES}/syslog"],
    "monlog": ["coverage", "--dir", EXAMPLES, "--source", "monlog", f"{EXAMPLES}/monitor.log", "--label",
               "APP", "--error-type", "ERROR"],
    "evtcsv": ["check", "--dir", EXAMPLES, "--source", "evtcsv", f"{EXAMPLES}/system-events.csv",
               "--log-kind", "system", "--json"],
    "evtx-folder": ["check", "--dir", EXAMPLES, "--json", "--source", "evtx", f"{EXAMPLES}/evtx"],
    "evtx-coverage": ["coverage", "--dir", EXAMPLES, "--source", "evtx", f"{EXAMPLES}/evtx", "--json"],
    "japanese": ["--language", "ja", "coverage", "--dir", EXAMPLES, "--source", "syslog",
                 f"{EXAMPLES}/syslog"],
    "replay-text": ["replay", "--dir", EXAMPLES, "--source", "syslog", f"{EXAMPLES}/syslog"],
    "replay-calendar-storm": ["replay", "--dir", EXAMPLES, "--calendar", f"{EXAMPLES}/calendar.yaml",
                              "--year", "2026", "--storm", "1/60", "--by", "day", "--source", "syslog",
                              f"{EXAMPLES}/syslog"],
    "replay-actions-and-summary": ["replay", "--dir", EXAMPLES, "--json", "--summary-json", "--year", "2026",
                                   "--source", "syslog", f"{EXAMPLES}/syslog"],
    "replay-evtx-actions": ["replay", "--dir", EXAMPLES, "--json", "--source", "evtx", f"{EXAMPLES}/evtx"],
}


@pytest.mark.parametrize("name", sorted(EXAMPLE_COMMANDS))
def test_examples(name, dask_run, check_run):
    args = EXAMPLE_COMMANDS[name]
    same(dask_run(args, TINY), check_run(args))


def test_check_log_file_holds_the_blocks_in_order(tmp_path, dask_run, check_run):
    ours = tmp_path / "dask.log"
    theirs = tmp_path / "one.log"
    base = ["check", "--dir", EXAMPLES, "--mode", "matched", "--source", "syslog", f"{EXAMPLES}/syslog"]
    a = dask_run(base + ["--log", str(ours)], TINY)
    b = check_run(base + ["--log", str(theirs)])
    same(a, b)
    assert ours.read_bytes() == theirs.read_bytes()
    assert ours.read_bytes()


# A generated night of a web shop: a few hundred thousand syslog lines over
# the examples' labels, with numbers, hosts and Japanese texts that vary.
TEMPLATES = [
    "WEBAP: ERROR: disk /var full",
    "WEBAP: WARNING: response time {n} ms on /checkout",
    "WEBAP: INFO: nightly cache refresh started",
    "WEBAP: WARNING: login failed for admin from 203.0.113.{m}",
    "DBMS: ERROR: deadlock detected on table orders",
    "DBMS: HALT: instance ORDERS stopped",
    "NETMON: ERROR: link down on port {m}",
    "MTA: WARNING: queue length {n} exceeds 5000",
    "AGNT: ERROR: agent stopped",
    "BATCH: INFO: ジョブ ORDERSYNC {n} 件 正常終了",
    "cron: session cleanup done",
    "kernel: panic: out of memory",
    "sshd: accepted publickey for deploy port {n}",
]


@pytest.fixture(scope="session")
def corpus(tmp_path_factory):
    folder = tmp_path_factory.mktemp("corpus")
    rng = random.Random(20270104)
    hosts = ["web01", "web02", "web03", "db01", "batch01", "mail01", "sw01"]
    lines = []
    for i in range(300_000):
        text = rng.choice(TEMPLATES).format(n=rng.randrange(100, 99999), m=rng.randrange(1, 48))
        second = i % 60
        minute = (i // 60) % 60
        hour = (i // 3600) % 24
        lines.append(f"Dec 21 {hour:02d}:{minute:02d}:{second:02d} {rng.choice(hosts)} {text}\n")
    first = folder / "night1.log"
    second = folder / "night2.log"
    half = len(lines) // 2
    first.write_text("".join(lines[:half]), encoding="utf-8")
    second.write_text("".join(lines[half:]), encoding="utf-8")
    return folder


# 0.5 MB partitions: the generated files are cut into about forty.
MANY = ["--partition-size", "0.5"]


def corpus_commands(folder):
    files = [str(folder / "night1.log"), str(folder / "night2.log")]
    return {
        "coverage-json": ["coverage", "--dir", EXAMPLES, "--json", "--top", "0", "--source", "syslog",
                          *files],
        "coverage-text": ["coverage", "--text", OTHER_TABLE, "--source", "syslog", *files],
        "check-json": ["check", "--dir", EXAMPLES, "--mode", "matched", "--json", "--source", "syslog",
                       files[1]],
        "check-text": ["check", "--dir", EXAMPLES, "--mode", "upto", "--source", "syslog", files[0]],
        "diff-text": ["diff", "--old", f"dir:{EXAMPLES}", "--new", f"text:{OTHER_TABLE}", "--source",
                      "syslog", *files],
        "diff-json": ["diff", "--old", f"dir:{EXAMPLES}", "--new", f"text:{OTHER_TABLE}", "--json",
                      "--source", "syslog", *files],
        "replay-text": ["replay", "--dir", EXAMPLES, "--calendar", f"{EXAMPLES}/calendar.yaml", "--year",
                        "2026", "--storm", "20/10", "--source", "syslog", *files],
        "replay-json": ["replay", "--dir", EXAMPLES, "--year", "2026", "--json", "--summary-json",
                        "--source", "syslog", files[0]],
        # Without --year every part says that times keep the reader's year,
        # in the same words whatever it reads (how many is in the summary).
        "replay-yearless": ["replay", "--dir", EXAMPLES, "--summary-json", "--source", "syslog", *files],
    }


@pytest.mark.parametrize("name", ["coverage-json", "coverage-text", "check-json", "check-text",
                                  "diff-text", "diff-json", "replay-text", "replay-json",
                                  "replay-yearless"])
def test_generated_corpus_in_many_partitions(name, corpus, dask_run, check_run):
    args = corpus_commands(corpus)[name]
    same(dask_run(args, MANY), check_run(args))


def test_jsonl_keeps_the_indexes_its_lines_carry(corpus, tmp_path, dask_run, check_run, program):
    from conftest import run

    read = run([program, "read", "--source", "syslog", str(corpus / "night2.log")])
    assert read.returncode == 0
    jsonl = tmp_path / "night2.jsonl"
    jsonl.write_bytes(read.stdout)
    for args in (["check", "--dir", EXAMPLES, "--json", "--mode", "matched", "--source", "jsonl", str(jsonl)],
                 ["diff", "--old", f"dir:{EXAMPLES}", "--new", f"text:{OTHER_TABLE}", "--source", "jsonl",
                  str(jsonl)]):
        same(dask_run(args, ["--partition-size", "2"]), check_run(args))


def test_shared_table_and_corpus(corpus, dask_run, check_run):
    args = corpus_commands(corpus)["coverage-json"]
    same(dask_run(args, MANY + ["--shared-table", "--shared-corpus"]), check_run(args))


# A partition that cannot be read fails the run with the reader's message and
# exit status, and nothing on stdout: never a partial result as if whole.
def test_a_file_that_cannot_be_read_fails_the_run(tmp_path, corpus, dask_run, check_run):
    bad = tmp_path / "bad.log"
    bad.write_bytes(b"this is not a syslog line\n" * 50)
    args = ["coverage", "--dir", EXAMPLES, "--source", "syslog", str(corpus / "night1.log"), str(bad),
            str(corpus / "night2.log")]
    ours = dask_run(args, MANY)
    same(ours, check_run(args))
    assert ours.returncode != 0
    assert ours.stdout == b""


def test_a_bad_line_inside_a_cut_file_reads_as_the_whole_file_does(tmp_path, corpus, dask_run, check_run):
    data = (corpus / "night1.log").read_bytes()
    middle = data.index(b"\n", len(data) // 2) + 1
    broken = tmp_path / "broken.log"
    broken.write_bytes(data[:middle] + b"\x00garbage without a date\n" + data[middle:])
    for args in (["coverage", "--dir", EXAMPLES, "--json", "--source", "syslog", str(broken)],
                 ["check", "--dir", EXAMPLES, "--mode", "matched", "--json", "--source", "syslog",
                  str(broken)]):
        same(dask_run(args, MANY), check_run(args))


@pytest.mark.parametrize("make", ["missing", "folder", "fifo", "empty-evtx-folder"])
def test_a_source_that_cannot_be_opened_fails_as_one_run_does(make, tmp_path, dask_run, check_run):
    kind = "syslog"
    path = tmp_path / "input"
    if make == "folder":
        path.mkdir()
    elif make == "fifo":
        os.mkfifo(path)
    elif make == "empty-evtx-folder":
        path.mkdir()
        kind = "evtx"
    args = ["coverage", "--dir", EXAMPLES, "--source", kind, f"{EXAMPLES}/syslog", str(path)]
    ours = dask_run(args)
    same(ours, check_run(args))
    assert ours.returncode == 3


@pytest.mark.parametrize("args,words", [
    (["coverage", "--merge", "x.json"], b"--merge"),
    (["coverage", "--dir", EXAMPLES, "--source", "jsonl", "-"], b"standard input"),
    (["coverage", "--dir", EXAMPLES, "--source", "journal"], b"jsonl"),
    (["coverage", "--source", "syslog", f"{EXAMPLES}/syslog"], b"table"),
    (["check", "--dir", EXAMPLES, "--source", "syslog", f"{EXAMPLES}/syslog", f"{EXAMPLES}/syslog"],
     b"one source file"),
    (["coverage", "--dir", EXAMPLES, "--source", "sislog", f"{EXAMPLES}/syslog"], b"syslog"),
    (["coverage", "--product", "--source", "syslog", f"{EXAMPLES}/syslog"], b"--shared-table"),
])
def test_refused_command_lines(args, words, dask_run):
    r = dask_run(args)
    assert r.returncode == 2
    assert r.stderr.startswith(b"vexorin-dask: ")
    assert words in r.stderr
    assert r.stdout == b""


def test_a_failing_program_on_the_workers_fails_the_run(tmp_path, dask_run):
    r = dask_run(["coverage", "--dir", EXAMPLES, "--source", "syslog", f"{EXAMPLES}/syslog"],
                 program_path=str(tmp_path / "no-such-program"))
    assert r.returncode != 0
    assert r.stdout == b""


def test_a_worker_killed_in_the_middle_of_a_run(tmp_path, corpus, cluster, dask_run, check_run, program):
    # Each part takes a moment longer, so that the run is still going when
    # one of the three workers is killed.
    slow = tmp_path / "slow-check"
    slow.write_text(f"#!/bin/sh\nsleep 0.3\nexec '{program}' \"$@\"\n")
    slow.chmod(slow.stat().st_mode | stat.S_IXUSR)
    args = corpus_commands(corpus)["coverage-json"]
    expected = check_run(args)
    victim = cluster.workers[0]

    def kill_soon():
        time.sleep(2.0)
        os.killpg(victim.pid, signal.SIGKILL)

    killer = threading.Thread(target=kill_soon)
    killer.start()
    try:
        ours = dask_run(args, ["--partition-size", "0.25"], program_path=str(slow))
    finally:
        killer.join()
        victim.wait()
        # The cluster has three workers again for whatever runs next.
        cluster.workers.remove(victim)
        cluster.add_worker()
        cluster.wait_for_workers(3)
    same(ours, expected)
