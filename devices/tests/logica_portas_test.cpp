// Logic of the port layer that needs no device: packet framing, port-name mapping, parameter
// mappings, the configuration folder and SubstituiCaracter.
#include "devices/diretorioconfiguracao.h"
#include "devices/enquadradorpacotes.h"
#include "devices/mapeamentoportas.h"
#include "devices/pacotedados.h"
#include "devices/parametrosporta.h"
#include "devices/substituicaracter.h"
#include "testsupport/scoped_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using devices::EnquadradorPacotes;

namespace {

QString S(const char* s) {
    return QString::fromLatin1(s);
}
const QString STX(QChar(2));
const QString CR(QChar(13));

// One row of the packet framing table. The strings of `fragmentos` go one by one to the same
// framer, as separate reads of one stream; `esperados` lists the packets of the whole stream in
// order, whichever read completed them.
struct CasoEnquadrador {
    std::string nome;
    QString inicio;
    QString fim;
    bool incluir;
    std::vector<QString> fragmentos;
    QStringList esperados;
};

// A packet may span reads: "MP 1" and "2.350" + CR come out as STX + "MP 12.350" + CR, and "lixo"
// before the first STX is dropped. In the second case the last "[[" opens a packet that gets no
// end, so nothing is expected for it. A start directly followed by an end still counts: it gives
// one empty packet, not an empty list.
std::vector<CasoEnquadrador> casosEnquadrador() {
    return {
        {"Codigos2e13ComDelimitadores",
         STX,
         CR,
         true,
         {S("lixo") + STX + S("EP 12.345") + CR + STX + S("MP 1"), S("2.350") + CR},
         {STX + S("EP 12.345") + CR, STX + S("MP 12.350") + CR}},
        {"DelimitadoresRemovidos",
         S("[["),
         S("]]"),
         false,
         {S("x[[R12345"), S("]"), S("]") + S("[[R2]][[")},
         {S("R12345"), S("R2")}},
        {"InicioDivididoEntreLeituras",
         S("<ST>"),
         S("<EN>"),
         false,
         {S("abc<S"), S("T>42<E"), S("N>")},
         {S("42")}},
        // The stop string is looked for only where it may end in what arrived since: a lone "]" before
        // the real end, and the end split across reads, still give the whole packet.
        {"FimProcuradoSoNoQueChegou",
         S("[["),
         S("]]"),
         false,
         {S("[[ab]"), S("x]"), S("]"), S("[[c"), S("]"), S("]")},
         {S("ab]x"), S("c")}},
        {"SemInicioPacoteComecaNoPrimeiroCaractere",
         QString(),
         CR,
         true,
         {S("abc") + CR + S("d"), S("e") + CR},
         {S("abc") + CR, S("de") + CR}},
        {"SemFimNuncaEntrega",
         STX,
         QString(),
         true,
         {STX + S("EP 12.345") + CR, STX + S("EP 12.345") + CR},
         {}},
        {"PacoteVazio", STX, CR, false, {STX + CR}, {QString()}},
    };
}

class Enquadrador : public ::testing::TestWithParam<CasoEnquadrador> {};

TEST_P(Enquadrador, EntregaPacotes) {
    // One framer lives through the whole case, since a delimiter cut between two reads is found
    // only if the framer keeps what the earlier read left.
    const CasoEnquadrador& c = GetParam();
    EnquadradorPacotes e;
    e.setStringInicio(c.inicio);
    e.setStringFim(c.fim);
    e.setIncluirDelimitadores(c.incluir);
    QStringList recebidos;
    for (const QString& f : c.fragmentos)
        recebidos += e.receber(f);
    EXPECT_EQ(recebidos, c.esperados);
}

// googletest takes only letters, digits and underscores in a parameter name and refuses
// duplicates, so a new row needs a unique `nome` without spaces or accents.
INSTANTIATE_TEST_SUITE_P(Pacotes, Enquadrador, ::testing::ValuesIn(casosEnquadrador()),
                         [](const ::testing::TestParamInfo<CasoEnquadrador>& p) { return p.param.nome; });

TEST(EnquadradorLimite, DescartaBufferAoAtingir1024SemFim) {
    EnquadradorPacotes e;
    e.setStringInicio(STX);
    e.setIncluirDelimitadores(true);
    // STX and 1022 letters make 1023 characters, one below the limit, so they stay buffered. The
    // "b" below is the 1024th and empties the buffer, itself included. Without a stop string no
    // packet can end earlier.
    EXPECT_TRUE(e.receber(STX + QString(1022, QLatin1Char('a'))).isEmpty());
    EXPECT_EQ(e.buffer().size(), 1023);
    EXPECT_TRUE(e.receber(S("b")).isEmpty());
    EXPECT_EQ(e.buffer().size(), 0);
}

// Feeds `fluxo` in reads of `tamanhoLeitura` characters (0: all at once); returns the packets.
QStringList receberEmLeituras(EnquadradorPacotes& e, const QString& fluxo, qsizetype tamanhoLeitura) {
    QStringList pacotes;
    // An empty `fluxo` with size 0 gives a step of 0, which is harmless because the loop below
    // then has nothing to run over.
    const qsizetype passo = tamanhoLeitura > 0 ? tamanhoLeitura : fluxo.size();
    for (qsizetype i = 0; i < fluxo.size(); i += passo)
        pacotes += e.receber(fluxo.mid(i, passo));
    return pacotes;
}

// Sizes around the buffer limit of 1024: 1000 reaches it in the second read, 1030 passes it within
// the first, 1 and 7 creep up to it, and 0 hands over everything at once.
const std::vector<qsizetype> kTamanhosLeitura = {0, 1, 7, 1000, 1030};

TEST(EnquadradorLimite, PacoteIncompletoDescartadoAntesDoProximo) {
    // The limit falls after STX and 1023 letters; the other 79 of the 1102 letters come before the
    // next STX and must be skipped too. Read in one piece, the final CR is already there when the
    // long packet is examined, so the limit has to win over the stop string, or one packet of 1107
    // characters would come out.
    const QString fluxo = STX + QString(1100, QLatin1Char('a')) + S("aa") + STX + S("AB") + CR;
    for (const qsizetype leitura : kTamanhosLeitura) {
        EnquadradorPacotes e;
        e.setStringInicio(STX);
        e.setStringFim(CR);
        e.setIncluirDelimitadores(true);
        EXPECT_EQ(receberEmLeituras(e, fluxo, leitura), QStringList{STX + S("AB") + CR}) << leitura;
    }
}

TEST(EnquadradorLimite, SemFimOLimiteCaiNoMesmoCaractereEmQualquerLeitura) {
    // Weight strings of a scale without stop character: the first start character opens a packet
    // that never completes; at 1024 characters it is dropped and the next start character opens
    // another one.
    QString fluxo;
    // Each frame has 11 characters (STX, nine of text, CR), so the stream is 1210 long with an STX
    // at every multiple of 11.
    for (int i = 0; i < 110; ++i)
        fluxo += STX + S("EP 12.345") + CR;
    // Characters 0 to 1023 are dropped at the limit, which cuts a frame that began at 1023. The
    // next STX from 1024 on is at 1034 (94 x 11), so the last 176 characters, 16 frames, must
    // remain in the buffer whatever the read size.
    const QString restante = fluxo.mid(fluxo.indexOf(STX, EnquadradorPacotes::kLimiteBuffer));
    for (const qsizetype leitura : kTamanhosLeitura) {
        EnquadradorPacotes e;
        e.setStringInicio(STX);
        e.setIncluirDelimitadores(true);
        EXPECT_TRUE(receberEmLeituras(e, fluxo, leitura).isEmpty()) << leitura;
        EXPECT_EQ(e.buffer(), restante) << leitura;
    }
}

TEST(MapeamentoPortas, NomesECaminhos) {
    // Both ';' and ',' separate entries, blanks around them are ignored and names match in either
    // case. Three pieces add nothing: "lixo" has no '=', "=x" has no name and "COM8=" has no path,
    // so COM8 falls back to the numbering rule.
    const devices::MapeamentoPortas m(S(" COM1=/dev/pts/3 ; com7=/dev/ttyUSB0,lixo;=x;COM8="));
    const std::vector<std::pair<QString, QString>> casos = {
        {S("COM1"), S("/dev/pts/3")},
        {S("com1"), S("/dev/pts/3")},
        {S("COM7"), S("/dev/ttyUSB0")},
        {S("\\\\.\\COM7"), S("/dev/ttyUSB0")},
        {S("COM3"), S("/dev/ttyS2")},
        {S("COM10"), S("/dev/ttyS9")},
        {S("COM8"), S("/dev/ttyS7")},
        {S("/dev/ttyACM0"), S("/dev/ttyACM0")},
        {S("/DEV/NULL"), S("/dev/null")},
        {S("/DEV/NOTHING"), S("/DEV/NOTHING")},
        {S("ttyUSB1"), S("ttyUSB1")},
        {S("COM0"), S("COM0")},
        // A number past any integer type is still counted down (a seed of fuzz_portas).
        {S("COM99999999999999999999"), S("/dev/ttyS99999999999999999998")},
        {S("COM100000000000000000000"), S("/dev/ttyS99999999999999999999")},
    };
    // Without an entry, COMn becomes /dev/ttyS(n-1): COM3 gives ttyS2. COM0 has nothing below it
    // and comes back as written, like names that are not COM ports. The "\\.\" prefix is removed
    // before the lookup, and a path in capitals is replaced only if such a device exists.
    for (const auto& [nome, caminho] : casos)
        EXPECT_EQ(m.caminho(nome), caminho) << nome.toStdString();
}

// The map's own entries, without the rules for names it does not hold (the printers' map reads them).
TEST(MapeamentoPortas, EntradasDoMapa) {
    const devices::MapeamentoPortas m(S(" LPT1=/dev/usb/lp0 ; com2=/dev/ttyUSB1,lixo;=x;PRN="));
    const std::vector<std::pair<QString, QString>> casos = {
        {S("LPT1"), S("/dev/usb/lp0")}, {S(" lpt1 "), S("/dev/usb/lp0")},
        {S("COM2"), S("/dev/ttyUSB1")}, {S("COM3"), QString()},
        {S("PRN"), QString()},          {S("lixo"), QString()},
        {S("\\\\.\\COM2"), QString()},  {QString(), QString()},
    };
    // Here COM3 gets no ttyS path and the "\\.\" prefix is not removed, unlike in `caminho`. A
    // null and an empty QString compare equal, so an absent name and an entry without a path look
    // the same.
    for (const auto& [nome, caminho] : casos)
        EXPECT_EQ(m.entrada(nome), caminho) << nome.toStdString();
    // `nomeia` asks the other way round: whether some entry leads to this path.
    EXPECT_TRUE(m.nomeia(S("/dev/usb/lp0")));
    EXPECT_FALSE(m.nomeia(S("/dev/lp0")));
}

TEST(MapeamentoPortas, CaminhoEmMaiusculasEncontraODispositivo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    ASSERT_TRUE(QDir(base).mkpath(S("serial/by-id")));
    // "dup" and "DUP" together need a file system that tells case apart; they provide the
    // ambiguous name used below.
    for (const char* nome : {"ttyUSB0", "ttyACM0", "serial/by-id/usb-Prolific_0", "dup", "DUP"}) {
        QFile f(base + QLatin1Char('/') + S(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << nome;
    }
    // The temporary folder's own path is put in capitals as well, so the search has to correct the
    // folders on the way and not just the last name.
    const QString maiuscula = base.toUpper();
    const devices::MapeamentoPortas m;
    // An exact name wins over one that differs in case: "/DUP" is found although "dup" exists.
    // "/Dup" fits both and equals neither, so the path comes back untouched, capitals in its
    // folders included, as it does for the missing "/TTYUSB9".
    const std::vector<std::pair<QString, QString>> casos = {
        {maiuscula + S("/TTYUSB0"), base + S("/ttyUSB0")},
        {maiuscula + S("/TTYACM0"), base + S("/ttyACM0")},
        {base + S("/ttyACM0"), base + S("/ttyACM0")},
        {maiuscula + S("/SERIAL/BY-ID/USB-PROLIFIC_0"), base + S("/serial/by-id/usb-Prolific_0")},
        {maiuscula + S("/TTYUSB9"), maiuscula + S("/TTYUSB9")},
        {maiuscula + S("/DUP"), base + S("/DUP")},
        {maiuscula + S("/Dup"), maiuscula + S("/Dup")}, // two entries differ only in case
        // Every component found, yet no such path (a file is no folder): as written (found by
        // fuzz_portas).
        {maiuscula + S("/TTYUSB0/.."), maiuscula + S("/TTYUSB0/..")},
    };
    for (const auto& [nome, caminho] : casos)
        EXPECT_EQ(m.caminho(nome), caminho) << nome.toStdString();
}

TEST(MapeamentoPortas, AmbienteEmVigor) {
    const testsupport::ScopedEnvironment v("PESAGEM_PORT_MAP", "COM2=/dev/pts/77");
    // The entry from the environment takes precedence over the numbering rule, which would give
    // /dev/ttyS1.
    EXPECT_EQ(devices::caminhoDispositivo(S("COM2")), S("/dev/pts/77"));
}

TEST(ParametrosPorta, TaxasMantemAtualForaDaLista) {
    struct Caso {
        qint32 taxa;
        bool leitor;
        qint32 atual;
        qint32 esperada;
    };
    // A rate in the device's list is used, and one outside it leaves `atual` in place. The lists
    // differ: the reader's lacks 115200, so 9600 stays.
    const std::vector<Caso> casos = {
        {4000, false, 2400, 2400}, {9600, false, 2400, 9600},  {256000, false, 2400, 256000},
        {0, false, 2400, 2400},    {115200, true, 9600, 9600}, {19200, true, 9600, 19200},
        {2400, true, 9600, 2400},  {110, true, 9600, 9600},    {14400, false, 2400, 14400},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(
            devices::taxaPorta(c.taxa, c.leitor ? devices::taxasLeitor() : devices::taxasBalanca(), c.atual),
            c.esperada)
            << c.taxa << (c.leitor ? " leitor" : " balança");
}

TEST(ParametrosPorta, BitsParidadeEFluxo) {
    using BP = devices::PortaSerial::BitsParada;
    // Only exactly 1.0 and 1.5 have their own setting; the other values tried, 0.0 and 1.4 among
    // them, give two stop bits.
    EXPECT_EQ(devices::bitsParadaPorta(1.0), BP::Um);
    EXPECT_EQ(devices::bitsParadaPorta(1.5), BP::UmEMeio);
    EXPECT_EQ(devices::bitsParadaPorta(0.0), BP::Dois);
    EXPECT_EQ(devices::bitsParadaPorta(2.0), BP::Dois);
    EXPECT_EQ(devices::bitsParadaPorta(1.4), BP::Dois);

    EXPECT_EQ(devices::bitsDadosPorta(7, QSerialPort::Data8), QSerialPort::Data7);
    EXPECT_EQ(devices::bitsDadosPorta(5, QSerialPort::Data8), QSerialPort::Data5);
    // 9 and 0 are no valid sizes, so the second argument comes back. It differs between calls to
    // show that the fallback is the caller's and not a fixed one.
    EXPECT_EQ(devices::bitsDadosPorta(9, QSerialPort::Data7), QSerialPort::Data7);
    EXPECT_EQ(devices::bitsDadosPorta(0, QSerialPort::Data8), QSerialPort::Data8);

    EXPECT_EQ(devices::paridadePorta(TParidadePeriferico::ppNenhum), QSerialPort::NoParity);
    EXPECT_EQ(devices::paridadePorta(TParidadePeriferico::ppPar), QSerialPort::EvenParity);
    EXPECT_EQ(devices::paridadePorta(TParidadePeriferico::ppImpar), QSerialPort::OddParity);
    EXPECT_EQ(devices::paridadePorta(TParidadePeriferico::ppMarca), QSerialPort::MarkParity);
    EXPECT_EQ(devices::paridadePorta(TParidadePeriferico::ppEspaco), QSerialPort::SpaceParity);

    EXPECT_EQ(devices::controleFluxoPorta(TControleFluxo::cfNenhum), QSerialPort::NoFlowControl);
    EXPECT_EQ(devices::controleFluxoPorta(TControleFluxo::cfHardware), QSerialPort::HardwareControl);
    EXPECT_EQ(devices::controleFluxoPorta(TControleFluxo::cfSoftware), QSerialPort::SoftwareControl);
}

TEST(DiretorioConfiguracao, CriaPastaComSeparadorFinal) {
    QTemporaryDir raiz;
    // Neither "a" nor "b" exists yet, so the parents have to be created too. The result ends in a
    // separator so that a file name can be appended directly.
    const QString alvo = raiz.path() + S("/a/b/TAVORIN");
    const testsupport::ScopedEnvironment v("PESAGEM_CONFIG_DIR", alvo.toLocal8Bit());
    EXPECT_EQ(DiretorioConfiguracao(), alvo + S("/"));
    EXPECT_TRUE(QFileInfo(alvo).isDir());
}

TEST(DiretorioConfiguracao, PadraoNaPastaTemporaria) {
    const testsupport::ScopedEnvironment v("PESAGEM_CONFIG_DIR", QByteArray());
    const testsupport::ScopedEnvironment s("PESAGEM_SETTINGS", "/nonexistent/pesagem.ini");
    EXPECT_EQ(DiretorioConfiguracao(), QDir::tempPath() + S("/TAVORIN/"));
}

// The default folder lies in the shared temporary folder, where another user may create the name
// first. What is found there, and whether it is used; a refused one is left as it was and the
// user's private runtime folder takes its place.
enum class Plantada { nada, deOutroUsuario, link, arquivo, abertaDoUsuario };

class PastaConfiguracaoPadrao : public ::testing::TestWithParam<Plantada> {
  protected:
    // The folders must stay declared above the environment members: members are initialized in
    // this order and the variables take their values from these paths. Destruction runs in
    // reverse, so the overrides end before the folders are deleted.
    QTemporaryDir temp;
    QTemporaryDir runtime;
    QTemporaryDir alheia;
    testsupport::ScopedEnvironment tmpdir{"TMPDIR", temp.path().toUtf8()};
    testsupport::ScopedEnvironment xdg{"XDG_RUNTIME_DIR", runtime.path().toUtf8()};
    testsupport::ScopedEnvironment config{"PESAGEM_CONFIG_DIR", QByteArray()};
    testsupport::ScopedEnvironment settings{"PESAGEM_SETTINGS", "/nonexistent/pesagem.ini"};

    // The marker text keeps a file that cannot be opened apart from an empty one.
    static QByteArray ler(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A failed ASSERT here returns from this helper only; the calling test runs on with the
    // failure recorded.
    static void gravar(const QString& caminho, const QByteArray& dados) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }
    static mode_t modo(const QString& caminho) {
        // Zeroed so that a failed lstat yields mode 0, which cannot pass for the expected 0700.
        struct stat info {};
        ::lstat(QFile::encodeName(caminho).constData(), &info);
        return info.st_mode & 07777;
    }
};

TEST_P(PastaConfiguracaoPadrao, SoUmaPastaPrivadaDoUsuarioEhUsada) {
    // The runtime folder is the fallback for the refused cases, and XDG requires it to be
    // accessible to its owner alone.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.path()).constData(), 0700), 0);
    const QString tavorin = temp.path() + S("/TAVORIN");
    const QByteArray portas = "[ComPortLeitor]\nPort=/dev/pts/99\n";
    switch (GetParam()) {
    case Plantada::nada:
        break;
    case Plantada::deOutroUsuario:
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a folder to another user needs root";
        ASSERT_TRUE(QDir().mkpath(tavorin));
        gravar(tavorin + S("/PORT.INI"), portas);
        // Same mode as in `abertaDoUsuario`, which is accepted, so the owner alone decides the
        // refusal.
        ASSERT_EQ(::chmod(QFile::encodeName(tavorin).constData(), 0777), 0);
        ASSERT_EQ(::chown(QFile::encodeName(tavorin).constData(), 65534, 65534), 0); // nobody
        break;
    case Plantada::link:
        gravar(alheia.filePath(S("PORT.INI")), portas);
        // The link's target belongs to the current user, so a check that followed the link would
        // find nothing wrong with it. It has to be refused for being a link.
        ASSERT_TRUE(QFile::link(alheia.path(), tavorin));
        break;
    case Plantada::arquivo:
        gravar(tavorin, portas);
        break;
    case Plantada::abertaDoUsuario:
        ASSERT_TRUE(QDir().mkpath(tavorin));
        // The user's own folder is kept but must be tightened: the mode check after the call
        // expects 0700 instead of 0777.
        ASSERT_EQ(::chmod(QFile::encodeName(tavorin).constData(), 0777), 0);
        break;
    }
    const bool propria = GetParam() == Plantada::nada || GetParam() == Plantada::abertaDoUsuario;
    const QString esperada = propria ? tavorin + S("/") : runtime.path() + S("/TAVORIN/");
    EXPECT_EQ(DiretorioConfiguracao(), esperada);
    // Holds for either outcome: the folder in the temporary folder, new or tightened, and the one
    // created under the runtime folder.
    EXPECT_EQ(modo(esperada), 0700u);
    switch (GetParam()) {
    case Plantada::deOutroUsuario: {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(tavorin).constData(), &info), 0);
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_mode & 0777, 0777u) << "another user's folder is left as it was";
        EXPECT_EQ(ler(tavorin + S("/PORT.INI")), portas);
        break;
    }
    case Plantada::link:
        // PORT.INI must still be the only file there, which shows that nothing was written through
        // the link.
        EXPECT_EQ(QDir(alheia.path()).entryList(QDir::Files), QStringList{S("PORT.INI")});
        EXPECT_EQ(ler(alheia.filePath(S("PORT.INI"))), portas);
        break;
    case Plantada::arquivo:
        EXPECT_EQ(ler(tavorin), portas);
        break;
    default:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(DiretorioConfiguracao, PastaConfiguracaoPadrao,
                         ::testing::Values(Plantada::nada, Plantada::deOutroUsuario, Plantada::link,
                                           Plantada::arquivo, Plantada::abertaDoUsuario));

TEST(DiretorioConfiguracao, SemPastaPrivadaAlgumaEhUmErro) {
    QTemporaryDir temp;
    const testsupport::ScopedEnvironment tmpdir("TMPDIR", temp.path().toUtf8());
    const testsupport::ScopedEnvironment xdg("XDG_RUNTIME_DIR", (temp.path() + "/runtime").toUtf8());
    const testsupport::ScopedEnvironment config("PESAGEM_CONFIG_DIR", QByteArray());
    const testsupport::ScopedEnvironment settings("PESAGEM_SETTINGS", "/nonexistent/pesagem.ini");
    // Files where the folders would be: the configured one, the runtime folder and Qt's own stand-in
    // for a missing runtime folder ($TMPDIR/runtime-<user>).
    const passwd* usuario = ::getpwuid(::geteuid());
    // getpwuid returns null for a user id without an account entry, as can happen in a container;
    // the name is needed just below.
    ASSERT_NE(usuario, nullptr);
    for (const QString& nome :
         {S("/TAVORIN"), S("/runtime"), S("/runtime-") + QString::fromLocal8Bit(usuario->pw_name)})
        QFile(temp.path() + nome).open(QIODevice::WriteOnly);
    // With a plain file at each candidate path no folder can be made, and the function must throw
    // instead of returning a path that cannot be used.
    EXPECT_THROW(DiretorioConfiguracao(), ErroPastaConfiguracao);
}

TEST(SubstituiCaracter, TrocaTodasAsOcorrencias) {
    EXPECT_EQ(SubstituiCaracter(S("R0000000012345A0"), QLatin1Char('A'), QLatin1Char('1')),
              S("R000000001234510"));
    // Covers a match at both ends; the next two lines cover a character that does not occur and an
    // empty string, which come back unchanged.
    EXPECT_EQ(SubstituiCaracter(S("BAB"), QLatin1Char('B'), QLatin1Char('2')), S("2A2"));
    EXPECT_EQ(SubstituiCaracter(S("xyz"), QLatin1Char('A'), QLatin1Char('1')), S("xyz"));
    EXPECT_EQ(SubstituiCaracter(QString(), QLatin1Char('A'), QLatin1Char('1')), QString());
}

} // namespace

namespace {

TEST(PacoteDadosEntrega, SemReentradaNoMesmoTratador) {
    devices::PacoteDados pacote;
    pacote.setStringInicio(STX);
    pacote.setStringFim(CR);
    QStringList ordem;
    // Counts the handler calls now running; `maiorProfundidade` keeps the peak, which would reach
    // 2 if a packet were delivered inside another's handler.
    int profundidade = 0;
    int maiorProfundidade = 0;
    QObject::connect(&pacote, &devices::PacoteDados::pacote, [&](const QString& p) {
        ++profundidade;
        maiorProfundidade = std::max(maiorProfundidade, profundidade);
        ordem << p;
        // As if a nested event loop in the handler delivered more data from the port.
        if (p == S("A"))
            pacote.receber(STX + S("B") + CR + STX + S("C") + CR);
        --profundidade;
    });
    // B and C arrive while the handler of A still runs, so they have to wait until it returns. No
    // event loop runs here, so this call itself must deliver them before it ends.
    pacote.receber(STX + S("A") + CR);
    EXPECT_EQ(ordem, (QStringList{S("A"), S("B"), S("C")}));
    // The order alone would not reveal a nested delivery: A is recorded before the inner
    // `receber`, so the list would read A, B, C either way.
    EXPECT_EQ(maiorProfundidade, 1);
}

} // namespace
