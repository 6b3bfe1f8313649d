/*
 * Reads a translation INI file in two passes: a plain line scan collects the section names in file
 * order, then QSettings supplies the keys of the one chosen section. text() answers from that map
 * once a load has succeeded, and returns the caller's fallback before that or for an unknown id.
 */
#include "session/grid_localizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

bool GridLocalizer::loadFromFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    // Languages in the order the file lists them (QSettings sorts its groups by name).
    QFile text(path);
    if (!text.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    languages_.clear();
    while (!text.atEnd()) {
        const QString line = QString::fromUtf8(text.readLine()).trimmed();
        // The size test drops a bare "[]"; "[ X ]" is listed as "X".
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) && line.size() > 2)
            languages_.append(line.mid(1, line.size() - 2).trimmed());
    }
    if (languages_.isEmpty())
        return false;
    QSettings file(path, QSettings::IniFormat);
    // Sections A, B, C give B; a lone A gives A. The list is not empty here, so last() is valid.
    language_ = languages_.size() >= 2 ? languages_.at(1) : languages_.last();
    file.beginGroup(language_);
    texts_.clear();
    for (const QString& key : file.childKeys())
        texts_.insert(key, file.value(key).toString());
    file.endGroup();
    active_ = true;
    return true;
}

QString GridLocalizer::text(const QString& id, const QString& fallback) const {
    return active_ ? texts_.value(id, fallback) : fallback;
}

QString GridLocalizer::defaultFilePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
}
