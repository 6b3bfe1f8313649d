#pragma once

#include <QChar>
#include <QString>

// `texto` with every character equal to `de` replaced by `para`.
QString SubstituiCaracter(const QString& texto, QChar de, QChar para);
