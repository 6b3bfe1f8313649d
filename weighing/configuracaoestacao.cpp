#include "weighing/configuracaoestacao.h"

#include "devices/diretorioconfiguracao.h"
#include "session/installation_settings.h"

namespace configuracao_estacao {

QString arquivoSomOK() {
    const QString configurado =
        InstallationSettings::value(QString::fromLatin1(kChaveSomOK), kVariavelSomOK).trimmed();
    return configurado.isEmpty() ? QString::fromLatin1(kSomOKPadrao) : configurado;
}

QString arquivoPortaImpressora() {
    return DiretorioConfiguracao() + QString::fromLatin1(kArquivoPortaImpressora);
}

} // namespace configuracao_estacao
