/*
 * Finds the data folder from the environment, the installed tree or the build-time path, in that
 * order, and loads the fonts below it.
 */
#include "platform/plat_app.h"

#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace plat {

std::string programFolder()
{
    if (const char* env = std::getenv("TESSIL_SHARE_DIR"); env && *env)
        return env;
    // The executable's folder is known only once an application object exists.
    if (QCoreApplication::instance()) {
        QDir dir(QCoreApplication::applicationDirPath());
        if (dir.cdUp() && dir.exists(QStringLiteral("share")))
            return dir.filePath(QStringLiteral("share")).toStdString();
    }
    return TESSIL_BUILD_SHARE_DIR;
}

int registerProgramFonts()
{
    QDir dir(QString::fromStdString(programFolder() + "/fonts"));
    int n = 0;
    const auto files = dir.entryInfoList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files);
    // A file that fails to load returns -1 and is not counted.
    for (const QFileInfo& fi : files)
        if (QFontDatabase::addApplicationFont(fi.absoluteFilePath()) >= 0)
            ++n;
    return n;
}

} // namespace plat
