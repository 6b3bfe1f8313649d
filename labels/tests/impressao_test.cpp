// Printer output of labels: port paths, texts and label files sent to files, pseudo-terminals and the
// queues of a real CUPS daemon, and the temporary label files.
#include "devices/pseudoterminal.h"
#include "labels/arquivoimpressao.h"
#include "labels/impressora.h"
#include "labels/saidaimpressora.h"
#include "labels/tests/cupsteste.h"
#include "testsupport/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

#include <cups/ipp.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using cupsteste::FilaCupsTeste;
using testsupport::ScopedEnvironment;

namespace {

QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A label in the printer language with the characters that matter: commands (^ and ~) and UTF-8.
const QByteArray zpl = QByteArrayLiteral("^XA^CI28^FO20,20^FDOl\xc3\xa1 ~ ^^ A\xc3\xa7ougue^FS^XZ");

QByteArray lerTudo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return f.readAll();
}

void gravar(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(dados), dados.size());
}

// Reads from the master side of a pseudo-terminal until `quantidade` bytes have come or a second
// passes without any.
QByteArray lerMestre(const devices::PseudoTerminal& pty, qsizetype quantidade) {
    QByteArray lidos;
    while (lidos.size() < quantidade) {
        pollfd p{pty.mestre(), POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            break;
        char bloco[4096];
        const ssize_t n = ::read(pty.mestre(), bloco, sizeof bloco);
        if (n <= 0)
            break;
        lidos.append(bloco, static_cast<qsizetype>(n));
    }
    return lidos;
}

struct Mensagem {
    QString texto;
    int fonte;
    bool som;
};

struct Mensagens {
    std::vector<Mensagem> lista;
    MostraMensagem mostra() {
        return [this](const QString& t, int f, bool s) { lista.push_back({t, f, s}); };
    }
};

// --- Port paths ----------------------------------------------------------------------------------

struct CasoCaminho {
    const char* mapa;       // printer port map (nullptr: none)
    const char* mapaSerial; // serial port map (nullptr: none)
    const char* porta;
    const char* caminho;
};

class CaminhoPorta : public ::testing::TestWithParam<CasoCaminho> {};

TEST_P(CaminhoPorta, MapeiaNomesDeDispositivoEDeixaPassarArquivos) {
    const CasoCaminho& c = GetParam();
    QTemporaryDir pasta;
    const ScopedEnvironment ini("PESAGEM_SETTINGS", (pasta.path() + "/none.ini").toUtf8());
    const ScopedEnvironment mapa("PESAGEM_PRINTER_PORT_MAP", c.mapa ? QByteArray(c.mapa) : QByteArray());
    const ScopedEnvironment serial("PESAGEM_PORT_MAP",
                                   c.mapaSerial ? QByteArray(c.mapaSerial) : QByteArray());
    EXPECT_EQ(caminhoPortaImpressora(S(c.porta)), S(c.caminho));
}

const CasoCaminho casosCaminho[] = {
    {nullptr, nullptr, "LPT1", "/dev/lp0"},
    {nullptr, nullptr, "lpt3", "/dev/lp2"},
    {nullptr, nullptr, "LPT9", "/dev/lp8"},
    {nullptr, nullptr, "PRN", "/dev/lp0"},
    {nullptr, nullptr, "COM1", "/dev/ttyS0"},
    {nullptr, "COM2=/dev/pts/42", "COM2", "/dev/pts/42"},
    {nullptr, nullptr, "/tmp/etiquetas/saida.txt", "/tmp/etiquetas/saida.txt"},
    {nullptr, nullptr, "etiqueta.prn", "etiqueta.prn"},
    {nullptr, nullptr, "tsprn", "tsprn"},
    {nullptr, nullptr, "LPT0", "LPT0"},
    {"LPT1=/tmp/lpt1.txt;com1=/dev/pts/7", "COM1=/dev/pts/99", "lpt1", "/tmp/lpt1.txt"},
    {"LPT1=/tmp/lpt1.txt;com1=/dev/pts/7", "COM1=/dev/pts/99", "COM1", "/dev/pts/7"},
    {"LPT1=/tmp/lpt1.txt, ZEBRA = /dev/usb/lp0", nullptr, "Zebra", "/dev/usb/lp0"},
    {"LPT1=/tmp/lpt1.txt;malformed;=x", nullptr, "LPT2", "/dev/lp1"},
};
INSTANTIATE_TEST_SUITE_P(Impressora, CaminhoPorta, ::testing::ValuesIn(casosCaminho));

TEST(CaminhoPortaConfiguracao, LeOArquivoDeConfiguracaoEOAmbienteVence) {
    QTemporaryDir pasta;
    const QString ini = pasta.filePath("pesagem.ini");
    gravar(ini, "[printers]\nport_map=\"LPT1=/tmp/do-arquivo.txt\"\n");
    const ScopedEnvironment arquivo("PESAGEM_SETTINGS", ini.toUtf8());
    ScopedEnvironment mapa("PESAGEM_PRINTER_PORT_MAP");
    EXPECT_EQ(caminhoPortaImpressora("LPT1"), "/tmp/do-arquivo.txt");
    mapa.set("LPT1=/tmp/do-ambiente.txt");
    EXPECT_EQ(caminhoPortaImpressora("LPT1"), "/tmp/do-ambiente.txt");
}

// --- Texts sent to a port ------------------------------------------------------------------------

class EnvioPorta : public ::testing::Test {
  protected:
    QTemporaryDir pasta;
    ScopedEnvironment ini{"PESAGEM_SETTINGS", (pasta.path() + "/none.ini").toUtf8()};
    ScopedEnvironment mapa{"PESAGEM_PRINTER_PORT_MAP"};
};

TEST_F(EnvioPorta, ArquivoRecebeOTextoEmUtf8ComCrLfSubstituindoOAnterior) {
    const QString arquivo = pasta.filePath("lpt.txt");
    gravar(arquivo, "conteudo anterior bem mais longo que a etiqueta nova ...........................");
    EnviarTextoPorta(QString::fromUtf8(zpl), arquivo);
    EXPECT_EQ(lerTudo(arquivo), zpl + "\r\n");
}

TEST_F(EnvioPorta, PortaMapeadaParaUmPseudoTerminalRecebeOsBytes) {
    devices::PseudoTerminal pty;
    mapa.set(("LPT1=" + pty.caminho()).toUtf8());
    EnviarTextoPorta(QString::fromUtf8(zpl), "LPT1");
    EXPECT_EQ(lerMestre(pty, zpl.size() + 2), zpl + "\r\n");
}

TEST_F(EnvioPorta, TextoEmBrancoNaoEnviaNada) {
    for (const char* texto : {"", "   ", " \t\r\n "}) {
        const QString arquivo = pasta.filePath("branco.txt");
        EnviarTextoPorta(S(texto), arquivo);
        EXPECT_FALSE(QFile::exists(arquivo)) << "text \"" << texto << "\"";
        // Even an impossible port is not touched.
        EXPECT_NO_THROW(EnviarTextoPorta(S(texto), "LPT9"));
    }
}

TEST_F(EnvioPorta, TsprnEmMinusculasEhUmArquivoDesseNome) {
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pasta.path()));
    EnviarTextoPorta("^XA^XZ", "tsprn");
    QDir::setCurrent(antes);
    EXPECT_EQ(lerTudo(pasta.filePath("tsprn")), "^XA^XZ\r\n");
}

