// The indicator formats of devices/README.md: recorded frames of each (stable, moving, negative,
// overload and underload, zero, and what the parser cannot tell) through the station's framer and
// parser set from the format's parametrization, the stream split across reads at every byte; and
// the format detector on those streams and on noise.
#include "devices/balanca.h"
#include "devices/detectorformato.h"
#include "devices/enquadradorpacotes.h"
#include "devices/formatosindicador.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using devices::FormatoIndicador;

// One piece of the recorded stream. `pacote`: the framer delivers it as one packet (false for bytes
// it drops: a tail before the first start character, a checksum after the end character). For a
// packet, what the station reads from it: the parser's weight, stability and whether it read the
// weight at all (a kept weight otherwise), and whether the weight field starts with a minus sign
// (which the station takes as a weight below zero).
struct Quadro {
    QByteArray bytes;
    bool pacote;
    double peso = 0;
    bool estavel = false;
    bool lida = false;
    bool negativa = false;
};

struct Gravacao {
    const char* formato;
    std::vector<Quadro> quadros;
};

QByteArray B(const char* s) {
    return QByteArray(s);
}

// A frame that starts with STX (code 2).
QByteArray S(const char* s) {
    return QByteArray(1, '\x02') + s;
}

// Packets are written with their delimiters, as the framer delivers them ("\x02" is STX).
const std::vector<Gravacao>& gravacoes() {
    static const std::vector<Gravacao> g = {
        {"padrao",
         {
             {B("1350\r"), false},                                  // the tail of a frame: dropped
             {S("E0113250\r"), true, 113.25, true, true, false},    // stable
             {S("Z0113253\r"), true, 113.253, false, true, false},  // moving
             {S("E-002500\r"), true, 113.253, true, false, true},   // negative: the weight is kept
             {S("E0000000\r"), true, 0.0, true, true, false},       // zero
             {S("Z9999999\r"), true, 9999.999, false, true, false}, // overload: all nines, moving
             {S("Z-999999\r"), true, 9999.999, false, false, true}, // underload
         }},
        {"continuo",
         {
             {B(" 000000\r"), false},
             // A '#': 1 decimal; B '0': gross, kg, in range, no motion; C ' '.
             {S("#0 001132000000\r"), true, 113.2, true, true, false},
             {B("k"), false},                                           // checksum byte
             {S("#8 001135000000\r"), true, 113.5, false, true, false}, // B '8': motion
             // B '2': negative. The digits carry no sign: 2.5 is read, never stable.
             {S("#2 000025000000\r"), true, 2.5, false, true, false},
             {S("#: 000025000000\r"), true, 2.5, false, true, false},     // negative and moving
             {S("#0 000000000000\r"), true, 0.0, true, true, false},      // zero
             {S("#4 999999000000\r"), true, 99999.9, false, true, false}, // B '4': out of range
             {S("#6 000000000000\r"), true, 0.0, false, true, false},     // out of range, negative
             // B '1': net (tare 25.0 on the indicator): never stable with the gross marker.
             {S("#1 001132000250\r"), true, 113.2, false, true, false},
         }},
        {"comando",
         {
             // The reading began inside a line: the first packet is its tail, never a weight.
             {B("45 kg\r\n"), true, 0.0, false, false, false},
             {B("S S    113.250 kg\r\n"), true, 113.25, true, true, false},
             {B("S D    113.310 kg\r\n"), true, 113.31, false, true, false},
             {B("S S     -2.500 kg\r\n"), true, 113.31, true, false, true},
             {B("S S      0.000 kg\r\n"), true, 0.0, true, true, false},
             {B("S +\r\n"), true, 0.0, false, false, false}, // overload: no weight
             {B("S -\r\n"), true, 0.0, false, false, false}, // underload
             {B("S I\r\n"), true, 0.0, false, false, false}, // not executable now
             {B("S S    113.250 kg\r\n"), true, 113.25, true, true, false},
         }},
        {"cabecalho",
         {
             {B(",GS  113.50kg\r\n"), true, 0.0, false, false, false},
             {B("ST,GS  113.50kg\r\n"), true, 113.5, true, true, false},
             {B("US,GS  113.55kg\r\n"), true, 113.55, false, true, false},
             {B("ST,GS   -2.50kg\r\n"), true, 113.55, true, false, true},
             {B("ST,GS    0.00kg\r\n"), true, 0.0, true, true, false},
             {B("OL,GS 9999.99kg\r\n"), true, 9999.99, false, true, false},
             {B("OL,GS-9999.99kg\r\n"), true, 9999.99, false, false, true},
             // Net: the header tells no gross from net to the parser.
             {B("ST,NT  110.00kg\r\n"), true, 110.0, true, true, false},
         }},
        {"legenda",
         // Run with the count with the marker (two more lines of the same weight), as the format needs.
         {
             {B("kg  ? G\r\n"), true, 0.0, false, false, false},
             {B("   113.5 kg    G\r\n"), true, 113.5, false, true, false},
             {B("   113.5 kg    G\r\n"), true, 113.5, false, true, false},
             {B("   113.5 kg    G\r\n"), true, 113.5, true, true, false}, // the third agrees: stable
             {B("   113.6 kg  ? G\r\n"), true, 113.6, false, true, false},
             {B("    -2.5 kg    G\r\n"), true, 113.6, false, false, true},
             {B("     0.0 kg    G\r\n"), true, 0.0, false, true, false},
             {B("     0.0 kg    G\r\n"), true, 0.0, false, true, false},
             {B("     0.0 kg    G\r\n"), true, 0.0, true, true, false},
             {B("      OL kg  ? G\r\n"), true, 0.0, false, false, false},
             {B("      UL kg  ? G\r\n"), true, 0.0, false, false, false},
             {B("   110.0 kg    N\r\n"), true, 110.0, false, true, false}, // net, like the header format
             {B("   110.0 kg    N\r\n"), true, 110.0, false, true, false},
             {B("   110.0 kg    N\r\n"), true, 110.0, true, true, false},
         }},
    };
    return g;
}

