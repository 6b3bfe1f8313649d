/*
 * Sends label output either to a device or file path or to the print spooler. EnviarTextoPorta
 * picks the route from the port name, while enviarDadosPorta goes straight to the resolved path;
 * both resolve it with caminhoPortaImpressora, which consults the port map again at each call.
 * Spooler jobs share one process-wide printer name behind a mutex: ImprimirRaw and
 * definirImpressoraAtual set it, and impressoraAtual reads it for plain-text jobs and as the raw
 * job's fallback. Path failures surface as ErroPortaImpressora, whereas ImprimirRaw answers
 * through its return value alone.
 */
#include "labels/impressora.h"
#include "labels/registroetiquetas.h"
#include "session/logging_rules.h"

#include "devices/mapeamentoportas.h"
#include "labels/saidaimpressora.h"
#include "session/installation_settings.h"

#include <QRegularExpression>

#include <cups/cups.h>

#include <chrono>
#include <mutex>

Q_LOGGING_CATEGORY(lcEtiquetas, "pesagem.labels", QtWarningMsg)

namespace {

// The printer the process prints on: the spooler's default until a raw job chooses another one.
struct ImpressoraAtual {
    // Held just while nome is read or replaced, not during a call to the spooler.
    std::mutex mutex;
    // Empty means that no printer is chosen, and impressoraAtual then asks the spooler for its
    // default.
    QString nome;
};

ImpressoraAtual& atual() {
    // A local static is built on first use, and the language makes that construction thread-safe.
    static ImpressoraAtual instancia;
    return instancia;
}

ErroPortaImpressora erroPorta(const QString& porta) {
    return ErroPortaImpressora(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                               QStringLiteral(" da impressora !"));
}

// The printer port map in force, read with the serial port mapping's parser.
devices::MapeamentoPortas mapaPortas() {
    return devices::MapeamentoPortas(
        InstallationSettings::value(QStringLiteral("printers/port_map"), "PESAGEM_PRINTER_PORT_MAP"));
}

} // namespace

