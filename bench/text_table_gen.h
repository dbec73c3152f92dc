// Generates a text definition file of n definitions for the benchmarks: the
// three condition kinds in turn, every action kind, addresses, schedules.
#pragma once

#include <string>

// Builds the whole file in memory and returns it. The text depends on n alone, so equal sizes give
// identical input; n = 0 gives just the header line.
inline std::string GenerateTextTable(long n) {
    std::string out = "@@@ EVNTACTDEF @@@ V3.00\r\n";
    // About 700 bytes per definition plus room for the header, reserved once so that appending
    // rarely has to move the text.
    out.reserve(static_cast<std::size_t>(n) * 700 + 64);
    auto line = [&out](const std::string& text) {
        out += text;
        out += "\r\n";
    };
    for (long i = 0; i < n; ++i) {
        const std::string id = std::to_string(i);
        line("[DEFSTART]");
        line("DEFNUM " + std::to_string(i + 1));
        line(i % 17 == 0 ? "DEFFLAG 1" : "DEFFLAG 0");
        line("DEFFROM 1");
        // Runs 1, 2, 3, 1 and so on for i = 0, 1, 2, 3. The number is written as the definition's
        // EVNTTYPE and also picks the matching form of the event block below, so the two have to
        // stay in step.
        const int type = static_cast<int>(i % 3) + 1;
        line("EVNTTYPE " + std::to_string(type));
        // Must equal the number of rounds of the action loop below.
        line("ACTNUM 3");
        line("ALLTIMEFLG 0");
        line("[EVNTSTART]");
        if (type == 1) {
            line("HOSTSPC 1");
            line("HOST host" + id + "\\.example\\.com");
            line("EVNTSPC 1");
            // The keyword EVNTTYPE is used twice with different values: a number before the event
            // block, a name inside it. Its meaning depends on the block it stands in.
            line("EVNTTYPE System");
            line("LBLSPC 1");
            line("LABEL AGNT[0-9]+");
            line("ERRKIND 3");
            // A switch of 0 has no value line after it, so no REPNUM follows; CLASSSPC 0 in the
            // next branch works the same way. Where a switch is 1, its value line comes next.
            line("REPNUMSPC 0");
            line("MSGTXTSPC 1");
            line("MSGTXT disk .* is full on volume " + id);
            line("MSGTYPE 4");
            line("ATTRKIND 0");
        } else if (type == 2) {
            line("EVNTKIND 1");
            line("LOGKIND 1");
            line("SRCSPC 1");
            line("SOURCE Service Control Manager");
            line("EVENTIDSPC 1");
            // The remainder keeps the id within 16 bits, 0 to 65535, however large n is.
            line("EVENTID " + std::to_string(i % 65536));
            line("CLASSSPC 0");
            line("EXPLNSPC 1");
            line("EXPLAIN .*service " + id + " terminated.*");
        } else {
            line("LBLSPC 1");
            // The id in the label and in the message makes each pattern distinct, so patterns
            // can't be shared between definitions of this kind.
            line("LABEL applog" + id);
            line("MSGSPC 1");
            line("MESSAGE ERROR .* code " + id);
        }
        line("[EVNTEND]");
        line("[ACTCONDSTART]");
        line("ACTRANGE 1");
        line("ACTDAY 1");
        line("CALENDAR office");
        line("ACTTIME 2");
        line("STARTTIME 0900");
        line("ENDTIME 1730");
        line("[ACTCONDEND]");
        line("[ACTSTART]");
        // Three actions per definition, the nine kinds in turn.
        for (int k = 0; k < 3; ++k) {
            // Definition 0 gets kinds 0, 1 and 2, definition 1 gets 3, 4 and 5, definition 2 gets
            // 6, 7 and 8, and definition 3 starts over. As the condition type also repeats every
            // three definitions, each type always comes with the same three action kinds.
            switch ((i * 3 + k) % 9) {
                case 0:
                    line("ACTMSGSTART");
                    line("SENDUP 1");
                    line("LOGWRITE 1");
                    line("STUPEVNT 1");
                    line("EVNTNAME Disk");
                    line("CHARCLRSPC 1");
                    line("CHARCLR 12");
                    line("ACTMSGEND");
                    break;
                case 1:
                    line("ACTPKBELLSTART");
                    line("PRACMETH 2");
                    // ADDRNUM gives the number of ADDR lines that follow, here and in the other
                    // kinds that have addresses.
                    line("ADDRNUM 2");
                    // Each text in an ADDR line is preceded by its length: 3 for p01 and 6 for
                    // pager1. Changing a text means changing its length as well.
                    line("ADDR 1 3 p01 6 pager1");
                    line("ADDR 2 12 03-1234-5678 3 ext");
                    line("MSGTYPE 1");
                    line("MESSAGE disk full");
                    line("ACTPKBELLEND");
                    break;
                case 2:
                    line("ACTMAILSTART");
                    line("PRACMETH 1");
                    line("TITLE Disk full on " + id);
                    // A comment of several lines is written as one COMMENT line for each.
                    line("COMMENT The disk is full.");
                    line("COMMENT Please check the volume.");
                    line("SENDEVNT 1");
                    line("ADDRNUM 2");
                    // Mail addresses carry one more number before the first length: after 1 and 3
                    // come 2 for u1 and 5 for admin.
                    line("ADDR 1 3 2 u1 5 admin");
                    line("ADDR 2 2 17 admin@example.com");
                    line("ACTMAILEND");
                    break;
                case 3:
                    line("ACTPPMSGSTART");
                    line("PRACMETH 2");
                    line("ADDRNUM 2");
                    line("ADDR 2 4 user");
                    line("ADDR 3 5 PC001");
                    line("SENDPPMSG Disk full");
                    line("ACTPPMSGEND");
                    break;
                case 4:
                    line("ACTSOUNDSTART");
                    line("SOUNDTYPE 1");
                    line("VOICETYPE 2");
                    line("REPEATNUM 3");
                    line("TXTFILE The disk is full");
                    line("ADDRNUM 1");
                    line("ADDR 2 6 PC0002");
                    line("ACTSOUNDEND");
                    break;
                case 5:
                    line("ACTEVNTLOGOUTSTART");
                    line("EVNTERRKIND 2");
                    line("COMNAME PC001");
                    line("MSGTEXT disk full on volume " + id);
                    line("ACTEVNTLOGOUTEND");
                    break;
                case 6:
                    line("ACTAPLSTART");
                    line("STARTMODE 2");
                    // The doubled backslashes are C++ escapes; the file gets single ones.
                    line("CMDNAME C:\\bin\\clean.exe");
                    line("CMDPARAM /all /volume " + id);
                    line("ACTAPLEND");
                    break;
                case 7:
                    line("ACTRCMDSTART");
                    line("HOSTMODE 2");
                    line("HOST server1");
                    line("CMDNAME cleanup");
                    line("CMDPARAM -f " + id);
                    line("ACTRCMDEND");
                    break;
                // Only remainder 8 gets here, since i is never negative and cases 0 to 7 are
                // handled above.
                default:
                    line("ACTSNMPSTART");
                    line("CMTYNAME public");
                    line("HOST manager");
                    line("MSG disk full");
                    line("ACTSNMPEND");
                    break;
            }
        }
        // Closes the action block after its third action; the definition's own end mark must come
        // last, as the other blocks lie inside it.
        line("[ACTEND]");
        line("[DEFEND]");
    }
    return out;
}
