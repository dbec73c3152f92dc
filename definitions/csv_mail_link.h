// The rule both CSV layouts apply to a mail action that sends mail-link data.
#pragma once

#include "definitions/definition_table.h"

// Mail-link data replaces subject, body, attachment and details, so a mail
// that sends it keeps none of them.
inline void ApplyMailLink(ActMail& mail) {
    if (mail.SENDMESG == 1) {
        mail.TITLE.clear();
        mail.COMMENT.clear();
        mail.SENDFILE.clear();
        mail.SENDEVNT = 0;
    }
}
