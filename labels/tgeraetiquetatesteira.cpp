/*
 * Issues one batch of labels on a worker thread that the constructor starts at once. Execute loops
 * over the count and calls gerarEtiqueta, which numbers, validates, records and prints one label;
 * ImprimirEtiqueta then sends the layout down the model path or the record path. The steps share
 * the member etiqueta, which they also change, so their order matters. Screen work and messages
 * pass through naTela, which blocks the run until the screen thread has done them. A step that
 * must stop the batch throws FimExecucao, which Execute swallows. The list behind execucoes() lets
 * encerrarTodas find the live runs.
 */
#include "labels/tgeraetiquetatesteira.h"

#include "db/error.h"
#include "db/query.h"
#include "labels/arquivoimpressao.h"
#include "labels/impressora.h"
#include "labels/layoutregistro.h"
#include "labels/numerocaixa.h"
#include "labels/parametrosetiqueta.h"
#include "labels/registroscaixa.h"
#include "labels/validacaoetiqueta.h"
#include "session/database.h"
#include "session/u_zelta.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QVariantList>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The layout row a print step reads.
const QString kSqlLayout = QStringLiteral(
    "SELECT L.ID_LAYOUT_EXP, L.DESCRICAO, L.PREFIXO, L.EXTENSAO, L.TIPO, L.ID_IDIOMA, L.SQL, L.ATIVO,\n"
    "       COALESCE(L.NOVO_LAYOUT, 0) NOVO_LAYOUT\n"
    "  FROM ZELTA_VEN.LAYOUT_EXP L\n"
    " WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT");

const QChar kCR = QLatin1Char('\r');

} // namespace

namespace {

// The runs of the process that have not been freed yet, so that the library can end them before
// the database object they work on goes away.
struct Execucoes {
    std::mutex mutex;
    // Plain pointers that own nothing. The constructor adds a run and the destructor removes it,
    // both under the mutex, so an entry never outlives its object.
    std::vector<TGeraEtiquetaTesteira*> vivas;
};

Execucoes& execucoes() {
    // A local static is built on the first call, and the language makes that first call
    // thread-safe.
    static Execucoes instancia;
    return instancia;
}

} // namespace

TFixCriticalSection& TFixCriticalSection::instancia() {
    static TFixCriticalSection trava;
    return trava;
}

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& registro, bool etiquetaInterna,
                                             Database& database, AvisosEtiqueta& avisos,
                                             std::chrono::milliseconds pausaConfirmacao)
    : etiqueta(registro), database_(database), avisos_(avisos), pausaConfirmacao_(pausaConfirmacao) {
    if (etiquetaInterna) {
        etiqueta.etiquetaInterna = true;
        // The requested count moves to its own field and the loop count becomes 1. A request for
        // 12 internal labels thus runs the loop once, and imprimirModelo hands the 12 on to the
        // layout parameters.
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        etiqueta.parametrosAdicionais.clear();
        etiqueta.etiquetaInterna = false;
    }
    // Set here and not in the run, so that a screen asking right after construction already reads
    // the right total. Execute raises a count below 1 in the same way.
    etiquetasTotal_ = std::max(etiqueta.qtdEtiquetas, 1);
    // The object frees itself once the run has ended; the caller keeps no handle.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    {
        // Registered before the thread starts, so there is no moment in which a running batch is
        // unknown to encerrarTodas.
        std::lock_guard trava(execucoes().mutex);
        execucoes().vivas.push_back(this);
    }
    // Must stay the last step: from here on the other thread reads and changes the members, so all
    // of them have to be set by now.
    start();
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() {
    // A thread object is only freed after its run has ended (deleteLater on finished, or by
    // encerrarTodas()).
    wait();
    std::lock_guard trava(execucoes().mutex);
    std::erase(execucoes().vivas, this);
}

std::vector<QPointer<TGeraEtiquetaTesteira>> TGeraEtiquetaTesteira::execucoesEmAndamento() {
    std::vector<QPointer<TGeraEtiquetaTesteira>> vivas;
    // The copy is made under the lock, but the caller walks it without the lock. A QPointer turns
    // null when its object is destroyed, so runs that free themselves meanwhile can be recognised.
    std::lock_guard trava(execucoes().mutex);
    for (TGeraEtiquetaTesteira* e : execucoes().vivas)
        vivas.emplace_back(e);
    return vivas;
}

