/*
 * Chooses the configuration folder anew at each call, trying the configured or temporary folder
 * first and the user's runtime folder second. A candidate is returned only after pastaPrivada()
 * accepts it. The fallback and the failure share one refusal message, which is logged before the
 * function returns or throws.
 */
#include "devices/diretorioconfiguracao.h"

#include "devices/pastaprivada.h"
#include "session/installation_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcDispositivos, "pesagem.devices", QtWarningMsg)

QString DiretorioConfiguracao() {
    QString pasta = InstallationSettings::value(QStringLiteral("devices/config_dir"), "PESAGEM_CONFIG_DIR");
    // cleanPath drops a trailing slash before the parent is taken: for "/a/b/" mkpath makes "/a".
    // Without it the parent would come out as "/a/b", and mkpath would create the folder itself
    // ahead of pastaPrivada().
    if (pasta.trimmed().isEmpty())
        pasta = QDir::tempPath() + QStringLiteral("/TAVORIN");
    else
        QDir().mkpath(QFileInfo(QDir::cleanPath(pasta)).absolutePath());
    pasta = QDir::cleanPath(pasta);
    if (devices::pastaPrivada(pasta))
        return pasta + QLatin1Char('/');

    const QString execucao = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString reserva = execucao + QStringLiteral("/TAVORIN");
    const QString recusa =
        QStringLiteral("A pasta de configuração \"%1\" não é uma pasta privada do usuário "
                       "(link simbólico, de outro usuário ou não é uma pasta) e não foi usada.")
            .arg(pasta);
    // The empty test comes first because reserva would otherwise be "/TAVORIN" at the root. The
    // runtime folder is checked before the subfolder in it.
    if (!execucao.isEmpty() && devices::pastaPrivada(execucao) && devices::pastaPrivada(reserva)) {
        qCWarning(lcDispositivos).noquote() << recusa << QStringLiteral("Usando \"%1/\".").arg(reserva);
        return reserva + QLatin1Char('/');
    }
    qCWarning(lcDispositivos).noquote() << recusa;
    throw ErroPastaConfiguracao(
        (recusa + QStringLiteral(" Nenhuma pasta privada em \"%1\".").arg(execucao)).toStdString());
}
