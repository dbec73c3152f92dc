/* The POSIX peer of the batch check: every pattern of a table compiled once
 * with regcomp (extended syntax), then each message of a syslog file run
 * through every pattern with regexec. Prints the number of messages and of
 * (message, pattern) matches.
 *   posix_peer PATTERNS SYSLOG [LIMIT]
 * PATTERNS holds one pattern per line; a syslog line's message is what
 * follows the timestamp and the host; LIMIT stops after that many messages. */
#define _POSIX_C_SOURCE 200809L
#include <regex.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: posix_peer PATTERNS SYSLOG [LIMIT]\n");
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
    regex_t* res = malloc(cap * sizeof *res);
    char* line = NULL;
    size_t size = 0;
    ssize_t n;
    while ((n = getline(&line, &size, pf)) > 0) {
        if (line[n - 1] == '\n') line[n - 1] = '\0';
        if (count == cap) res = realloc(res, (cap *= 2) * sizeof *res);
        if (res == NULL) return 2;
        if (regcomp(&res[count], line, REG_EXTENDED | REG_NOSUB) == 0) ++count;
    }
    long messages = 0, matches = 0;
    while ((limit < 0 || messages < limit) && (n = getline(&line, &size, sf)) > 0) {
        if (line[n - 1] == '\n') line[n - 1] = '\0';
        /* Month, day, time, host, then the message. */
        char* text = line;
        for (int field = 0; field < 4 && text != NULL; ++field) {
            text = strchr(text, ' ');
            while (text != NULL && *text == ' ') ++text;
        }
        if (text == NULL) text = line + strlen(line);
        for (size_t i = 0; i < count; ++i) matches += regexec(&res[i], text, 0, NULL, 0) == 0;
        ++messages;
    }
    printf("%ld messages %ld matches\n", messages, matches);
    return 0;
}
