/*
 * Opens, closes and listens to the station's scale and label reader, and turns their text into
 * signals. Serial scale text passes through its framer to pacoteBalanca, network text through
 * textoRede and, when framing is set, a second framer; both paths end in leitura, which parses and
 * emits. Reader packets go from their own framer to etiquetaLida. A single-shot timer and
 * pesoIlegivel_ track a connected scale whose strings cannot be read, and estadoBalanca combines
 * that with the connection. configura comes before opening, because the parametrization decides
 * which devices are used.
 */
#include "station/dispositivosestacao.h"

#include "core/guard.h"
#include "devices/carregaparametrizacao.h"
#include "devices/configuracaodispositivos.h"
#include "devices/formatosindicador.h"
#include "devices/pacotedados.h"
#include "devices/portas.h"
#include "devices/portaserial.h"
#include "devices/socketbalanca.h"
#include "session/database.h"

namespace {

bool serial(const QString& comunicacao) {
    return comunicacao == QLatin1String("S");
}
bool rede(const QString& comunicacao) {
    return comunicacao == QLatin1String("I");
}

} // namespace

DispositivosEstacao::DispositivosEstacao(Database& database, QObject* parent)
    : QObject(parent), database_(&database),
      portaBalanca_(new devices::PortaSerial(devices::PortaSerial::Papel::Balanca, this)),
      pacotesBalanca_(new devices::PacoteDados(this)), clienteBalanca_(new devices::SocketBalanca(this)),
      pacotesRede_(new devices::PacoteDados(this)),
      portaLeitor_(new devices::PortaSerial(devices::PortaSerial::Papel::Leitor, this)),
      pacotesLeitor_(new devices::PacoteDados(this)) {
    setObjectName(QStringLiteral("DispositivosEstacao"));
    portaBalanca_->setObjectName(QStringLiteral("ComPortBalanca"));
    pacotesBalanca_->setObjectName(QStringLiteral("ComDataPacketBalanca"));
    // Scale packets keep their start and end characters, so the parser gets the string as the
    // scale sent it. The network framer is set the same way, as both feed the same parser.
    pacotesBalanca_->setIncluirDelimitadores(true);
    clienteBalanca_->setObjectName(QStringLiteral("ssClientBalanca"));
    pacotesRede_->setIncluirDelimitadores(true);
    portaLeitor_->setObjectName(QStringLiteral("ComPortLeitor"));
    pacotesLeitor_->setObjectName(QStringLiteral("ComDataPacketLeitor"));
    // The station always works with "." decimals and "," thousands, given to the parser, never to
    // the process.
    balanca_.setSeparadorDecimal(QLatin1Char('.'));

    const devices::DispositivoBalanca* escalas[] = {portaBalanca_, clienteBalanca_};
    // Text that arrives while a half is weighed starts the clock of a scale that sends nothing
    // readable (noise, strings that never end); a readable string stops it (leitura). Made before
    // the reading's own connections, so that a readable string stops what its text started.
    for (const devices::DispositivoBalanca* d : escalas)
        connect(d, &devices::DispositivoBalanca::textoRecebido, this, [this] {
            // A clock already running is left alone: restarting it at each block would let a line
            // that keeps sending noise push the limit away for ever. Once the scale is marked
            // unreadable, the clock stays off until a readable string clears the mark.
            if (aceita() && !pesoIlegivel_ && !semPesoLido_.isActive())
                semPesoLido_.start();
        });
    connect(pacotesBalanca_, &devices::PacoteDados::pacote, this,
            ui::guarded([this](const QString& s) { pacoteBalanca(s); }));
    connect(clienteBalanca_, &devices::DispositivoBalanca::textoRecebido, this,
            ui::guarded([this](const QString& s) { textoRede(s); }));
    connect(pacotesRede_, &devices::PacoteDados::pacote, this,
            ui::guarded([this](const QString& s) { leitura(s); }));
    connect(pacotesLeitor_, &devices::PacoteDados::pacote, this,
            ui::guarded([this](const QString& s) { pacoteLeitor(s); }));
    connect(portaLeitor_, &devices::PortaSerial::depoisDeAbrir, this,
            ui::guarded([this] { portaLeitor_->limparBuffers(); }));
    for (const devices::DispositivoBalanca* d : escalas)
        connect(d, &devices::DispositivoBalanca::estadoAlterado, this,
                ui::guarded([this] { avisaEstado(); }));

    semPesoLido_.setSingleShot(true);
    semPesoLido_.setInterval(devices::limiteSemLeituraMs());
    connect(&semPesoLido_, &QTimer::timeout, this, ui::guarded([this] { setIlegivel(true); }));
}

