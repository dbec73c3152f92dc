// Stand-in of the product's version-dialog library for tests: notes the call
// and whether an owner window was passed in the file named by
// VEXORIN_STANDIN_LOG, and returns at once.
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int Lu_DisplayVersionDialogDM(void* owner) {
    if (const char* log = std::getenv("VEXORIN_STANDIN_LOG")) {
        if (std::FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "Lu_DisplayVersionDialogDM %s\n", owner ? "owner" : "none");
            std::fclose(f);
        }
    }
    return 1;
}
