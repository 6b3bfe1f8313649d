/*
 * Opens, closes, probes and searches for the connections of the workstation's scale and reader.
 * The configuring routines close the device first, take its settings from the parametrization or
 * the stored file, and try a serial port with a separate probe before opening it for use. A
 * network scale is only started here; its state is asked for later by a routine that alternates
 * sleeping with running events. The search listens on the port's present name and then on the
 * candidates until one of them sends something.
 */
#include "devices/portas.h"
#include "session/logging_rules.h"

#include "core/feedback.h"
#include "devices/configuracaodispositivos.h"
#include "devices/diretorioconfiguracao.h"
#include "devices/erroportaserial.h"
#include "devices/mapeamentoportas.h"
#include "devices/pacotedados.h"
#include "devices/parametrosporta.h"
#include "devices/portaserial.h"
#include "devices/socketbalanca.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>

#include <exception>

using devices::ErroPortaSerial;
using devices::PacoteDados;
using devices::PortaSerial;
using devices::SocketBalanca;

namespace {

constexpr QChar Q = QLatin1Char('"');
constexpr QChar CR = QLatin1Char('\r');

void advertencia(const QString& texto) {
    ui::feedback().warningBox(QString::fromUtf16(kTituloAdvertencia), texto);
}

void dispositivoDesconhecido() {
    advertencia(QStringLiteral("Dispositivo desconhecido.") + CR +
                QStringLiteral("Entre em contato com o suporte técnico!"));
}

QString arquivoPortas(const QString& pasta) {
    return pasta + QString::fromUtf16(kArquivoPortas);
}

// Loads the port's stored settings; a missing or unreadable file leaves them as they are.
void carregaConfiguracaoGravada(PortaSerial& porta, const QString& pasta) {
    try {
        porta.carregarConfiguracao(arquivoPortas(pasta));
    } catch (const ErroPortaSerial&) {
    }
}

// Lets queued events of this thread run (socket notifications, timers), but no user input: a click
// that would start another set-up on the same device waits until the routine is over.
void processaEventosPendentes() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Marks a device as being inside a routine that runs the event loop, so that a handler run by that
// loop cannot enter the same routine on the same device.
class EmUso {
  public:
    // `ja_` records whether the mark was already there. Only the outermost guard sets the mark and
    // only that one removes it, so a nested guard ending first does not open the routine to
    // further entries.
    explicit EmUso(QObject& dispositivo)
        : dispositivo_(dispositivo), ja_(dispositivo.property(kChave).toBool()) {
        if (!ja_)
            dispositivo_.setProperty(kChave, true);
    }
    ~EmUso() {
        // Setting an invalid QVariant removes a dynamic property, so the device carries no trace
        // of the mark afterwards.
        if (!ja_)
            dispositivo_.setProperty(kChave, QVariant());
    }
    // A copy would also clear the mark when destroyed, while the first guard is still in its
    // routine.
    EmUso(const EmUso&) = delete;
    EmUso& operator=(const EmUso&) = delete;
    bool reentrada() const { return ja_; }

  private:
    static constexpr const char* kChave = "_pesagem_em_uso";
    QObject& dispositivo_;
    bool ja_;
};

} // namespace

bool ConfiguraPortaBalanca(QObject* dispositivo, const TParametrizacaoPeriferico& p) {
    // With the port closed, the settings below are only stored and take effect together in
    // `abrir`. A connected port also has its old settings written to the file before they are
    // replaced.
    FechaDispositivo(dispositivo);

    if (auto* porta = qobject_cast<PortaSerial*>(dispositivo)) {
        if (p.Parametrizado)
            devices::aplicaParametrosBalanca(*porta, p);
        else
            carregaConfiguracaoGravada(*porta, DiretorioConfiguracao());
        // A record without a port name ends quietly; the warning below is for a name that was
        // given but does not open.
        if (p.PortaComunicacao.isEmpty())
            return false;
        // The probe opens the device through its own QSerialPort, which needs exclusive access, so
        // it relies on the closing at the top of the routine.
        if (!PortaSerialDisponivel(p.PortaComunicacao)) {
            advertencia(QStringLiteral("Porta de Comunicação parametrizada ") + Q + p.PortaComunicacao + Q +
                        QStringLiteral(" não existe ou está indisponível."));
            return false;
        }
        try {
            porta->abrir();
            // Drops what the device had already sent before the port was ready, so that reading
            // starts from fresh data.
            porta->limparBuffers();
            return true;
        } catch (const std::exception&) {
            porta->fechar();
            return false;
        }
    }

    if (auto* socket = qobject_cast<SocketBalanca*>(dispositivo)) {
        socket->fechar();
        QThread::msleep(250);
        socket->setHost(p.balancaIP);
        socket->setPorta(p.balancaIpPorta);
        try {
            socket->abrir();
        } catch (const std::exception& e) {
            advertencia(QStringLiteral("Não foi possível abrir a porta de comunicação ") + Q + p.balancaIP +
                        QLatin1Char(':') + QString::number(p.balancaIpPorta) + Q + CR +
                        QString::fromUtf8(e.what()));
        }
        return false;
    }

    dispositivoDesconhecido();
    return false;
}

