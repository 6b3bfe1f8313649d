/*
 * Runs the network scale as an event-driven socket client. Signals of the socket feed the base
 * class: received bytes go to registrarTexto, an established connection to conexaoEstabelecida,
 * and a lost or failed one through aoDesconectar to conexaoPerdida and a scheduled retry. The flag
 * aberto_ separates a wanted connection from a closed one and decides whether a loss leads to a
 * retry. A single-shot timer also drops a connection on which readings have stopped.
 */
#include "devices/socketbalanca.h"
#include "session/logging_rules.h"

#include "core/guard.h"
#include "devices/diretorioconfiguracao.h"

#include <QTcpSocket>

#include <algorithm>
#include <stdexcept>

namespace devices {

SocketBalanca::SocketBalanca(QObject* parent)
    : DispositivoBalanca(parent), socket_(std::make_unique<QTcpSocket>()) {
    connect(socket_.get(), &QTcpSocket::readyRead, this, ui::guarded([this] {
                const QByteArray dados = socket_->readAll();
                if (!dados.isEmpty())
                    registrarTexto(QString::fromLatin1(dados));
            }));
    connect(socket_.get(), &QTcpSocket::connected, this, ui::guarded([this] {
                qCInfo(lcDispositivos).noquote()
                    << terminalParaRegistro()
                    << QStringLiteral("balança de rede %1:%2: conectada").arg(host_.trimmed()).arg(porta_);
                conexaoEstabelecida();
            }));
    connect(socket_.get(), &QTcpSocket::disconnected, this, ui::guarded([this] { aoDesconectar(); }));
    // A refused connection or a name that does not resolve ends with an error and no "disconnected".
    connect(socket_.get(), &QTcpSocket::errorOccurred, this,
            ui::guarded([this](QAbstractSocket::SocketError) {
                // In any other state the attempt is not over yet, so no retry is scheduled here.
                if (socket_->state() == QAbstractSocket::UnconnectedState)
                    aoDesconectar();
            }));
    silencio_.setSingleShot(true);
    // Silence is counted from the moment the scale reports no reading.
    connect(this, &DispositivoBalanca::estadoAlterado, this, [this](Estado estado) {
        // The no-reading limit has already passed when this state arrives, so only the rest is
        // waited: with a limit of 1000 ms and the default maximum of 5000 ms, 4000 ms.
        const int restante = silencioMaximo() - limiteSemLeitura();
        if (estado == Estado::SemLeitura && silencioMaximo() > 0)
            silencio_.start(std::max(restante, 0));
        else
            silencio_.stop();
    });
    connect(&silencio_, &QTimer::timeout, this, ui::guarded([this] {
        if (!aberto_ || estado() != Estado::SemLeitura)
            return;
        socket_->abort();
        aoDesconectar();
    }));
}

SocketBalanca::~SocketBalanca() {
    // Clearing the flag and detaching the signals first keeps the abort from running aoDesconectar
    // on an object being destroyed.
    aberto_ = false;
    socket_->disconnect(this);
    socket_->abort();
}

void SocketBalanca::abrir() {
    if (host_.trimmed().isEmpty())
        throw std::runtime_error("Endereço da balança não informado.");
    if (porta_ < 1 || porta_ > 65535)
        throw std::runtime_error(
            QStringLiteral("Porta TCP %1 fora do intervalo de 1 a 65535.").arg(porta_).toStdString());
    // Comes after the checks, so a refused setting leaves an existing connection alone, and before
    // aberto_ is set, because fechar clears it.
    fechar();
    aberto_ = true;
    esquecerUltimaLeitura();
    qCInfo(lcDispositivos).noquote()
        << terminalParaRegistro()
        << QStringLiteral("balança de rede %1:%2: conectando").arg(host_.trimmed()).arg(porta_);
    conectar();
}

void SocketBalanca::conectar() {
    // A host name goes to the socket as such: the socket looks it up without blocking this thread.
    socket_->connectToHost(host_.trimmed(), static_cast<quint16>(porta_));
}

void SocketBalanca::fechar() noexcept {
    try {
        // Must precede the abort: a disconnection reported with the flag still set would schedule
        // a retry.
        aberto_ = false;
        cancelarReconexao();
        socket_->abort();
        socket_->close();
        conexaoPerdida();
    } catch (...) {
    }
}

bool SocketBalanca::ativo() const {
    return socket_->state() == QAbstractSocket::ConnectedState;
}

QAbstractSocket::SocketState SocketBalanca::estadoSocket() const {
    return socket_->state();
}

void SocketBalanca::aoDesconectar() {
    if (aberto_)
        qCWarning(lcDispositivos).noquote()
            << terminalParaRegistro()
            << QStringLiteral("balança de rede %1:%2: conexão perdida, nova tentativa agendada")
                   .arg(host_.trimmed())
                   .arg(porta_);
    conexaoPerdida();
    if (aberto_)
        agendarReconexao();
}

void SocketBalanca::tentarReconexao() {
    // A retry that comes due while the socket is still connecting or already connected does
    // nothing.
    if (aberto_ && socket_->state() == QAbstractSocket::UnconnectedState)
        conectar();
}

} // namespace devices
