#include "diretorioconfiguracao.h"

#include "installation_settings.h"

#include <QDir>

QString DiretorioConfiguracao() {
    QString pasta = InstallationSettings::value(QStringLiteral("devices/config_dir"), "PESAGEM_CONFIG_DIR");
    if (pasta.trimmed().isEmpty())
        pasta = QDir::tempPath() + QStringLiteral("/TAVORIN");
    pasta = QDir::cleanPath(pasta);
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    QDir().mkpath(pasta);
    return pasta;
}
