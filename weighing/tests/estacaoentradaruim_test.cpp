#include "weighing/tests/estacaoformfixture.h"

#include "core/guard.h"
#include "db/query.h"
#include "devices/dispositivobalanca.h"
#include "devices/pacotedados.h"
#include "devices/portaserial.h"
#include "devices/pseudoterminal.h"
#include "session/tdatamodule_library.h"
#include "session/u_zelta.h"
#include "weighing/tf_pesagemconferenciacarcaca.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>

#include <unistd.h>

#include <functional>
#include <optional>
#include <vector>

// Bad input at the station, as a table: what a serial label reader (a pseudo-terminal) or the network
// scale may send besides good labels and weights. Each case gets one clear message, stores nothing,
// leaves no confirmation armed, and the next good half weighs normally.

namespace {

// Carcass 7, half 1: hot weight 112.300, slaughter tare 2.500.
const QString kBoa = QStringLiteral("R100000000000710");

// Where a case's message is found.
enum class Onde {
    Mensagem,     // the station's message window (a refusal)
    Erro,         // the general error handling
    EstadoBalanca // the scale's status line, with no window at all
};

struct CasoEntradaRuim {
    const char* nome;
    // Bytes the reader sends (the plant's reader ends each label with CR).
    QByteArray leitor;
    // Bytes the scale sends, while the good half is identified.
    QByteArray balanca;
    Onde onde;
    QString mensagem;
};

// Waits for `condicao` with the event loop running, within a generous limit; the caller asserts.
template <class F> bool espera(F condicao, int limiteMs = 10000) {
    return QTest::qWaitFor(condicao, limiteMs);
}

void tecla(QWidget& janela, Qt::Key key) {
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == &janela ? foco : &janela, key);
}

QByteArray repete(const QByteArray& bloco, qsizetype tamanho) {
    QByteArray dados;
    while (dados.size() < tamanho)
        dados += bloco;
    return dados.left(tamanho);
}

QString recusaPrefixo(const QString& etiqueta) {
    return QStringLiteral("\nOperação não permitida! A Etiqueta Lida \"%1\" não é uma etiqueta de "
                          "Rastreabilidade válida!")
        .arg(etiqueta);
}

const CasoEntradaRuim kCasos[] = {
    {"EtiquetaCurta",
     "R10000000000\r",
     {},
     Onde::Erro,
     QStringLiteral("Etiqueta \"R10000000000\" ilegível: tem 12 caracteres, uma etiqueta tem 16.")},
    {"EtiquetaLonga",
     "R1000000000007101\r",
     {},
     Onde::Mensagem,
     recusaPrefixo(QStringLiteral("R1000000000007101"))},
    {"LetrasNoNumero",
     "RABCDEFGHIJKLM10\r",
     {},
     Onde::Erro,
     QStringLiteral("Etiqueta \"RABCDEFGHIJKLM10\" ilegível: os caracteres 2 a 14 não são um número.")},
    {"CaracteresDeControle",
     "R1000000\x07\x1b"
     "000710\r",
     {},
     Onde::Erro,
     QStringLiteral("Etiqueta \"R1000000<07><1B>000710\" ilegível: os caracteres 2 a 14 não são um número.")},
    // Bytes of the reader are characters of the plant's 8-bit code page (0xFF 0xFE: "ÿþ").
    {"BytesQueNaoSaoUtf8",
     "R1000000000007\xff\xfe\r",
     {},
     Onde::Erro,
     QStringLiteral(
         "Etiqueta \"R1000000000007ÿþ\" ilegível: o caractere 15 não é uma banda (1, 2, A ou B).")},
    {"MilCaracteres",
     "R100000000000710" + repete("X", 984) + "\r",
     {},
     Onde::Mensagem,
     recusaPrefixo(QStringLiteral("R100000000000710XXXXXXXXXXXXXXXXXXXXXXXX… (1000 caracteres)"))},
    // Garbage, then line noise left in front of the next label.
    {"LixoEntreEtiquetas",
     QByteArrayLiteral("~#%&*\r\x00\x00\x1b"),
     {},
     Onde::Mensagem,
     recusaPrefixo(QStringLiteral("~#%&*"))},
    // A reader that lost its end character: labels run together past the framer's limit, the last
    // of them followed by a CR.
    // The framer drops 1,024 characters twice; the last 952 and the CR make one packet.
    {"PacoteGrande",
     repete("R100000000000710", 3000) + "\r",
     {},
     Onde::Mensagem,
     recusaPrefixo(QStringLiteral("R100000000000710R100000000000710R1000000… (952 caracteres)"))},
    // Strings with the stable marker whose weight field is no number, and binary noise.
    {"BalancaSoRuido",
     {},
     QByteArrayLiteral("\x02"
                       "E01A3000\r\x02"
                       "E0#\xff\x80\x01Z\r~~\x00\x02"
                       "Exx.xxxx\r"),
     Onde::EstadoBalanca,
     QStringLiteral("Balança sem leitura")},
    // Strings that never end (no CR): the framer drops them at its limit, no weight is ever read.
    {"PacoteGrandeDaBalanca",
     {},
     repete("\x02"
            "E0113000",
            2000),
     Onde::EstadoBalanca,
     QStringLiteral("Balança sem leitura")},
};

