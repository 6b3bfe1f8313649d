// The label generation thread on a real plant of each backend: labels printed to files and
// pseudo-terminals (and a CUPS queue of the test run), the screen elements as offscreen widgets on the
// test's (the screen's) thread, messages recorded with the thread they were shown on.
#include "labels/tests/layoutfixture.h"

#include "db/query.h"
#include "labels/numerocaixa.h"
#include "labels/registroscaixa.h"
#include "labels/tests/cupsteste.h"
#include "labels/tgeraetiquetatesteira.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;

namespace {

using layouttest::LayoutFixture;

struct Mensagem {
    QString texto;
    int tamanhoFonte = 0;
    bool somErro = false;
    bool naTela = false; // shown on the screen's thread
};

// Records the messages; each returns at once, as an operator closing the dialog would.
class AvisosGravados final : public AvisosEtiqueta {
  public:
    void mostrarMensagem(const QString& texto, int tamanhoFonte, bool somErro) override {
        mensagens.push_back({texto, tamanhoFonte, somErro, QThread::currentThread() == qApp->thread()});
    }
    QStringList textos() const {
        QStringList t;
        for (const Mensagem& m : mensagens)
            t << m.texto;
        return t;
    }
    std::vector<Mensagem> mensagens;
};

// A dataset of a screen: reopening counts, fails when told to, and moves its row to the first one.
class DatasetTela final : public QObject {
  public:
    bool reabrir() {
        ++reaberturas;
        naTela = naTela && QThread::currentThread() == qApp->thread();
        produtoAtual.clear();
        return !falhar;
    }
    QString produtoAtual;
    int reaberturas = 0;
    bool falhar = false;
    bool naTela = true;
};

// Records the confirmation panel being shown and hidden; on its first showing it can ask a run to stop
// (the screen's thread asking between two labels).
class PainelGravado final : public QObject {
  public:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Show) {
            ++mostrado;
            if (interromper)
                interromper->requestInterruption();
        } else if (evento->type() == QEvent::Hide) {
            ++escondido;
        }
        return QObject::eventFilter(objeto, evento);
    }
    int mostrado = 0;
    int escondido = 0;
    QPointer<QThread> interromper;
};

// One run as the test sees it.
struct Execucao {
    QPointer<TGeraEtiquetaTesteira> thread;
    std::shared_ptr<std::atomic<bool>> terminadoAoFim = std::make_shared<std::atomic<bool>>(false);
    std::vector<QString> caixas;  // box number of each label done
    std::vector<bool> concluidas; // printed (or not to be printed)
};

const QString kModeloCaixa = QStringLiteral("SELECT :NUMERO_CAIXA AS CAIXA {dual}");

