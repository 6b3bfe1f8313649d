#include "grid_localizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

bool GridLocalizer::loadFromFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    QSettings file(path, QSettings::IniFormat);
    languages_ = file.childGroups();
    if (languages_.isEmpty())
        return false;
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
