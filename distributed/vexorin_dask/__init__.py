"""Runs vexorin-check on a Dask cluster: the corpus is cut into partitions,
each partition is checked on a worker by vexorin-check itself, and the parts
are put together so that the result is what one vexorin-check run over the
whole corpus prints."""

__all__ = ["main"]


def main(argv=None):
    from vexorin_dask.driver import main as _main

    return _main(argv)