class EntradaRuimNaEstacao : public EstacaoFormTest {
  public:
    void SetUp() override {
        semLeitura_.emplace("PESAGEM_SCALE_NO_READING_MS", "400");
        EstacaoFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mapa_.emplace("PESAGEM_PORT_MAP", (QStringLiteral("COM2=") + leitor_.caminho()).toLocal8Bit());
        const char* cr = GetParam() == db::Backend::PostgreSQL ? "chr(13)" : "char(13)";
        execAsAdministrator(QStringLiteral("update zelta_pcp.parametro_balanca set tipo_leitor = 'S', "
                                           "porta_leitor = 'COM2', string_inicio_leitor = NULL, "
                                           "string_fim_leitor = %1, bits_segundos_leitor = 9600, "
                                           "bits_dados_leitor = 8, bits_parada_leitor = 1, "
                                           "paridade_leitor = 'Nenhum', controle_fluxo_leitor = 'Nenhum' "
                                           "where id_parametro_balanca = 2")
                                .arg(QLatin1String(cr)));
        // Every modal window is a message of the case: its text is taken and it is closed with OK.
        janelas_.setInterval(0);
        QObject::connect(&janelas_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == ultimaJanela_)
                return;
            ultimaJanela_ = modal;
            const QString texto = textoDaMensagem(modal);
            janelasVistas_ << (texto.isEmpty() ? QStringLiteral("<%1: %2>")
                                                     .arg(QLatin1String(modal->metaObject()->className()),
                                                          modal->windowTitle())
                                               : texto);
            fechaMensagem(modal);
            if (modal->isVisible())
                modal->close();
        });
        janelas_.start();
    }
    void TearDown() override {
        janelas_.stop();
        EstacaoFormTest::TearDown();
    }

    void envia(const QByteArray& dados) {
        qsizetype enviado = 0;
        while (enviado < dados.size()) {
            const ssize_t n = ::write(leitor_.mestre(), dados.constData() + enviado,
                                      static_cast<size_t>(dados.size() - enviado));
            ASSERT_GT(n, 0);
            enviado += n;
            QCoreApplication::processEvents(); // the station reads as the bytes arrive
        }
    }

    // Every message of the case so far: windows, the general error handling, system boxes.
    QStringList mensagens() const {
        QStringList todas = janelasVistas_;
        todas << errors_ << feedback_.boxLines();
        return todas;
    }
    qint64 linhas() {
        db::Query q(*host_, QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia"));
        q.open();
        return q.result().at(0, 0).toInt();
    }
    double pesoGravado(const QString& etiqueta) {
        db::Query q(*host_,
                    QStringLiteral("select peso_conferencia from zelta_pec.carcaca_pesagem_conferencia "
                                   "where etiqueta_rastreabilidade = :e"));
        q.bind(u"e", etiqueta);
        q.open();
        return q.isEmpty() ? -1 : q.result().at(0, 0).toDouble();
    }

    void executa(const CasoEntradaRuim& caso);

    std::optional<testsupport::ScopedEnvironment> semLeitura_;
    std::optional<testsupport::ScopedEnvironment> mapa_;
    devices::PseudoTerminal leitor_;
    QTimer janelas_;
    QWidget* ultimaJanela_ = nullptr;
    QStringList janelasVistas_;
};

