/* The POSIX peer of the batch check: every pattern of a table compiled once
 * with regcomp (extended syntax), then each message run through the label,
 * host and text patterns of every line with regexec. Prints the number of
 * messages and of (message, line) pairs where all three match.
 *   posix_peer PATTERNS MESSAGES [LIMIT]
 * Each line of both files is three tab-separated fields: label, host and
 * message text (patterns in PATTERNS, texts in MESSAGES); LIMIT stops after
 * that many messages. */
#define _POSIX_C_SOURCE 200809L
#include <regex.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Cuts a line into its three fields in place. */
static void fields(char* line, char* out[3]) {
    char* p = line;
    for (int i = 0; i < 3; ++i) {
        out[i] = p;
        char* tab = i < 2 ? strchr(p, '\t') : NULL;
        if (tab != NULL) {
            *tab = '\0';
            p = tab + 1;
        } else {
            p += strlen(p);
        }
    }
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: posix_peer PATTERNS MESSAGES [LIMIT]\n");
        return 2;
    }
    long limit = argc > 3 ? atol(argv[3]) : -1;
    FILE* pf = fopen(argv[1], "r");
    FILE* sf = fopen(argv[2], "r");
    if (pf == NULL || sf == NULL) {
        perror("posix_peer");
        return 2;
    }
    size_t count = 0, cap = 1024;
    regex_t(*res)[3] = malloc(cap * sizeof *res);
    char* line = NULL;
    size_t size = 0;
    ssize_t n;
    while ((n = getline(&line, &size, pf)) > 0) {
        if (line[n - 1] == '\n') line[n - 1] = '\0';
        if (count == cap) res = realloc(res, (cap *= 2) * sizeof *res);
        if (res == NULL) return 2;
        char* f[3];
        fields(line, f);
        int ok = 1;
        for (int a = 0; a < 3; ++a) {
            if (regcomp(&res[count][a], f[a], REG_EXTENDED | REG_NOSUB) != 0) {
                fprintf(stderr, "posix_peer: pattern %zu does not compile\n", count + 1);
                ok = 0;
            }
        }
        if (!ok) return 2;
        ++count;
    }
    long messages = 0, matches = 0;
    while ((limit < 0 || messages < limit) && (n = getline(&line, &size, sf)) > 0) {
        if (line[n - 1] == '\n') line[n - 1] = '\0';
        char* f[3];
        fields(line, f);
        for (size_t i = 0; i < count; ++i) {
            /* The text first: it is the most selective. */
            matches += regexec(&res[i][2], f[2], 0, NULL, 0) == 0 &&
                       regexec(&res[i][0], f[0], 0, NULL, 0) == 0 &&
                       regexec(&res[i][1], f[1], 0, NULL, 0) == 0;
        }
        ++messages;
    }
    printf("%ld messages %ld matches\n", messages, matches);
    return 0;
}
