/*
 * Exchanges the application's translators when the language changes and then emits the signal. The
 * object owns the translators it installs and takes them out before destroying them, also in its
 * destructor.
 */
#include "forms/languagedispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QTranslator>

namespace ui {

LanguageDispatcher::LanguageDispatcher(QObject* parent) : QObject(parent) {}

LanguageDispatcher::~LanguageDispatcher() {
    removeTranslators();
}

QString LanguageDispatcher::fileSuffix(int language) {
    switch (language) {
    case Spanish:
        return QStringLiteral("es");
    case English:
        return QStringLiteral("en");
    default:
        return {};
    }
}

void LanguageDispatcher::setLanguage(int language) {
    // Normalised before the comparison: 7 while Portuguese is active becomes 1 and returns without
    // a signal.
    if (language != Spanish && language != English)
        language = Portuguese;
    if (language == language_)
        return;
    removeTranslators();
    language_ = language;
    const QString suffix = fileSuffix(language);
    if (!suffix.isEmpty()) {
        const QDir folder(QStringLiteral(":/i18n"));
        // Sorted by name for a fixed installation order. Qt searches the latest installed
        // translator first, so the last file wins where two translate the same text.
        const QStringList files =
            folder.entryList({QStringLiteral("*_%1.qm").arg(suffix)}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            auto translator = std::make_unique<QTranslator>();
            // A file that fails to load or install is skipped, and its translator is destroyed at
            // the end of the pass.
            if (translator->load(folder.filePath(file)) &&
                QCoreApplication::installTranslator(translator.get()))
                translators_.push_back(std::move(translator));
        }
    }
    // The application posts the change to its windows; deliver it now so that every form shows
    // the new texts when the call returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    emit languageChanged(language_);
}

void LanguageDispatcher::removeTranslators() {
    for (const auto& translator : translators_)
        QCoreApplication::removeTranslator(translator.get());
    translators_.clear();
}

} // namespace ui