class GeracaoEtiquetas : public LayoutFixture {
  protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        painel_.hide();
        painel_.installEventFilter(&gravadorPainel_);
        QObject::connect(&status_, &QStatusBar::messageChanged, &status_, [this](const QString& texto) {
            if (!texto.isEmpty())
                statusMostrados_ << texto;
        });
    }

    // A record that prints `quantidade` labels of layout `idLayout` to `porta`.
    static TEtiqueta registro(double idLayout, const QString& porta, int quantidade) {
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.idLayoutImpressao = idLayout;
        e.portaImpressora = porta;
        e.qtdEtiquetas = quantidade;
        return e;
    }

    // The screen's gauge, panel and (unless `comStatus` is false) status bar follow the run.
    void ligarTela(TGeraEtiquetaTesteira* t, bool comStatus = true) {
        QObject::connect(t, &TGeraEtiquetaTesteira::progresso, &gauge_, [this](int feitas, int total) {
            gauge_.setMaximum(total);
            gauge_.setValue(feitas);
        });
        if (comStatus)
            QObject::connect(t, &TGeraEtiquetaTesteira::textoStatus, &status_,
                             [this](const QString& texto) { status_.showMessage(texto); });
        QObject::connect(t, &TGeraEtiquetaTesteira::confirmacaoVisivel, &painel_, [this](bool visivel) {
            painel_.setVisible(visivel);
            if (visivel)
                painel_.repaint();
        });
    }

    std::unique_ptr<Execucao> iniciar(const TEtiqueta& e, std::chrono::milliseconds pausa = 0ms,
                                      bool comStatus = true) {
        auto execucao = std::make_unique<Execucao>();
        // The run waits for the screen's thread from its first step on: nothing is missed by
        // connecting right after the start.
        execucao->thread = new TGeraEtiquetaTesteira(e, false, database(), avisos_, pausa);
        ligarTela(execucao->thread, comStatus);
        Execucao* x = execucao.get();
        QObject::connect(execucao->thread, &TGeraEtiquetaTesteira::etiquetaConcluida, &receptor_,
                         [x](int, const QString& caixa, bool concluida) {
                             x->caixas.push_back(caixa);
                             x->concluidas.push_back(concluida);
                         });
        TGeraEtiquetaTesteira* t = execucao->thread;
        auto terminado = execucao->terminadoAoFim;
        QObject::connect(
            t, &QThread::finished, t, [t, terminado] { *terminado = t->FprocessoTerminado(); },
            Qt::DirectConnection);
        return execucao;
    }

    // Waits until the run has ended and freed itself.
    static bool esperar(const Execucao& execucao) {
        return QTest::qWaitFor([&] { return execucao.thread.isNull(); }, 60000);
    }

    void modelo(int id, const QString& sql, const QString& zpl) { inserirLayout(id, sql, 1, zpl); }

    // A register layout whose one register is the constant `texto`.
    void registroConstante(int id, const QString& texto) {
        inserirLayout(id, QStringLiteral("SELECT 1 AS N {dual}"), 0);
        exec(QStringLiteral(
                 "INSERT INTO zelta_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp,\n"
                 "       ordem, fixo) VALUES (:1, :2, 1, 0)"),
             {id * 10, id});
        exec(QStringLiteral(
                 "INSERT INTO zelta_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro,\n"
                 "       ordem, tipo, tamanho, conteudo, nome, elimina_espaco_vazio)\n"
                 "VALUES (:1, :2, 1, 'K', :3, :4, 'CONSTANTE', 0)"),
             {id * 100, id * 10, static_cast<int>(texto.size()), texto});
    }

    // Box record switched on (so that a cancellation leaves its reason in the removal log).
    static void comCaixa(TEtiqueta& e) {
        e.geraLoteEntrada = true;
        e.dataProducao = QDateTime(QDate(2026, 3, 10), QTime(14, 30));
        e.dataValidade = QDateTime(QDate(2026, 6, 10), QTime(0, 0));
        e.dataImpressa = QDateTime(QDate(2026, 3, 10), QTime(14, 30));
        e.sequencialProduto = 101;
        e.pesoLiquido = 12.5;
        e.qtdPC = 1;
        e.nomeTerminal = QString::fromLatin1(layouttest::kEstacao);
    }
    // Reasons recorded for the boxes removed as cancelled prints.
    QStringList motivosCancelamento() {
        db::Query q(database().connection(),
                    QStringLiteral("SELECT motivo_nao_impressao FROM zelta_pcp.lote_entrada_exclusao\n"
                                   " WHERE cancelando_impressao = 1 ORDER BY id_lote_entrada_exclusao"));
        q.open();
        QStringList motivos;
        for (int r = 0; r < q.rowCount(); ++r)
            motivos << q.result().at(r, 0).toString();
        return motivos;
    }

    AvisosGravados avisos_;
    QProgressBar gauge_;
    QStatusBar status_;
    QWidget painel_;
    PainelGravado gravadorPainel_;
    QObject receptor_;
    QStringList statusMostrados_;
};

// Box numbers of the sequence are "00000000" pictures of consecutive values.
bool consecutivos(const QString& a, const QString& b) {
    return b.toLongLong() == a.toLongLong() + 1;
}

TEST_P(GeracaoEtiquetas, QuantidadeZeroImprimeUmaEtiqueta) {
    modelo(901, kModeloCaixa, QStringLiteral("^XA^FD<<CAIXA>>^FS^XZ"));
    const QString porta = portaArquivo(QStringLiteral("zero.prn"));
    auto x = iniciar(registro(901, porta, 0));
    ASSERT_TRUE(esperar(*x));

    EXPECT_EQ(statusMostrados_, (QStringList{QStringLiteral("Etiquetas : 1 de 0"),
                                             QStringLiteral("Etiquetas Impressas: 1 de 1")}));
    EXPECT_EQ(gauge_.maximum(), 1);
    EXPECT_EQ(gauge_.value(), 1);
    ASSERT_EQ(x->caixas.size(), 1u);
    EXPECT_TRUE(x->concluidas[0]);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}$")).match(x->caixas[0]).hasMatch())
        << x->caixas[0].toStdString();
    EXPECT_EQ(conteudo(porta), QStringLiteral("^XA^FD%1^FS^XZ\r\n").arg(x->caixas[0]).toUtf8());
    EXPECT_EQ(usos(901), 1);
    EXPECT_EQ(gravadorPainel_.mostrado, 1);
    EXPECT_EQ(gravadorPainel_.escondido, 1);
    EXPECT_FALSE(painel_.isVisible());
    EXPECT_TRUE(*x->terminadoAoFim);
    EXPECT_TRUE(avisos_.mensagens.empty()) << avisos_.textos().join(QLatin1Char('|')).toStdString();
}

// The box number of each label.
struct CasoNumeroCaixa {
    const char* nome;
    const char* numeroCaixa; // of the record
    int quantidade;
    // Which labels keep the record's number (the others take consecutive new numbers).
    std::vector<bool> mantem;
};