QByteArray fluxo(const Gravacao& g) {
    QByteArray f;
    for (const Quadro& q : g.quadros)
        f += q.bytes;
    return f;
}

TParametrizacaoPeriferico parametrizacao(const char* nome) {
    const FormatoIndicador* f = devices::formatoIndicador(QString::fromLatin1(nome));
    if (!f)
        throw std::runtime_error(std::string("no format ") + nome);
    return devices::parametrizacaoDoFormato(*f);
}

// The station's scale path from received chunks: framer, then parser, packet by packet.
void confere(const Gravacao& g, const std::vector<QByteArray>& pedacos, const std::string& como) {
    const TParametrizacaoPeriferico p = parametrizacao(g.formato);
    devices::EnquadradorPacotes enquadrador;
    devices::configuraEnquadrador(enquadrador, p);
    QStringList pacotes;
    for (const QByteArray& pedaco : pedacos)
        pacotes += enquadrador.receber(QString::fromLatin1(pedaco));

    std::vector<const Quadro*> esperados;
    for (const Quadro& q : g.quadros)
        if (q.pacote)
            esperados.push_back(&q);
    ASSERT_EQ(static_cast<size_t>(pacotes.size()), esperados.size()) << g.formato << ' ' << como;
    TBalanca balanca;
    devices::configuraBalanca(balanca, p);
    balanca.setContaLeiturasComMarcador(
        devices::formatoIndicador(QString::fromLatin1(g.formato))->contagemComMarcador);
    for (size_t i = 0; i < esperados.size(); ++i) {
        const Quadro& q = *esperados[i];
        const QString& pacote = pacotes[static_cast<qsizetype>(i)];
        const std::string onde = std::string(g.formato) + ' ' + como + " packet " + q.bytes.toStdString();
        ASSERT_EQ(pacote, QString::fromLatin1(q.bytes)) << onde;
        balanca.processarString(pacote);
        EXPECT_DOUBLE_EQ(balanca.Peso(), q.peso) << onde;
        EXPECT_EQ(balanca.PesoEstavel(), q.estavel) << onde;
        EXPECT_EQ(balanca.PesoLido(), q.lida) << onde;
        EXPECT_EQ(devices::campoPesoNegativo(balanca, pacote), q.negativa) << onde;
    }
}

TEST(FormatosIndicador, QuadrosGravadosPeloEnquadradorEPeloParser) {
    for (const Gravacao& g : gravacoes()) {
        const QByteArray f = fluxo(g);
        confere(g, {f}, "whole");
        for (qsizetype corte = 1; corte < f.size(); ++corte)
            confere(g, {f.left(corte), f.mid(corte)}, "split at " + std::to_string(corte));
        std::vector<QByteArray> bytes;
        for (const char c : f)
            bytes.emplace_back(1, c);
        confere(g, bytes, "byte by byte");
    }
}

