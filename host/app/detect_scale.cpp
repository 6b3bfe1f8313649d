/*
 * Listens to a scale for a few seconds and reports which indicator format explains the bytes. The
 * caller asks isDetectScaleCommand() first and then hands the same arguments to runDetectScale(),
 * which parses them, builds a network or serial device, collects its text and passes it to the
 * format detector. Problems in the arguments or the port text are thrown as exceptions and become
 * a message with the usage text in one place.
 */
#include "host/app/detect_scale.h"

#include "devices/detectorformato.h"
#include "devices/dispositivobalanca.h"
#include "devices/portaserial.h"
#include "devices/socketbalanca.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kDefaultSeconds = 3;
constexpr int kDefaultBaud = 9600;

struct DetectOptions {
    QString port;
    int seconds = kDefaultSeconds;
};

DetectOptions parseDetectOptions(int argc, char** argv) {
    DetectOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Checked before either branch, so that both may step to the next argument without running
        // past the end.
        if ((arg == "--detect-scale" || arg == "--detect-seconds") && i + 1 >= argc)
            throw std::invalid_argument(arg + " expects a value");
        if (arg == "--detect-scale") {
            o.port = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--detect-seconds") {
            bool ok = false;
            // The flag tells text that is no number from a real value; the range check then
            // refuses 0 and 61 alike.
            o.seconds = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || o.seconds < 1 || o.seconds > 60)
                throw std::invalid_argument("--detect-seconds expects 1 to 60");
        } else {
            throw std::invalid_argument("--detect-scale takes no option " + arg);
        }
    }
    // Also catches a call with --detect-seconds alone.
    if (o.port.trimmed().isEmpty())
        throw std::invalid_argument("--detect-scale expects a port");
    return o;
}

// The device for PORT: host:port is a network scale; anything else a serial port, "@RATE" after it.
std::unique_ptr<devices::DispositivoBalanca> deviceFor(const QString& port) {
    // The host part may hold no slash, backslash, "@" or colon, so device paths and "PORT@RATE"
    // stay serial. "scale1:4001" is a network scale, "COM3" is not.
    static const QRegularExpression network(QStringLiteral(R"(^([^/\\@:]+):(\d{1,5})$)"));
    if (const QRegularExpressionMatch m = network.match(port); m.hasMatch()) {
        auto socket = std::make_unique<devices::SocketBalanca>();
        socket->setHost(m.captured(1));
        socket->setPorta(m.captured(2).toInt());
        return socket;
    }
    auto serial = std::make_unique<devices::PortaSerial>();
    const qsizetype at = port.lastIndexOf(QLatin1Char('@'));
    int baud = kDefaultBaud;
    // "COM3@4800" has its "@" at index 4 and gives port "COM3" and rate 4800. Without an "@" the
    // default rate holds.
    if (at > 0) {
        bool ok = false;
        baud = port.mid(at + 1).toInt(&ok);
        if (!ok || baud <= 0)
            throw std::invalid_argument("bad baud rate in " + port.toStdString());
    }
    serial->setPorta(at > 0 ? port.left(at) : port);
    serial->setTaxa(baud);
    return serial;
}

// Everything the device delivers within `ms`.
QString readFor(devices::DispositivoBalanca& device, int ms) {
    QString received;
    // Connected before the device is opened, so that text arriving during the opening is not
    // missed.
    QObject::connect(&device, &devices::DispositivoBalanca::textoRecebido,
                     [&received](const QString& text) { received += text; });
    device.abrir();
    // The signals and the timer need a running event loop. It runs for the full time even when
    // text arrives early, as the detector works on everything received.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    device.fechar();
    return received;
}

} // namespace

bool isDetectScaleCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--detect-scale") == 0)
            return true;
    return false;
}

const char* detectScaleUsage() {
    return "  --detect-scale PORT   read the scale on PORT for a few seconds and print the indicator format\n"
           "                        that explains its bytes with the parametrization to set (nothing else\n"
           "                        is opened). PORT: a serial port (COM3, /dev/ttyUSB0; PORT@RATE for a\n"
           "                        baud rate other than 9600) or host:port of a network scale\n"
           "  --detect-seconds N    how long --detect-scale reads (default 3)\n";
}

int runDetectScale(int argc, char** argv) {
    try {
        const DetectOptions options = parseDetectOptions(argc, argv);
        // Timers and event loops need an application object, but a process may have only one, so
        // an existing one is reused. Declared before the device, it is destroyed after it.
        std::unique_ptr<QCoreApplication> app;
        if (!QCoreApplication::instance())
            app = std::make_unique<QCoreApplication>(argc, argv);
        std::unique_ptr<devices::DispositivoBalanca> device = deviceFor(options.port);
        std::printf("Reading %s for %d s...\n", qPrintable(options.port), options.seconds);
        std::fflush(stdout);
        const QString received = readFor(*device, options.seconds * 1000);
        const devices::PropostaFormato proposal = devices::detectaFormato(received);
        // The report is printed whether or not a format was found; only the exit code differs.
        std::fputs(qPrintable(proposal.relatorio()), stdout);
        return proposal.encontrado() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pesagem_host: %s\n%s", e.what(), detectScaleUsage());
    }
    return 1;
}