TEST_F(EnvioPorta, FalhasDeAberturaEEscritaDaoAMensagemDaPorta) {
    mapa.set("LPT2=/dev/full");
    const QString semPasta = pasta.filePath("nao/existe/lpt.txt");
    for (const QString& porta :
         {QStringLiteral("LPT9"), semPasta, QStringLiteral("LPT2"), QStringLiteral("/dev/full")}) {
        try {
            EnviarTextoPorta("^XA^XZ", porta);
            ADD_FAILURE() << "no error for " << porta.toStdString();
        } catch (const ErroPortaImpressora& e) {
            EXPECT_EQ(e.mensagem(), "Problemas ao abrir conexão com a porta " + porta + " da impressora !");
        }
    }
    EXPECT_FALSE(QFile::exists("/dev/lp8")) << "a missing device must not become a file";
}

// A symbolic link where a port's file is expected (a port map entry, or a name written in a port
// file) is not followed, wherever it points; a world-writable folder of /dev is no exception. The
// file it points to keeps its contents.
TEST_F(EnvioPorta, LinkSimbolicoNoLugarDaPortaNaoEhSeguido) {
    QTemporaryDir alheia;
    const QString vitima = alheia.filePath("pesagem.ini");
    gravar(vitima, "[database]\nuser=PESAGEM\n");
    QStringList links{pasta.filePath("lpt1.prn")};
    if (QFileInfo(QStringLiteral("/dev/shm")).isDir())
        links << QStringLiteral("/dev/shm/pesagem-teste-%1.prn").arg(::getpid());
    for (const QString& link : links) {
        SCOPED_TRACE(link.toStdString());
        ASSERT_TRUE(QFile::link(vitima, link));
        mapa.set(("LPT1=" + link).toUtf8());
        for (const QString& porta : {QStringLiteral("LPT1"), link})
            EXPECT_THROW(EnviarTextoPorta("^XA^XZ", porta), ErroPortaImpressora) << porta.toStdString();
        EXPECT_THROW(enviarDadosPorta("^XA^XZ", "LPT1"), ErroPortaImpressora);
        QFile::remove(link);
        EXPECT_EQ(lerTudo(vitima), "[database]\nuser=PESAGEM\n");
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/shm/pesagem-nova.prn")));
    EXPECT_THROW(EnviarTextoPorta("^XA^XZ", "/dev/shm/pesagem-nova.prn"), ErroPortaImpressora);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/dev/shm/pesagem-nova.prn"))) << "nothing is created in /dev";
}

// A port read from a file of the configuration folder is used only when the screen's list or the
// printer port map names it.
TEST_F(EnvioPorta, PortaLidaDeArquivoSoQuandoListaOuMapaANomeiam) {
    const QStringList lista{"PRN", "TSPRN", "LPT1", "COM1"};
    mapa.set(("ZEBRA=/dev/usb/lp0;LPT2=" + pasta.filePath("lpt2.prn")).toUtf8());
    const std::pair<QString, bool> casos[] = {
        {"LPT1", true},  {"lpt1", true},         {"ZEBRA", true},
        {"zebra", true}, {"/dev/usb/lp0", true}, {pasta.filePath("lpt2.prn"), true},
        {"LPT3", false}, {"/dev/pts/3", false},  {pasta.filePath("outro.prn"), false},
        {"", false},
    };
    for (const auto& [porta, aceita] : casos)
        EXPECT_EQ(portaImpressoraPermitida(porta, lista), aceita) << porta.toStdString();
}

// --- Label files sent to a port ------------------------------------------------------------------

class ArquivoPorta : public EnvioPorta {
  protected:
    Mensagens mensagens;
    QString arquivo = pasta.filePath("etiqueta_1");
    QString saida = pasta.filePath("saida.txt");
};

TEST_F(ArquivoPorta, JuntaAsLinhasSemSeparadorEEnviaComCrLf) {
    struct Caso {
        QByteArray conteudo;
        QByteArray enviado;
    };
    const Caso casos[] = {
        {"^XA\r\n^FDOl\xc3\xa1 ~^FS\n^XZ\r\n", "^XA^FDOl\xc3\xa1 ~^FS^XZ\r\n"},
        {"linha sem fim", "linha sem fim\r\n"},
        {"A  \r\n\r\n  B\n", "A    B\r\n"},
        {"meio\rCR", "meio\rCR\r\n"},
    };
    for (const Caso& c : casos) {
        gravar(arquivo, c.conteudo);
        QFile::remove(saida);
        EXPECT_FALSE(ImprimirArquivoPorta(arquivo, saida, mensagens.mostra()));
        EXPECT_EQ(lerTudo(saida), c.enviado) << c.conteudo.toStdString();
    }
    EXPECT_TRUE(mensagens.lista.empty());
}

TEST_F(ArquivoPorta, PseudoTerminalRecebeOsBytes) {
    devices::PseudoTerminal pty;
    mapa.set(("LPT1=" + pty.caminho()).toUtf8());
    gravar(arquivo, "^XA\r\n" + zpl + "\r\n");
    EXPECT_FALSE(ImprimirArquivoPorta(arquivo, "LPT1", mensagens.mostra()));
    const QByteArray esperado = "^XA" + zpl + "\r\n";
    EXPECT_EQ(lerMestre(pty, esperado.size()), esperado);
    EXPECT_TRUE(mensagens.lista.empty());
}

TEST_F(ArquivoPorta, ArquivoAusenteFalhaSemMensagemEVazioNaoImprimeNemFalha) {
    EXPECT_TRUE(ImprimirArquivoPorta(pasta.filePath("nao_existe"), saida, mensagens.mostra()));
    gravar(arquivo, "");
    EXPECT_FALSE(ImprimirArquivoPorta(arquivo, saida, mensagens.mostra()));
    gravar(arquivo, "\r\n\n");
    EXPECT_FALSE(ImprimirArquivoPorta(arquivo, saida, mensagens.mostra()));
    EXPECT_FALSE(QFile::exists(saida));
    EXPECT_TRUE(mensagens.lista.empty());
}

TEST_F(ArquivoPorta, FalhasDaPortaMostramUmaMensagemCadaUma) {
    mapa.set("LPT2=/dev/full");
    gravar(arquivo, "^XA^XZ\r\n");
    struct Caso {
        QString porta;
        QString mensagem;
    };
    const Caso casos[] = {
        {"LPT9", "Problemas ao abrir a porta LPT9 da impressora !"},
        {pasta.filePath("nao/existe.txt"),
         "Problemas ao abrir a porta " + pasta.filePath("nao/existe.txt") + " da impressora !"},
        {"LPT2", "Problemas ao enviar dados para a impressora !"},
        {"/dev/full", "Problemas ao enviar dados para a impressora !"},
    };
    for (const Caso& c : casos) {
        mensagens.lista.clear();
        EXPECT_TRUE(ImprimirArquivoPorta(arquivo, c.porta, mensagens.mostra())) << c.porta.toStdString();
        ASSERT_EQ(mensagens.lista.size(), 1u) << c.porta.toStdString();
        EXPECT_EQ(mensagens.lista[0].texto, c.mensagem);
        EXPECT_EQ(mensagens.lista[0].fonte, 20);
        EXPECT_TRUE(mensagens.lista[0].som);
    }
}

TEST_F(ArquivoPorta, PortaQueNaoRecebeDadosFalhaNoTempoLimite) {
    // A terminal whose other side never reads: its buffers fill and the write waits for the limit.
    devices::PseudoTerminal pty;
    mapa.set(("LPT1=" + pty.caminho()).toUtf8());
    const ScopedEnvironment limite("PESAGEM_PRINTER_WRITE_TIMEOUT_MS", "200");
    gravar(arquivo, QByteArray(4 << 20, 'A'));
    EXPECT_TRUE(ImprimirArquivoPorta(arquivo, "LPT1", mensagens.mostra()));
    ASSERT_EQ(mensagens.lista.size(), 1u);
    EXPECT_EQ(mensagens.lista[0].texto, "Problemas ao enviar dados para a impressora !");
    EXPECT_THROW(EnviarTextoPorta(QString(4 << 20, QLatin1Char('B')), "LPT1"), ErroPortaImpressora);
}

TEST_F(ArquivoPorta, ArquivoQueNaoSeAbreOuNaoSeLeMostraAMensagemDoArquivo) {
    // A folder opens but cannot be read; a socket cannot be opened at all (also not by root).
    const QString pastaComoArquivo = pasta.filePath("uma_pasta");
    ASSERT_TRUE(QDir().mkpath(pastaComoArquivo));
    QLocalServer soquete;
    soquete.setSocketOptions(QLocalServer::WorldAccessOption);
    ASSERT_TRUE(soquete.listen(pasta.filePath("um_soquete")));
    struct Caso {
        QString arquivo;
        QString mensagem;
    };
    const Caso casos[] = {
        {pastaComoArquivo, "Problemas ao ler o arquivo de impressão \"" + pastaComoArquivo + "\"!"},
        {soquete.fullServerName(),
         "Problemas ao acessar o arquivo de impressão \"" + soquete.fullServerName() + "\"!"},
    };
    for (const Caso& c : casos) {
        mensagens.lista.clear();
        EXPECT_TRUE(ImprimirArquivoPorta(c.arquivo, saida, mensagens.mostra()));
        ASSERT_EQ(mensagens.lista.size(), 1u);
        EXPECT_EQ(mensagens.lista[0].texto, c.mensagem);
        EXPECT_EQ(mensagens.lista[0].fonte, 20);
        EXPECT_TRUE(mensagens.lista[0].som);
        EXPECT_FALSE(QFile::exists(saida)) << "nothing read, nothing printed";
    }
}

// --- Spooler -------------------------------------------------------------------------------------

class Spooler : public ArquivoPorta {
  protected:
    void SetUp() override {
        PESAGEM_EXIGE_CUPS();
        definirImpressoraAtual({});
    }
    void TearDown() override { definirImpressoraAtual({}); }
};

TEST_F(Spooler, GenericEmQualquerCaixaEhUmTrabalhoRawComOsBytesDaEtiqueta) {
    FilaCupsTeste fila;
    EnviarTextoPorta(QString::fromUtf8(zpl), "generic");
    ASSERT_TRUE(fila.esperarTrabalhos(1));
    EXPECT_EQ(fila.trabalhos().at(0), zpl);
    EXPECT_EQ(impressoraAtual(), fila.nome()) << "the chosen printer becomes the current printer";

    gravar(arquivo, "^XA\r\n" + zpl + "\r\n");
    EXPECT_FALSE(ImprimirArquivoPorta(arquivo, "Generic", mensagens.mostra()));
    ASSERT_TRUE(fila.esperarTrabalhos(2));
    EXPECT_EQ(fila.trabalhos().at(1), "^XA" + zpl);
    EXPECT_TRUE(mensagens.lista.empty());
}

TEST_F(Spooler, ImprimirRawEscolheAPrimeiraQueContemONomeOuFicaComAAtual) {
    FilaCupsTeste outra(QStringLiteral("OUTRA"));
    FilaCupsTeste generic;
    EXPECT_TRUE(ImprimirRaw("generic", "um"));
    EXPECT_EQ(impressoraAtual(), generic.nome());
    // No printer has the name: the current one stays selected and prints.
    EXPECT_TRUE(ImprimirRaw("NENHUMA_IMPRESSORA_ASSIM", "dois"));
    EXPECT_EQ(impressoraAtual(), generic.nome());
    ASSERT_TRUE(generic.esperarTrabalhos(2));
    EXPECT_EQ(generic.trabalhos(), (QList<QByteArray>{"um", "dois"}));
    // A queue that refuses jobs: silent, only the result tells.
    generic.rejeitar();
    EXPECT_FALSE(ImprimirRaw("generic", "tres"));
    EXPECT_TRUE(outra.trabalhos().isEmpty());
}

// Every request goes over the process's one connection: two threads printing at once take turns on
// it, a whole job each (a raw job in one request, a label file in Create-Job and Send-Document), and
// every label arrives whole. The labels are large, so that a job written over another's would show.
TEST_F(Spooler, VariasThreadsImprimemAoMesmoTempoNaConexaoDoProcesso) {
    FilaCupsTeste fila;
    definirImpressoraAtual(fila.nome());
    constexpr size_t porThread = 6;
    std::vector<QByteArray> enviados;
    for (size_t t = 0; t < 2; ++t)
        for (size_t i = 0; i < porThread; ++i)
            enviados.push_back(QStringLiteral("^XA^FDthread %1 etiqueta %2^FS").arg(t).arg(i).toUtf8() +
                               QByteArray(256 * 1024, static_cast<char>('a' + t * porThread + i)) + "^XZ");
    std::atomic<int> aceitos{0};
    {
        std::vector<std::jthread> threads;
        for (size_t t = 0; t < 2; ++t)
            threads.emplace_back([&, t] {
                for (size_t i = 0; i < porThread; ++i) {
                    const QByteArray& etiqueta = enviados[t * porThread + i];
                    if (i % 2 == 0) {
                        if (ImprimirRaw("GENERIC", etiqueta))
                            ++aceitos;
                        continue;
                    }
                    const QString arquivoThread =
                        pasta.filePath(QStringLiteral("thread_%1_%2").arg(t).arg(i));
                    QFile f(arquivoThread);
                    if (!f.open(QIODevice::WriteOnly) || f.write(etiqueta) != etiqueta.size())
                        continue;
                    f.close();
                    const MostraMensagem semMensagem = [](const QString&, int, bool) {};
                    if (ImprimirArquivoSpool(arquivoThread, semMensagem) == 0)
                        ++aceitos;
                }
            });
    }
    EXPECT_EQ(aceitos.load(), static_cast<int>(2 * porThread));
    ASSERT_TRUE(fila.esperarTrabalhos(static_cast<qsizetype>(2 * porThread)));
    std::vector<QByteArray> recebidos(fila.trabalhos().begin(), fila.trabalhos().end());
    std::sort(recebidos.begin(), recebidos.end());
    std::sort(enviados.begin(), enviados.end());
    EXPECT_TRUE(recebidos == enviados) << "labels mixed, cut or lost";
    EXPECT_EQ(impressoraAtual(), fila.nome());
}

TEST_F(Spooler, TsprnEPrnSaoTrabalhosDeTextoNaImpressoraPadrao) {
    FilaCupsTeste padrao(QStringLiteral("PADRAO"));
    padrao.tornarPadraoDoProcesso();
    EXPECT_EQ(impressoraAtual(), padrao.nome());
    EnviarTextoPorta(S("Etiqueta de texto Olá"), "TSPRN");
    ASSERT_TRUE(padrao.esperarTrabalhos(1));
    EXPECT_EQ(padrao.trabalhos().at(0), QByteArray("Etiqueta de texto Ol\xc3\xa1"));

    gravar(arquivo, "linha 1\r\nlinha 2\r\n");
    EXPECT_FALSE(ImprimirArquivoPorta(arquivo, "TSPRN", mensagens.mostra()));
    EXPECT_FALSE(ImprimirArquivoPorta(arquivo, "PRN", mensagens.mostra()));
    ASSERT_TRUE(padrao.esperarTrabalhos(3));
    EXPECT_EQ(padrao.trabalhos().at(1), "linha 1linha 2\r\n");
    EXPECT_EQ(padrao.trabalhos().at(2), "linha 1linha 2\r\n");
    // A label file is in the plant's 8-bit code page; a text job takes its characters.
    gravar(arquivo, "GARR\xc3O\r\n");
    EXPECT_FALSE(ImprimirArquivoPorta(arquivo, "TSPRN", mensagens.mostra()));
    ASSERT_TRUE(padrao.esperarTrabalhos(4));
    EXPECT_EQ(padrao.trabalhos().at(3), QByteArray("GARR\xc3\x83O\r\n"));
    EXPECT_TRUE(mensagens.lista.empty());
}

TEST_F(Spooler, TrabalhoDeTextoSemImpressoraFalha) {
    definirImpressoraAtual("PESAGEM_NAO_INSTALADA");
    EXPECT_THROW(EnviarTextoPorta("texto", "TSPRN"), ErroPortaImpressora);
    gravar(arquivo, "texto\r\n");
    EXPECT_TRUE(ImprimirArquivoPorta(arquivo, "TSPRN", mensagens.mostra()));
    ASSERT_EQ(mensagens.lista.size(), 1u);
    EXPECT_EQ(mensagens.lista[0].texto, "Problemas ao abrir a porta TSPRN da impressora !");
    EXPECT_EQ(mensagens.lista[0].fonte, 20);
}

TEST_F(Spooler, ArquivoVaiAFilaComOsBytesSemAlteracao) {
    FilaCupsTeste fila;
    definirImpressoraAtual(fila.nome());
    // Also bytes no text has: a NUL, a control character, a byte that is not UTF-8.
    const QByteArray conteudo = "^XA\r\n" + zpl + QByteArrayLiteral("\r\n\x00\x01\xff~JA\n");
    ASSERT_EQ(conteudo.right(9), QByteArray("\r\n\0\x01\xff~JA\n", 9));
    gravar(arquivo, conteudo);
    EXPECT_EQ(ImprimirArquivoSpool(arquivo, mensagens.mostra()), 0);
    ASSERT_TRUE(fila.esperarTrabalhos(1));
    EXPECT_EQ(fila.trabalhos().at(0), conteudo);
    EXPECT_TRUE(mensagens.lista.empty());
}

TEST_F(Spooler, FilaParadaRecusaEDepoisDeRetomadaImprime) {
    FilaCupsTeste fila;
    definirImpressoraAtual(fila.nome());
    fila.parar();
    gravar(arquivo, zpl);
    EXPECT_EQ(ImprimirArquivoSpool(arquivo, mensagens.mostra()), IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED);
    ASSERT_EQ(mensagens.lista.size(), 1u);
    EXPECT_EQ(mensagens.lista[0].texto,
              S("Problemas ao adicionar a impressão na fila de Impressão!\r\rCódigo "
                "Técnico do Erro => %1")
                  .arg(IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED));
    // Plain-text prints refuse it too; raw jobs are silent and wait in the queue.
    EXPECT_THROW(EnviarTextoPorta("texto", "TSPRN"), ErroPortaImpressora);
    EXPECT_EQ(fila.trabalhosPendentes(), 0);
    EXPECT_TRUE(ImprimirRaw(fila.nome(), "raw"));
    EXPECT_EQ(fila.trabalhosPendentes(), 1);

    fila.retomar();
    mensagens.lista.clear();
    EXPECT_EQ(ImprimirArquivoSpool(arquivo, mensagens.mostra()), 0);
    ASSERT_TRUE(fila.esperarTrabalhos(2));
    EXPECT_EQ(fila.trabalhos(), (QList<QByteArray>{"raw", zpl}));
    EXPECT_TRUE(mensagens.lista.empty());
}

TEST_F(Spooler, FalhasDoSpoolerMostramSuasMensagensEDevolvemOCodigo) {
    FilaCupsTeste fila;
    const QString naoLocalizada = S(
        "Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou use impressão "
        "diretamente para porta da Impressora selecionando por exemplo a porta \"LPT1\"!");
    gravar(arquivo, zpl);
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        QString arquivo;
        QString mensagem; // prefix; the code follows
        int codigo;       // 0: any non-zero code
    };
    const Caso casos[] = {
        {"unknown printer", [] { definirImpressoraAtual("PESAGEM_NAO_INSTALADA"); }, arquivo, naoLocalizada,
         0},
        {"queue refusing jobs",
         [&] {
             definirImpressoraAtual(fila.nome());
             fila.rejeitar();
         },
         arquivo, S("Problemas ao adicionar a impressão na fila de Impressão!\r\rCódigo Técnico do Erro => "),
         IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED},
        {"file gone",
         [&] {
             definirImpressoraAtual(fila.nome());
             fila.aceitar();
         },
         pasta.filePath("sumiu"),
         S("Problemas ao transferir dados da impressão para fila de Impressão!\r\rCódigo Técnico do Erro => "),
         ENOENT},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.lista.clear();
        c.preparar();
        const int codigo = ImprimirArquivoSpool(c.arquivo, mensagens.mostra());
        EXPECT_NE(codigo, 0);
        if (c.codigo != 0) {
            EXPECT_EQ(codigo, c.codigo);
        }
        ASSERT_EQ(mensagens.lista.size(), 1u);
        const QString esperada =
            c.mensagem == naoLocalizada ? c.mensagem : c.mensagem + QString::number(codigo);
        EXPECT_EQ(mensagens.lista[0].texto, esperada);
        EXPECT_EQ(mensagens.lista[0].fonte, 9);
        EXPECT_TRUE(mensagens.lista[0].som);
    }
    EXPECT_EQ(fila.trabalhosPendentes(), 0) << "a job whose document failed is cancelled";
    EXPECT_TRUE(fila.trabalhos().isEmpty());
}