bool ConfiguraPortaLeitor(QObject* dispositivo, PacoteDados& pacote, const TParametrizacaoPeriferico& p) {
    FechaDispositivo(dispositivo);

    auto* porta = qobject_cast<PortaSerial*>(dispositivo);
    if (!porta) {
        dispositivoDesconhecido();
        return false;
    }
    QString nome = p.PortaComunicacaoLeitor;
    // Without a parametrized record the name comes from the port object after the file was read
    // into it, so the loading has to precede the availability check. If the file gives no name,
    // the port's current one is tested.
    if (!p.Parametrizado) {
        carregaConfiguracaoGravada(*porta, DiretorioConfiguracao());
        nome = porta->porta();
    }
    if (!PortaSerialDisponivel(nome)) {
        advertencia(QStringLiteral("Leitor Serial parametrizado ") + Q + nome + Q +
                    QStringLiteral(" não existe ou está indisponível."));
        return false;
    }
    try {
        // Applied only after the check, so a parametrized port that is refused keeps its former
        // name and settings.
        if (p.Parametrizado)
            devices::aplicaParametrosLeitor(*porta, p);
        // The packet object is bound and given its delimiters before the port opens, so the first
        // text received is already framed with them. Binding also drops a partial packet from an
        // earlier port. A failed opening leaves the binding in place.
        pacote.setPorta(porta);
        pacote.setStringInicio(p.StringInicioLeitor);
        pacote.setStringFim(p.StringFimLeitor);
        porta->abrir();
        porta->limparBuffers();
        return true;
    } catch (const std::exception&) {
        porta->fechar();
        return false;
    }
}

void FechaDispositivo(QObject* dispositivo) noexcept {
    try {
        // qobject_cast gives null for a null pointer as well as for another type, so both fall
        // through without effect.
        if (auto* porta = qobject_cast<PortaSerial*>(dispositivo)) {
            if (!porta->conectada()) {
                // A port waiting for its lost device stops waiting; nothing is stored for it.
                if (porta->reconectando())
                    porta->fechar();
                return;
            }
            // Errors of the writing are swallowed inside the call, so a file that cannot be
            // written does not stop the port from closing.
            GravaConfiguracaoPorta(porta, QString(), QString::fromUtf16(kArquivoPortas));
            porta->limparBuffers();
            porta->fechar();
        } else if (auto* socket = qobject_cast<SocketBalanca*>(dispositivo)) {
            // Connected, connecting or waiting to reconnect: everything stops.
            socket->fechar();
        }
    } catch (...) {
    }
}

void GravaConfiguracaoPorta(QObject* dispositivo, const QString& pasta, const QString& arquivo) noexcept {
    try {
        // A folder made only of spaces counts as blank. The slash is added only when missing, so
        // "/a" and "/a/" lead to the same file.
        QString destino = pasta.trimmed().isEmpty() ? DiretorioConfiguracao() : pasta;
        if (!destino.endsWith(QLatin1Char('/')))
            destino += QLatin1Char('/');
        if (auto* porta = qobject_cast<PortaSerial*>(dispositivo))
            porta->gravarConfiguracao(destino + arquivo);
    } catch (...) {
    }
}

bool PortaSerialDisponivel(const QString& nome) {
    // The device path of "\\.\COMn" is that of "COMn": one probe answers for both spellings.
    QSerialPort porta;
    porta.setPortName(devices::caminhoDispositivo(nome));
    if (!porta.open(QIODevice::ReadWrite))
        return false;
    porta.close();
    return true;
}