// Every frame a format sends has the format's shape (the detector relies on it); the tail of a frame
// has not.
TEST(FormatosIndicador, QuadrosCompletosTemAFormaDoFormato) {
    for (const Gravacao& g : gravacoes()) {
        const FormatoIndicador* f = devices::formatoIndicador(QString::fromLatin1(g.formato));
        ASSERT_NE(f, nullptr);
        for (size_t i = 0; i < g.quadros.size(); ++i) {
            const Quadro& q = g.quadros[i];
            const bool completo = q.pacote && i > 0;
            EXPECT_EQ(f->forma.match(QString::fromLatin1(q.bytes)).hasMatch(), completo)
                << g.formato << ' ' << q.bytes.toStdString();
        }
    }
}

// Without a start character the first packet after the port opens may be any tail of a line: it
// reads no stable weight, or (only leading blanks lost) the same weight as the whole line.
TEST(FormatosIndicador, CaudaDeLinhaNaoDaOutroPesoEstavel) {
    for (const Gravacao& g : gravacoes()) {
        const TParametrizacaoPeriferico p = parametrizacao(g.formato);
        if (p.CaracterInicio != 0)
            continue;
        for (size_t i = 1; i < g.quadros.size(); ++i) {
            const QString linha = QString::fromLatin1(g.quadros[i].bytes);
            // As the workstation must run the format (the count with the marker where it needs it).
            const bool contagem =
                devices::formatoIndicador(QString::fromLatin1(g.formato))->contagemComMarcador;
            TBalanca inteira;
            devices::configuraBalanca(inteira, p);
            inteira.processarString(linha);
            for (qsizetype k = 1; k < linha.size(); ++k) {
                TBalanca cauda;
                devices::configuraBalanca(cauda, p);
                cauda.setContaLeiturasComMarcador(contagem);
                cauda.processarString(linha.mid(k));
                if (cauda.PesoLido() && cauda.PesoEstavel() &&
                    !devices::campoPesoNegativo(cauda, linha.mid(k))) {
                    EXPECT_TRUE(inteira.PesoLido() && inteira.PesoEstavel() && cauda.Peso() == inteira.Peso())
                        << g.formato << " tail " << linha.mid(k).toStdString() << " reads " << cauda.Peso();
                }
            }
        }
    }
}

TEST(FormatosIndicador, NomesEParametrizacao) {
    EXPECT_EQ(devices::formatoIndicador(QStringLiteral("COMANDO")),
              devices::formatoIndicador(QStringLiteral("comando")));
    EXPECT_EQ(devices::formatoIndicador(QStringLiteral("nenhum")), nullptr);
    EXPECT_EQ(devices::formatosIndicador().front().nome, QStringLiteral("padrao"));
    // The stand-in plant's model as its seed parametrizes it.
    const TParametrizacaoPeriferico p = parametrizacao("padrao");
    EXPECT_EQ(p.CaracterInicio, 2);
    EXPECT_EQ(p.CaracterFim, 13);
    EXPECT_EQ(p.PosicoesInicioPeso, 3);
    EXPECT_EQ(p.TamanhoString, 7);
    EXPECT_EQ(p.NumeroDecimais, 3);
    EXPECT_EQ(p.PosicoesInicioEstab, 2);
    EXPECT_EQ(p.CaracterEstab, QStringLiteral("E"));
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
    // Only the scale columns change.
    TParametrizacaoPeriferico base;
    base.PortaComunicacao = QStringLiteral("COM4");
    base.balancaComunicacao = QStringLiteral("S");
    const TParametrizacaoPeriferico c =
        devices::parametrizacaoDoFormato(*devices::formatoIndicador(QStringLiteral("continuo")), base);
    EXPECT_EQ(c.PortaComunicacao, QStringLiteral("COM4"));
    EXPECT_EQ(c.balancaComunicacao, QStringLiteral("S"));
    EXPECT_EQ(c.BitsDados, 7);
    EXPECT_EQ(c.Paridade, TParidadePeriferico::ppPar);
}

// ---- The detector ----

QString repetido(const Gravacao& g, int vezes) {
    QByteArray f;
    for (int i = 0; i < vezes; ++i)
        f += fluxo(g);
    return QString::fromLatin1(f);
}