void EntradaRuimNaEstacao::executa(const CasoEntradaRuim& caso) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    ASSERT_FALSE(e.chkManual()->isChecked()) << "the reader's labels";
    ASSERT_TRUE(espera([&] { return balanca_.conectada(); })) << "the scale did not connect";
    tecla(e, Qt::Key_F1);
    ASSERT_TRUE(e.presenter()->pesagemAberta());
    e.chkPesagemAuto()->setChecked(true);
    const qint64 antes = linhas();

    if (!caso.balanca.isEmpty()) {
        // The scale goes wrong while a good half is identified.
        envia(kBoa.toLatin1() + '\r');
        ASSERT_TRUE(espera([&] { return e.presenter()->Pesando(); })) << "the good half was not identified";
        pesa(0.0);
        ASSERT_TRUE(
            espera([&] { return e.lblEstadoBalanca()->text() == QStringLiteral("Balança conectada"); }));
        // The line stays alive: noise every 50 ms, longer than the no-reading limit.
        QTimer ruido;
        QObject::connect(&ruido, &QTimer::timeout, [&] { balanca_.enviaTexto(caso.balanca); });
        ruido.start(50);
        EXPECT_TRUE(espera([&] { return e.lblEstadoBalanca()->text() == caso.mensagem; }, 5000))
            << e.lblEstadoBalanca()->text().toStdString();
        tecla(e, Qt::Key_F5);
        ruido.stop();
        pesa(caso.balanca);
    } else {
        envia(caso.leitor);
        EXPECT_TRUE(espera([&] { return !mensagens().isEmpty(); })) << "no message";
        // Stable weights on the scale: a half taken for the bad label would be stored now.
        pesa(0.0);
        pesa(113.0);
        pesa(113.0);
        ASSERT_TRUE(espera([&] { return e.presenter()->leiturasPendentes() == 0; }));
    }
    QCoreApplication::processEvents();
    const QStringList vistas = mensagens();
    switch (caso.onde) {
    case Onde::Mensagem:
        EXPECT_EQ(janelasVistas_.size(), 1) << vistas.join('\n').toStdString();
        EXPECT_EQ(vistas.size(), 1) << vistas.join('\n').toStdString();
        if (!vistas.isEmpty()) {
            EXPECT_EQ(vistas.front(), caso.mensagem);
        }
        break;
    case Onde::Erro:
        EXPECT_EQ(errors_.size(), 1) << vistas.join('\n').toStdString();
        EXPECT_EQ(vistas.size(), 1) << vistas.join('\n').toStdString();
        if (!errors_.isEmpty()) {
            EXPECT_EQ(errors_.front(), caso.mensagem);
        }
        break;
    case Onde::EstadoBalanca:
        EXPECT_TRUE(vistas.isEmpty()) << vistas.join('\n').toStdString();
        EXPECT_EQ(e.lblEstadoBalanca()->text(), caso.mensagem);
        break;
    }
    EXPECT_EQ(linhas(), antes) << "stored for bad input";
    if (caso.balanca.isEmpty()) {
        EXPECT_FALSE(e.presenter()->Pesando()) << "armed by bad input";
    }

    // The next good half weighs normally: stored once, released, its net weight.
    if (caso.balanca.isEmpty()) {
        envia(kBoa.toLatin1() + '\r');
        ASSERT_TRUE(espera([&] { return e.presenter()->Pesando(); })) << "the good half was not identified";
        EXPECT_EQ(e.edtManualID()->text(), kBoa);
        pesa(0.0);
    }
    pesa(113.0);
    EXPECT_TRUE(espera([&] { return conferencias(kBoa, QStringLiteral("L")) == 1; }))
        << "the good half was not stored released";
    pesa(113.0);
    ASSERT_TRUE(espera([&] { return e.presenter()->leiturasPendentes() == 0; }));
    EXPECT_EQ(linhas(), antes + 1);
    EXPECT_DOUBLE_EQ(pesoGravado(kBoa), 110.5);
    EXPECT_EQ(e.lblEstadoBalanca()->text(), QStringLiteral("Balança conectada"));
    EXPECT_EQ(mensagens(), vistas) << "messages after the good half";
}

const CasoEntradaRuim& caso(const char* nome) {
    for (const CasoEntradaRuim& c : kCasos)
        if (qstrcmp(c.nome, nome) == 0)
            return c;
    throw std::invalid_argument(nome);
}

