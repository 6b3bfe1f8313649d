#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QTranslator;

namespace ui {

// Switches the screen language of every form at once. Screen texts are written in Portuguese;
// each library target embeds its compiled translations as ":/i18n/<catalog>_es.qm" and
// "..._en.qm", and the dispatcher installs all of them for the active language. Forms follow
// through QEvent::LanguageChange (retranslateUi).
class LanguageDispatcher : public QObject {
    Q_OBJECT
  public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    explicit LanguageDispatcher(QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    // 1 Portuguese, 2 Spanish, 3 English; any other number selects Portuguese. Every open form
    // shows the new texts when this returns.
    void setLanguage(int language);
    int language() const { return language_; }

    // Suffix of the translation files of a language ("" for Portuguese, the source language).
    static QString fileSuffix(int language);

  signals:
    void languageChanged(int language);

  private:
    void removeTranslators();

    int language_ = Portuguese;
    std::vector<std::unique_ptr<QTranslator>> translators_;
};

} // namespace ui
