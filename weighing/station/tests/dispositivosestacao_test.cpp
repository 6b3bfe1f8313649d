// The station's devices without a window: a serial scale and a serial reader played by real
// pseudo-terminals (COM1 to COM20 mapped to ptys), a network scale played by a real local TCP server.
#include "core/testing/recordingfeedback.h"
#include "devices/dispositivobalanca.h"
#include "devices/portaserial.h"
#include "devices/tests/pastaconfiguracao.h"
#include "devices/tests/ptyteste.h"
#include "session/database.h"
#include "station/dispositivosestacao.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

using Estado = DispositivosEstacao::EstadoBalanca;

// The strings of the test's scale: STX, the stability marker at position 2 ("E" stable), a blank,
// the weight field at 4 (7 characters, 3 implied decimals), CR.
QByteArray texto(const char* campo, bool estavel = true) {
    return QByteArray("\x02") + (estavel ? "E " : "Z ") + campo + "\r";
}

TParametrizacaoPeriferico balanca(const char* comunicacao) {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaComunicacao = S(comunicacao);
    p.PortaComunicacao = S("COM3");
    p.BitsSegundos = 9600;
    p.BitsDados = 8;
    p.BitsParada = 1;
    p.PosicoesInicioPeso = 4;
    p.TamanhoString = 7;
    p.NumeroDecimais = 3;
    p.UtilizaEstabilizacaoBalanca = 1;
    p.PosicoesInicioEstab = 2;
    p.CaracterEstab = S("E");
    p.CaracterInicio = 2;
    p.CaracterFim = 13;
    return p;
}

// A local TCP server on a port that fits the parametrization's 16-bit signed field.
quint16 escutaEmPortaBaixa(QTcpServer& servidor) {
    for (auto porta = static_cast<quint16>(21000 + QCoreApplication::applicationPid() % 7000); porta < 32767;
         ++porta)
        if (servidor.listen(QHostAddress(S("127.0.0.1")), porta))
            return porta;
    return 0;
}

class DispositivosEstacaoTest : public ::testing::Test {
  protected:
    DispositivosEstacaoTest() {
        QObject::connect(&dispositivos_, &DispositivosEstacao::leituraBalanca,
                         [this](const LeituraBalanca& l) { leituras_.push_back(l); });
        QObject::connect(&dispositivos_, &DispositivosEstacao::etiquetaLida,
                         [this](const QString& e) { etiquetas_.push_back(e); });
        QObject::connect(&dispositivos_, &DispositivosEstacao::estadoBalancaAlterado,
                         [this](Estado e) { estados_.push_back(e); });
    }

    static bool aguarda(const std::function<bool()>& condicao) { return QTest::qWaitFor(condicao, 10000); }

    // The network scale connected to `servidor_`; returns the server's side of the connection.
    QTcpSocket* conectaRede() {
        const quint16 porta = escutaEmPortaBaixa(servidor_);
        if (porta == 0)
            return nullptr;
        TParametrizacaoPeriferico p = balanca("I");
        p.balancaIP = S("127.0.0.1");
        p.balancaIpPorta = porta;
        dispositivos_.configura(p);
        dispositivos_.abreBalanca();
        if (!aguarda([&] { return servidor_.hasPendingConnections(); }))
            return nullptr;
        lado_.reset(servidor_.nextPendingConnection());
        return lado_.get();
    }

    devicestest::PortasCom portas_;
    devicestest::PastaConfiguracao pasta_;
    testsupport::ScopedEnvironment limite_{"PESAGEM_SCALE_NO_READING_MS", "300"};
    testing_support::RecordingFeedback feedback_;
    ui::ScopedFeedback escopoFeedback_{feedback_};
    Database database_;
    // What the devices delivered; made before them, as closing them at the end still reports.
    std::vector<LeituraBalanca> leituras_;
    std::vector<QString> etiquetas_;
    std::vector<Estado> estados_;
    DispositivosEstacao dispositivos_{database_};
    QTcpServer servidor_;
    std::unique_ptr<QTcpSocket> lado_;
};

TEST_F(DispositivosEstacaoTest, LeituraDaBalancaSerialChegaInterpretada) {
    dispositivos_.configura(balanca("S"));
    EXPECT_EQ(dispositivos_.estadoBalanca(), Estado::NaoConectada);
    dispositivos_.abreBalanca();
    ASSERT_NE(dispositivos_.balanca(), nullptr);
    ASSERT_TRUE(aguarda([&] { return dispositivos_.estadoBalanca() == Estado::Conectada; }));

    // A string split across two writes is framed into one reading.
    portas_.com(3).escrever("\x02"
                            "E 00");
    portas_.com(3).escrever("12345\r");
    ASSERT_TRUE(aguarda([&] { return leituras_.size() == 1; }));
    EXPECT_DOUBLE_EQ(leituras_[0].peso, 12.345);
    EXPECT_TRUE(leituras_[0].estavel);
    EXPECT_TRUE(leituras_[0].lida);
    EXPECT_FALSE(leituras_[0].negativa);

    portas_.com(3).escrever(texto("0250000", false));
    ASSERT_TRUE(aguarda([&] { return leituras_.size() == 2; }));
    EXPECT_DOUBLE_EQ(leituras_[1].peso, 250.0);
    EXPECT_FALSE(leituras_[1].estavel);
    EXPECT_TRUE(feedback_.boxes.empty());
}

