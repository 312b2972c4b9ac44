/*
 * Each QTemporaryDir is kept in a file-scope vector, so its folder lasts until the program ends.
 * pinTestEnvironment() fixes the locale and twips dpi and points every settings path at one of
 * these folders.
 */
#include "testenv.h"

#include "ui/twips.h"

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<QTemporaryDir>> g_dirs;
}

QString freshTempDir()
{
    g_dirs.push_back(std::make_unique<QTemporaryDir>());
    return g_dirs.back()->path();
}

void pinTestEnvironment()
{
    QLocale loc(QLocale::Polish, QLocale::Poland);
    // Without a group separator, 1000 prints as "1000", not "1 000".
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(loc);
    setTwipsDpiForTesting(96);
    // Per-user settings go to a private folder, never the developer's own.
    const QString cfg = freshTempDir();
    qputenv("XDG_CONFIG_HOME", cfg.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, cfg);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, cfg);
}
