// Allocation-failure injection for tests: the global operator new of every
// test program can be told to fail the n-th allocation from now, so a test can
// fail each allocation of an operation in turn and check that it reports lack
// of memory and leaves nothing behind.
#pragma once

#include <cstddef>

namespace alloc_fault {

// The allocation after `n` more successful ones throws std::bad_alloc
// (n = 0: the very next one). Only that one allocation fails.
void FailAfter(long n);

// Stops failing allocations.
void Disarm();

// Whether the armed failure has happened since FailAfter.
bool Triggered();

// Allocations made since the last Reset (armed or not).
long Count();
void ResetCount();

// Calls op() with the k-th allocation failing for k = 0, 1, 2, ... until a
// run completes without reaching the armed failure. `check(failed)` is called
// after every run with whether the injected failure happened in it. Returns
// the number of runs in which a failure was injected.
template <class Op, class Check>
long ForEachAllocation(Op op, Check check) {
    for (long k = 0;; ++k) {
        FailAfter(k);
        op();
        bool failed = Triggered();
        Disarm();
        check(failed);
        if (!failed) {
            return k;
        }
    }
}

}  // namespace alloc_fault
