// Fuzzes the PORT.INI values a serial port loads from the configuration folder (a file another user
// may have written), under a port map. Input: the fields of fuzz_portas (UTF-8, separated by 0x1E):
// the map, a port name (unused here), then the values Port, BaudRate, CustomBaudRate, DataBits,
// StopBits, Parity, FlowControl.
//
// Invariants: a port is taken only when portaSerialPermitida allows it (otherwise the port stays as it
// was); the line settings stay valid: a rate above zero, 5 to 8 data bits.
#include "devices/mapeamentoportas.h"
#include "devices/portaserial.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(semMensagens);
    qputenv("PESAGEM_SETTINGS", "/nonexistent/pesagem-fuzz.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QList<QByteArray> partes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            .split('\x1e');
    const auto campo = [&](qsizetype i) { return QString::fromUtf8(partes.value(i)); };
    // The values under this map.
    qputenv("PESAGEM_PORT_MAP", partes.value(0).isEmpty() ? QByteArray(" ") : partes.value(0));
    static const char* const chaves[] = {"Port",     "BaudRate", "CustomBaudRate", "DataBits",
                                         "StopBits", "Parity",   "FlowControl"};
    QHash<QString, QString> valores;
    for (int i = 0; i < 7; ++i)
        valores.insert(QLatin1String(chaves[i]), campo(2 + i));
    // One port for every input (its construction reads the settings), set back to its design settings.
    static devices::PortaSerial porta;
    porta.setPorta(QStringLiteral("COM1"));
    porta.setTaxa(2400);
    porta.setBitsDados(QSerialPort::Data8);
    porta.carregarValores([&](const char* chave) { return valores.value(QLatin1String(chave)); },
                          QStringLiteral("fuzz"));
    const QString lida = valores.value(QStringLiteral("Port"));
    if (porta.porta() != QLatin1String("COM1") &&
        (porta.porta() != lida || !devices::portaSerialPermitida(lida)))
        falha("a port taken from PORT.INI that is not allowed", porta.porta());
    if (porta.taxa() <= 0)
        falha("a rate not above zero", QString::number(porta.taxa()));
    if (porta.bitsDados() < QSerialPort::Data5 || porta.bitsDados() > QSerialPort::Data8)
        falha("data bits outside 5 to 8", QString::number(porta.bitsDados()));

    return 0;
}
