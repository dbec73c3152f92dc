// The numbers of the string resources the message sources use.
#pragma once

enum SourceStringId : int {
    IDS_EVENTTYPE_SYSTEM = 31000,   // monitored event type of syslog messages
    IDS_EVENTTYPE_LOGFILE = 31001,  // monitored event type of monitoring-log messages

    // Event-type names of the event viewer's CSV files.
    IDS_CSVTYPE_NONE = 31100,
    IDS_CSVTYPE_INFORMATION = 31101,
    IDS_CSVTYPE_SUCCESS_AUDIT = 31102,
    IDS_CSVTYPE_WARNING = 31103,
    IDS_CSVTYPE_ERROR = 31104,
    IDS_CSVTYPE_FAILURE_AUDIT = 31105,
    IDS_CSVTYPE_ERROR_HALFWIDTH = 31106,  // Japanese mode only

    IDS_CANNOT_OPEN_FILE = 32001,
    IDS_OUT_OF_MEMORY = 32002,
    IDS_INVALID_FILE_TYPE = 32003,
    IDS_NO_MESSAGE = 32004,
    IDS_SPECIFY_LABEL = 32005,
    IDS_SPECIFY_FILE = 32006,
    IDS_FILE_NOT_EXIST = 32007,
    IDS_READ_FAILED = 32015,
    IDS_NOT_EVTX_FILE = 32400,    // a file given as .evtx that is not one
    IDS_RECORDS_SKIPPED = 32401,  // how many unreadable records were skipped
    IDS_CHUNKS_SKIPPED = 32402,   // how many chunks could not be read at all
    IDS_FOLDER_CANNOT_OPEN_FILE = 32403,  // "%1": a file of a folder
    IDS_FOLDER_NOT_EVTX_FILE = 32404,     // "%1": a file of a folder
    IDS_TOO_MANY_STRINGS = 32405,
    IDS_FOLDER_FILES_NOT_READ = 32406,  // files of a folder not read beyond those named  // how many events with over 200 strings were skipped
    IDS_NOT_A_MESSAGE_LINE = 32051,  // "%1": a line's number and what is wrong with it
    IDS_LINE_TOO_LONG = 32050,  // "%1": the line's number
};