bool VerificaConexaoBalanca(SocketBalanca& socket) {
    const EmUso uso(socket);
    // A nested call answers with the present state at once, without another wait or a second
    // warning.
    if (uso.reentrada())
        return socket.ativo();
    // Sleeping alone would not show a new connection, because the socket's notifications are
    // delivered by the event loop. Two rounds give the connection about 600 ms before the single
    // check below.
    QThread::msleep(300);
    processaEventosPendentes();
    QThread::msleep(300);
    processaEventosPendentes();
    if (socket.ativo())
        return true;
    advertencia(QStringLiteral("Porta de Comunicação parametrizada ") + Q + socket.host() + QLatin1Char(':') +
                QString::number(socket.porta()) + Q + QStringLiteral(" não existe ou está indisponível."));
    return false;
}

QString TestaPortaSerial(PortaSerial& porta, const QString& nome) {
    QString lido;
    try {
        // Closed before the name changes, since `setPorta` reopens a connected port by itself and
        // the device would then be opened twice.
        porta.fechar();
        porta.setPorta(nome);
        porta.abrir();
        // 31 reads spread over the listening window, the last one at its end: a scale that sends
        // at least once per window is heard, whatever the phase of its sending.
        constexpr int kLeituras = 31;
        const qint64 janela = devices::janelaSondagemMs();
        QElapsedTimer relogio;
        relogio.start();
        for (int i = 1; i <= kLeituras && lido.isEmpty(); ++i) {
            // Multiplying before dividing keeps the last read at the end of the window: with 600
            // ms, read 1 falls at 19 ms, read 2 at 38 and read 31 at 600, while 600 / 31 * 31
            // would stop at 589.
            const qint64 momento = janela * i / kLeituras;
            // Sleeps only for what is left until the planned moment, so delays in earlier reads do
            // not add up; a moment already past is read at once.
            if (const qint64 espera = momento - relogio.elapsed(); espera > 0)
                QThread::msleep(static_cast<unsigned long>(espera));
            lido = porta.ler(1024);
        }
    } catch (const ErroPortaSerial& e) {
        qCInfo(lcDispositivos).noquote()
            << terminalParaRegistro()
            << QStringLiteral("Sondagem da porta %1: não abriu (%2)").arg(nome, QString::fromUtf8(e.what()));
        return {};
    }
    qCInfo(lcDispositivos).noquote()
        << terminalParaRegistro()
        << QStringLiteral("Sondagem da porta %1: %2")
               .arg(nome, lido.isEmpty() ? QStringLiteral("nada lido na janela")
                                         : QStringLiteral("%1 caracteres lidos").arg(lido.size()));
    return lido;
}

QStringList PortasDaProcura() {
    if (!devices::MapeamentoPortas::atual().vazio()) {
        QStringList nomes;
        for (int n = 1; n <= 20; ++n)
            nomes << QStringLiteral("COM%1").arg(n);
        return nomes;
    }
    return devices::portasSeriaisDaMaquina();
}

void DetectaPortaSerialBalanca(const TParametrizacaoPeriferico& parametrizacao, PortaSerial& porta,
                               const std::function<void(const QString&)>& gravaPorta) {
    DetectaPortaSerialBalanca(parametrizacao, porta, gravaPorta, PortasDaProcura());
}

void DetectaPortaSerialBalanca(const TParametrizacaoPeriferico& parametrizacao, PortaSerial& porta,
                               const std::function<void(const QString&)>& gravaPorta,
                               const QStringList& candidatas) {
    if (parametrizacao.detectar_porta_serial != 1)
        return;
    // A port that answers under its present name ends the search, and nothing is handed to
    // `gravaPorta`.
    if (!TestaPortaSerial(porta, porta.porta()).isEmpty())
        return;
    // The parametrized port under another spelling ("/DEV/TTYUSB0" for "/dev/ttyUSB0") is the same port.
    const QString parametrizada = devices::caminhoDispositivo(parametrizacao.PortaComunicacao);
    // Each candidate that opens but stays silent costs a whole window, so 20 names at 600 ms can
    // block the thread for 12 s; names that do not open return early. The present name is probed
    // again if it is in the list.
    for (const QString& nome : candidatas) {
        if (!TestaPortaSerial(porta, nome).isEmpty()) {
            if (devices::caminhoDispositivo(nome) != parametrizada && gravaPorta)
                gravaPorta(nome);
            return;
        }
    }
    advertencia(QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está ligada e "
                               "conectada na Estação de Trabalho!!"));
}
