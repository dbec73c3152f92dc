// Numbers of the string resources the message record and the matcher use.
#pragma once

enum MessageStringId : int {
    IDS_TIME_FORMAT_YEAR = 30015,     // "%m/%d/%Y %H:%M:%S"
    IDS_TIME_FORMAT_NO_YEAR = 30016,  // "%m/%d %H:%M:%S"
    IDS_HOST_LOCALHOST = 30030,       // "Localhost"
    IDS_HOST_ANYHOST = 30031,         // "Any Host"
    IDS_EVENTTYPE_SYSLOG = 31000,     // "System": monitored event type of typed messages
    IDS_EVENTTYPE_MONLOG = 31001,     // "Log File"
    // Error-type words of event-log message texts, kinds 1 to 4.
    IDS_ERRTYPE_WORD_INFORMATION = 31110,
    IDS_ERRTYPE_WORD_WARNING = 31111,
    IDS_ERRTYPE_WORD_ERROR = 31112,
    IDS_ERRTYPE_WORD_STOP = 31113,
    // Monitored event types of event-log messages, log kinds 0 to 2.
    IDS_LOG_APPLICATION = 31120,
    IDS_LOG_SECURITY = 31121,
    IDS_LOG_SYSTEM = 31122,
    IDS_FATAL_TESTING_CONDITIONS = 61455,  // "A fatal error occurred while testing conditions."
    // Error-type names of the attribute list, kinds 1 to 4.
    IDS_ERRTYPE_NAME_INFORMATION = 61515,
    IDS_ERRTYPE_NAME_WARNING = 61516,
    IDS_ERRTYPE_NAME_ERROR = 61517,
    IDS_ERRTYPE_NAME_PAUSE = 61518,
    // Display modes 1 to 4.
    IDS_DISPMODE_VERY_IMPORTANT = 61519,
    IDS_DISPMODE_IMPORTANT = 61520,
    IDS_DISPMODE_NORMAL = 61521,
    IDS_DISPMODE_WARNING = 61522,
    // Message types 2 to 4.
    IDS_MSGTYPE_REPLY = 61523,
    IDS_MSGTYPE_HIGHLIGHTED = 61524,
    IDS_MSGTYPE_NORMAL = 61525,
};