// --- A spooler that restarts --------------------------------------------------------------------

// On a daemon of the test's own (a restart of the run's daemon would fail the other tests), reached
// over its Unix socket or over TCP: on a socket whose other end has closed, a write fails at once; on
// TCP the request goes out and only its response fails.
class SpoolerReiniciado : public ArquivoPorta, public ::testing::WithParamInterface<bool> {
  protected:
    std::optional<cupsteste::ServidorCupsProprio> servidor;
    void SetUp() override {
        PESAGEM_EXIGE_CUPS();
        servidor.emplace(GetParam());
        ASSERT_TRUE(servidor->iniciado()) << servidor->motivo().toStdString();
        definirImpressoraAtual({});
    }
    void TearDown() override { definirImpressoraAtual({}); }
};

// The process keeps its connection to the spooler between jobs; when the spooler restarts, that
// connection is closed under it. Each label after a restart still prints, and only once: the raw job
// (one request that creates the job with its document) and the label file (Create-Job, then the
// document), each first on the connection the restart closed. Jobs print in order, one at a time, so
// that the last label arriving means no earlier job is still to come (a doubled one included).
TEST_P(SpoolerReiniciado, CadaEtiquetaDepoisDeReiniciarOSpoolerSaiUmaVez) {
    FilaCupsTeste fila;
    definirImpressoraAtual(fila.nome());
    QList<QByteArray> esperados;
    const MostraMensagem semMensagem = [](const QString&, int, bool) {};
    const auto raw = [&](const QByteArray& etiqueta) {
        EXPECT_TRUE(ImprimirRaw("GENERIC", etiqueta)) << etiqueta.toStdString();
        esperados << etiqueta;
    };
    const auto arquivoSpool = [&](const QByteArray& etiqueta) {
        gravar(arquivo, etiqueta);
        EXPECT_EQ(ImprimirArquivoSpool(arquivo, semMensagem), 0) << etiqueta.toStdString();
        esperados << etiqueta;
    };
    // The spooler restarts between jobs, not during one (a job cut off while printing is printed
    // again by the spooler itself).
    const auto reiniciarSemTrabalhos = [&] {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return fila.trabalhos().size() >= esperados.size() && fila.trabalhosPendentes() == 0; },
            30000));
        ASSERT_TRUE(servidor->reiniciar()) << servidor->motivo().toStdString();
    };
    const auto textos = [](const QList<QByteArray>& etiquetas) {
        std::vector<std::string> lista;
        for (const QByteArray& etiqueta : etiquetas)
            lista.push_back(etiqueta.toStdString());
        return lista;
    };
    raw("^XA^FDantes raw^FS^XZ");
    arquivoSpool("^XA^FDantes arquivo^FS^XZ");

    reiniciarSemTrabalhos();
    raw("^XA^FDdepois do 1o reinicio raw^FS^XZ");
    arquivoSpool("^XA^FDdepois do 1o reinicio arquivo^FS^XZ");

    reiniciarSemTrabalhos();
    arquivoSpool("^XA^FDdepois do 2o reinicio arquivo^FS^XZ");
    raw("^XA^FDdepois do 2o reinicio raw^FS^XZ");

    reiniciarSemTrabalhos();
    EXPECT_EQ(TrabalhoCups::estadoFila(fila.nome()), EstadoFila::pronta);
    arquivoSpool("^XA^FDdepois do 3o reinicio arquivo^FS^XZ");

    const QByteArray ultima = "^XA^FDultima^FS^XZ";
    raw(ultima);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fila.trabalhos().contains(ultima); }, 30000));
    EXPECT_EQ(textos(fila.trabalhos()), textos(esperados));
    EXPECT_TRUE(QTest::qWaitFor([&] { return fila.trabalhosPendentes() == 0; }, 30000))
        << "a job left in the spooler";
}

