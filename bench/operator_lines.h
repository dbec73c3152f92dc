// The condition of line `i` of a table such as an operator writes: a few
// kinds of label, host and message-text pattern, made distinct by the line
// number. The table benchmarks build on it and then shape lines of their own.
#pragma once

#include <string>

#include "definitions/definition_table.h"

inline LuMsg OperatorCondition(int i) {
    static const char* const labels[] = {"APL[0-9][0-9]", "^SYS", "(APL|DB)0[1-5]", "^APL01$",
                                         "BATCH.*"};
    static const char* const hosts[] = {"^web0[1-3]$", "db.*", "host[0-9]+", "^(web|app)[0-9]+$",
                                        "mail"};
    const std::string n = std::to_string(i);
    LuMsg c;
    c.LBLSPC = 1;
    c.LABEL = labels[i % 5];
    c.HOSTSPC = 1;
    c.HOST = hosts[(i / 5) % 5];
    c.MSGTXTSPC = 1;
    switch (i % 6) {
        case 0:
            c.MSGTXT = "job " + n + " ended abnormally";
            break;
        case 1:
            c.MSGTXT = ".*disk full on volume " + n;
            break;
        case 2:
            c.MSGTXT = "(disk|memory|cpu) usage [0-9]+% on node" + n;
            break;
        case 3:
            c.MSGTXT = "^connection to .* port " + n + " .*timeout$";
            break;
        case 4:
            c.MSGTXT = "ERROR" + n + ": [A-Z][a-z]+ failed";
            break;
        default:
            c.MSGTXT = "queue [a-z_]+ length [0-9]+ exceeds " + n;
            break;
    }
    return c;
}
