/*
 * Reads the weighing station's settings on demand, replacing unusable values with defaults, and
 * builds the path of the printer-port file.
 */
#include "weighing/configuracaoestacao.h"

#include "devices/diretorioconfiguracao.h"
#include "session/installation_settings.h"

namespace configuracao_estacao {

QString arquivoSomOK() {
    const QString configurado =
        InstallationSettings::value(QString::fromLatin1(kChaveSomOK), kVariavelSomOK).trimmed();
    return configurado.isEmpty() ? QString::fromLatin1(kSomOKPadrao) : configurado;
}

int intervaloGradesMs() {
    bool ok = false;
    const int valor =
        InstallationSettings::value(QString::fromLatin1(kChaveIntervaloGrades), kVariavelIntervaloGrades)
            .trimmed()
            .toInt(&ok);
    // toInt returns 0 on failure, yet 0 is a valid setting, so ok tells them apart: "abc" and "-5"
    // yield 5000, while "0" stays 0.
    return ok && valor >= 0 ? valor : kIntervaloGradesPadraoMs;
}

QString arquivoPortaImpressora() {
    return DiretorioConfiguracao() + QString::fromLatin1(kArquivoPortaImpressora);
}

} // namespace configuracao_estacao
