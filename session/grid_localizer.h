#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Texts of the data grid in the language of the plant's translation file "traducaodevexpress.ini",
// which the host ships beside its executable. The file is an INI file with one section per
// language, in order; each key is a grid text id and its value the text. The language at index 1
// is used (the last one when the file holds fewer than two).
class GridLocalizer {
  public:
    // Loads `path` when it exists; returns false (and stays inactive) when it does not.
    bool loadFromFile(const QString& path);
    bool active() const { return active_; }
    const QStringList& languages() const { return languages_; }
    const QString& language() const { return language_; }
    // The text for `id` in the active language, or `fallback`.
    QString text(const QString& id, const QString& fallback) const;

    static QString defaultFilePath(); // "traducaodevexpress.ini" in the executable's folder

  private:
    bool active_ = false;
    QStringList languages_;
    QString language_;
    QMap<QString, QString> texts_;
};