TEST_P(GeracaoEtiquetas, NumeroCaixaDeCadaEtiqueta) {
    const CasoNumeroCaixa casos[] = {
        {"no number: a new one for every label", "", 2, {false, false}},
        {"a given number: the first label only", "77", 3, {true, false, false}},
        {"ISENTO in lower case is kept for every label", "isento", 2, {true, true}},
        {"ISENTO in mixed case is kept too", "Isento", 1, {true}},
    };
    modelo(901, kModeloCaixa, QStringLiteral("<<CAIXA>>"));
    for (const CasoNumeroCaixa& c : casos) {
        SCOPED_TRACE(c.nome);
        devices::PseudoTerminal pty;
        TEtiqueta e = registro(901, pty.caminho(), c.quantidade);
        e.numeroCaixa = QString::fromLatin1(c.numeroCaixa);
        auto x = iniciar(e);
        ASSERT_TRUE(esperar(*x));
        ASSERT_EQ(x->caixas.size(), c.mantem.size());
        QByteArray esperado;
        QString anterior;
        for (size_t i = 0; i < c.mantem.size(); ++i) {
            const QString& caixa = x->caixas[i];
            if (c.mantem[i]) {
                EXPECT_EQ(caixa, e.numeroCaixa) << i;
            } else {
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}$")).match(caixa).hasMatch()) << i;
                if (!anterior.isEmpty() && !c.mantem[i - 1]) {
                    EXPECT_TRUE(consecutivos(anterior, caixa))
                        << anterior.toStdString() << " " << caixa.toStdString();
                }
            }
            anterior = caixa;
            esperado += caixa.toUtf8() + "\r\n";
        }
        EXPECT_EQ(layouttest::lerPty(pty), esperado);
    }
}

// The main layout, then the second one only when the main one printed.
struct CasoSegundoLayout {
    const char* nome;
    int principal; // layout ids (see the layouts below); 0 none
    int secundario;
    const char* impresso; // what the port received
    const char* mensagem; // the one message shown ("" none)
    int fonte;
    bool concluida;     // panel shown, label counted as printed
    bool fimDaExecucao; // the run ended at this label
};

TEST_P(GeracaoEtiquetas, SegundoLayoutSoDepoisDoPrincipal) {
    modelo(901, kModeloCaixa, QStringLiteral("MAIN <<CAIXA>>"));
    modelo(902, kModeloCaixa, QStringLiteral("SEC <<CAIXA>>"));
    // A template whose query uses a parameter the printing does not know: it fails with a message.
    modelo(903, QStringLiteral("SELECT :XPTO AS CAIXA {dual}"), QStringLiteral("BAD <<CAIXA>>"));
    const CasoSegundoLayout casos[] = {
        {"main and second", 901, 902, "MAIN 9\r\nSEC 9\r\n", "", 0, true, false},
        {"main only", 901, 0, "MAIN 9\r\n", "", 0, true, false},
        {"main fails: second not attempted", 903, 902, "",
         "Parâmetro (XPTO) informado no SQL do Layout de Etiqueta (903) não previsto na Rotina de Impressão",
         20, false, false},
        {"second fails after the main printed", 901, 903, "MAIN 9\r\n",
         "Parâmetro (XPTO) informado no SQL do Layout de Etiqueta (903) não previsto na Rotina de Impressão",
         20, false, false},
        {"main layout missing ends the run", 977, 902, "", "Verifique a existência do Layout Informado(977)!",
         20, false, true},
    };
    for (const CasoSegundoLayout& c : casos) {
        SCOPED_TRACE(c.nome);
        avisos_.mensagens.clear();
        gravadorPainel_.mostrado = 0;
        devices::PseudoTerminal pty;
        TEtiqueta e = registro(c.principal, pty.caminho(), 2);
        e.idLayoutImpressaoSecundaria = c.secundario;
        e.numeroCaixa = QStringLiteral("ISENTO");
        auto x = iniciar(e);
        ASSERT_TRUE(esperar(*x));
        QByteArray esperado;
        const int etiquetas = c.fimDaExecucao ? 0 : 2;
        for (int i = 0; i < etiquetas; ++i)
            esperado += QByteArray(c.impresso).replace('9', "ISENTO");
        EXPECT_EQ(layouttest::lerPty(pty), esperado);
        const size_t mensagens = *c.mensagem && !c.fimDaExecucao ? 2 : (*c.mensagem ? 1 : 0);
        ASSERT_EQ(avisos_.mensagens.size(), mensagens)
            << avisos_.textos().join(QLatin1Char('|')).toStdString();
        for (const Mensagem& m : avisos_.mensagens) {
            EXPECT_EQ(m.texto, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(m.tamanhoFonte, c.fonte);
            EXPECT_TRUE(m.somErro);
            EXPECT_TRUE(m.naTela);
        }
        EXPECT_EQ(x->caixas.size(), static_cast<size_t>(etiquetas));
        for (bool concluida : x->concluidas)
            EXPECT_EQ(concluida, c.concluida);
        EXPECT_EQ(gravadorPainel_.mostrado, c.concluida ? etiquetas : 0);
        EXPECT_TRUE(*x->terminadoAoFim);
    }
}

TEST_P(GeracaoEtiquetas, InterrupcaoEntreEtiquetasTerminaAExecucaoESoltaATrava) {
    modelo(901, kModeloCaixa, QStringLiteral("<<CAIXA>>"));
    devices::PseudoTerminal pty;
    TEtiqueta e = registro(901, pty.caminho(), 3);
    e.numeroCaixa = QStringLiteral("ISENTO");
    auto x = iniciar(e);
    gravadorPainel_.interromper = x->thread.data();
    ASSERT_TRUE(esperar(*x));
    EXPECT_EQ(x->caixas.size(), 1u);
    EXPECT_EQ(layouttest::lerPty(pty), QByteArray("ISENTO\r\n"));
    EXPECT_EQ(statusMostrados_.last(), QStringLiteral("Etiquetas Impressas: 1 de 3"));
    EXPECT_TRUE(*x->terminadoAoFim);
    ASSERT_TRUE(TFixCriticalSection::instancia().TryEnter()) << "the print lock was released";
    TFixCriticalSection::instancia().Release();
}

// The library's exit ends the runs still printing before the database object they use goes away:
// every run stops before its next label, has ended and has been freed when the call returns.
TEST_P(GeracaoEtiquetas, EncerrarTodasTerminaELiberaAsExecucoesEmAndamento) {
    modelo(901, kModeloCaixa, QStringLiteral("<<CAIXA>>"));
    devices::PseudoTerminal pty;
    TEtiqueta a = registro(901, pty.caminho(), 200);
    TEtiqueta b = registro(901, pty.caminho(), 200);
    a.numeroCaixa = b.numeroCaixa = QStringLiteral("ISENTO");
    auto x = iniciar(a, 20ms, false);
    auto y = iniciar(b, 20ms, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !x->caixas.empty(); }, 60000))
        << "the first label was not printed";
    TGeraEtiquetaTesteira::encerrarTodas();
    EXPECT_TRUE(x->thread.isNull()) << "a run was left alive";
    EXPECT_TRUE(y->thread.isNull()) << "a run was left alive";
    EXPECT_TRUE(*x->terminadoAoFim);
    EXPECT_TRUE(*y->terminadoAoFim);
    EXPECT_LT(x->caixas.size() + y->caixas.size(), 400u) << "the runs were not asked to stop";
    ASSERT_TRUE(TFixCriticalSection::instancia().TryEnter()) << "the print lock was released";
    TFixCriticalSection::instancia().Release();
}