// The devices are children of this object and are deleted by the QObject destructor, which runs
// after this body, so they still exist while fecha closes them.
DispositivosEstacao::~DispositivosEstacao() {
    fecha();
}

void DispositivosEstacao::configura(const TParametrizacaoPeriferico& parametrizacao) {
    parametrizacao_ = parametrizacao;
    devices::configuraBalanca(balanca_, parametrizacao_);
    // The installation may ask the marker's stable weight to persist for that count as well.
    balanca_.setContaLeiturasComMarcador(devices::contaLeiturasComMarcador());
    // Code 0 means no character and gives an empty string, which textoRede takes as no framing;
    // code 2, for instance, gives a string holding the single character U+0002.
    const auto caracter = [](qint32 codigo) {
        return codigo == 0 ? QString() : QString(QChar(static_cast<char16_t>(codigo)));
    };
    for (devices::PacoteDados* pacotes : {pacotesBalanca_, pacotesRede_}) {
        pacotes->setStringInicio(caracter(parametrizacao_.CaracterInicio));
        pacotes->setStringFim(caracter(parametrizacao_.CaracterFim));
    }
    semPesoLido_.stop();
    semPesoLido_.setInterval(devices::limiteSemLeituraMs());
    // Set directly instead of through setIlegivel, so configuring emits no state change; whoever
    // shows the state must ask for it afterwards.
    pesoIlegivel_ = false;
}

// Both ends of the range are valid. Without a serial or network scale the decimals are not looked
// at, so an unused setting does not count as an error.
bool DispositivosEstacao::casasDecimaisValidas() const {
    if (!serial(parametrizacao_.balancaComunicacao) && !rede(parametrizacao_.balancaComunicacao))
        return true; // no scale to open
    const qint32 casas = parametrizacao_.NumeroDecimais;
    return casas >= 0 && casas <= TBalanca::kCasasDecimaisMaximo;
}

void DispositivosEstacao::abreBalanca() {
    const TParametrizacaoPeriferico& p = parametrizacao_;
    if (!casasDecimaisValidas())
        return;
    // A serial scale on a terminal without a serial port matches neither branch, so nothing is
    // opened.
    if (serial(p.balancaComunicacao) && p.TerminalSemPortaSerial == 0) {
        pacotesBalanca_->setPorta(portaBalanca_);
        ConfiguraPortaBalanca(portaBalanca_, p);
        DetectaPortaSerialBalanca(p, *portaBalanca_, database_->connection());
    } else if (rede(p.balancaComunicacao)) {
        ConfiguraPortaBalanca(clienteBalanca_, p);
        VerificaConexaoBalanca(*clienteBalanca_);
    }
}

// Repeats the choice made in abreBalanca, so the two must change together. It does not check the
// decimals: a scale left closed because of them is still returned, and its state is reported like
// that of any other device.
devices::DispositivoBalanca* DispositivosEstacao::balanca() const {
    if (serial(parametrizacao_.balancaComunicacao) && parametrizacao_.TerminalSemPortaSerial == 0)
        return portaBalanca_;
    if (rede(parametrizacao_.balancaComunicacao))
        return clienteBalanca_;
    return nullptr;
}

