#pragma once

#include <QString>
#include <QTranslator>

#include <functional>

namespace ui {

// Texts that the data grids show of their own (not the screens' captions), by id. A plant may
// give them in its own wording through its grid translation file; the grid asks the application's
// translators for them in the context kGridTextContext and keeps its own text when none answers.
inline constexpr char kGridTextContext[] = "ui::GridText";
// Shown over a grid without rows.
inline constexpr char kGridTextNoData[] = "NoData";

// The installed translators' text for grid text `id`, or `fallback` when none gives one.
QString gridText(const char* id, const QString& fallback);

// A translator that answers the grid texts (and nothing else) from a lookup by id; an empty
// answer leaves the grid's own text. Installing it makes every open grid show the new texts.
class GridTextTranslator : public QTranslator {
    Q_OBJECT
  public:
    using Lookup = std::function<QString(const QString& id)>;
    explicit GridTextTranslator(Lookup lookup, QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

  private:
    Lookup lookup_;
};

} // namespace ui