TEST_P(GeracaoEtiquetas, DuasExecucoesParaPortasNaoSeIntercalam) {
    modelo(901, kModeloCaixa, QStringLiteral("A<<CAIXA>>"));
    modelo(902, kModeloCaixa, QStringLiteral("B<<CAIXA>>"));
    devices::PseudoTerminal pty;
    TEtiqueta a = registro(901, pty.caminho(), 3);
    TEtiqueta b = registro(902, pty.caminho(), 3);
    a.numeroCaixa = b.numeroCaixa = QStringLiteral("ISENTO");
    // A short pause after each label gives the other run every chance to slip in between.
    auto x = iniciar(a, 5ms, false);
    auto y = iniciar(b, 5ms, false);
    ASSERT_TRUE(esperar(*x));
    ASSERT_TRUE(esperar(*y));
    const QByteArray recebido = layouttest::lerPty(pty);
    const QByteArray as = "AISENTO\r\nAISENTO\r\nAISENTO\r\n";
    const QByteArray bs = "BISENTO\r\nBISENTO\r\nBISENTO\r\n";
    EXPECT_TRUE(recebido == as + bs || recebido == bs + as) << recebido.toStdString();
}

TEST_P(GeracaoEtiquetas, ExecucaoComSpoolNaoEsperaATrava) {
    modelo(901, kModeloCaixa, QStringLiteral("<<CAIXA>>"));
    const QString porta = portaArquivo(QStringLiteral("spool.prn"));
    TEtiqueta e = registro(901, porta, 1);
    e.numeroCaixa = QStringLiteral("ISENTO");
    e.usaSpoolImpressora = true;
    std::lock_guard outraExecucao(TFixCriticalSection::instancia()); // a port run holding the lock
    auto x = iniciar(e);
    ASSERT_TRUE(esperar(*x));
    EXPECT_EQ(conteudo(porta), QByteArray("ISENTO\r\n"));
}

// A register layout sent to a port that does not open: its message once, the box cancelled.
TEST_P(GeracaoEtiquetas, RegistroParaPortaInexistenteCancelaAEtiqueta) {
    registroConstante(905, QStringLiteral("ETQ"));
    TEtiqueta e = registro(905, QStringLiteral("LPT9"), 1);
    comCaixa(e);
    auto x = iniciar(e);
    ASSERT_TRUE(esperar(*x));
    ASSERT_EQ(avisos_.mensagens.size(), 1u) << avisos_.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avisos_.mensagens[0].texto, QStringLiteral("Problemas ao abrir a porta LPT9 da impressora !"));
    EXPECT_EQ(avisos_.mensagens[0].tamanhoFonte, 20);
    EXPECT_TRUE(avisos_.mensagens[0].naTela);
    EXPECT_EQ(motivosCancelamento(), QStringList{QStringLiteral("04-Falha na impressão")});
    ASSERT_EQ(x->concluidas.size(), 1u);
    EXPECT_FALSE(x->concluidas[0]);
    EXPECT_EQ(gravadorPainel_.mostrado, 0);
    EXPECT_EQ(usos(905), 1);
}

