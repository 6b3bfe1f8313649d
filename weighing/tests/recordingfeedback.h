/*
 * Test double for ui::Feedback: calls append to one of two lists in call order and return at once,
 * so a test can compare the lists afterwards.
 */
#pragma once

#include "feedback.h"

#include <QStringList>

// Feedback that records the system boxes ("kind|title|text") and sounds instead of showing them.
class RecordingFeedback : public ui::Feedback {
public:
    void warningBox(const QString& title, const QString& text, QWidget*) override { boxes << "warning|" + title + "|" + text; }
    void errorBox(const QString& title, const QString& text, QWidget*) override { boxes << "error|" + title + "|" + text; }
    void informationBox(const QString& title, const QString& text, QWidget*) override {
        boxes << "information|" + title + "|" + text;
    }
    // Reports success for whatever path it gets, without opening the file.
    bool playWave(const QString& path) override {
        sounds << path;
        return true;
    }
    void beep() override { sounds << QStringLiteral("beep"); }

    QStringList boxes;
    QStringList sounds;
};
