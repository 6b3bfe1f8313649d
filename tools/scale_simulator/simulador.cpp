/*
 * Keeps a simulated weight and its stability and sends them as readings. One timer repeats the
 * current reading, another ends the pauses of a script. Typed commands and script lines both go
 * through executar, which changes the state and sends a reading at once. A script runs until it
 * meets a pause and goes on from the timer, so the event loop stays free.
 */
#include "scale_simulator/simulador.h"

#include <cmath>

QStringList roteiroCiclo(double kg) {
    const auto w = [](double v) { return QStringLiteral("w ") + QString::number(v, 'f', 3); };
    const QString estavel = QStringLiteral("s");
    const QString instavel = QStringLiteral("u");
    // For 113 kg the weights are 0, 67.8, 114.2, 112.6, 113 and 33.9.
    return {w(0), estavel, QStringLiteral("sleep 6000"),
            // Hung: the scale reports motion before the new weight.
            instavel, w(kg * 0.6), QStringLiteral("sleep 400"), w(kg + 1.2), QStringLiteral("sleep 400"),
            w(kg - 0.4), QStringLiteral("sleep 400"), w(kg), estavel, QStringLiteral("sleep 6000"),
            // Removed: motion first again, then the falling weight.
            instavel, w(kg * 0.3), QStringLiteral("sleep 400"), QStringLiteral("repeat")};
}

Simulador::Simulador(const FormatoBalanca& formato, int intervaloMs, QObject* parent)
    : QObject(parent), formato_(formato) {
    timer_.setInterval(intervaloMs);
    connect(&timer_, &QTimer::timeout, this, &Simulador::enviar);
    roteiro_.setSingleShot(true);
    connect(&roteiro_, &QTimer::timeout, this, &Simulador::proximaLinhaRoteiro);
}

void Simulador::iniciar() {
    enviar();
    timer_.start();
}

bool Simulador::executar(const QString& linha) {
    const QStringList partes = linha.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Blank lines and comments count as handled but send no reading.
    if (partes.isEmpty() || partes[0].startsWith(QLatin1Char('#')))
        return true;
    const QString comando = partes[0].toLower();
    if (comando == QLatin1String("w") && partes.size() == 2) {
        bool ok = false;
        const double valor = partes[1].toDouble(&ok);
        if (!ok)
            return false;
        peso_ = valor;
    } else if (comando == QLatin1String("s")) {
        estavel_ = true;
    } else if (comando == QLatin1String("u")) {
        estavel_ = false;
    } else if (comando == QLatin1String("q")) {
        emit encerrar();
        return true;
    } else {
        return false;
    }
    enviar();
    return true;
}

void Simulador::executarRoteiro(const QStringList& linhas) {
    linhasRoteiro_ = linhas;
    roteiroCompleto_ = linhas;
    proximaLinhaRoteiro();
}

void Simulador::proximaLinhaRoteiro() {
    while (!linhasRoteiro_.isEmpty()) {
        const QString linha = linhasRoteiro_.takeFirst().simplified();
        // "repeat" starts the script again (after its first pause, so a script without one stops).
        if (linha == QLatin1String("repeat")) {
            linhasRoteiro_ = roteiroCompleto_;
            // Goes back through the event loop between rounds, so a script that repeats without a
            // pause still leaves room for typed commands.
            roteiro_.start(1);
            return;
        }
        if (linha.startsWith(QLatin1String("sleep "))) {
            roteiro_.start(linha.mid(6).toInt());
            return;
        }
        executar(linha);
    }
}

void Simulador::enviar() {
    double peso = peso_;
    if (!estavel_) {
        // A few units of the last decimal up and down.
        static constexpr int kPassos[] = {0, 3, -2, 5, -4, 1};
        // Moves on before use and is kept between readings: the first unstable reading is 3 units
        // up, 0.003 kg at 3 decimals.
        oscilacao_ = (oscilacao_ + 1) % 6;
        peso += kPassos[oscilacao_] * std::pow(10.0, -formato_.casasDecimais);
    }
    const QByteArray leitura = montarLeitura(formato_, peso, estavel_);
    for (const Saida& s : saidas_)
        s(leitura);
}
