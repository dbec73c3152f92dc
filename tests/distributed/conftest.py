"""A real Dask cluster on the loopback address for the tests: one scheduler
and three worker processes, started once for the session and stopped at its
end. VEXORIN_CHECK names the vexorin-check under test."""

import os
import shutil
import signal
import subprocess
import sys
import time

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DRIVER_DIR = os.path.join(ROOT, "distributed")
DRIVER = os.path.join(DRIVER_DIR, "vexorin-dask")
PYTHON = "/usr/bin/python3"
# The driver's module, for the tests of its pieces.
sys.path.insert(0, DRIVER_DIR)


def _program():
    program = os.environ.get("VEXORIN_CHECK")
    if not program:
        for candidate in ("build/release/cli/vexorin-check", "build/debug/cli/vexorin-check"):
            path = os.path.join(ROOT, candidate)
            if os.access(path, os.X_OK):
                program = path
                break
    if not program or not os.access(program, os.X_OK):
        pytest.exit("set VEXORIN_CHECK to the vexorin-check to test", returncode=2)
    return os.path.abspath(program)


@pytest.fixture(scope="session")
def program():
    return _program()


def _env():
    env = dict(os.environ)
    env["PYTHONPATH"] = DRIVER_DIR + (os.pathsep + env["PYTHONPATH"] if env.get("PYTHONPATH") else "")
    # Dask's own configuration of this machine stays out of the tests.
    env["DASK_DISTRIBUTED__WORKER__DAEMON"] = "False"
    return env


class Cluster:
    def __init__(self, folder):
        self.folder = folder
        self.scheduler_file = os.path.join(folder, "scheduler.json")
        self.scheduler = None
        self.workers = []
        self.logs = []

    def _log(self, name):
        f = open(os.path.join(self.folder, name + ".log"), "wb")
        self.logs.append(f)
        return f

    def start(self, workers=3):
        self.scheduler = subprocess.Popen(
            ["dask", "scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
             "--scheduler-file", self.scheduler_file],
            stdin=subprocess.DEVNULL, stdout=self._log("scheduler"), stderr=subprocess.STDOUT,
            env=_env(), start_new_session=True)
        deadline = time.monotonic() + 60
        while not os.path.exists(self.scheduler_file):
            if time.monotonic() > deadline or self.scheduler.poll() is not None:
                raise RuntimeError("the scheduler did not start")
            time.sleep(0.1)
        for _ in range(workers):
            self.add_worker()
        self.wait_for_workers(workers)

    def add_worker(self):
        n = len(self.workers)
        # --no-nanny: the worker is the process itself, so killing it kills
        # the worker and nothing starts it again.
        w = subprocess.Popen(
            ["dask", "worker", "--scheduler-file", self.scheduler_file, "--nthreads", "1",
             "--no-nanny", "--no-dashboard", "--host", "127.0.0.1",
             "--local-directory", os.path.join(self.folder, f"worker{n}")],
            stdin=subprocess.DEVNULL, stdout=self._log(f"worker{n}"), stderr=subprocess.STDOUT,
            env=_env(), start_new_session=True)
        self.workers.append(w)
        return w

    def address(self):
        import json

        with open(self.scheduler_file) as f:
            return json.load(f)["address"]

    def wait_for_workers(self, n):
        from distributed import Client

        with Client(self.address(), timeout=60) as client:
            client.wait_for_workers(n, timeout=60)

    def stop(self):
        for p in self.workers + [self.scheduler]:
            if p is not None and p.poll() is None:
                os.killpg(p.pid, signal.SIGTERM)
        for p in self.workers + [self.scheduler]:
            if p is None:
                continue
            try:
                p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
        for f in self.logs:
            f.close()


@pytest.fixture(scope="session")
def cluster(tmp_path_factory):
    if not shutil.which("dask"):
        pytest.exit("the dask command (python3-distributed) is missing", returncode=2)
    c = Cluster(str(tmp_path_factory.mktemp("cluster")))
    try:
        c.start(3)
        yield c
    finally:
        c.stop()


def run(argv, **kwargs):
    return subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, env=_env(),
                          check=False, timeout=kwargs.pop("timeout", 600), **kwargs)


@pytest.fixture(scope="session")
def dask_run(cluster, program):
    """vexorin-dask on the cluster: (returncode, stdout, stderr)."""

    def go(args, driver_options=(), program_path=None):
        return run([PYTHON, DRIVER, "--scheduler", cluster.address(),
                    "--program", program_path or program, *driver_options, *args])

    return go


@pytest.fixture(scope="session")
def check_run(program):
    """vexorin-check itself over the whole corpus."""

    def go(args):
        return run([program, *args])

    return go