// Register layouts: the outcomes of the print step, with a box record to see the cancellations.
struct CasoRegistro {
    const char* nome;
    bool ativo;
    bool semLinhas;
    bool concluida;
    QStringList mensagens;
    QStringList motivos;
};

TEST_P(GeracaoEtiquetas, PassoDeImpressaoDeRegistro) {
    const QString porta = portaArquivo(QStringLiteral("registro.prn"));
    const QString inativo =
        QStringLiteral("O Layout Informado(906) encontra-se inativo! Por favor, verifique!");
    const QString erroInativo = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r"
                                               "906 - LAYOUT 906!\r\r") +
                                inativo;
    const QString semLinhas = QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (906) ! "
                                             "Parametros: NUMERO_CAIXA = 00000001\rTotal parametros: 1");
    const CasoRegistro casos[] = {
        {"printed to the file port", true, false, true, {}, {}},
        {"inactive layout",
         false,
         false,
         false,
         {inativo, erroInativo},
         // The box went with the first cancellation: the second finds nothing more to remove.
         {QStringLiteral("03-") + erroInativo}},
        {"no row", true, true, false, {semLinhas}, {QStringLiteral("02-") + semLinhas}},
    };
    registroConstante(906, QStringLiteral("ETQ"));
    for (const CasoRegistro& c : casos) {
        SCOPED_TRACE(c.nome);
        avisos_.mensagens.clear();
        exec(QStringLiteral("DELETE FROM zelta_pcp.lote_entrada_exclusao"));
        exec(QStringLiteral("UPDATE zelta_ven.layout_exp SET ativo = :1, sql = :2 WHERE id_layout_exp = 906"),
             {c.ativo ? 1 : 0, c.semLinhas ? QStringLiteral("SELECT 1 AS N {dual} WHERE :NUMERO_CAIXA = 'x'")
                                           : QStringLiteral("SELECT 1 AS N {dual}")});
        QFile::remove(porta);
        TEtiqueta e = registro(906, porta, 1);
        comCaixa(e);
        e.numeroCaixa = QStringLiteral("00000001");
        auto x = iniciar(e);
        ASSERT_TRUE(esperar(*x));
        EXPECT_EQ(avisos_.textos(), c.mensagens);
        EXPECT_EQ(motivosCancelamento(), c.motivos);
        ASSERT_EQ(x->concluidas.size(), 1u);
        EXPECT_EQ(x->concluidas[0], c.concluida);
        EXPECT_EQ(conteudo(porta), c.concluida ? QByteArray("ETQ\r\n") : QByteArray());
    }
}

// A register layout that fails while its lines are built: the print error (font 9) with the layout's
// id, description and the error's text, the box cancelled "03-", nothing sent.
TEST_P(GeracaoEtiquetas, ErroNoLayoutDeRegistro) {
    registroConstante(907, QStringLiteral("ETQ"));
    exec(QStringLiteral(
        "INSERT INTO zelta_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro,\n"
        "       ordem, tipo, tamanho, conteudo, nome, elimina_espaco_vazio)\n"
        "VALUES (90701, 9070, 2, 'V', 5, 'FALTA', 'VARIAVEL', 0)"));
    const QString porta = portaArquivo(QStringLiteral("erro.prn"));
    TEtiqueta e = registro(907, porta, 1);
    comCaixa(e);
    e.numeroCaixa = QStringLiteral("00000002");
    auto x = iniciar(e);
    ASSERT_TRUE(esperar(*x));
    const QString mensagem =
        QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r"
                       "907 - LAYOUT 907!\r\r"
                       "O campo FALTA do Layout de Etiqueta não existe no resultado do SQL "
                       "do layout.");
    ASSERT_EQ(avisos_.mensagens.size(), 1u) << avisos_.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avisos_.mensagens[0].texto, mensagem);
    EXPECT_EQ(avisos_.mensagens[0].tamanhoFonte, 9);
    EXPECT_TRUE(avisos_.mensagens[0].somErro);
    EXPECT_EQ(motivosCancelamento(), QStringList{QStringLiteral("03-") + mensagem});
    EXPECT_EQ(conteudo(porta), QByteArray());
    EXPECT_EQ(x->concluidas, std::vector<bool>{false});
    EXPECT_EQ(usos(907), 1) << "the layout is marked used whatever the outcome";
}

