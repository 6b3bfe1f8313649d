#pragma once

// Helpers of the programs that drive the library's screens from a host process (the end-to-end
// tests and the soak benchmark's station): a pseudo-terminal for a serial device, the lookup of a
// screen's named components, the OK button of a message window and an action run on a named modal
// window. None of them asserts: each caller checks what it needs.

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace host_test {

// A pseudo-terminal in raw mode whose slave side the library opens as a serial port (a label reader
// or a scale); the caller writes the device's side.
class Pty {
  public:
    Pty() {
        char nome[256] = {};
        if (openpty(&mestre_, &escravo_, nome, nullptr, nullptr) != 0)
            throw std::runtime_error("no pseudo-terminal");
        termios t{};
        tcgetattr(escravo_, &t);
        cfmakeraw(&t);
        tcsetattr(escravo_, TCSANOW, &t);
        caminho_ = QString::fromLocal8Bit(nome);
    }
    ~Pty() {
        close(mestre_);
        close(escravo_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    const QString& caminho() const { return caminho_; }
    // Writes `dados` as the device sends them; true when all of them were written.
    bool envia(const QByteArray& dados) const {
        return write(mestre_, dados.constData(), static_cast<size_t>(dados.size())) == dados.size();
    }

  private:
    int mestre_ = -1;
    int escravo_ = -1;
    QString caminho_;
};

// The component of `janela` named `nome`, or null.
template <class T> T* filho(QWidget* janela, const char* nome) {
    return janela ? janela->findChild<T*>(QString::fromLatin1(nome)) : nullptr;
}

// The OK button of one of the library's message windows, by its documented name, when it shows one.
inline QAbstractButton* botaoOkMensagem(QWidget* janela) {
    for (const char* botao : {"btnOkMsg", "SpeedButton1", "btnOk"})
        if (auto* b = filho<QAbstractButton>(janela, botao); b && b->isVisible())
            return b;
    return nullptr;
}

// Runs `acao` once on the modal window named `nome` as soon as it is the application's modal
// window (polled from the event loop of the modal showing); a window left open by the action is
// closed so the caller goes on.
class JanelaModal {
  public:
    JanelaModal(const char* nome, std::function<void(QWidget*)> acao)
        : nome_(QString::fromLatin1(nome)), acao_(std::move(acao)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->objectName() != nome_)
                return;
            timer_.stop();
            ran_ = true;
            modal->activateWindow();
            (void)QTest::qWaitForWindowActive(modal);
            acao_(modal);
            if (modal->isVisible())
                modal->close();
        });
        timer_.start();
    }
    bool ran() const { return ran_; }

  private:
    QString nome_;
    std::function<void(QWidget*)> acao_;
    QTimer timer_;
    bool ran_ = false;
};

} // namespace host_test
