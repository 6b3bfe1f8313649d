#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace devices {

// A scale's connection as the weighing station sees it, whatever carries it (a serial port, a TCP
// client): open, close, the state of the connection, and each received text as `textoRecebido`
// (one character per byte), on the thread that owns the device.
//
// State:
//   NaoConectado  closed, not yet connected, or lost (and being re-established in the background);
//   Conectado     connected, and a text arrived within limiteSemLeitura() (or the connection is
//                 younger than that);
//   SemLeitura    connected, but nothing arrived for more than limiteSemLeitura() (the installation
//                 setting of configuracaodispositivos.h, 2 s unless set).
// A device whose connection is lost after it was opened re-establishes it by itself, trying every
// intervaloReconexao() ms until it succeeds or fechar() is called; each implementation says when it
// counts as lost. idadeUltimaLeitura() tells a caller how old the last text is, so that a weight read
// from it can be refused when stale.
//
// Every handler of the device's own events (data arrival, timers) runs through the guard of
// core/guard.h: an exception thrown by a receiver of textoRecebido goes to the error handler
// in force and never reaches Qt's event loop.
class DispositivoBalanca : public QObject {
    Q_OBJECT
  public:
    enum class Estado { NaoConectado, Conectado, SemLeitura };
    Q_ENUM(Estado)

    static constexpr int kIntervaloReconexaoPadraoMs = 1000;

    explicit DispositivoBalanca(QObject* parent = nullptr);
    ~DispositivoBalanca() override;

    virtual void abrir() = 0;
    virtual void fechar() noexcept = 0;

    Estado estado() const { return estado_; }
    // Milliseconds since the last text arrived; nothing when none arrived since the device was last
    // opened.
    std::optional<qint64> idadeUltimaLeitura() const;
    // Whether a text arrived within limiteSemLeitura().
    bool leituraRecente() const;

    int limiteSemLeitura() const { return limiteSemLeitura_; }
    void setLimiteSemLeitura(int ms);
    int intervaloReconexao() const { return reconexao_.interval(); }
    void setIntervaloReconexao(int ms) { reconexao_.setInterval(ms); }
    // Whether a lost connection is waiting for its next attempt.
    bool reconectando() const { return reconexao_.isActive(); }

  signals:
    void textoRecebido(const QString& texto);
    void estadoAlterado(devices::DispositivoBalanca::Estado estado);

  protected:
    // For implementations: the connection came up (state Conectado; the no-reading clock starts),
    // went down (state NaoConectado), or delivered text.
    void conexaoEstabelecida();
    void conexaoPerdida();
    void registrarTexto(const QString& texto);
    // Forgets the last reading (a device opened anew has none yet).
    void esquecerUltimaLeitura() { ultimaLeitura_.invalidate(); }

    // Schedules tentarReconexao() after intervaloReconexao() (once, when already scheduled).
    void agendarReconexao();
    void cancelarReconexao() { reconexao_.stop(); }
    // One attempt to re-establish a lost connection; schedule the next one when it fails.
    virtual void tentarReconexao() = 0;

  private:
    void setEstado(Estado estado);

    Estado estado_ = Estado::NaoConectado;
    int limiteSemLeitura_;
    QTimer semLeitura_;
    QTimer reconexao_;
    QElapsedTimer ultimaLeitura_;
};

} // namespace devices