// An internal label: one label carrying the number requested, with the record's additional parameters.
// Without the internal-label argument those parameters are dropped.
TEST_P(GeracaoEtiquetas, EtiquetaInternaUmaEtiquetaComOsParametrosAdicionais) {
    modelo(901, QStringLiteral("SELECT :QUANTIDADE_ETIQUETAS AS QTD, :SETOR AS SETOR {dual}"),
           QStringLiteral("<<QTD>> <<SETOR>>"));
    for (const bool interna : {true, false}) {
        SCOPED_TRACE(interna ? "internal label" : "not internal");
        avisos_.mensagens.clear();
        devices::PseudoTerminal pty;
        TEtiqueta e = registro(901, pty.caminho(), 5);
        e.numeroCaixa = QStringLiteral("ISENTO");
        e.parametrosAdicionais = {{QStringLiteral("SETOR"), QStringLiteral("DESOSSA")}};
        auto x = std::make_unique<Execucao>();
        x->thread = new TGeraEtiquetaTesteira(e, interna, database(), avisos_, 0ms);
        ligarTela(x->thread);
        ASSERT_TRUE(esperar(*x));
        if (interna) {
            EXPECT_EQ(layouttest::lerPty(pty), QByteArray("5 DESOSSA\r\n"));
            EXPECT_TRUE(avisos_.mensagens.empty()) << avisos_.textos().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(statusMostrados_.last(), QStringLiteral("Etiquetas Impressas: 1 de 1"));
        } else {
            // Neither the count nor the additional parameter is known to an ordinary label.
            EXPECT_EQ(layouttest::lerPty(pty), QByteArray());
            ASSERT_EQ(avisos_.mensagens.size(), 5u);
            EXPECT_TRUE(
                avisos_.mensagens[0].texto.startsWith(QStringLiteral("Parâmetro (QUANTIDADE_ETIQUETAS)")))
                << avisos_.mensagens[0].texto.toStdString();
        }
    }
}

// The hock label's second copy as its screen starts it: printing only, two copies, no box number.
TEST_P(GeracaoEtiquetas, SegundaViaGarraoConsomeDoisNumerosEImprimeDuasEtiquetas) {
    modelo(901, QStringLiteral("SELECT :CRACHA AS CRACHA, :NUMERO_CAIXA AS CAIXA {dual}"),
           QStringLiteral("^XA^FD<<CRACHA>> <<CAIXA>> <<BANDA>>^FS^XZ"));
    devices::PseudoTerminal pty;
    TEtiqueta e = registro(901, pty.caminho(), 2);
    e.geraLoteEntrada = false;
    e.validaTesteira = false;
    e.sqlFixaImpressao = QStringLiteral(
        "SELECT c.cracha AS CRACHA, :NUMERO_CAIXA AS CAIXA, 'A' AS BANDA FROM (SELECT :CRACHA AS cracha {dual}) c");
    e.cracha = QStringLiteral("0042");
    e.dataAbate = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    e.codigoEmpresa = 1;
    e.idCarcacaPesagem = 10;
    auto x = iniciar(e);
    ASSERT_TRUE(esperar(*x));
    ASSERT_EQ(x->caixas.size(), 2u);
    EXPECT_TRUE(consecutivos(x->caixas[0], x->caixas[1]));
    EXPECT_EQ(layouttest::lerPty(pty), QStringLiteral("^XA^FD0042 %1 A^FS^XZ\r\n^XA^FD0042 %2 A^FS^XZ\r\n")
                                           .arg(x->caixas[0], x->caixas[1])
                                           .toUtf8());
    TEtiqueta proxima;
    EXPECT_TRUE(consecutivos(x->caixas[1], GerarNumeroCaixa(proxima, database()))) << "two numbers consumed";
    EXPECT_TRUE(avisos_.mensagens.empty()) << avisos_.textos().join(QLatin1Char('|')).toStdString();
}

TEST_P(GeracaoEtiquetas, DatasetsDaTelaReabertosNaTela) {
    modelo(901, kModeloCaixa, QStringLiteral("<<CAIXA>>"));
    DatasetTela rastreabilidade, resumo, pallet, saldo;
    pallet.falhar = true;
    saldo.produtoAtual = QStringLiteral("P-17");
    TEtiqueta e = registro(901, portaArquivo(QStringLiteral("datasets.prn")), 2);
    e.numeroCaixa = QStringLiteral("ISENTO");
    auto x = iniciar(e);
    // The screen reopens its datasets, its production balance back on its product.
    QObject::connect(x->thread, &TGeraEtiquetaTesteira::reabrirDados, &receptor_, [&](bool* palletFalhou) {
        rastreabilidade.reabrir();
        resumo.reabrir();
        *palletFalhou = !pallet.reabrir();
        const QString produto = saldo.produtoAtual;
        saldo.reabrir();
        if (!produto.isEmpty())
            saldo.produtoAtual = produto;
    });
    ASSERT_TRUE(esperar(*x));
    for (const DatasetTela* d : {&rastreabilidade, &resumo, &pallet, &saldo}) {
        EXPECT_EQ(d->reaberturas, 2);
        EXPECT_TRUE(d->naTela);
    }
    EXPECT_EQ(saldo.produtoAtual, QStringLiteral("P-17")) << "back on its product's row";
    ASSERT_EQ(avisos_.mensagens.size(), 2u);
    for (const Mensagem& m : avisos_.mensagens) {
        EXPECT_EQ(m.texto, QStringLiteral("Problemas com a impressão da Etiqueta Pallet!"));
        EXPECT_EQ(m.tamanhoFonte, 20);
        EXPECT_TRUE(m.somErro);
    }
    EXPECT_EQ(x->concluidas, (std::vector<bool>{true, true}))
        << "the pallet's dataset does not stop the labels";
}

