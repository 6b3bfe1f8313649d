#pragma once

#include "core/feedback.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace testing_support {

// Records the system boxes and sounds instead of showing or playing them.
class RecordingFeedback final : public ui::Feedback {
  public:
    struct Box {
        QString kind; // "warning", "error" or "information"
        QString title;
        QString text;
    };

    std::vector<Box> boxes;
    QStringList wavesPlayed;
    int beeps = 0;
    bool playerWorks = true; // false: playWave reports that it could not start

    // The boxes shown so far as "kind|title|text", oldest first.
    QStringList boxLines() const {
        QStringList lines;
        for (const Box& box : boxes)
            lines << box.kind + QLatin1Char('|') + box.title + QLatin1Char('|') + box.text;
        return lines;
    }

    void warningBox(const QString& title, const QString& text, QWidget*) override {
        boxes.push_back({QStringLiteral("warning"), title, text});
    }
    void errorBox(const QString& title, const QString& text, QWidget*) override {
        boxes.push_back({QStringLiteral("error"), title, text});
    }
    void informationBox(const QString& title, const QString& text, QWidget*) override {
        boxes.push_back({QStringLiteral("information"), title, text});
    }
    bool playWave(const QString& path) override {
        if (!playerWorks)
            return false;
        wavesPlayed.append(path);
        return true;
    }
    void beep() override { ++beeps; }
};

} // namespace testing_support
