#pragma once

#include "devices/dispositivobalanca.h"

#include <QSerialPort>
#include <QString>

#include <functional>
#include <memory>

namespace devices {

// A serial port component: a port name of the parametrization ("COM3", mapped to a device by
// MapeamentoPortas, or a device path), its line settings, open/close, and storing its basic
// settings in an INI file under a section named after the component (objectName()).
//
// The device is opened exclusively (QSerialPort's lock file and TIOCEXCL), so a port held by another
// program cannot be opened. Received data arrives on the owning thread as textoRecebido, one
// character per byte. DTR and RTS are off on an open port (unless the flow control drives RTS).
//
// A port whose device goes away while open (USB adapter unplugged, pseudo-terminal closed) counts as
// lost: it is closed and reopened under the same name as soon as the device is back (see
// DispositivoBalanca). A port that could not be opened in the first place is not retried.
class PortaSerial : public DispositivoBalanca {
    Q_OBJECT
  public:
    enum class BitsParada { Um, UmEMeio, Dois };
    // The design settings of the station's ports: the scale "COM1" at 2400 baud, the reader "COM2"
    // at 9600 baud; both 8 data bits, no parity, one stop bit, no flow control.
    enum class Papel { Balanca, Leitor };

    // A port with the scale's design settings.
    explicit PortaSerial(QObject* parent = nullptr);
    // A port with the design settings of `papel`.
    explicit PortaSerial(Papel papel, QObject* parent = nullptr);
    ~PortaSerial() override;

    const QString& porta() const { return porta_; }
    void setPorta(const QString& porta);
    qint32 taxa() const { return taxa_; }
    void setTaxa(qint32 taxa);
    QSerialPort::DataBits bitsDados() const { return bitsDados_; }
    void setBitsDados(QSerialPort::DataBits bits);
    BitsParada bitsParada() const { return bitsParada_; }
    void setBitsParada(BitsParada bits);
    QSerialPort::Parity paridade() const { return paridade_; }
    void setParidade(QSerialPort::Parity paridade);
    QSerialPort::FlowControl controleFluxo() const { return controleFluxo_; }
    void setControleFluxo(QSerialPort::FlowControl controle);

    // Opens the device of porta() with the settings; throws ErroPortaSerial on failure.
    // Emits depoisDeAbrir once open (and again after each reopening of a lost device).
    void abrir() override;
    // Closes the port and stops reopening it; never throws.
    void fechar() noexcept override;
    bool conectada() const;
    // Drops what was received and not read, and what was written and not sent.
    void limparBuffers();
    // Reads up to `maximo` characters of what has arrived, without running the event loop and
    // without delivering them as textoRecebido.
    QString ler(qsizetype maximo);
    // Writes characters (one byte each) and waits until they are handed to the device.
    void escrever(const QString& texto);

    // Stores Port, BaudRate, StopBits, DataBits, Parity and FlowControl under the section
    // objectName() of the INI file `arquivo`; throws ErroPortaSerial when the file cannot be written.
    void gravarConfiguracao(const QString& arquivo) const;
    // Loads what gravarConfiguracao stored; keys missing from the file keep the current settings, and
    // so does a Port that portaSerialPermitida refuses (with a warning in the log).
    void carregarConfiguracao(const QString& arquivo);
    // The same from the values `texto` gives for the keys ("Port", "BaudRate", ...; empty when
    // missing); `origem` names where they come from in the log.
    void carregarValores(const std::function<QString(const char* chave)>& texto, const QString& origem);
    // The same, with `portaPermitida` deciding whether a Port may be used (instead of
    // portaSerialPermitida under the mapping in force).
    void carregarValores(const std::function<QString(const char* chave)>& texto, const QString& origem,
                         const std::function<bool(const QString& porta)>& portaPermitida);

  signals:
    void depoisDeAbrir();

  protected:
    void tentarReconexao() override;

  private:
    void aplicar();
    void abrirDispositivo();
    void fecharDispositivo() noexcept;
    void lerDisponivel();
    void aoErro(QSerialPort::SerialPortError erro);
    void perderDispositivo();

    QString porta_ = QStringLiteral("COM1");
    qint32 taxa_ = 2400;
    QSerialPort::DataBits bitsDados_ = QSerialPort::Data8;
    BitsParada bitsParada_ = BitsParada::Um;
    QSerialPort::Parity paridade_ = QSerialPort::NoParity;
    QSerialPort::FlowControl controleFluxo_ = QSerialPort::NoFlowControl;
    std::unique_ptr<QSerialPort> serial_;
    bool leituraDireta_ = false;
    bool aberta_ = false; // abrir() succeeded and fechar() was not called since
    // Looks at the open line now and then: a line hung up by its device (which a read alone does not
    // report) counts as a lost device.
    QTimer vigia_;
};

} // namespace devices