// A screen whose data fail to reopen: the failure is ignored and the labels go on.
TEST_P(GeracaoEtiquetas, FalhaAoReabrirOsDadosDaTelaEIgnorada) {
    modelo(901, kModeloCaixa, QStringLiteral("<<CAIXA>>"));
    TEtiqueta e = registro(901, portaArquivo(QStringLiteral("reabrir.prn")), 2);
    e.numeroCaixa = QStringLiteral("ISENTO");
    auto x = iniciar(e);
    int tentativas = 0;
    QObject::connect(x->thread, &TGeraEtiquetaTesteira::reabrirDados, &receptor_, [&](bool*) {
        ++tentativas;
        throw std::runtime_error("dataset closed");
    });
    ASSERT_TRUE(esperar(*x));
    EXPECT_EQ(tentativas, 2);
    EXPECT_EQ(x->concluidas, (std::vector<bool>{true, true}));
    EXPECT_TRUE(avisos_.mensagens.empty()) << avisos_.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(statusMostrados_.last(), QStringLiteral("Etiquetas Impressas: 2 de 2"));
}

// Labels that fail their checks are skipped: nothing recorded, nothing printed, no panel. For a
// raw-material return, the first failed label ends the run.
TEST_P(GeracaoEtiquetas, EtiquetaReprovadaNaoGravaNemImprime) {
    modelo(901, kModeloCaixa, QStringLiteral("<<CAIXA>>"));
    for (const bool retornoMateriaPrima : {false, true}) {
        SCOPED_TRACE(retornoMateriaPrima ? "raw-material return" : "ordinary label");
        avisos_.mensagens.clear();
        gravadorPainel_.mostrado = 0;
        const QString porta = portaArquivo(QStringLiteral("reprovada.prn"));
        QFile::remove(porta);
        TEtiqueta e = registro(901, porta, 2);
        comCaixa(e);
        e.validaTesteira = true; // no production order: the checks refuse it
        e.etiquetaRetornoMateriaPrima = retornoMateriaPrima;
        e.pesoRetornoMateriaPrima = 100;
        e.qtdeEtiquetaRetorno = 5;
        auto x = iniciar(e);
        ASSERT_TRUE(esperar(*x));
        EXPECT_FALSE(avisos_.mensagens.empty());
        for (const Mensagem& m : avisos_.mensagens)
            EXPECT_TRUE(m.naTela);
        EXPECT_EQ(x->concluidas,
                  (retornoMateriaPrima ? std::vector<bool>{} : std::vector<bool>{false, false}));
        EXPECT_EQ(conteudo(porta), QByteArray());
        EXPECT_EQ(escalar(QStringLiteral("SELECT count(*) FROM zelta_pcp.lote_entrada")).toInt(), 0);
        EXPECT_EQ(gravadorPainel_.mostrado, 0);
        EXPECT_TRUE(*x->terminadoAoFim);
    }
}