TEST_F(DispositivosEstacaoTest, SinalDeMenosNoCampoDoPesoLeComoNegativa) {
    QTcpSocket* lado = conectaRede();
    ASSERT_NE(lado, nullptr);
    struct Caso {
        const char* campo;
        bool negativa;
    };
    const Caso casos[] = {
        {"0012345", false}, {"-012345", true}, {" -12345", true}, {"  -1234", true}, {"001-234", false},
    };
    for (const Caso& c : casos) {
        leituras_.clear();
        lado->write(texto(c.campo));
        lado->flush();
        ASSERT_TRUE(aguarda([&] { return leituras_.size() == 1; })) << c.campo;
        EXPECT_EQ(leituras_[0].negativa, c.negativa) << c.campo;
    }
}

TEST_F(DispositivosEstacaoTest, SemAceitarLeiturasNadaEInterpretado) {
    QTcpSocket* lado = conectaRede();
    ASSERT_NE(lado, nullptr);
    bool aceita = false;
    dispositivos_.setAceitaLeituras([&] { return aceita; });
    int textos = 0;
    QObject::connect(dispositivos_.balanca(), &devices::DispositivoBalanca::textoRecebido, [&] { ++textos; });
    lado->write(texto("0111000"));
    lado->flush();
    ASSERT_TRUE(aguarda([&] { return textos > 0; }));
    aceita = true;
    lado->write(texto("0222000"));
    lado->flush();
    ASSERT_TRUE(aguarda([&] { return !leituras_.empty(); }));
    // The first reading is the string sent once readings were accepted.
    EXPECT_DOUBLE_EQ(leituras_[0].peso, 222.0);
}

TEST_F(DispositivosEstacaoTest, EtiquetaDoLeitorSerial) {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoLeitor = S("S");
    p.PortaComunicacaoLeitor = S("COM5");
    p.StringFimLeitor = S("\r");
    p.BitsSegundosLeitor = 9600;
    dispositivos_.configura(p);
    EXPECT_EQ(dispositivos_.balanca(), nullptr);
    EXPECT_EQ(dispositivos_.estadoBalanca(), Estado::SemBalanca);
    dispositivos_.abreLeitor();
    // A blank packet is no label: the first label delivered is the one that follows it.
    portas_.com(5).escrever("   \r");
    portas_.com(5).escrever("R100000000000710\r");
    ASSERT_TRUE(aguarda([&] { return !etiquetas_.empty(); }));
    EXPECT_EQ(etiquetas_[0].trimmed(), S("R100000000000710"));

    // A closed reader delivers nothing: the label written meanwhile is not the next one seen.
    dispositivos_.fechaLeitor();
    portas_.com(5).escrever("R100000000000721\r");
    dispositivos_.abreLeitor();
    portas_.com(5).escrever("R100000000000811\r");
    ASSERT_TRUE(aguarda([&] { return etiquetas_.size() >= 2; }));
    EXPECT_EQ(etiquetas_.back().trimmed(), S("R100000000000811"));
    EXPECT_TRUE(feedback_.boxes.empty());
}

TEST_F(DispositivosEstacaoTest, EstadosDaBalancaPerdidaEIlegivel) {
    QTcpSocket* lado = conectaRede();
    ASSERT_NE(lado, nullptr);
    ASSERT_TRUE(aguarda([&] { return dispositivos_.estadoBalanca() == Estado::Conectada; }));

    // Strings the parser cannot read, for the no-reading limit: connected, but no reading.
    estados_.clear();
    ASSERT_TRUE(aguarda([&] {
        lado->write("\x02"
                    "E xxxxxxx\r");
        lado->flush();
        return dispositivos_.estadoBalanca() == Estado::SemLeitura;
    }));
    ASSERT_FALSE(estados_.empty());
    EXPECT_EQ(estados_.back(), Estado::SemLeitura);
    // A readable string: connected again.
    lado->write(texto("0010000"));
    lado->flush();
    ASSERT_TRUE(aguarda([&] { return dispositivos_.estadoBalanca() == Estado::Conectada; }));
    EXPECT_EQ(estados_.back(), Estado::Conectada);

    // The scale goes away: not connected.
    lado_.reset();
    servidor_.close();
    ASSERT_TRUE(aguarda([&] { return !estados_.empty() && estados_.back() == Estado::NaoConectada; }));
    EXPECT_EQ(dispositivos_.estadoBalanca(), Estado::NaoConectada);
}

TEST_F(DispositivosEstacaoTest, CasasDecimaisForaDaFaixaNaoAbremABalanca) {
    TParametrizacaoPeriferico p = balanca("S");
    p.NumeroDecimais = TBalanca::kCasasDecimaisMaximo + 1;
    dispositivos_.configura(p);
    EXPECT_FALSE(dispositivos_.casasDecimaisValidas());
    dispositivos_.abreBalanca();
    auto* porta = qobject_cast<devices::PortaSerial*>(dispositivos_.balanca());
    ASSERT_NE(porta, nullptr);
    EXPECT_FALSE(porta->conectada());
    p.NumeroDecimais = 3;
    dispositivos_.configura(p);
    EXPECT_TRUE(dispositivos_.casasDecimaisValidas());
    dispositivos_.abreBalanca();
    EXPECT_TRUE(porta->conectada());
    portas_.com(3).escrever(texto("0054321"));
    ASSERT_TRUE(aguarda([&] { return !leituras_.empty(); }));
    EXPECT_DOUBLE_EQ(leituras_[0].peso, 54.321);
}

} // namespace
