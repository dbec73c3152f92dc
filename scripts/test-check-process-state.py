#!/usr/bin/env python3
"""Tests of check-process-state.py on small sources: what it must find, and
what it must leave alone. Exit status 1 when a case fails."""
import importlib.util
import os
import sys

_HERE = os.path.dirname(os.path.abspath(__file__))
_SPEC = importlib.util.spec_from_file_location("check_process_state",
                                               os.path.join(_HERE, "check-process-state.py"))
checker = importlib.util.module_from_spec(_SPEC)
_SPEC.loader.exec_module(checker)

# (what, source, the messages expected, in order)
CASES = [
    # Found.
    ("a variable at namespace scope", "int g_page = 1252;\n",
     ["variable state at namespace scope: g_page"]),
    ("one in an anonymous namespace", "namespace {\nstd::string g_last;\n}\n",
     ["variable state at namespace scope: g_last"]),
    ("a global mutex", "namespace a::b {\nstd::mutex g_mutex;\n}\n",
     ["variable state at namespace scope: g_mutex"]),
    ("a braced one", "std::vector<int> g_seen{1, 2};\n",
     ["variable state at namespace scope: g_seen"]),
    ("a static local", "int Next() {\n    static int counter = 0;\n    return counter++;\n}\n",
     ["variable state static local: counter"]),
    ("a static local object", "Cache& Get() {\n    static Cache cache;\n    return cache;\n}\n",
     ["variable state static local: cache"]),
    ("a static local behind a block",
     "void F(bool x) {\n    if (x) {\n        static std::atomic<int> n{0};\n    }\n}\n",
     ["variable state static local: n"]),
    ("a static data member", "struct S {\n    static int count;\n};\n",
     ["variable state static member: count"]),
    ("a static member with access label", "class C {\npublic:\n    static std::mutex m;\n};\n",
     ["variable state static member: m"]),
    ("a pointer to const is not const", "static const char* g_name = \"x\";\n",
     ["variable state at namespace scope: g_name"]),
    ("a thread_local", "int F() {\n    thread_local int last = 0;\n    return last;\n}\n",
     ["thread_local: last"]),
    ("after a constructor with a braced argument",
     "A::A() : A(Options{}) {}\nvoid F() {\n    static int n = 0;\n}\n",
     ["variable state static local: n"]),
    ("the line of each", "int a;\n\nvoid F() {\n    static int b;\n}\n",
     ["variable state at namespace scope: a", "variable state static local: b"]),
    # Left alone.
    ("constants", "const int kA = 1;\nconstexpr int kB = 2;\ninline constexpr char kC[] = \"c\";\n"
     "static const char* const kNames[] = {\"a\", \"b\"};\n"
     "namespace {\nconst std::string kNone;\n}\n", []),
    ("a static const local table",
     "int F() {\n    static const std::pair<const char*, int> kT[] = {{\"a\", 1}};\n"
     "    return kT[0].second;\n}\n", []),
    ("a static constexpr member", "struct S {\n    static constexpr std::size_t kMax = 8;\n};\n", []),
    ("declarations of functions and types",
     "class Registry;\nstruct Node;\nenum class Kind : int;\n"
     "std::string Name(int id);\nstatic bool Helper(int x);\n"
     "struct S {\n    static S Make(int a = 1);\n    S(const S&) = delete;\n"
     "    bool operator==(const S& o) const;\n    int value = 0;\n    std::mutex mutex_;\n};\n",
     []),
    ("function bodies and locals",
     "int F(int x) {\n    int y = x;\n    std::vector<int> v{1, 2};\n"
     "    for (int i = 0; i < 3; ++i) {\n        y += i;\n    }\n    return y;\n}\n", []),
    ("a lambda constant", "const auto kF = [](int x) {\n    static_cast<void>(x);\n};\n", []),
    ("comments and texts", "// static int commented;\n/* int g; */\n"
     "const char* const kT = \"static int s; thread_local\";\n", []),
    ("a using and a template", "using Fn = std::function<void()>;\n"
     "template <typename T>\nT Twice(T t) {\n    return t + t;\n}\n", []),
    ("the words in other names", "void F() {\n    auto n = static_cast<int>(2);\n"
     "    static_assert(sizeof(int) == 4);\n}\n", []),
]


def main():
    failures = 0
    for what, source, expected in CASES:
        found = [message for _, message in checker.scan("x/t.cpp", source)]
        if found != expected:
            print(f"FAIL {what}: found {found}, expected {expected}")
            failures += 1
    # The allow-list names a place by file and name: the same name elsewhere
    # is found.
    allowed_file, allowed_name = next(iter(checker.ALLOWED))
    source = f"Foo& F() {{\n    static Foo {allowed_name};\n    return {allowed_name};\n}}\n"
    if checker.scan(allowed_file, source):
        print("FAIL an allowed place is found")
        failures += 1
    if not checker.scan("other/file.cpp", source):
        print("FAIL the allow-list lets the same name pass in another file")
        failures += 1
    # Lines are counted from 1.
    lines = [line for line, _ in checker.scan("x/t.cpp", "\n\nint g;\n")]
    if lines != [3]:
        print(f"FAIL the line: {lines}")
        failures += 1
    print(f"{len(CASES) + 3 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
