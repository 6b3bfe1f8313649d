/*
 * Reads the grids' own texts through Qt's translators and answers them from a replaceable lookup.
 */
#include "core/gridtexts.h"

#include <QCoreApplication>

#include <cstring>

namespace ui {

QString gridText(const char* id, const QString& fallback) {
    const QString text = QCoreApplication::translate(kGridTextContext, id);
    // Qt hands back the id itself when no translator answers, so that counts as no text.
    return text == QLatin1String(id) ? fallback : text;
}

GridTextTranslator::GridTextTranslator(Lookup lookup, QObject* parent)
    : QTranslator(parent), lookup_(std::move(lookup)) {}

QString GridTextTranslator::translate(const char* context, const char* sourceText, const char*, int) const {
    // A null string makes Qt ask the next translator.
    if (!context || !sourceText || std::strcmp(context, kGridTextContext) != 0 || !lookup_)
        return {};
    return lookup_(QString::fromUtf8(sourceText));
}

} // namespace ui
