// The action columns after the message action, shared by both CSV layouts.
// The layouts write the same actions in the same order; they differ in where
// the columns stand (the current layout has one more mail column and an audio
// destination column, so every stage after them moves), in how an item is
// written (the item rule: plain texts and words in the current layout,
// quoted texts and digits in the earlier one) and in a few columns of their
// own. A CsvActionLayout describes one layout; the stage readers below read
// a row by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "definitions/csv_row_reader.h"
#include "definitions/definition_table.h"

// How the items of a layout are written. Each reader reads column col and
// stores its value, or returns the failing code.
struct CsvItemRule {
    // A text of min..max bytes; min 0 allows an empty item (field stays empty).
    int (*text)(CsvRowReader& r, int col, std::size_t min, std::size_t max, std::string& field);
    // An optional yes: empty gives 0.
    int (*flag)(CsvRowReader& r, int col, uint8_t& field);
    // A required digit lo..hi.
    int (*digit)(CsvRowReader& r, int col, int lo, int hi, uint8_t& field);
    // A digit lo..hi, or empty for fallback.
    int (*optionalDigit)(CsvRowReader& r, int col, int lo, int hi, int fallback, uint8_t& field);
    // One of a few choices, written as one of `words` or as one of the digits
    // `values`; gives the value at the matching position.
    int (*choice)(CsvRowReader& r, int col, std::initializer_list<std::string_view> words,
                  std::initializer_list<int> values, int& value);
};

// The columns of one stage, first to last. asRead: the processing method and
// the recipient kind are tested with their quotes still in place.
struct CsvStageColumns {
    int first;
    int last;
    bool asRead;
};

struct CsvActionLayout {
    CsvItemRule rule;
    CsvStageColumns pkbell, mail, popup, sound, evtout, apl, fcmd, snmp;
    // Mail body: bare LF bytes become CR LF.
    bool mailBodyLineBreaksConverted;
    // Mail, recipient kind 1: the delivery type column is dropped and the
    // type is always 2.
    bool mailKindOneTypeFixed;
    // Audio: the stage's last column is a destination, and continuation rows
    // can add more.
    bool soundDestinations;
    // Audio, type "speak": whether the event details are spoken.
    int (*speakDetails)(CsvRowReader& r, int col, uint8_t& field);
    // Remote command: the host column.
    int (*remoteHost)(CsvRowReader& r, int col, ActRcmd& rcmd);
};

namespace csv_actions {

int ReadPkbell(const CsvActionLayout& l, CsvRowReader& r, EvntActDef& def, bool continuation);
int ReadMail(const CsvActionLayout& l, CsvRowReader& r, EvntActDef& def, bool continuation);
int ReadPopup(const CsvActionLayout& l, CsvRowReader& r, EvntActDef& def, bool continuation);
int ReadSound(const CsvActionLayout& l, CsvRowReader& r, EvntActDef& def, bool continuation);
int ReadEvtout(const CsvActionLayout& l, CsvRowReader& r, EvntActDef& def, bool continuation);
int ReadApl(const CsvActionLayout& l, CsvRowReader& r, EvntActDef& def, bool continuation);
int ReadFcmd(const CsvActionLayout& l, CsvRowReader& r, EvntActDef& def, bool continuation);
int ReadSnmp(const CsvActionLayout& l, CsvRowReader& r, EvntActDef& def, bool continuation);

}  // namespace csv_actions