QString caminhoPortaImpressora(const QString& porta) {
    // The map comes before the built-in rules, so an entry can redirect even LPT1 or PRN.
    if (const QString entrada = mapaPortas().entrada(porta); !entrada.isEmpty())
        return entrada;
    // Six digits at most keep the number within toInt. LPT3 gives /dev/lp2; LPT0 and LPT01 do not
    // match and end up returned as written.
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9][0-9]{0,5})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = lpt.match(porta); m.hasMatch())
        return QStringLiteral("/dev/lp%1").arg(m.captured(1).toInt() - 1);
    if (porta.compare(QLatin1String("PRN"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("/dev/lp0");
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (com.match(porta).hasMatch())
        return devices::caminhoDispositivo(porta);
    return porta;
}

bool portaImpressoraPermitida(const QString& porta, const QStringList& lista) {
    const QString nome = porta.trimmed();
    if (nome.isEmpty())
        return false;
    if (lista.contains(nome, Qt::CaseInsensitive))
        return true;
    return mapaPortas().nomeia(nome);
}

void EnviarTextoPorta(const QString& texto, const QString& porta) {
    // Trimming serves this test alone: text that is not blank goes out with its own leading and
    // trailing spaces.
    if (texto.trimmed().isEmpty())
        return;
    if (porta.toUpper() == QLatin1String("GENERIC")) {
        ImprimirRaw(QStringLiteral("Generic"), texto.toUtf8());
        return;
    }
    if (porta == QLatin1String("TSPRN")) {
        imprimirTextoPadrao(texto, porta);
        return;
    }
    if (escreverNaPorta(caminhoPortaImpressora(porta), texto.toUtf8() + QByteArrayLiteral("\r\n")) !=
        FalhaPorta::nenhuma)
        throw erroPorta(porta);
}

QByteArray textoPaginaCodigo(const QString& texto) {
    return texto.toLatin1();
}

QString textoDaPaginaCodigo(const QByteArray& dados) {
    return QString::fromLatin1(dados);
}

void enviarDadosPorta(const QByteArray& dados, const QString& porta) {
    // The outcome is logged before the switch throws, so a failure leaves its record even when a
    // caller swallows the exception.
    const FalhaPorta falha = escreverNaPorta(caminhoPortaImpressora(porta), dados);
    if (falha == FalhaPorta::nenhuma)
        qCInfo(lcEtiquetas).noquote()
            << terminalParaRegistro()
            << QStringLiteral("Porta %1: %2 bytes enviados").arg(porta).arg(dados.size());
    else
        qCWarning(lcEtiquetas).noquote()
            << terminalParaRegistro()
            << QStringLiteral("Porta %1: falha ao %2")
                   .arg(porta, falha == FalhaPorta::abrir      ? QStringLiteral("abrir")
                               : falha == FalhaPorta::escrever ? QStringLiteral("escrever")
                                                               : QStringLiteral("fechar"));
    switch (falha) {
    case FalhaPorta::nenhuma:
        return;
    case FalhaPorta::abrir:
        throw ErroPortaImpressora(QStringLiteral("Problemas ao abrir a porta ") + porta +
                                  QStringLiteral(" da impressora !"));
    case FalhaPorta::escrever:
        throw ErroPortaImpressora(QStringLiteral("Problemas ao enviar dados para a impressora !"));
    case FalhaPorta::fechar:
        throw ErroPortaImpressora(QStringLiteral("Problemas ao fechar a conexão com a impressora !"));
    }
}

namespace {

// How long a listing of the spooler's queues chooses the printer of raw jobs: the labels of a run
// follow each other within it, while a queue added or removed is seen at the latest after it.
constexpr std::chrono::milliseconds kIdadeListagemImpressoras{2000};

} // namespace

bool ImprimirRaw(const QString& nomeImpressora, const QByteArray& texto) noexcept {
    // The function is noexcept, so an exception leaving it would end the process; the catch below
    // turns it into false.
    try {
        const QString procura = nomeImpressora.toUpper();
        // The printer is chosen from the last listing of the queues while it is recent; the queues are
        // listed anew when that listing has no printer of the name (one may have been added since) or
        // when the spooler no longer has the printer it chose (removed since: nothing was printed).
        bool guardada = false;
        // guardada doubles as the retry permit. Both retry branches need it true and clear it, so
        // the loop makes at most two passes.
        QStringList nomes = nomesImpressorasRecentes(kIdadeListagemImpressoras, &guardada);
        for (;;) {
            QString escolhida;
            // The first match in listing order wins. An empty nomeImpressora is contained in every
            // name and so takes the first queue.
            for (const QString& nome : nomes)
                if (nome.toUpper().contains(procura)) {
                    escolhida = nome;
                    break;
                }
            if (escolhida.isEmpty() && guardada) {
                nomes = nomesImpressoras();
                guardada = false;
                continue;
            }
            // Only a name found in the listing becomes the current printer; the fallback leaves
            // the shared name as it was.
            const bool daListagem = !escolhida.isEmpty();
            if (!daListagem) {
                escolhida = impressoraAtual();
            } else {
                std::lock_guard trava(atual().mutex);
                atual().nome = escolhida;
            }
            if (escolhida.isEmpty())
                return false;
            int codigo = 0;
            const bool impresso = imprimirTrabalho(escolhida, texto, CUPS_FORMAT_RAW,
                                                   QStringLiteral("Spooler Document Name"), &codigo);
            // Another attempt is made only when the queue no longer exists and its name came from
            // the stored listing. Any other refusal is final, so the job is not sent again.
            if (!impresso && daListagem && guardada && codigo == IPP_STATUS_ERROR_NOT_FOUND) {
                nomes = nomesImpressoras();
                guardada = false;
                continue;
            }
            if (impresso)
                qCInfo(lcEtiquetas).noquote() << terminalParaRegistro()
                                              << QStringLiteral("Fila %1: trabalho de %2 bytes aceito")
                                                     .arg(escolhida)
                                                     .arg(texto.size());
            else
                qCWarning(lcEtiquetas).noquote()
                    << terminalParaRegistro() << QStringLiteral("Fila %1: trabalho recusado").arg(escolhida);
            return impresso;
        }
    } catch (...) {
        return false;
    }
}

QString impressoraAtual() {
    {
        // The inner block releases the mutex before the spooler is asked for its default, so a
        // slow answer does not hold up threads that choose a printer.
        std::lock_guard trava(atual().mutex);
        if (!atual().nome.isEmpty())
            return atual().nome;
    }
    return impressoraPadraoDoSpooler();
}

void definirImpressoraAtual(const QString& nome) {
    std::lock_guard trava(atual().mutex);
    atual().nome = nome;
}

void imprimirTextoPadrao(const QString& texto, const QString& porta) {
    const QString impressora = impressoraAtual();
    // The queue state is checked first because a stopped queue can accept a job and merely keep
    // it, which would look like success. porta is used just for the error text.
    if (TrabalhoCups::estadoFila(impressora) != EstadoFila::pronta ||
        !imprimirTrabalho(impressora, texto.toUtf8(), CUPS_FORMAT_TEXT,
                          QStringLiteral("Spooler Document Name")))
        throw erroPorta(porta);
}