TEST(DetectorFormato, NomeiaCadaFormatoGravado) {
    struct Esperado {
        const char* formato;
        int casas;
        bool casasDosBytes;
    };
    const std::vector<Esperado> esperados = {{"padrao", 3, false},
                                             {"continuo", 1, true},
                                             {"comando", 3, true},
                                             {"cabecalho", 2, true},
                                             {"legenda", 1, true}};
    for (const Esperado& e : esperados) {
        const Gravacao* g = nullptr;
        for (const Gravacao& x : gravacoes())
            if (std::string(x.formato) == e.formato)
                g = &x;
        ASSERT_NE(g, nullptr);
        // From any byte on: the reading may begin anywhere in the stream.
        const QString bruto = repetido(*g, 3);
        for (qsizetype inicio = 0; inicio < 20; ++inicio) {
            const devices::PropostaFormato r = devices::detectaFormato(bruto.mid(inicio));
            ASSERT_TRUE(r.encontrado()) << e.formato << " from " << inicio << '\n'
                                        << r.relatorio().toStdString();
            EXPECT_EQ(r.formato->nome.toStdString(), e.formato) << inicio;
            EXPECT_EQ(r.parametrizacao.NumeroDecimais, e.casas) << e.formato;
            EXPECT_EQ(r.casasDosBytes, e.casasDosBytes) << e.formato;
            EXPECT_GT(r.estaveis, 0) << e.formato;
            const QString texto = r.relatorio();
            EXPECT_TRUE(texto.contains(QStringLiteral("Format: ") + r.formato->nome)) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("POSICOES_PESO"))) << texto.toStdString();
        }
    }
}

TEST(DetectorFormato, DecimaisVistosNosBytes) {
    // The same format with another resolution: the decimals follow the bytes, not the usual setting.
    const devices::PropostaFormato comando = devices::detectaFormato(QStringLiteral(
        "S S     113.25 kg\r\nS D     113.30 kg\r\nS S     113.25 kg\r\nS S     113.25 kg\r\n"));
    ASSERT_TRUE(comando.encontrado()) << comando.relatorio().toStdString();
    EXPECT_EQ(comando.formato->nome, QStringLiteral("comando"));
    EXPECT_EQ(comando.parametrizacao.NumeroDecimais, 2);
    // Two resolutions in one stream: no decimals can be proposed from the bytes.
    const devices::PropostaFormato misto = devices::detectaFormato(
        QStringLiteral("ST,GS  113.50kg\r\nST,GS   113.5kg\r\nST,GS  113.50kg\r\nST,GS   113.5kg\r\n"));
    ASSERT_TRUE(misto.encontrado());
    EXPECT_FALSE(misto.casasDosBytes);
    EXPECT_EQ(misto.parametrizacao.NumeroDecimais, 2);
    // The continuous output's status word A: '%' is code 5, three decimals.
    const devices::PropostaFormato continuo =
        devices::detectaFormato(QString::fromLatin1(QByteArray("\x02%0 113250000000\r").repeated(4)));
    ASSERT_TRUE(continuo.encontrado());
    EXPECT_EQ(continuo.parametrizacao.NumeroDecimais, 3);
}

TEST(DetectorFormato, RuidoENadaNaoSaoFormato) {
    std::mt19937 gerador(24);
    std::uniform_int_distribution<int> byte(0, 255);
    QString aleatorio;
    for (int i = 0; i < 4000; ++i)
        aleatorio += QChar(static_cast<char16_t>(byte(gerador)));
    // Text lines of something else (a label reader, a console), a format cut short, and a format
    // heard at the wrong rate (every second character lost).
    QString etiquetas;
    for (int i = 0; i < 20; ++i)
        etiquetas += QStringLiteral("R1000000000004%1\r\n").arg(i % 10);
    QString metade;
    const QString comando = repetido(gravacoes()[2], 4);
    for (qsizetype i = 0; i < comando.size(); i += 2)
        metade += comando[i];
    const std::vector<std::pair<const char*, QString>> casos = {
        {"empty", QString()},
        {"random bytes", aleatorio},
        {"label reader lines", etiquetas},
        {"two frames only", QStringLiteral("S S    113.250 kg\r\nS S    113.250 kg\r\n")},
        {"half the characters", metade},
        {"frames among much noise", aleatorio.left(600) + repetido(gravacoes()[3], 1)},
        {"status answers only", QStringLiteral("S I\r\nS I\r\nS +\r\nS I\r\nS -\r\n")},
    };
    for (const auto& [nome, bruto] : casos) {
        const devices::PropostaFormato r = devices::detectaFormato(bruto);
        EXPECT_FALSE(r.encontrado()) << nome << ": " << (r.formato ? r.formato->nome.toStdString() : "");
        const QString texto = r.relatorio();
        EXPECT_TRUE(texto.startsWith(QStringLiteral("No known scale format"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("legenda"))) << "lists the known formats";
    }
}

} // namespace