// One test per row of the table, on each backend.
TEST_P(EntradaRuimNaEstacao, EtiquetaCurta) {
    executa(caso("EtiquetaCurta"));
}
TEST_P(EntradaRuimNaEstacao, EtiquetaLonga) {
    executa(caso("EtiquetaLonga"));
}
TEST_P(EntradaRuimNaEstacao, LetrasNoNumero) {
    executa(caso("LetrasNoNumero"));
}
TEST_P(EntradaRuimNaEstacao, CaracteresDeControle) {
    executa(caso("CaracteresDeControle"));
}
TEST_P(EntradaRuimNaEstacao, BytesQueNaoSaoUtf8) {
    executa(caso("BytesQueNaoSaoUtf8"));
}
TEST_P(EntradaRuimNaEstacao, MilCaracteres) {
    executa(caso("MilCaracteres"));
}
TEST_P(EntradaRuimNaEstacao, LixoEntreEtiquetas) {
    executa(caso("LixoEntreEtiquetas"));
}
TEST_P(EntradaRuimNaEstacao, PacoteGrande) {
    executa(caso("PacoteGrande"));
}
TEST_P(EntradaRuimNaEstacao, BalancaSoRuido) {
    executa(caso("BalancaSoRuido"));
}
TEST_P(EntradaRuimNaEstacao, PacoteGrandeDaBalanca) {
    executa(caso("PacoteGrandeDaBalanca"));
}

// The plant itself, where the library opens it with its own log-in (the installation settings): a
// plant file that is not a database, a missing SQLite extension, a wrong password of the plant's
// role. The first screen of the library gets one clear message and stores nothing; once the host
// hands its connection over (DBSync), the station weighs the next good half normally.
struct CasoPlanta {
    const char* nome;
    bool soSqlite;
    // The installation settings of the library's own log-in, from the plant's parameters.
    std::function<std::vector<std::pair<QByteArray, QString>>(const db::Parameters& planta,
                                                              const QString& pasta)>
        ajustes;
    // The message, or for the server's own text a part of it.
    std::function<QString(const db::Parameters& planta, const QString& pasta)> mensagem;
    bool textoExato;
};

QString naoEBanco(const QString& pasta) {
    return QDir(pasta).filePath(QStringLiteral("planta-texto.db"));
}
QString extensaoAusente(const db::Parameters& planta) {
    return QFileInfo(planta.value(QStringLiteral("EXTENSION"))).dir().filePath(QStringLiteral("ausente.so"));
}

const CasoPlanta kCasosPlanta[] = {
    {"PlantaQueNaoEBanco", true,
     [](const db::Parameters& p, const QString& pasta) {
         return std::vector<std::pair<QByteArray, QString>>{
             {"PESAGEM_DB_SERVER", naoEBanco(pasta)},
             {"PESAGEM_SQLITE_EXTENSION", p.value(QStringLiteral("EXTENSION"))}};
     },
     [](const db::Parameters&, const QString& pasta) {
         return QStringLiteral("Não foi possível abrir o banco de dados %1: file is not a database")
             .arg(naoEBanco(pasta));
     },
     true},
    {"ExtensaoSqliteAusente", true,
     [](const db::Parameters& p, const QString&) {
         return std::vector<std::pair<QByteArray, QString>>{
             {"PESAGEM_DB_SERVER", p.value(QStringLiteral("SERVER NAME"))},
             {"PESAGEM_SQLITE_EXTENSION", extensaoAusente(p)}};
     },
     [](const db::Parameters& p, const QString&) {
         return QStringLiteral("Extensão SQLite não encontrada: %1").arg(extensaoAusente(p));
     },
     true},
    {"SenhaErradaDoPapel", false,
     [](const db::Parameters& p, const QString&) {
         return std::vector<std::pair<QByteArray, QString>>{
             {"PESAGEM_DB_SERVER", p.value(QStringLiteral("SERVER NAME"))},
             {"PESAGEM_SQLITE_EXTENSION", p.value(QStringLiteral("EXTENSION"))},
             {"PESAGEM_DB_PASSWORD", QStringLiteral("senha-errada-7731")}};
     },
     [](const db::Parameters& p, const QString&) {
         return p.contains(QStringLiteral("EXTENSION")) ? QStringLiteral("login denied")
                                                        : QStringLiteral("password authentication failed");
     },
     false},
};

class PlantaRuimNaEstacao : public EntradaRuimNaEstacao {
  public:
    void executa(const CasoPlanta& caso);
};