void TGeraEtiquetaTesteira::encerrarTodas() {
    // Works on a copy because the waiting below processes events, which can destroy a run, and the
    // destructor takes the same mutex. Holding it here would deadlock.
    const std::vector<QPointer<TGeraEtiquetaTesteira>> execucoesVivas = execucoesEmAndamento();
    for (const QPointer<TGeraEtiquetaTesteira>& e : execucoesVivas)
        if (e)
            e->requestInterruption();
    // All runs were asked to stop before the first wait, so they wind down side by side. The
    // pointer is tested again on each turn because processEvents may have freed the run.
    for (const QPointer<TGeraEtiquetaTesteira>& e : execucoesVivas) {
        // The run may be waiting for the screen thread (a screen update, a message): let it through.
        while (e && !e->wait(10))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Their deleteLater, asked for when they finished.
    QCoreApplication::sendPostedEvents();
    // Deferred deletes are held back by a plain delivery call at the same event loop level; naming
    // the type delivers them now. With no receiver given, this covers the pending deletes of all
    // objects of this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TGeraEtiquetaTesteira::run() {
    Execute();
}

void TGeraEtiquetaTesteira::naTela(const std::function<void()>& trabalho) {
    // The object lives on the screen's thread: the work runs there, and this thread waits for it.
    // Nothing may escape into the screen's event loop: a failure comes back here.
    std::exception_ptr falha;
    // Call this from the run's thread only: a blocking queued call from the screen thread to
    // itself would wait forever. Capturing locals by reference works because this thread stays
    // blocked until the lambda has returned.
    QMetaObject::invokeMethod(
        this,
        [&] {
            try {
                trabalho();
            } catch (...) {
                // Kept on the screen thread and rethrown on the run's thread after the hand-over,
                // so the step that asked for the work sees the failure as its own.
                falha = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (falha)
        std::rethrow_exception(falha);
}

void TGeraEtiquetaTesteira::MostrarMensagem() {
    naTela([this] { avisos_.mostrarMensagem(mensagemSincronizada, tamanhoFonteMsg, disparaSomErro); });
}

// The text and its options travel in members that MostrarMensagem reads on the screen thread. No
// lock is needed, since the run waits until the message has been handled and cannot overwrite them
// meanwhile.
void TGeraEtiquetaTesteira::mostrar(const QString& texto, int tamanhoFonte, bool somErro) {
    mensagemSincronizada = texto;
    tamanhoFonteMsg = tamanhoFonte;
    disparaSomErro = somErro;
    MostrarMensagem();
}

MostraMensagem TGeraEtiquetaTesteira::mostraMensagem() {
    // Lets the validation, recording and printing functions show messages without knowing this
    // class. The callback captures this, so it must not be kept beyond the run.
    return [this](const QString& texto, int tamanhoFonte, bool somErro) {
        mostrar(texto, tamanhoFonte, somErro);
    };
}

void TGeraEtiquetaTesteira::Execute() {
    // Deferred, because only a run that prints to a port takes the lock. A second port run waits
    // here before its first signal, and notices a request to stop only once it has got the lock
    // and reached the loop.
    std::unique_lock<TFixCriticalSection> travaImpressao(TFixCriticalSection::instancia(), std::defer_lock);
    if (!etiqueta.usaSpoolImpressora)
        travaImpressao.lock();
    processoTerminado_ = false;
    try {
        etiqueta.iteracaoEtiquetas = 0;
        const QString inicio = QStringLiteral("Etiquetas : 1 de ") + QString::number(etiqueta.qtdEtiquetas);
        naTela([&] { emit textoStatus(inicio); });
        // The start text above carries the count as it was asked for; from here on at least one
        // label is made, in line with etiquetasTotal_.
        if (etiqueta.qtdEtiquetas <= 0)
            etiqueta.qtdEtiquetas = 1;
        naTela([&] { emit progresso(0, etiqueta.qtdEtiquetas); });
        for (int i = 0; i < etiqueta.qtdEtiquetas; ++i) {
            // Tested between labels only, so a label that was begun is carried through with its
            // records and marks.
            if (isInterruptionRequested())
                break;
            gerarEtiqueta(i == 0);
        }
    } catch (...) {
        // An aborted label or an error outside the handled steps ends the run quietly: its message,
        // if it had one, was shown already; the labels not yet generated are not generated.
    }
    // Reached after a normal end, an interruption and an exception alike, because the handler
    // above lets nothing through.
    processoTerminado_ = true;
    if (travaImpressao.owns_lock())
        travaImpressao.unlock();
}

void TGeraEtiquetaTesteira::gerarEtiqueta(bool primeira) {
    etiqueta.iteracaoEtiquetas += 1;
    // ISENTO, in any letter case, keeps its text for the whole batch. Otherwise a number is
    // generated when none was given or from the second label on: with "123" and three labels, the
    // first keeps 123 and the other two get new numbers.
    if (etiqueta.numeroCaixa.toUpper() != QLatin1String("ISENTO") &&
        (etiqueta.numeroCaixa.isEmpty() || !primeira))
        etiqueta.numeroCaixa = GerarNumeroCaixa(etiqueta, database_);

    // Reset for each label, so a record that asks for no validation counts as valid and one
    // refused label does not block the next.
    validouEtq = true;
    etiqueta.retornoValidacaoTesteira = true;

    if (etiqueta.validaTesteira) {
        const ResultadoValidacao r = ValidarEtiqueta(etiqueta, database_, mostraMensagem());
        validouEtq = r.validouEtq;
        if (etiqueta.etiquetaRetornoMateriaPrima) {
            // Lowered after the validation, which therefore saw the full remainder: with 50 kg to
            // return and labels of 25 kg, the first is checked against 50 and the second against
            // 25. A refused return label ends the batch, while a refused label of another kind
            // lets the loop go on.
            etiqueta.pesoRetornoMateriaPrima -= etiqueta.pesoLiquido;
            etiqueta.qtdeEtiquetaRetorno -= 1;
            if (!validouEtq)
                throw FimExecucao{};
        }
    }
    if (validouEtq && etiqueta.geraLoteEntrada) {
        etiqueta.producao = 1;
        // These callbacks emit on whatever thread calls them. The function passed along with them,
        // which wraps naTela, is the means to run work on the screen thread, where the slot can
        // fill ids before emit returns.
        const EtiquetasInternasTela internas{[this] {
                                                 QVariantList ids;
                                                 emit lerEtiquetasInternas(&ids);
                                                 return ids;
                                             },
                                             [this] { emit etiquetasInternasLigadas(); }};
        if (!GerarLoteEntrada(
                etiqueta, database_, mostraMensagem(),
                [this](const std::function<void()>& trabalho) { naTela(trabalho); }, internas))
            throw FimExecucao{};
    }
    // Unlike the steps around it, this one also runs for a refused label and is told the outcome
    // through validouEtq.
    if (etiqueta.atualizaLoteAbate == 1 &&
        !AtualizarLoteAbate(etiqueta, validouEtq, database_, mostraMensagem()))
        throw FimExecucao{};
    if (validouEtq && etiqueta.atualizaPrateleira)
        AtualizarPrateleira(etiqueta, database_);
    if (validouEtq && etiqueta.imprimeTesteira) {
        if (etiqueta.seta2ViaImpressa)
            MarcarSegundaViaAntesImpressao(etiqueta, database_);
        // The second layout is tried only after the main one printed. A failure of either takes
        // back the second-copy mark that was set before printing.
        bool ok = ImprimirEtiqueta(false);
        if (ok)
            ok = ImprimirEtiqueta(true);
        if (!ok && etiqueta.seta2ViaImpressa)
            DesmarcarSegundaViaAposFalha(etiqueta, database_);
    }
    etiqueta.retornoValidacaoTesteira = validouEtq;

    atualizarTela();

    bool concluida = false;
    if (validouEtq) {
        if (etiquetaImpressa || !etiqueta.imprimeTesteira) {
            concluida = true;
            naTela([&] { emit confirmacaoVisivel(true); });
            // The pause holds up the run's thread, not the screen's, so the panel stays visible
            // while the screen keeps reacting.
            QThread::msleep(static_cast<unsigned long>(pausaConfirmacao_.count()));
            naTela([&] { emit confirmacaoVisivel(false); });
        } else {
            etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
        }
    } else {
        etiqueta.retornoValidacaoTesteira = etiquetaImpressa;
    }
    // Stored before the signal, so a slot that reads etiquetasFeitas() already finds this label
    // counted.
    etiquetasFeitas_ = etiqueta.iteracaoEtiquetas;
    // Emitted without naTela, so the run does not wait for slots on the screen thread.
    emit etiquetaConcluida(etiqueta.iteracaoEtiquetas, etiqueta.numeroCaixa, concluida);
}

void TGeraEtiquetaTesteira::atualizarTela() {
    const QString texto = QStringLiteral("Etiquetas Impressas: ") +
                          QString::number(etiqueta.iteracaoEtiquetas) + QStringLiteral(" de ") +
                          QString::number(etiqueta.qtdEtiquetas);
    // Filled by the slot during the hand-over and acted on only afterwards. Calling mostrar inside
    // the lambda would start a second blocking hand-over from the screen thread itself and never
    // return.
    bool palletFalhou = false;
    naTela([&] {
        emit progresso(etiqueta.iteracaoEtiquetas, etiqueta.qtdEtiquetas);
        emit textoStatus(texto);
        try {
            emit reabrirDados(&palletFalhou);
        } catch (...) {
            // The screen's data: errors in reopening them are ignored.
        }
    });
    if (palletFalhou)
        mostrar(QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"), 20);
}

bool TGeraEtiquetaTesteira::ImprimirEtiqueta(bool secundaria) {
    // The id is a floating-point number; the cast drops its fraction, so zero, negative values and
    // anything below 1 mean that there is no second layout.
    const bool temSecundaria = static_cast<qint64>(etiqueta.idLayoutImpressaoSecundaria) > 0;
    // Nothing to print counts as success, so the caller does not undo the second-copy mark, and
    // etiquetaImpressa keeps the result of the main layout.
    if (secundaria && !temSecundaria)
        return true;
    const double idLayout = secundaria ? etiqueta.idLayoutImpressaoSecundaria : etiqueta.idLayoutImpressao;

    db::Query layout(database_.connection(), kSqlLayout);
    layout.bind(u"ID_LAYOUT", db::Value::fromNumber(idLayout));
    layout.open();
    if (layout.isEmpty()) {
        mostrar(QStringLiteral("Verifique a existência do Layout Informado(") + db::numberText(idLayout) +
                    QStringLiteral(")!"),
                20);
        throw FimExecucao{};
    }
    DadosLayout dados;
    dados.id = layout.first(u"ID_LAYOUT_EXP").toString();
    dados.descricao = layout.first(u"DESCRICAO").toString();
    dados.sql = layout.first(u"SQL").toString();
    // A null ATIVO counts as active; only an explicit 0 switches the layout off.
    dados.ativo = layout.first(u"ATIVO").isNull() || layout.first(u"ATIVO").toInt() != 0;
    const bool modelo = layout.first(u"NOVO_LAYOUT").toInt() == 1;
    // The needed columns have been copied, so the query need not stay open while printing or while
    // a message waits for the operator.
    layout.close();

    bool impressa = false;
    if (modelo) {
        impressa = imprimirModelo(idLayout, dados.sql);
    } else {
        std::optional<bool> resultado = imprimirRegistro(idLayout, dados);
        if (!resultado)
            return false; // no row: etiquetaImpressa keeps its value
        impressa = *resultado;
    }
    etiquetaImpressa = impressa;
    return impressa;
}

bool TGeraEtiquetaTesteira::imprimirModelo(double idLayout, const QString& sqlLayout) {
    // A failed lookup while building the list ends the run.
    const std::unique_ptr<TParametrosEtiquetaList> lista =
        MontarParametrosEtiqueta(etiqueta, sqlLayout, database_, quantidadeEtiquetasInternas);
    try {
        return lista->ImprimirLayout(database_, etiqueta.portaImpressora, etiqueta.sqlFixaImpressao,
                                     QString(), idLayout);
    } catch (const std::exception& e) {
        // A failure while printing is shown and reported as not printed, and the batch goes on
        // with the next label.
        mostrar(db::errorText(e), 20);
        return false;
    }
}

std::optional<bool> TGeraEtiquetaTesteira::imprimirRegistro(double idLayout, const DadosLayout& dados) {
    const MostraMensagem mostra = mostraMensagem();
    std::unique_ptr<ArquivoEtiquetaTemporario> arquivo;
    bool impressa = false;
    bool semRegistro = false;
    // Stays false until the layout has been opened, so an error before that point is finished off
    // as a file print.
    Impressaodll = false;

    // After the block, whatever happened in it: use marks, slaughter-record marks, the file sent and
    // removed.
    auto finalizar = [&] {
        if (idLayout < 0 || idLayout > 0)
            RegistraUsoLayout(database_, idLayout);
        // Marked whether or not the label printed, provided the badge text is not blank.
        if (etiqueta.setaImpressaoClassificacaoFinalRastreabilidade && !etiqueta.cracha.trimmed().isEmpty())
            MarcarRegistroAbate(etiqueta, database_);
        if (!Impressaodll) {
            // Without a file (no row, an error before it was written) there is nothing to send.
            const QString caminho = arquivo ? arquivo->caminho() : QString();
            // In file mode the real printing happens here, and its result replaces what the block
            // below left in impressa. The two calls report in opposite senses: the spool call
            // returns 0 for success, the port call returns true for failure.
            if (etiqueta.usaSpoolImpressora)
                impressa = ImprimirArquivoSpool(caminho, mostra) == 0;
            else
                impressa = !ImprimirArquivoPorta(caminho, etiqueta.portaImpressora, mostra);
            if (!impressa)
                CancelarEtiqueta(etiqueta, QString::fromUtf8(kMotivoFalhaImpressao), database_);
            // Released only after the sending, which needs the file to exist.
            arquivo.reset();
        }
        Impressaodll = false;
    };

    try {
        try {
            if (!dados.ativo) {
                const QString inativo = QStringLiteral("O Layout Informado(") + db::numberText(idLayout) +
                                        QStringLiteral(") encontra-se inativo! Por favor, verifique!");
                mostrar(inativo, 20);
                throw ErroLayoutEtiqueta(inativo);
            }
            const QString sqlConsulta = sqlConsultaRegistro(etiqueta.sqlFixaImpressao, dados.sql);
            // The parameters are derived from the same SQL text that is opened next, so their
            // names match it.
            const std::vector<ParametroRegistro> parametros =
                ParametrosRegistro(sqlConsulta, etiqueta, database_);
            const LayoutRegistroAberto aberto = AbrirLayoutRegistro(database_, idLayout, sqlConsulta,
                                                                    parametros, FormaColunaLayout::Etiqueta);
            Impressaodll = aberto.consulta.modoDireto;
            if (aberto.resultado.isEmpty()) {
                QString mensagem =
                    QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (") +
                    db::numberText(idLayout) + QStringLiteral(") ! Parametros: ");
                for (const ParametroRegistro& p : parametros)
                    mensagem += p.nome + QStringLiteral(" = ") + p.valor.toString() + kCR;
                mensagem += QStringLiteral("Total parametros: ") + QString::number(parametros.size());
                // The cancellation is recorded first, because the message holds the run until the
                // operator closes it.
                CancelarEtiqueta(etiqueta, QString::fromUtf8(kMotivoLayoutSemRegistro) + mensagem, database_);
                mostrar(mensagem, 20);
                semRegistro = true;
            } else {
                QString texto;
                // Created in both modes; in direct mode nothing is written to it and the text goes
                // straight to the port.
                arquivo = std::make_unique<ArquivoEtiquetaTemporario>(etiqueta.numeroCaixa);
                if (Impressaodll)
                    texto = TextoDiretoRegistro(aberto.resultado, aberto.consulta);
                else
                    arquivo->arquivo().write(
                        textoPaginaCodigo(TextoArquivoRegistro(aberto.resultado, aberto.consulta)));
                // Means only that the content is ready. The steps below can still turn it to
                // false, and in file mode finalizar decides.
                impressa = true;
                try {
                    if (Impressaodll)
                        EnviarTextoPorta(texto, etiqueta.portaImpressora);
                    if (!arquivo->fechar())
                        impressa = false;
                } catch (...) {
                    arquivo->fechar();
                    impressa = false;
                }
            }
        } catch (const FimExecucao&) {
            throw;
        } catch (const std::exception& e) {
            QString mensagem = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !") +
                               kCR + dados.id + QStringLiteral(" - ") + dados.descricao + QLatin1Char('!') +
                               kCR + kCR + db::errorText(e);
            impressa = false;
            mostrar(mensagem, 9);
            CancelarEtiqueta(etiqueta, QString::fromUtf8(kMotivoErroLayout) + mensagem, database_);
        }
    } catch (...) {
        finalizar();
        throw;
    }
    // Stands outside the try blocks, so an exception from finalizar itself does not make it run a
    // second time.
    finalizar();
    if (semRegistro)
        return std::nullopt;
    return impressa;
}
