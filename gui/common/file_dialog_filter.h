// The filter of a file dialog as the string resources write it
// ("Name(*.a)|*.a|All files(*.*)|*.*||") turned into Qt's form.
#pragma once

#include <QString>

// Each "name|patterns" pair becomes one Qt filter "name(patterns)": a name
// that already shows patterns in brackets keeps its text up to the bracket
// and shows the patterns actually used; a name without brackets gets
// " (patterns)". Patterns separated by ';' are separated by blanks, and "*.*"
// becomes "*", so that files without an extension (such as `messages`) are
// listed too. The list ends at an empty name ("||").
QString FileDialogFilter(const QString& filter);