INSTANTIATE_TEST_SUITE_P(Spooler, SpoolerReiniciado, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& caso) {
                             return caso.param ? "tcp" : "socket";
                         });

// --- Queues added and removed between labels --------------------------------------------------

// On a daemon of the test's own, whose queues no other test adds or removes.
class SpoolerProprio : public ArquivoPorta {
  protected:
    std::optional<cupsteste::ServidorCupsProprio> servidor;
    void SetUp() override {
        PESAGEM_EXIGE_CUPS();
        servidor.emplace();
        ASSERT_TRUE(servidor->iniciado()) << servidor->motivo().toStdString();
        definirImpressoraAtual({});
    }
    void TearDown() override { definirImpressoraAtual({}); }
};

// A raw job goes to the first queue whose name has the name asked for, as the spooler's queues are at
// that moment, however recently the previous label listed them: a queue added since is used as soon as
// it is the first such queue, one removed since is not asked for; nothing is printed twice.
TEST_F(SpoolerProprio, FilaIncluidaOuRemovidaEntreEtiquetasEhUsadaOuDeixadaComoAntes) {
    FilaCupsTeste outra(QStringLiteral("OUTRA"));
    definirImpressoraAtual(outra.nome());
    // No queue has the name: the current printer.
    EXPECT_TRUE(ImprimirRaw("ETIQ", "1"));
    ASSERT_TRUE(outra.esperarTrabalhos(1));

    // Added: it has the name, it takes the next label.
    std::optional<FilaCupsTeste> a(std::in_place, QStringLiteral("ETIQ_A"));
    EXPECT_TRUE(ImprimirRaw("ETIQ", "2"));
    EXPECT_EQ(impressoraAtual().toStdString(), a->nome().toStdString());
    // Another one after it by name: the first stays the one.
    std::optional<FilaCupsTeste> b(std::in_place, QStringLiteral("ETIQ_B"));
    EXPECT_TRUE(ImprimirRaw("ETIQ", "3"));
    ASSERT_TRUE(a->esperarTrabalhos(2));
    EXPECT_EQ(a->trabalhos(), (QList<QByteArray>{"2", "3"}));

    // The first removed: the next one with the name.
    a.reset();
    EXPECT_TRUE(ImprimirRaw("ETIQ", "4"));
    EXPECT_EQ(impressoraAtual().toStdString(), b->nome().toStdString());
    ASSERT_TRUE(b->esperarTrabalhos(1));
    EXPECT_EQ(b->trabalhos(), (QList<QByteArray>{"4"}));

    // None left with the name: the current printer, the one removed last, which fails.
    const QString removida = b->nome();
    b.reset();
    EXPECT_FALSE(ImprimirRaw("ETIQ", "5"));
    EXPECT_EQ(impressoraAtual().toStdString(), removida.toStdString());

    definirImpressoraAtual(outra.nome());
    EXPECT_TRUE(ImprimirRaw("ETIQ", "6"));
    ASSERT_TRUE(outra.esperarTrabalhos(2));
    EXPECT_EQ(outra.trabalhos(), (QList<QByteArray>{"1", "6"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return outra.trabalhosPendentes() == 0; }, 30000))
        << "a job left in the spooler";
}

