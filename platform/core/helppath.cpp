/*
 * Strips the requested name to its last component, then probes two folders relative to the
 * executable, in order.
 */
#include "platform/core/helppath.h"

#include <QDir>
#include <QFileInfo>

QString AfxFindHelpFile(const QString& strName, const QString& strExeDir)
{
    // "docs/a.htm" becomes "a.htm"; "docs/" becomes empty and is refused below.
    const QString name = QFileInfo(strName).fileName();
    if (name.isEmpty() || strExeDir.isEmpty())
        return QString();
    const QDir exe(strExeDir);
    for (const QString& candidate : {exe.filePath(name), exe.filePath(QStringLiteral("../share/kivanta/") + name)}) {
        const QFileInfo info(candidate);
        // A folder of that name doesn't count; cleanPath folds the "..".
        if (info.isFile())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QString();
}
