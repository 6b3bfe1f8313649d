// Scale simulator: serves positional scale strings over a pseudo-terminal (default), a serial
// device or TCP on 127.0.0.1, driven by commands on stdin or from a script file.
#include "scale_simulator/formatobalanca.h"
#include "scale_simulator/simulador.h"
#include "scale_simulator/transportes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

// The option's number, or `padrao` when the option is absent or its text is not a number:
// "--interval abc" keeps 200 without a message.
int inteiro(const QCommandLineParser& p, const QString& opcao, int padrao) {
    bool ok = false;
    const int v = p.value(opcao).toInt(&ok);
    return p.isSet(opcao) && ok ? v : padrao;
}

// Takes the first character of the value, so "Stable" counts as S; an empty value keeps the
// default.
QChar caractere(const QCommandLineParser& p, const QString& opcao, QChar padrao) {
    const QString v = p.value(opcao);
    return p.isSet(opcao) && !v.isEmpty() ? v[0] : padrao;
}

void anunciar(const char* tipo, const QString& endereco) {
    std::printf("%s %s\n", tipo, qPrintable(endereco));
    // A stdout that is a pipe is buffered in blocks. Without the flush, a parent process waiting
    // for the address would not get it while the simulator runs.
    std::fflush(stdout);
}

} // namespace