// A spooler that creates jobs only for an authenticated user (over its socket, the client's own
// identity): it refuses the first request at the HTTP level, nothing done, and the request is made again
// through libcups, which authenticates; the later requests carry that authentication. Raw labels and
// label files print, each once and in order.
TEST_F(SpoolerProprio, SpoolerQueExigeAutenticacaoImprimeCadaEtiquetaUmaVez) {
    servidor.reset();
    servidor.emplace(false, true);
    ASSERT_TRUE(servidor->iniciado()) << servidor->motivo().toStdString();
    FilaCupsTeste fila;
    definirImpressoraAtual(fila.nome());
    const MostraMensagem semMensagem = [](const QString&, int, bool) {};
    QList<QByteArray> esperados;
    for (int i = 0; i < 2; ++i) {
        const QByteArray raw = "^XA^FDraw " + QByteArray::number(i) + "^FS^XZ";
        EXPECT_TRUE(ImprimirRaw("GENERIC", raw)) << raw.toStdString();
        esperados << raw;
        const QByteArray doArquivo = "^XA^FDarquivo " + QByteArray::number(i) + "^FS^XZ";
        gravar(arquivo, doArquivo);
        EXPECT_EQ(ImprimirArquivoSpool(arquivo, semMensagem), 0) << doArquivo.toStdString();
        esperados << doArquivo;
    }
    ASSERT_TRUE(fila.esperarTrabalhos(esperados.size()));
    EXPECT_EQ(fila.trabalhos(), esperados);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fila.trabalhosPendentes() == 0; }, 30000))
        << "a job left in the spooler";
}

