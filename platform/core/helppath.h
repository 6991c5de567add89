// Where the program's help file is looked for: beside the executable (the build
// tree) and in ../share/kivanta from it (an installed program). Never the current
// directory or the user's home.
#pragma once

#include <QString>

// The path of help file lpszName (any directory part is ignored) for an
// executable in folder exeDir: the first of the two places that holds it, or an
// empty string when neither does.
QString AfxFindHelpFile(const QString& strName, const QString& strExeDir);
