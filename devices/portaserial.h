#pragma once

#include <QObject>
#include <QSerialPort>
#include <QString>

#include <memory>

namespace devices {

// A serial port component: a port name of the parametrization ("COM3", mapped to a device by
// MapeamentoPortas, or a device path), its line settings, open/close, and storing its basic
// settings in an INI file under a section named after the component (objectName()).
//
// The device is opened exclusively (QSerialPort's lock file and TIOCEXCL), so a port held by another
// program cannot be opened. Received data arrives on the owning thread as dadosRecebidos, one
// character per byte.
class PortaSerial : public QObject {
    Q_OBJECT
public:
    enum class BitsParada { Um, UmEMeio, Dois };

    explicit PortaSerial(QObject* parent = nullptr);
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
    // Emits depoisDeAbrir once open.
    void abrir();
    void fechar();
    bool conectada() const;
    // Drops what was received and not read, and what was written and not sent.
    void limparBuffers();
    // Reads up to `maximo` characters of what has arrived, without running the event loop and
    // without delivering them as dadosRecebidos.
    QString ler(qsizetype maximo);
    // Writes characters (one byte each) and waits until they are handed to the device.
    void escrever(const QString& texto);

    // Stores Port, BaudRate, StopBits, DataBits, Parity and FlowControl under the section
    // objectName() of the INI file `arquivo`; throws ErroPortaSerial when the file cannot be written.
    void gravarConfiguracao(const QString& arquivo) const;
    // Loads what gravarConfiguracao stored; keys missing from the file keep the current settings.
    void carregarConfiguracao(const QString& arquivo);

signals:
    void depoisDeAbrir();
    void dadosRecebidos(const QString& dados);

private:
    void aplicar();
    void lerDisponivel();

    QString porta_ = QStringLiteral("COM1");
    qint32 taxa_ = 9600;
    QSerialPort::DataBits bitsDados_ = QSerialPort::Data8;
    BitsParada bitsParada_ = BitsParada::Um;
    QSerialPort::Parity paridade_ = QSerialPort::NoParity;
    QSerialPort::FlowControl controleFluxo_ = QSerialPort::NoFlowControl;
    std::unique_ptr<QSerialPort> serial_;
    bool leituraDireta_ = false;
};

} // namespace devices
