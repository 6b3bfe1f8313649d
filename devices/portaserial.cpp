/*
 * Drives one serial line: keeps its settings, opens the device, turns received bytes into text and
 * reopens the device after a loss. `aberta_` says that the port is meant to be open, while
 * `conectada` says that a device is held now; they differ while a reconnection is pending.
 * Arriving data goes from the device's signal through `lerDisponivel` to `registrarTexto`, except
 * during `ler`, which takes the bytes itself. A loss noticed by an error signal or by the timer
 * passes through `perderDispositivo` to a scheduled retry, which calls `abrirDispositivo` again.
 */
#include "devices/portaserial.h"
#include "session/logging_rules.h"

#include "devices/diretorioconfiguracao.h"
#include "devices/erroportaserial.h"
#include "devices/mapeamentoportas.h"
#include "devices/parametrosporta.h"

#include "core/guard.h"

#include <QSettings>

#include <poll.h>

#include <algorithm>
#include <span>

namespace devices {
namespace {

QString textoBitsParada(PortaSerial::BitsParada b) {
    switch (b) {
    case PortaSerial::BitsParada::Um:
        return QStringLiteral("1");
    case PortaSerial::BitsParada::UmEMeio:
        return QStringLiteral("1.5");
    case PortaSerial::BitsParada::Dois:
        break;
    }
    return QStringLiteral("2");
}

QString textoParidade(QSerialPort::Parity p) {
    switch (p) {
    case QSerialPort::EvenParity:
        return QStringLiteral("Even");
    case QSerialPort::OddParity:
        return QStringLiteral("Odd");
    case QSerialPort::MarkParity:
        return QStringLiteral("Mark");
    case QSerialPort::SpaceParity:
        return QStringLiteral("Space");
    default:
        return QStringLiteral("None");
    }
}

QString textoControleFluxo(QSerialPort::FlowControl c) {
    switch (c) {
    case QSerialPort::HardwareControl:
        return QStringLiteral("Hardware");
    case QSerialPort::SoftwareControl:
        return QStringLiteral("Software");
    default:
        return QStringLiteral("None");
    }
}

constexpr int kIntervaloVigiaMs = 200;

// Whether the line of `descritor` was hung up (its device removed, the other end of a
// pseudo-terminal closed).
bool linhaDesligada(qintptr descritor) {
    // The zero timeout makes this a check that does not block. The hang-up and error flags are
    // reported by poll even though only POLLIN is requested.
    pollfd p{static_cast<int>(descritor), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Termios has no separate 1.5 stop bits: two stop bits on a 5-bit line are one and a half.
QSerialPort::StopBits bitsParadaDispositivo(PortaSerial::BitsParada b) {
    return b == PortaSerial::BitsParada::Um ? QSerialPort::OneStop : QSerialPort::TwoStop;
}

} // namespace

PortaSerial::PortaSerial(QObject* parent) : PortaSerial(Papel::Balanca, parent) {}

PortaSerial::PortaSerial(Papel papel, QObject* parent) : DispositivoBalanca(parent) {
    if (papel == Papel::Leitor) {
        porta_ = QStringLiteral("COM2");
        taxa_ = 9600;
    }
    vigia_.setInterval(kIntervaloVigiaMs);
    // Looks at the line five times a second, so a hang-up is noticed even when no error signal
    // announces it.
    connect(&vigia_, &QTimer::timeout, this, ui::guarded([this] {
        if (serial_ && aberta_ && linhaDesligada(serial_->handle()))
            perderDispositivo();
    }));
}

PortaSerial::~PortaSerial() {
    if (!serial_)
        return;
    // Disconnected before closing, so that no signal raised by the closing calls into an object
    // being destroyed.
    serial_->disconnect(this);
    serial_->close();
    serial_.reset();
}

void PortaSerial::setPorta(const QString& porta) {
    if (porta == porta_)
        return;
    // A port waiting for its device is not connected, so only the name changes and the next retry
    // uses it. For a connected port, a new name that fails to open makes `abrir` throw, with the
    // port left closed and the new name kept.
    const bool estavaAberta = conectada();
    if (estavaAberta)
        fechar();
    porta_ = porta;
    if (estavaAberta)
        abrir();
}

void PortaSerial::setTaxa(qint32 taxa) {
    // Stored before it is applied, here and in the setters below, so the value stays for the next
    // opening even if the device refuses it and `aplicar` throws.
    taxa_ = taxa;
    aplicar();
}

void PortaSerial::setBitsDados(QSerialPort::DataBits bits) {
    bitsDados_ = bits;
    aplicar();
}

void PortaSerial::setBitsParada(BitsParada bits) {
    bitsParada_ = bits;
    aplicar();
}

void PortaSerial::setParidade(QSerialPort::Parity paridade) {
    paridade_ = paridade;
    aplicar();
}

void PortaSerial::setControleFluxo(QSerialPort::FlowControl controle) {
    controleFluxo_ = controle;
    aplicar();
}

void PortaSerial::aplicar() {
    if (!conectada())
        return;
    // Every setting is sent again whichever one changed. The chain stops at the first refusal, so
    // the settings after it are not sent and the exception carries that refusal's text.
    const bool ok = serial_->setBaudRate(taxa_) && serial_->setDataBits(bitsDados_) &&
                    serial_->setStopBits(bitsParadaDispositivo(bitsParada_)) &&
                    serial_->setParity(paridade_) && serial_->setFlowControl(controleFluxo_);
    if (!ok)
        throw ErroPortaSerial(serial_->errorString());
}

void PortaSerial::abrir() {
    // Also cancels a pending reconnection, so an old retry cannot interfere with this opening.
    fechar();
    esquecerUltimaLeitura();
    abrirDispositivo();
    // Set only once the device is open: when the first opening throws, the flag stays false and no
    // retry is scheduled.
    aberta_ = true;
    qCInfo(lcDispositivos).noquote() << terminalParaRegistro()
                                     << QStringLiteral("Porta serial %1: aberta").arg(porta_);
    conexaoEstabelecida();
    emit depoisDeAbrir();
}

void PortaSerial::abrirDispositivo() {
    fecharDispositivo();
    // Configured and opened in a local pointer that reaches `serial_` only on success, so a throw
    // leaves no half-open device behind.
    auto serial = std::make_unique<QSerialPort>();
    serial->setPortName(caminhoDispositivo(porta_));
    serial->setBaudRate(taxa_);
    serial->setDataBits(bitsDados_);
    serial->setStopBits(bitsParadaDispositivo(bitsParada_));
    serial->setParity(paridade_);
    serial->setFlowControl(controleFluxo_);
    if (!serial->open(QIODevice::ReadWrite))
        throw ErroPortaSerial(QStringLiteral("%1: %2").arg(porta_, serial->errorString()));
    // The design settings leave DTR and RTS off. A line without modem lines (a pseudo-terminal)
    // refuses both: that is no reason to fail the opening.
    serial->setDataTerminalReady(false);
    // Under hardware flow control the driver owns RTS, and QSerialPort rejects attempts to set it
    // by hand.
    if (controleFluxo_ != QSerialPort::HardwareControl)
        serial->setRequestToSend(false);
    // Clears the error a refused DTR or RTS may have left, before the error signal is connected.
    serial->clearError();
    connect(serial.get(), &QSerialPort::readyRead, this, ui::guarded([this] { lerDisponivel(); }));
    connect(serial.get(), &QSerialPort::errorOccurred, this,
            ui::guarded([this](QSerialPort::SerialPortError erro) { aoErro(erro); }));
    serial_ = std::move(serial);
    vigia_.start();
}

void PortaSerial::fechar() noexcept {
    // Cleared first, so that an error raised while closing is not taken for a lost device and
    // retried.
    aberta_ = false;
    cancelarReconexao();
    fecharDispositivo();
    conexaoPerdida();
}

void PortaSerial::fecharDispositivo() noexcept {
    vigia_.stop();
    if (!serial_)
        return;
    serial_->disconnect(this);
    serial_->close();
    // The port may be closed from one of its own signals: it goes once that signal has returned.
    serial_.release()->deleteLater();
}

// Other errors, such as the timeout of the zero wait in `ler`, leave the port open.
void PortaSerial::aoErro(QSerialPort::SerialPortError erro) {
    // The device went away (unplugged, closed by the other end): close, and reopen it when it is back.
    if (erro == QSerialPort::ResourceError && aberta_)
        perderDispositivo();
}

void PortaSerial::perderDispositivo() {
    qCWarning(lcDispositivos).noquote()
        << terminalParaRegistro()
        << QStringLiteral("Porta serial %1: dispositivo perdido, nova tentativa agendada").arg(porta_);
    // `aberta_` stays true throughout, which is how `tentarReconexao` knows that the port is still
    // wanted.
    fecharDispositivo();
    conexaoPerdida();
    agendarReconexao();
}

void PortaSerial::tentarReconexao() {
    // The port may have been closed or opened again since the retry was scheduled; either way
    // there is nothing left to do. A failed attempt schedules the next one, so retries go on until
    // `fechar`.
    if (!aberta_ || conectada())
        return;
    try {
        abrirDispositivo();
    } catch (const ErroPortaSerial& e) {
        qCDebug(lcDispositivos).noquote() << "Reconexão:" << e.what();
        agendarReconexao();
        return;
    }
    qCInfo(lcDispositivos).noquote() << terminalParaRegistro()
                                     << QStringLiteral("Porta serial %1: reaberta").arg(porta_);
    conexaoEstabelecida();
    emit depoisDeAbrir();
}

bool PortaSerial::conectada() const {
    return serial_ && serial_->isOpen();
}

void PortaSerial::limparBuffers() {
    if (!conectada())
        return;
    serial_->clear(QSerialPort::AllDirections);
    serial_->readAll();
}

QString PortaSerial::ler(qsizetype maximo) {
    if (!conectada())
        throw ErroPortaSerial(QStringLiteral("%1: port not open").arg(porta_));
    // waitForReadyRead emits readyRead from inside the call. Without this flag `lerDisponivel`
    // would consume the bytes and the read below would find none.
    leituraDireta_ = true;
    serial_->waitForReadyRead(0);
    leituraDireta_ = false;
    // The wait can also report a lost device, and `perderDispositivo` then empties `serial_`, so
    // it must be tested again before reading.
    if (!conectada()) // the device went away meanwhile
        throw ErroPortaSerial(QStringLiteral("%1: device lost").arg(porta_));
    // Latin-1 turns each byte into one character, so no byte value is lost; the result is empty
    // when nothing has arrived.
    return QString::fromLatin1(serial_->read(maximo));
}

void PortaSerial::escrever(const QString& texto) {
    if (!conectada())
        throw ErroPortaSerial(QStringLiteral("%1: port not open").arg(porta_));
    // One byte per character; characters outside Latin-1 cannot be sent as themselves.
    const QByteArray bytes = texto.toLatin1();
    if (serial_->write(bytes) != bytes.size())
        throw ErroPortaSerial(serial_->errorString());
    while (serial_->bytesToWrite() > 0)
        if (!serial_->waitForBytesWritten(1000))
            throw ErroPortaSerial(serial_->errorString());
}

void PortaSerial::lerDisponivel() {
    if (leituraDireta_ || !serial_)
        return;
    const QByteArray dados = serial_->readAll();
    if (!dados.isEmpty())
        registrarTexto(QString::fromLatin1(dados));
}

void PortaSerial::gravarConfiguracao(const QString& arquivo) const {
    QSettings ini(arquivo, QSettings::IniFormat);
    // The object name is the group, so ports sharing a file need different names to keep their
    // settings apart.
    ini.beginGroup(objectName());
    ini.setValue(QStringLiteral("Port"), porta_);
    // The INI file names the rates a scale accepts directly; any other is stored as a custom rate.
    const std::span<const qint32> nomeadas = taxasBalanca();
    // For example, 9600 is stored as BaudRate=9600 and any old CustomBaudRate is removed, while
    // 250000 becomes BaudRate=Custom with CustomBaudRate=250000.
    const bool fixa = std::find(nomeadas.begin(), nomeadas.end(), taxa_) != nomeadas.end();
    if (fixa) {
        ini.setValue(QStringLiteral("BaudRate"), QString::number(taxa_));
        ini.remove(QStringLiteral("CustomBaudRate"));
    } else {
        ini.setValue(QStringLiteral("BaudRate"), QStringLiteral("Custom"));
        ini.setValue(QStringLiteral("CustomBaudRate"), QString::number(taxa_));
    }
    ini.setValue(QStringLiteral("StopBits"), textoBitsParada(bitsParada_));
    ini.setValue(QStringLiteral("DataBits"), QString::number(static_cast<int>(bitsDados_)));
    ini.setValue(QStringLiteral("Parity"), textoParidade(paridade_));
    ini.setValue(QStringLiteral("FlowControl"), textoControleFluxo(controleFluxo_));
    ini.endGroup();
    // QSettings normally delays its writing; forcing it here lets the status below show a failure
    // to the caller.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw ErroPortaSerial(QStringLiteral("cannot write %1").arg(arquivo));
}

void PortaSerial::carregarConfiguracao(const QString& arquivo) {
    const QSettings ini(arquivo, QSettings::IniFormat);
    const QString g = objectName() + QLatin1Char('/');
    carregarValores([&](const char* chave) { return ini.value(g + QLatin1String(chave)).toString(); },
                    arquivo);
}

void PortaSerial::carregarValores(const std::function<QString(const char* chave)>& texto,
                                  const QString& origem) {
    carregarValores(texto, origem, [](const QString& p) { return portaSerialPermitida(p); });
}

void PortaSerial::carregarValores(const std::function<QString(const char* chave)>& texto,
                                  const QString& origem,
                                  const std::function<bool(const QString& porta)>& portaPermitida) {
    // An absent key reads as empty and keeps the current value. The name is assigned directly, not
    // through `setPorta`, so an open port stays on its present device.
    if (const QString p = texto("Port"); !p.isEmpty()) {
        if (portaPermitida(p))
            porta_ = p;
        else
            qCWarning(lcDispositivos).noquote()
                << QStringLiteral(
                       "Porta \"%1\" de %2 recusada: não é COMn, nem do mapa de portas, nem uma porta "
                       "serial da máquina.")
                       .arg(p, origem);
    }
    const QString taxa = texto("BaudRate");
    bool ok = false;
    // A missing or malformed number leaves `ok` false, and zero or a negative rate is ignored too,
    // so `taxa_` stays positive if it was.
    const qint32 valor = (taxa == QLatin1String("Custom") ? texto("CustomBaudRate") : taxa).toInt(&ok);
    if (ok && valor > 0)
        taxa_ = valor;
    if (const int bits = texto("DataBits").toInt(); bits >= 5 && bits <= 8)
        bitsDados_ = static_cast<QSerialPort::DataBits>(bits);
    if (const QString s = texto("StopBits"); s == QLatin1String("1"))
        bitsParada_ = BitsParada::Um;
    else if (s == QLatin1String("1.5"))
        bitsParada_ = BitsParada::UmEMeio;
    else if (s == QLatin1String("2"))
        bitsParada_ = BitsParada::Dois;
    // Compares with the very words `gravarConfiguracao` writes, case included: "Even" selects
    // EvenParity, while "even" matches nothing and keeps the current parity.
    for (const auto p : {QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity,
                         QSerialPort::MarkParity, QSerialPort::SpaceParity})
        if (texto("Parity") == textoParidade(p))
            paridade_ = p;
    for (const auto c :
         {QSerialPort::NoFlowControl, QSerialPort::HardwareControl, QSerialPort::SoftwareControl})
        if (texto("FlowControl") == textoControleFluxo(c))
            controleFluxo_ = c;
    // Called once after every value is stored, so an open line receives the loaded settings
    // together; a refusal throws with the members already changed.
    aplicar();
}

} // namespace devices
