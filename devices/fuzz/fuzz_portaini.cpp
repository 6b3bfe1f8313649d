// Fuzzes the PORT.INI values a serial port loads from the configuration folder (a file another user
// may have written), under a port map. Input: the fields of fuzz_portas (UTF-8, separated by 0x1E):
// the map, a port name (unused here), then the values Port, BaudRate, CustomBaudRate, DataBits,
// StopBits, Parity, FlowControl.
//
// The machine's serial devices are those of a scratch device folder (by-id, ttyUSB, ttyACM and ttyS
// entries; a Port value starting with "/" is a path in it), listed once per process: they are the same
// for every input, and listing /dev and reading the settings for each input made the target slow
// without testing anything more.
//
// Invariants: a port is taken exactly when portaSerialPermitida allows it under the input's map and
// those devices (otherwise the port stays as it was); the line settings stay valid: a rate above zero,
// 5 to 8 data bits.
#include "devices/mapeamentoportas.h"
#include "devices/portaserial.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void falha(const char* motivo, const QString& detalhe) {
    std::fprintf(stderr, "invariant broken: %s [%s]\n", motivo, detalhe.toUtf8().constData());
    std::abort();
}

void semMensagens(QtMsgType, const QMessageLogContext&, const QString&) {}

// A scratch device folder and its serial devices, listed once.
struct Dispositivos {
    QTemporaryDir pasta;
    QStringList portas;
};

const Dispositivos& dispositivos() {
    static const Dispositivos d = [] {
        Dispositivos r;
        const QDir raiz(r.pasta.path());
        raiz.mkpath(QStringLiteral("serial/by-id"));
        for (const char* nome : {"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS0", "ttyS1"}) {
            QFile f(raiz.filePath(QString::fromLatin1(nome)));
            (void)f.open(QIODevice::WriteOnly);
        }
        QFile::link(QStringLiteral("../../ttyUSB1"),
                    raiz.filePath(QStringLiteral("serial/by-id/usb-Scale_1")));
        r.portas = devices::portasSeriaisDaMaquina(r.pasta.path());
        return r;
    }();
    return d;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(semMensagens);
    qputenv("PESAGEM_SETTINGS", "/nonexistent/pesagem-fuzz.ini");
    if (dispositivos().portas.size() != 5)
        falha("the scratch device folder", dispositivos().portas.join(QLatin1Char(' ')));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> partes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            .split('\x1e');
    const auto campo = [&](qsizetype i) { return QString::fromUtf8(partes.value(i)); };
    // The values under this map.
    const devices::MapeamentoPortas mapa(campo(0));
    const auto permitida = [&](const QString& p) {
        return devices::portaSerialPermitida(p, mapa, [] { return dispositivos().portas; });
    };
    static const char* const chaves[] = {"Port",     "BaudRate", "CustomBaudRate", "DataBits",
                                         "StopBits", "Parity",   "FlowControl"};
    QHash<QString, QString> valores;
    for (int i = 0; i < 7; ++i)
        valores.insert(QLatin1String(chaves[i]), campo(2 + i));
    // A Port path starting with "/" names an entry of the scratch device folder.
    if (QString& p = valores[QStringLiteral("Port")]; p.startsWith(QLatin1Char('/')))
        p.prepend(dispositivos().pasta.path());
    // One port for every input, set back to its design settings.
    static devices::PortaSerial porta;
    porta.setPorta(QStringLiteral("COM1"));
    porta.setTaxa(2400);
    porta.setBitsDados(QSerialPort::Data8);
    porta.carregarValores([&](const char* chave) { return valores.value(QLatin1String(chave)); },
                          QStringLiteral("fuzz"), permitida);
    const QString lida = valores.value(QStringLiteral("Port"));
    if (porta.porta() != QLatin1String("COM1") && (porta.porta() != lida || !permitida(lida)))
        falha("a port taken from PORT.INI that is not allowed", porta.porta());
    if (!lida.isEmpty() && permitida(lida) && porta.porta() != lida)
        falha("an allowed port from PORT.INI not taken", lida);
    if (porta.taxa() <= 0)
        falha("a rate not above zero", QString::number(porta.taxa()));
    if (porta.bitsDados() < QSerialPort::Data5 || porta.bitsDados() > QSerialPort::Data8)
        falha("data bits outside 5 to 8", QString::number(porta.bitsDados()));
    // The port lets go of the input's text before the input ends.
    porta.setPorta(QStringLiteral("COM1"));
    return 0;
}