void PlantaRuimNaEstacao::executa(const CasoPlanta& caso) {
    if (caso.soSqlite && GetParam() != db::Backend::SQLite)
        GTEST_SKIP() << "an SQLite plant only";
    const db::Parameters planta = plant_->parametersFor(QLatin1String(testsupport::Plant::kOperator),
                                                        QLatin1String(testsupport::Plant::kOperatorPassword));
    {
        QFile texto(naoEBanco(pasta_.path()));
        ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
        texto.write(repete("Isto não é um banco de dados.\n", 8192));
    }
    const qint64 antes = linhas();
    const QString esperada = caso.mensagem(planta, pasta_.path());
    {
        // The library's own log-in, as the installation settings give it (the names outlive the guards).
        const std::vector<std::pair<QByteArray, QString>> valores = caso.ajustes(planta, pasta_.path());
        std::vector<std::unique_ptr<testsupport::ScopedEnvironment>> ajustes;
        ajustes.push_back(std::make_unique<testsupport::ScopedEnvironment>(
            "PESAGEM_DB_DRIVER", GetParam() == db::Backend::SQLite ? "SQLITE" : "POSTGRESQL"));
        ajustes.push_back(std::make_unique<testsupport::ScopedEnvironment>("PESAGEM_DB_USER",
                                                                           testsupport::Plant::kOperator));
        ajustes.push_back(std::make_unique<testsupport::ScopedEnvironment>(
            "PESAGEM_DB_PASSWORD", testsupport::Plant::kOperatorPassword));
        for (const auto& [nome, valor] : valores)
            ajustes.push_back(
                std::make_unique<testsupport::ScopedEnvironment>(nome.constData(), valor.toUtf8()));
        module_->Database1.close();
        DataModule_Library = nullptr;
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
    }
    // The first screen, as the export opens it: the check list and the server's clock.
    const bool abriu = ui::runGuarded([&] {
        TF_PesagemConferenciaCarcaca lista(database());
        (void)DataHoraServidor(Data_Base());
    });
    EXPECT_FALSE(abriu);
    const QStringList vistas = mensagens();
    ASSERT_EQ(vistas.size(), 1) << vistas.join('\n').toStdString();
    if (caso.textoExato)
        EXPECT_EQ(vistas.front(), esperada);
    else
        EXPECT_TRUE(vistas.front().contains(esperada)) << vistas.front().toStdString();
    EXPECT_FALSE(vistas.front().contains(QStringLiteral("senha-errada"))) << "a password in a message";
    EXPECT_EQ(linhas(), antes);

    // The host hands its connection over: the station weighs the next good half normally.
    module_->attachToHost(GetParam(), host_->nativeHandle());
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    ASSERT_TRUE(espera([&] { return balanca_.conectada(); })) << "the scale did not connect";
    tecla(e, Qt::Key_F1);
    e.chkPesagemAuto()->setChecked(true);
    envia(kBoa.toLatin1() + '\r');
    ASSERT_TRUE(espera([&] { return e.presenter()->Pesando(); })) << "the good half was not identified";
    pesa(0.0);
    pesa(113.0);
    EXPECT_TRUE(espera([&] { return conferencias(kBoa, QStringLiteral("L")) == 1; }))
        << "the good half was not stored released";
    EXPECT_EQ(linhas(), antes + 1);
    EXPECT_DOUBLE_EQ(pesoGravado(kBoa), 110.5);
    EXPECT_EQ(mensagens(), vistas) << "messages after the good half";
}

const CasoPlanta& casoPlanta(const char* nome) {
    for (const CasoPlanta& c : kCasosPlanta)
        if (qstrcmp(c.nome, nome) == 0)
            return c;
    throw std::invalid_argument(nome);
}

TEST_P(PlantaRuimNaEstacao, PlantaQueNaoEBanco) {
    executa(casoPlanta("PlantaQueNaoEBanco"));
}
TEST_P(PlantaRuimNaEstacao, ExtensaoSqliteAusente) {
    executa(casoPlanta("ExtensaoSqliteAusente"));
}
TEST_P(PlantaRuimNaEstacao, SenhaErradaDoPapel) {
    executa(casoPlanta("SenhaErradaDoPapel"));
}

INSTANTIATE_TEST_SUITE_P(Backends, PlantaRuimNaEstacao,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

INSTANTIATE_TEST_SUITE_P(Backends, EntradaRuimNaEstacao,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