// --- Temporary label files -----------------------------------------------------------------------

class ArquivoTemporario : public ::testing::Test {
  protected:
    QTemporaryDir temp;
    QTemporaryDir runtime;
    ScopedEnvironment tmpdir{"TMPDIR", temp.path().toUtf8()};
    ScopedEnvironment xdg{"XDG_RUNTIME_DIR", runtime.path().toUtf8()};
    void SetUp() override { ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0); }

    static mode_t modo(const QString& caminho) {
        struct stat info {};
        ::lstat(QFile::encodeName(caminho).constData(), &info);
        return info.st_mode & 07777;
    }
};

TEST_F(ArquivoTemporario, PastaZeltaPrivadaNaPastaTemporaria) {
    const QString esperada = temp.path() + "/ZELTA/";
    EXPECT_EQ(pastaArquivosEtiqueta(), esperada);
    EXPECT_EQ(modo(esperada), 0700u);
    // An existing folder of the user that others could enter is closed to them.
    ASSERT_EQ(::chmod(QFile::encodeName(esperada).constData(), 0777), 0);
    EXPECT_EQ(pastaArquivosEtiqueta(), esperada);
    EXPECT_EQ(modo(esperada), 0700u);
}

TEST_F(ArquivoTemporario, PastaZeltaQueEhLinkOuArquivoEhRecusada) {
    QTemporaryDir alheia;
    for (const bool link : {true, false}) {
        const QString zelta = temp.path() + "/ZELTA";
        QFile::remove(zelta);
        if (link)
            ASSERT_TRUE(QFile::link(alheia.path(), zelta));
        else
            gravar(zelta, "");
        EXPECT_EQ(pastaArquivosEtiqueta(), runtime.path() + "/ZELTA/");
    }
    EXPECT_TRUE(QDir(alheia.path()).isEmpty());
}