// A second copy of a box: marked before printing; the mark is taken back when the print failed, and
// the second-copy row stays.
TEST_P(GeracaoEtiquetas, MarcasDeSegundaViaDaCaixa) {
    modelo(901, kModeloCaixa, QStringLiteral("<<CAIXA>>"));
    modelo(903, QStringLiteral("SELECT :XPTO AS CAIXA {dual}"), QStringLiteral("<<CAIXA>>"));
    TEtiqueta caixa;
    comCaixa(caixa);
    caixa.numeroCaixa = QStringLiteral("00000055");
    caixa.producao = 1;
    ASSERT_TRUE(GerarLoteEntrada(caixa, database(), [](const QString&, int, bool) {}));
    const qint64 id = caixa.idLoteEntradaGerado.toLongLong();
    struct Caso {
        const char* nome;
        int layout;
        int marca;
        int linhas;
    };
    const Caso casos[] = {{"printed: the mark stays", 901, 1, 1},
                          {"print failed: the mark is taken back", 903, 0, 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TEtiqueta e = registro(c.layout, portaArquivo(QStringLiteral("segundavia.prn")), 1);
        e.numeroCaixa = caixa.numeroCaixa;
        e.seta2ViaImpressa = true;
        e.idLoteEntrada = id;
        e.idMotivoSegundaVia = 3;
        e.nomeTerminal = QStringLiteral("T1");
        auto x = iniciar(e);
        ASSERT_TRUE(esperar(*x));
        EXPECT_EQ(escalar(QStringLiteral(
                              "SELECT segunda_via FROM zelta_pcp.lote_entrada WHERE id_lote_entrada = %1")
                              .arg(id))
                      .toInt(),
                  c.marca);
        EXPECT_EQ(
            escalar(QStringLiteral("SELECT count(*) FROM zelta_pcp.segunda_via WHERE id_lote_entrada = %1 "
                                   "AND id_motivo_segunda_via = 3 AND estacao = 'T1'")
                        .arg(id))
                .toInt(),
            c.linhas);
    }
}

// A register layout spooled to a CUPS queue of the test: the queue's device receives the file's
// bytes; a queue that refuses jobs gives the spooler's message and the "04-" cancellation. The run
// does not wait for the print lock, which a port run holds meanwhile.
TEST_P(GeracaoEtiquetas, RegistroNoSpoolCups) {
    PESAGEM_EXIGE_CUPS();
    registroConstante(908, QStringLiteral("SPOOL"));
    cupsteste::FilaCupsTeste fila(QStringLiteral("THREAD"));
    fila.tornarPadraoDoProcesso();
    std::lock_guard outraExecucao(TFixCriticalSection::instancia());
    {
        TEtiqueta e = registro(908, QStringLiteral("LPT9"), 1);
        e.usaSpoolImpressora = true;
        comCaixa(e);
        auto x = iniciar(e);
        ASSERT_TRUE(esperar(*x));
        EXPECT_TRUE(avisos_.mensagens.empty()) << avisos_.textos().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(fila.esperarTrabalhos(1));
        EXPECT_EQ(fila.trabalhos().value(0), QByteArray("SPOOL\r\n"));
        EXPECT_TRUE(motivosCancelamento().isEmpty());
    }
    {
        fila.rejeitar();
        TEtiqueta e = registro(908, QStringLiteral("LPT9"), 1);
        e.usaSpoolImpressora = true;
        comCaixa(e);
        auto x = iniciar(e);
        ASSERT_TRUE(esperar(*x));
        ASSERT_EQ(avisos_.mensagens.size(), 1u);
        EXPECT_TRUE(avisos_.mensagens[0].texto.startsWith(QStringLiteral(
            "Problemas ao adicionar a impressão na fila de Impressão!\r\rCódigo Técnico do Erro => ")))
            << avisos_.mensagens[0].texto.toStdString();
        EXPECT_EQ(avisos_.mensagens[0].tamanhoFonte, 9);
        EXPECT_EQ(motivosCancelamento(), QStringList{QStringLiteral("04-Falha na impressão")});
        EXPECT_EQ(fila.trabalhos().size(), 1);
    }
}

// Register layouts go to ports in the plant's 8-bit code page (Latin-1), as the hock label's second
// copy writes its lines: one code page for every register print.
TEST_P(GeracaoEtiquetas, RegistroVaiAPortaNoCodigoDePaginaDaPlanta) {
    registroConstante(909, QStringLiteral("GARRÃO"));
    const QString porta = portaArquivo(QStringLiteral("garrao.prn"));
    TEtiqueta e = registro(909, porta, 1);
    e.numeroCaixa = QStringLiteral("ISENTO");
    auto x = iniciar(e);
    ASSERT_TRUE(esperar(*x));
    EXPECT_EQ(conteudo(porta), QByteArray("GARR\xC3O\r\n"));
    EXPECT_TRUE(avisos_.mensagens.empty()) << avisos_.textos().join(QLatin1Char('|')).toStdString();
}

// Frees the screen's internal-labels dataset as the screen closes, at the first hand-over to the
// screen after the run has set up its gauge (the one that asks for the internal labels).
class FechaTelaNaLeitura final : public QObject {
  public:
    FechaTelaNaLeitura(QObject* dataset, const QProgressBar& gauge) : dataset_(dataset), gauge_(gauge) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::MetaCall && gauge_.maximum() == 1 && dataset_) {
            delete dataset_.data();
            fechou = true;
        }
        return QObject::eventFilter(objeto, evento);
    }
    bool fechou = false;

  private:
    QPointer<QObject> dataset_;
    const QProgressBar& gauge_;
};

// The internal labels are asked for only on the screen's thread: a screen closed while the run works
// leaves the run nothing to link, never a freed object to read.
TEST_P(GeracaoEtiquetas, DatasetDeEtiquetasInternasFechadoDuranteAExecucao) {
    modelo(901, kModeloCaixa, QStringLiteral("<<CAIXA>>"));
    exec(QStringLiteral(
        "INSERT INTO zelta_pcp.etiqueta_interna (id_etiqueta_interna, codigo_barras) VALUES (41, 'A')"));
    auto* dataset = new QObject;
    TEtiqueta e = registro(901, portaArquivo(QStringLiteral("internas.prn")), 1);
    comCaixa(e);
    e.numeroCaixa = QStringLiteral("00000077");
    gauge_.setMaximum(77);
    auto x = iniciar(e);
    QObject::connect(x->thread, &TGeraEtiquetaTesteira::lerEtiquetasInternas, dataset,
                     [](QVariantList* ids) { ids->append(41); });
    FechaTelaNaLeitura fecha(dataset, gauge_);
    x->thread->installEventFilter(&fecha);
    ASSERT_TRUE(esperar(*x));
    EXPECT_TRUE(fecha.fechou);
    EXPECT_EQ(
        escalar(QStringLiteral(
                    "SELECT count(*) FROM zelta_pcp.etiqueta_interna WHERE id_lote_entrada IS NOT NULL"))
            .toInt(),
        0);
    EXPECT_EQ(escalar(QStringLiteral("SELECT count(*) FROM zelta_pcp.lote_entrada")).toInt(), 1);
    EXPECT_EQ(x->concluidas, std::vector<bool>{true});
}

INSTANTIATE_TEST_SUITE_P(Backends, GeracaoEtiquetas,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
