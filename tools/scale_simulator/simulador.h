#pragma once

#include "scale_simulator/formatobalanca.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

// The script of the weighing cycle of `kg`, repeated: empty and stable at 0 kg for 6 s; a half hung
// (unstable at 60 % of the weight, swinging above and below it, then stable at the weight for 6 s);
// removed (unstable at 30 %). Each change of weight is made while the scale is unstable, as every
// command sends a reading at once: the only stable readings are those at 0 kg and at the weight.
QStringList roteiroCiclo(double kg);

// The simulated scale: a weight, stable or unstable, sent every `intervalo` milliseconds to every
// output. Unstable readings wobble around the weight by a few grams. Driven by text commands:
//   w 251.350   set the weight        s   stable        u   unstable
//   sleep 500   (scripts) wait before the next command  q   quit
class Simulador : public QObject {
    Q_OBJECT
  public:
    using Saida = std::function<void(const QByteArray&)>;

    Simulador(const FormatoBalanca& formato, int intervaloMs, QObject* parent = nullptr);

    void adicionarSaida(Saida saida) { saidas_.push_back(std::move(saida)); }
    void iniciar();

    // Runs one command line; returns false for an unknown command (the line is ignored).
    bool executar(const QString& linha);
    // Runs a script's lines one after another, honouring "sleep" lines.
    void executarRoteiro(const QStringList& linhas);

    double peso() const { return peso_; }
    bool estavel() const { return estavel_; }

  signals:
    void encerrar();

  private:
    void enviar();
    void proximaLinhaRoteiro();

    FormatoBalanca formato_;
    QTimer timer_;
    QTimer roteiro_;
    QStringList linhasRoteiro_;
    QStringList roteiroCompleto_; // the whole script, for "repeat"
    std::vector<Saida> saidas_;
    double peso_ = 0;
    bool estavel_ = true;
    int oscilacao_ = 0;
};