DispositivosEstacao::EstadoBalanca DispositivosEstacao::estadoBalanca() const {
    const devices::DispositivoBalanca* d = balanca();
    if (!d)
        return EstadoBalanca::SemBalanca;
    switch (d->estado()) {
    case devices::DispositivoBalanca::Estado::Conectado:
        // The unreadable mark counts only while the device is connected; a lost connection is
        // shown as such even if the mark is still set.
        return pesoIlegivel_ ? EstadoBalanca::SemLeitura : EstadoBalanca::Conectada;
    case devices::DispositivoBalanca::Estado::SemLeitura:
        return EstadoBalanca::SemLeitura;
    case devices::DispositivoBalanca::Estado::NaoConectado:
        break;
    }
    return EstadoBalanca::NaoConectada;
}

bool DispositivosEstacao::leitorSerial() const {
    return parametrizacao_.TipoLeitor == QLatin1String("S");
}

void DispositivosEstacao::abreLeitor() {
    if (leitorSerial())
        ConfiguraPortaLeitor(portaLeitor_, *pacotesLeitor_, parametrizacao_);
}

void DispositivosEstacao::fechaLeitor() {
    if (leitorSerial())
        FechaDispositivo(portaLeitor_);
}

void DispositivosEstacao::descartaPendentesLeitor() {
    if (leitorSerial() && portaLeitor_->conectada())
        portaLeitor_->limparBuffers();
}

// What gets closed depends on the current parametrization, so call this before configura replaces
// it: a reader opened as serial would be skipped once the type is another. The network client is
// closed whatever the communication setting. It is noexcept because the destructor calls it.
void DispositivosEstacao::fecha() noexcept {
    if (parametrizacao_.TerminalSemPortaSerial == 0)
        FechaDispositivo(portaBalanca_);
    FechaDispositivo(clienteBalanca_);
    if (leitorSerial())
        FechaDispositivo(portaLeitor_);
}

void DispositivosEstacao::pacoteBalanca(const QString& pacote) {
    if (parametrizacao_.TerminalSemPortaSerial != 0)
        return;
    leitura(pacote);
}

void DispositivosEstacao::textoRede(const QString& texto) {
    // Text of the network scale goes through the same framing as the serial scale's when the
    // parametrization names start or end characters (a block may hold a part of a string, or
    // several); without them each block is one string.
    if (pacotesRede_->stringInicio().isEmpty() && pacotesRede_->stringFim().isEmpty())
        leitura(texto);
    else
        pacotesRede_->receber(texto);
}

void DispositivosEstacao::pacoteLeitor(const QString& pacote) {
    // Trimming serves only this test; the packet is passed on with its blanks.
    if (pacote.trimmed().isEmpty())
        return;
    emit etiquetaLida(pacote);
}

// Outside the accepting period the string is not even parsed, so the parser keeps the values of
// the last accepted one. For an accepted string the state signal, if the scale has just become
// readable, goes out before the reading.
void DispositivosEstacao::leitura(const QString& texto) {
    if (!aceita())
        return;
    balanca_.processarString(texto);
    LeituraBalanca lida;
    lida.peso = balanca_.Peso();
    lida.estavel = balanca_.PesoEstavel();
    lida.lida = balanca_.PesoLido();
    if (lida.lida) {
        semPesoLido_.stop();
        setIlegivel(false);
    } else if (!semPesoLido_.isActive() && !pesoIlegivel_) {
        // The clock counts from the first unreadable string, and later ones do not restart it. The
        // reading is still emitted, with lida false, so the receiver must check that flag before
        // using the weight.
        semPesoLido_.start();
    }
    // A minus sign leading the weight field reads as a weight below zero (the parser keeps the
    // previous weight for a field with a sign).
    if (balanca_.ProtocoloCapturaPeso() != 2)
        lida.negativa = devices::campoPesoNegativo(balanca_, texto);
    emit leituraBalanca(lida);
}

// Signals only a real change, so a run of readable strings does not emit the state once per
// string.
void DispositivosEstacao::setIlegivel(bool ilegivel) {
    if (pesoIlegivel_ == ilegivel)
        return;
    pesoIlegivel_ = ilegivel;
    avisaEstado();
}
