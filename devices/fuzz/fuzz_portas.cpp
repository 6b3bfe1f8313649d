// Fuzzes what the devices layer reads from the installation: the port map (PESAGEM_PORT_MAP /
// devices/port_map), the port names it maps and the millisecond settings. Input: UTF-8 fields
// separated by 0x1E: the map, a port name, then (fields 2 to 8, read by fuzz_portaini) the PORT.INI
// values, then a millisecond setting.
//
// Invariants: every well-formed map entry (the last for a name) maps its name, in any case, to its
// path and both are named by the map; an unmapped "COMn" becomes /dev/ttyS<n-1>, a whole number; an
// unmapped path comes back as written or as an existing path that differs from it only in letter case;
// a millisecond setting is a positive number.
#include "devices/configuracaodispositivos.h"
#include "devices/mapeamentoportas.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void falha(const char* motivo, const QString& detalhe) {
    std::fprintf(stderr, "invariant broken: %s [%s]\n", motivo, detalhe.toUtf8().constData());
    std::abort();
}

void semMensagens(QtMsgType, const QMessageLogContext&, const QString&) {}

// A scratch device folder for the paths the fuzzer names: its own entries, in known letter case.
const QString& raiz() {
    static const QString r = [] {
        static QTemporaryDir pasta;
        QDir(pasta.path()).mkpath(QStringLiteral("Serial/by-id"));
        for (const char* nome : {"ttyUSB0", "ttyS0", "Serial/by-id/usb-Scale_1"}) {
            QFile f(QDir(pasta.path()).filePath(QString::fromLatin1(nome)));
            (void)f.open(QIODevice::WriteOnly);
        }
        return pasta.path();
    }();
    return r;
}

// Sets the millisecond setting's environment variable to `valor` (up to its first NUL, as setenv
// would) in a buffer of this process: setenv keeps every value it was ever given, which made the
// process grow and the fuzzer look for a leak after each input.
void ajustaLimiteSemLeitura(const QByteArray& valor) {
    static constexpr char kNome[] = "PESAGEM_SCALE_NO_READING_MS=";
    static char variavel[sizeof kNome + 4096] = {};
    if (variavel[0] == 0) {
        std::memcpy(variavel, kNome, sizeof kNome);
        ::putenv(variavel);
    }
    const size_t n = std::min<size_t>(qstrnlen(valor.constData(), static_cast<uint>(valor.size())),
                                      sizeof variavel - sizeof kNome);
    std::memcpy(variavel + sizeof kNome - 1, valor.constData(), n);
    variavel[sizeof kNome - 1 + n] = 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(semMensagens);
    qputenv("PESAGEM_SETTINGS", "/nonexistent/pesagem-fuzz.ini");
    raiz();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> partes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            .split('\x1e');
    const auto campo = [&](qsizetype i) { return QString::fromUtf8(partes.value(i)); };
    const QString definicao = campo(0);
    QString nome = campo(1);
    if (nome.startsWith(QLatin1Char('/')))
        nome = raiz() + nome;

    // The map.
    const devices::MapeamentoPortas mapa(definicao);
    static const QRegularExpression separador(QStringLiteral("[;,]"));
    QHash<QString, std::pair<QString, QString>> entradas; // upper-case name -> (name, path)
    for (const QString& e : definicao.split(separador, Qt::SkipEmptyParts)) {
        const qsizetype igual = e.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        const QString n = e.left(igual).trimmed();
        const QString c = e.mid(igual + 1).trimmed();
        if (!n.isEmpty() && !c.isEmpty())
            entradas.insert(n.toUpper(), {n, c});
    }
    if (mapa.vazio() != entradas.isEmpty())
        falha("the map's emptiness", definicao);
    for (auto it = entradas.cbegin(); it != entradas.cend(); ++it) {
        const auto& [n, c] = it.value();
        if (!mapa.nomeia(n) || !mapa.nomeia(c))
            falha("an entry the map does not name", n);
        if (!n.startsWith(QLatin1String("\\\\.\\")) && mapa.caminho(n) != c)
            falha("an entry that does not map to its path", n);
        if (mapa.entrada(n) != c || mapa.entrada(n.toUpper()) != c)
            falha("an entry that its own lookup does not find", n);
    }

    // A name the map does not hold.
    QString semPrefixo = nome.trimmed();
    if (semPrefixo.startsWith(QLatin1String("\\\\.\\")))
        semPrefixo = semPrefixo.mid(4);
    if (!entradas.contains(nome.trimmed().toUpper()) && !mapa.entrada(nome).isEmpty())
        falha("a name the map does not hold found by its lookup", nome);
    if (!entradas.contains(semPrefixo.toUpper())) {
        const QString caminho = mapa.caminho(nome);
        static const QRegularExpression com(QStringLiteral("^COM[1-9][0-9]*$"),
                                            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression ttyS(QStringLiteral("^/dev/ttyS(0|[1-9][0-9]*)$"));
        if (com.match(semPrefixo).hasMatch()) {
            if (!ttyS.match(caminho).hasMatch())
                falha("COMn not mapped to a /dev/ttyS device", caminho);
        } else if (semPrefixo.startsWith(QLatin1Char('/'))) {
            if (caminho != semPrefixo &&
                (!QFileInfo::exists(caminho) ||
                 QDir::cleanPath(caminho).compare(QDir::cleanPath(semPrefixo), Qt::CaseInsensitive) != 0))
                falha("a path mapped to another path", caminho);
        } else if (caminho != semPrefixo) {
            falha("a name changed", caminho);
        }
    }

    // A millisecond setting.
    ajustaLimiteSemLeitura(partes.value(9));
    if (devices::limiteSemLeituraMs() <= 0)
        falha("a millisecond setting not above zero", campo(9));
    return 0;
}