TEST_F(ArquivoTemporario, PastaZeltaDeOutroUsuarioEhRecusada) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    const QString zelta = temp.path() + "/ZELTA";
    ASSERT_TRUE(QDir().mkpath(zelta));
    ASSERT_EQ(::chown(QFile::encodeName(zelta).constData(), 65534, 65534), 0);
    EXPECT_EQ(pastaArquivosEtiqueta(), runtime.path() + "/ZELTA/");
}

// A clock that starts at a given second and moves only when asked to wait, as a fake of the real one.
struct RelogioFalso {
    QDateTime agora{QDate(2026, 3, 9), QTime(7, 5, 4, 500)};
    std::vector<QDateTime> esperas;
    ArquivoEtiquetaTemporario::Relogio relogio() {
        return {[this] { return agora; },
                [this](const QDateTime& ate) {
                    esperas.push_back(ate);
                    agora = ate;
                }};
    }
};

TEST_F(ArquivoTemporario, CriaONomeDaCaixaExclusivoEPrivadoERemoveNoFim) {
    const QString pasta = pastaArquivosEtiqueta();
    QString caminho;
    {
        ArquivoEtiquetaTemporario temporario("000123");
        caminho = temporario.caminho();
        EXPECT_EQ(caminho, pasta + "etiqueta_000123");
        EXPECT_EQ(modo(caminho), 0600u);
        temporario.arquivo().write("linha 1\r\n");
        EXPECT_TRUE(temporario.fechar());
        EXPECT_EQ(lerTudo(caminho), "linha 1\r\n");
    }
    EXPECT_FALSE(QFile::exists(caminho));
}

