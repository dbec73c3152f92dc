// Stand-in of the product's user-rights library for tests. Every call is
// noted in the file named by VEXORIN_STANDIN_LOG; the answer is
// VEXORIN_STANDIN_CHKUSER (default 1).
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int ylqh_chkuser(void) {
    if (const char* log = std::getenv("VEXORIN_STANDIN_LOG")) {
        if (std::FILE* f = std::fopen(log, "a")) {
            std::fputs("ylqh_chkuser\n", f);
            std::fclose(f);
        }
    }
    const char* answer = std::getenv("VEXORIN_STANDIN_CHKUSER");
    return answer ? std::atoi(answer) : 1;
}