// The order of the steps matters: the output is attached before any script runs, so the readings
// its commands send reach the transport, and the interval timer starts last.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("scale_simulator"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated weighing scale. Commands (stdin or --script): \"w 251.350\" weight, \"s\" stable, "
        "\"u\" unstable, \"sleep MS\" (scripts), \"q\" quit. Prints \"SERIAL <path>\" or \"TCP <host:port>\"."));
    parser.addHelpOption();
    const std::array opcoes{
        QCommandLineOption(QStringLiteral("tcp"),
                           QStringLiteral("Listen on 127.0.0.1:<port> (0: any free port)."),
                           QStringLiteral("port")),
        QCommandLineOption(QStringLiteral("device"),
                           QStringLiteral("Open this serial device or mapped port name."),
                           QStringLiteral("path")),
        QCommandLineOption(QStringLiteral("baud"), QStringLiteral("Baud rate of --device (9600)."),
                           QStringLiteral("rate")),
        QCommandLineOption(QStringLiteral("interval"), QStringLiteral("Milliseconds between readings (200)."),
                           QStringLiteral("ms")),
        QCommandLineOption(QStringLiteral("script"), QStringLiteral("Run the commands of this file."),
                           QStringLiteral("file")),
        QCommandLineOption(QStringLiteral("weight"), QStringLiteral("Initial weight (0)."),
                           QStringLiteral("kg")),
        QCommandLineOption(
            QStringLiteral("cycle"),
            QStringLiteral("Weighing cycle, repeated: empty and stable at 0 kg, a half hung (a few "
                           "unstable readings, then stable at <kg>), removed."),
            QStringLiteral("kg")),
        QCommandLineOption(QStringLiteral("unstable"), QStringLiteral("Start unstable.")),
        QCommandLineOption(QStringLiteral("start"), QStringLiteral("Start character code, 0 for none (2)."),
                           QStringLiteral("code")),
        QCommandLineOption(QStringLiteral("end"), QStringLiteral("End character code, 0 for none (13)."),
                           QStringLiteral("code")),
        QCommandLineOption(QStringLiteral("marker-pos"),
                           QStringLiteral("Position of the stability marker (2)."), QStringLiteral("n")),
        QCommandLineOption(QStringLiteral("stable-char"), QStringLiteral("Stable marker (E)."),
                           QStringLiteral("c")),
        QCommandLineOption(QStringLiteral("unstable-char"), QStringLiteral("Unstable marker (Z)."),
                           QStringLiteral("c")),
        QCommandLineOption(QStringLiteral("weight-pos"), QStringLiteral("Start of the weight field (3)."),
                           QStringLiteral("n")),
        QCommandLineOption(QStringLiteral("weight-len"), QStringLiteral("Length of the weight field (7)."),
                           QStringLiteral("n")),
        QCommandLineOption(QStringLiteral("decimals"),
                           QStringLiteral("Decimals of the weight (the format's usual: 3 for padrao)."),
                           QStringLiteral("n")),
        QCommandLineOption(QStringLiteral("format"),
                           QStringLiteral("Output format: padrao (default), continuo, comando, cabecalho, "
                                          "legenda (devices/README.md lays them out)."),
                           QStringLiteral("name")),
    };
    for (const auto& o : opcoes)
        parser.addOption(o);
    // process() ends the program itself after --help or an unknown option.
    parser.process(app);

    FormatoBalanca formato;
    // The format comes first because formatoPorNome sets the decimals, which an explicit
    // --decimals further down must be able to override. Without --format the struct's defaults
    // stand.
    if (parser.isSet(QStringLiteral("format")) &&
        !formatoPorNome(parser.value(QStringLiteral("format")), formato)) {
        std::fprintf(stderr,
                     "scale_simulator: unknown format %s (padrao, continuo, comando, cabecalho, legenda)\n",
                     qPrintable(parser.value(QStringLiteral("format"))));
        return 1;
    }
    // Each field is its own fallback, so an option left out changes nothing. 0 is a real value
    // here ("--start 0" means no start character), which is why inteiro asks isSet instead of
    // testing for zero.
    formato.caracterInicio = inteiro(parser, QStringLiteral("start"), formato.caracterInicio);
    formato.caracterFim = inteiro(parser, QStringLiteral("end"), formato.caracterFim);
    formato.posicaoEstabilidade = inteiro(parser, QStringLiteral("marker-pos"), formato.posicaoEstabilidade);
    formato.caracterEstavel = caractere(parser, QStringLiteral("stable-char"), formato.caracterEstavel);
    formato.caracterInstavel = caractere(parser, QStringLiteral("unstable-char"), formato.caracterInstavel);
    formato.posicaoPeso = inteiro(parser, QStringLiteral("weight-pos"), formato.posicaoPeso);
    formato.tamanhoPeso = inteiro(parser, QStringLiteral("weight-len"), formato.tamanhoPeso);
    formato.casasDecimais = inteiro(parser, QStringLiteral("decimals"), formato.casasDecimais);
    // A mismatch is just a warning and the format is sent as asked. Fewer decimals do not trigger
    // it by themselves: at 1 decimal the probe goes out as 123.5, which is 0.044 away with 0.05
    // allowed.
    if (!formatoLegivel(formato, 123.456, true))
        std::fprintf(stderr, "warning: the parser does not read this format back (overlapping fields?)\n");

    Simulador simulador(formato, inteiro(parser, QStringLiteral("interval"), 200));
    // Goes through the text command, so the value is parsed by the same rules as a typed one. No
    // output is attached yet, so the reading that executar sends reaches nobody.
    if (parser.isSet(QStringLiteral("weight")))
        simulador.executar(QStringLiteral("w ") + parser.value(QStringLiteral("weight")));
    if (parser.isSet(QStringLiteral("unstable")))
        simulador.executar(QStringLiteral("u"));
    // Queued because a "q" in a script can run before exec() has started, when a direct quit()
    // would have no effect. The queued call waits for the event loop.
    QObject::connect(&simulador, &Simulador::encerrar, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    // Declared outside the try block because the output lambdas hold these pointers by reference
    // and run later, from the event loop. One of the three is filled: --tcp goes before --device,
    // and without either a pseudo-terminal is made.
    std::unique_ptr<TransportePty> pty;
    std::unique_ptr<TransporteSerial> serial;
    std::unique_ptr<TransporteTcp> tcp;
    try {
        if (parser.isSet(QStringLiteral("tcp"))) {
            tcp = std::make_unique<TransporteTcp>(
                static_cast<quint16>(parser.value(QStringLiteral("tcp")).toUInt()));
            simulador.adicionarSaida([&tcp](const QByteArray& d) { tcp->enviar(d); });
            // Announced after the transport exists: with port 0 the real port is not known before.
            anunciar("TCP", tcp->endereco());
        } else if (parser.isSet(QStringLiteral("device"))) {
            serial = std::make_unique<TransporteSerial>(parser.value(QStringLiteral("device")),
                                                        inteiro(parser, QStringLiteral("baud"), 9600));
            simulador.adicionarSaida([&serial](const QByteArray& d) { serial->enviar(d); });
            anunciar("SERIAL", serial->endereco());
        } else {
            pty = std::make_unique<TransportePty>();
            simulador.adicionarSaida([&pty](const QByteArray& d) { pty->enviar(d); });
            anunciar("SERIAL", pty->endereco());
        }
    } catch (const std::exception& e) {
        // The address line is the last step of each branch, so a transport that fails to open
        // prints none and a waiting parent sees the program end instead.
        std::fprintf(stderr, "scale_simulator: %s\n", e.what());
        return 1;
    }

    // Keyboard commands, one per line; the end of stdin leaves the scale running.
    QSocketNotifier teclado(STDIN_FILENO, QSocketNotifier::Read);
    // Keeps the unfinished end of a line between reads, as one read can stop in the middle of a
    // command: "w 25" and then "1.350\n" must run as one command.
    QByteArray pendente;
    QObject::connect(&teclado, &QSocketNotifier::activated, [&] {
        std::array<char, 512> buf{};
        const ssize_t n = read(STDIN_FILENO, buf.data(), buf.size());
        // 0 is the end of input, a negative value an error. The notifier has to be switched off,
        // since a closed stdin stays readable and would fire again and again.
        if (n <= 0) {
            teclado.setEnabled(false);
            return;
        }
        pendente.append(buf.data(), n);
        qsizetype fim = 0;
        // One read can bring several lines. Text after the last newline stays in `pendente` until
        // its own newline arrives.
        while ((fim = pendente.indexOf('\n')) >= 0) {
            const QString linha = QString::fromLocal8Bit(pendente.left(fim));
            pendente.remove(0, fim + 1);
            if (!simulador.executar(linha))
                std::fprintf(stderr, "unknown command: %s\n", qPrintable(linha));
        }
    });

    if (parser.isSet(QStringLiteral("cycle"))) {
        // Runs up to the first pause at once (0 kg, stable); the rest follows from a timer once
        // the event loop runs.
        simulador.executarRoteiro(roteiroCiclo(parser.value(QStringLiteral("cycle")).toDouble()));
    }
    if (parser.isSet(QStringLiteral("script"))) {
        QFile arquivo(parser.value(QStringLiteral("script")));
        if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "scale_simulator: cannot read %s\n", qPrintable(arquivo.fileName()));
            return 1;
        }
        // Replaces the lines of a --cycle given as well, because executarRoteiro overwrites the
        // list.
        simulador.executarRoteiro(QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n')));
    }
    // The first reading sent here already has the initial weight and stability and whatever the
    // script did before its first pause.
    simulador.iniciar();
    return QCoreApplication::exec();
}