TEST_F(ArquivoTemporario, NomeOcupadoLevaAoNomeComDataEHora) {
    QTemporaryDir pasta;
    QTemporaryDir alheia;
    const QString raiz = pasta.path() + "/etiqueta_77";
    struct Caso {
        const char* nome;
        std::function<void()> ocupar; // what takes the plain name
    };
    const Caso casos[] = {
        {"file", [&] { gravar(raiz, "de outra etiqueta"); }},
        {"symbolic link", [&] { QFile::link(alheia.filePath("alvo"), raiz); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile::remove(raiz);
        c.ocupar();
        RelogioFalso relogio;
        ArquivoEtiquetaTemporario temporario("77", pasta.path(), relogio.relogio());
        EXPECT_EQ(temporario.caminho(), raiz + "090326_07_05_04");
        EXPECT_TRUE(relogio.esperas.empty());
    }
    EXPECT_EQ(lerTudo(alheia.filePath("alvo")), "<missing>") << "a link is never followed";
    QFile::remove(raiz);
    gravar(raiz, "de outra etiqueta");
    EXPECT_EQ(lerTudo(raiz), "de outra etiqueta");
}

TEST_F(ArquivoTemporario, NomesComDataOcupadosEsperamOSegundoSeguinteAteOnzeTentativas) {
    QTemporaryDir pasta;
    const QString raiz = pasta.path() + "/etiqueta_5";
    gravar(raiz, "");
    // The first ten stamped names are taken: the eleventh attempt is free.
    RelogioFalso relogio;
    QDateTime t = relogio.agora;
    for (int i = 0; i < 10; ++i, t = t.addSecs(1))
        gravar(raiz + t.toString("ddMMyy_HH_mm_ss"), "");
    {
        ArquivoEtiquetaTemporario temporario("5", pasta.path(), relogio.relogio());
        EXPECT_EQ(temporario.caminho(), raiz + "090326_07_05_14");
        ASSERT_EQ(relogio.esperas.size(), 10u);
        EXPECT_EQ(relogio.esperas[0], QDateTime(QDate(2026, 3, 9), QTime(7, 5, 5)));
    }
    // Eleven taken: no name is free.
    gravar(raiz + t.toString("ddMMyy_HH_mm_ss"), "");
    RelogioFalso outro;
    EXPECT_THROW(ArquivoEtiquetaTemporario("5", pasta.path(), outro.relogio()), ErroArquivoEtiqueta);
    EXPECT_EQ(outro.esperas.size(), 10u);
}

TEST_F(ArquivoTemporario, NumeroDaCaixaNaoSaiDaPasta) {
    QTemporaryDir pasta;
    RelogioFalso relogio;
    ArquivoEtiquetaTemporario temporario("../x/y", pasta.path(), relogio.relogio());
    EXPECT_EQ(temporario.caminho(), pasta.path() + "/etiqueta_.._x_y");
}

TEST_F(ArquivoTemporario, PastaInexistenteEhUmErro) {
    RelogioFalso relogio;
    EXPECT_THROW(ArquivoEtiquetaTemporario("1", temp.path() + "/nao/existe", relogio.relogio()),
                 ErroArquivoEtiqueta);
}

} // namespace
