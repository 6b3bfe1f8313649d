// One station process of the soak benchmark (bench_carga starts it): a host that opens its own
// PostgreSQL connection, writes its session rows, loads libpesagem.so with dlopen and calls DBSync and
// Ex_F_PesagemConferenciaCarcaca, as the host program does. Inside the library's modal screens it
// plays the operator and the devices from its event loop:
// - labels come from a serial label reader: a pseudo-terminal whose slave side the station opens as
//   its reader port (COM2 through PESAGEM_PORT_MAP), each label written to the master side ended by
//   CR, as the reader sends it;
// - the scale is the station's network scale, a scale_simulator process of bench_carga; this process
//   moves its weight by writing commands into the simulator's command FIFO: empty and stable, the
//   half hung (unstable, then stable at the half's own weight), removed;
// - every box the library shows is read and closed with its OK button, as an operator would.
//
// With --second-copy FILE it prints second copies instead: F10 at the station, the supervisor's
// password, the second-copy screen filled with the keyboard, "&Confirmar" pressed again and again
// while bench_carga runs; the labels go to LPT1, mapped to FILE.
//
// It reports on stdout, one event a line, fields separated by tabs, times in ms since the epoch:
//   R t                           ready (the station is weighing, or the second copy screen is open)
//   C t label latency_ms          confirmed: the station reset after the stable reading with no box
//   F t label reason              an attempt that did not store (a box, or nothing within the limit)
//   G t label                     gave up on the label after its attempts
//   A t label                     refused as read before: an earlier failed attempt had stored it
//   B t text                      a box the library showed (closed with OK)
//   P t runs writes               second copies: "&Confirmar" presses, rewrites of the port file seen
//   E t                           the export returned and LibExit ended

#include "host/app/host_database.h"
#include "host/app/host_options.h"
#include "host/tests/host_gui_support.h"
#include "pesagem.h"

#include "db/error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

using host_test::filho;

qint64 agora() {
    return QDateTime::currentMSecsSinceEpoch();
}

QString limpo(QString texto) {
    texto.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
    return texto.simplified().left(300);
}

void evento(const QString& linha) {
    std::printf("%s\n", qPrintable(linha));
    std::fflush(stdout);
}

struct Argumentos {
    QString database;
    QString fifo;
    QString etiquetas;
    QString parada;
    QString segundaVia; // port file of LPT1 in second-copy mode
};

Argumentos argumentos(int argc, char** argv) {
    Argumentos a;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString chave = QString::fromLocal8Bit(argv[i]);
        const QString valor = QString::fromLocal8Bit(argv[i + 1]);
        if (chave == QLatin1String("--database"))
            a.database = valor;
        else if (chave == QLatin1String("--fifo"))
            a.fifo = valor;
        else if (chave == QLatin1String("--labels"))
            a.etiquetas = valor;
        else if (chave == QLatin1String("--stop"))
            a.parada = valor;
        else if (chave == QLatin1String("--second-copy"))
            a.segundaVia = valor;
        else
            throw std::invalid_argument("unknown option " + chave.toStdString());
    }
    if (a.database.isEmpty() || a.parada.isEmpty() || (a.segundaVia.isEmpty() && a.etiquetas.isEmpty()))
        throw std::invalid_argument("usage: bench_carga_estacao --database CONNINFO --stop FILE "
                                    "(--labels FILE --fifo FIFO | --second-copy PORTFILE)");
    return a;
}

// Everything a box says: its labels, memos and message text.
QString textoJanela(QWidget* janela) {
    QStringList partes;
    if (auto* caixa = qobject_cast<QMessageBox*>(janela))
        partes << caixa->text();
    for (QLabel* l : janela->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            partes << l->text();
    for (QPlainTextEdit* m : janela->findChildren<QPlainTextEdit*>())
        partes << m->toPlainText();
    for (QTextEdit* m : janela->findChildren<QTextEdit*>())
        partes << m->toPlainText();
    return limpo(janela->objectName() + QStringLiteral(": ") + partes.join(QLatin1Char(' ')));
}

// A key as the keyboard sends it: to the focus widget of the window.
void tecla(QWidget* janela, Qt::Key key) {
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == janela ? foco : janela, key);
}

void fechaJanela(QWidget* janela) {
    for (const char* botao : {"btnOkMsg", "SpeedButton1", "btnOk", "btnSim"})
        if (auto* b = filho<QAbstractButton>(janela, botao); b && b->isVisible() && b->isEnabled()) {
            b->click();
            return;
        }
    if (auto* dialogo = qobject_cast<QDialog*>(janela))
        dialogo->reject();
    else
        janela->close();
}

struct Meia {
    QString etiqueta;
    QString peso; // gross weight the scale shows for this half, "123.456"
    int tentativas = 0;
};

// Limits of one half's steps (ms).
constexpr qint64 kLimiteIdentificacao = 5000;
constexpr qint64 kLimiteConfirmacao = 8000;
constexpr qint64 kAssentaVazia = 250;    // the empty scale's stable readings after identification
constexpr qint64 kPenduraInstavel = 200; // unstable readings while the half swings
constexpr qint64 kRetira = 250;          // removal, then empty and stable again
constexpr int kTentativas = 20;          // about 20 s of retries of one label

class Operador : public QObject {
  public:
    Operador(const Argumentos& a, const host_test::Pty* leitor) : args_(a), leitor_(leitor) {
        if (!a.etiquetas.isEmpty()) {
            QFile f(a.etiquetas);
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
                throw std::runtime_error("cannot read the labels file");
            for (const QByteArray& linha : f.readAll().split('\n')) {
                const QList<QByteArray> campos = linha.trimmed().split(' ');
                if (campos.size() == 2)
                    fila_.push_back({QString::fromLatin1(campos[0]), QString::fromLatin1(campos[1])});
            }
        }
        if (!a.fifo.isEmpty()) {
            // Read-write, so the open never waits for the simulator and a simulator that is down
            // (killed by the benchmark) never makes a write fail: it finds the commands when it is back.
            fifo_ = open(QFile::encodeName(a.fifo).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fifo_ < 0)
                throw std::runtime_error("cannot open the scale's command FIFO");
        }
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { passo(); });
        timer_.start();
    }
    ~Operador() override {
        if (fifo_ >= 0)
            close(fifo_);
    }
    Operador(const Operador&) = delete;
    Operador& operator=(const Operador&) = delete;

  private:
    enum class Estado {
        Abrindo,
        Preparando,
        Livre,
        Identificando,
        Assentando,
        Pendurando,
        Confirmando,
        Retirando,
        Saindo
    };

    // Asks the window system to activate the window (keys need it), at most every half second.
    void ativa(QWidget* janela) {
        if (agora() - ativacao_ < 500)
            return;
        ativacao_ = agora();
        janela->activateWindow();
        janela->raise();
    }
    void depois(std::function<void()> f) { QTimer::singleShot(0, this, std::move(f)); }
    void balanca(const char* comandos) {
        if (fifo_ >= 0)
            (void)!write(fifo_, comandos, std::strlen(comandos));
    }
    bool parar() const { return QFileInfo::exists(args_.parada); }

    // The window the operator faces: the station's window-modal screens do not always appear as the
    // application's active modal widget, so the visible windows are ranked: a box over the
    // second-copy and password screens, over the station, over the check list.
    static int nivel(const QWidget* w) {
        const QString nome = w->objectName();
        if (nome == QLatin1String("F_PesagemConferenciaCarcaca"))
            return 1;
        if (nome == QLatin1String("F_PesagemConferenciaCarcacaDetalhe"))
            return 2;
        if (nome == QLatin1String("F_PesagemGancheiraSegundaViaGarrao"))
            return 3;
        if (nome == QLatin1String("F_VerificaSenha"))
            return 4;
        return 5;
    }
    static QWidget* janelaAtual() {
        QWidget* melhor = QApplication::activeModalWidget();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
                continue;
            if (!qobject_cast<QDialog*>(w) && nivel(w) == 5)
                continue;
            if (!melhor || nivel(w) > nivel(melhor))
                melhor = w;
        }
        return melhor;
    }

    void passo() {
        QWidget* modal = janelaAtual();
        if (rastro_) {
            const QString agoraVisto =
                QStringLiteral("%1 active=%2 state=%3")
                    .arg(modal ? modal->objectName() : QStringLiteral("-"),
                         QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                                      : QStringLiteral("-"))
                    .arg(static_cast<int>(estado_)) +
                [] {
                    QStringList v;
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible())
                            v << w->objectName() + QLatin1Char('/') +
                                     QString::fromLatin1(w->metaObject()->className());
                    return QStringLiteral(" visible: ") + v.join(QLatin1Char(' '));
                }();
            if (agoraVisto != visto_) {
                visto_ = agoraVisto;
                std::fprintf(stderr, "%lld %s\n", static_cast<long long>(agora()), qPrintable(visto_));
            }
        }
        if (!modal || !modal->isVisible())
            return;
        const QString nome = modal->objectName();
        if (nome == QLatin1String("F_PesagemConferenciaCarcaca")) {
            lista(modal);
        } else if (nome == QLatin1String("F_PesagemConferenciaCarcacaDetalhe")) {
            if (modal != estacao_) {
                estacao_ = modal;
                estado_ = Estado::Preparando;
                desde_ = agora();
                if (auto* e = filho<QLineEdit>(modal, "edtManualID"))
                    connect(e, &QLineEdit::textChanged, this, [this](const QString& t) {
                        if (t.isEmpty())
                            limpou_ = agora();
                    });
            }
            if (QApplication::activeWindow() != modal) {
                ativa(modal);
                return;
            }
            if (args_.segundaVia.isEmpty())
                pesa(modal);
            else
                abreSegundaVia(modal);
        } else if (nome == QLatin1String("F_VerificaSenha")) {
            senha(modal);
        } else if (nome == QLatin1String("F_PesagemGancheiraSegundaViaGarrao")) {
            segundaVia(modal);
        } else if (!fechando_.contains(modal)) {
            ++caixas_;
            ultimaCaixa_ = textoJanela(modal);
            evento(QStringLiteral("B\t%1\t%2").arg(agora()).arg(ultimaCaixa_));
            fechando_.insert(modal);
            QPointer<QWidget> j(modal);
            depois([this, j] {
                if (j) {
                    fechaJanela(j);
                    fechando_.remove(j.data());
                }
            });
        }
    }

    void lista(QWidget* l) {
        if (acaoLista_)
            return;
        acaoLista_ = true;
        QPointer<QWidget> j(l);
        if (terminou_ || parar()) {
            depois([j] {
                if (j)
                    j->close();
            });
            return;
        }
        // The station closed (or not opened yet): "&Pesagem", once; again only if it has not shown
        // within ten seconds.
        if (agora() - cliquePesagem_ < 10000) {
            acaoLista_ = false;
            return;
        }
        cliquePesagem_ = agora();
        depois([this, j] {
            acaoLista_ = false;
            auto* b = j ? filho<QAbstractButton>(j, "btnPesagem") : nullptr;
            if (rastro_)
                std::fprintf(stderr, "btnPesagem %p visible %d enabled %d\n", static_cast<void*>(b),
                             b ? b->isVisible() : -1, b ? b->isEnabled() : -1);
            if (b)
                b->click();
        });
    }

    void sai(QWidget* e) {
        if (estado_ == Estado::Saindo)
            return;
        estado_ = Estado::Saindo;
        terminou_ = true;
        QPointer<QWidget> j(e);
        depois([j] {
            if (j)
                if (auto* b = filho<QAbstractButton>(j, "B_Sair"))
                    b->click();
        });
    }

    void falha(const QString& motivo) {
        Meia& m = fila_.front();
        evento(QStringLiteral("F\t%1\t%2\t%3").arg(agora()).arg(m.etiqueta, limpo(motivo)));
        if (++m.tentativas >= kTentativas) {
            evento(QStringLiteral("G\t%1\t%2").arg(agora()).arg(m.etiqueta));
            fila_.pop_front();
        }
        retira();
    }
    void retira() {
        balanca("u\nw 0\n");
        estado_ = Estado::Retirando;
        desde_ = agora();
        sEnviado_ = false;
    }

    void pesa(QWidget* e) {
        const qint64 t = agora();
        auto* id = filho<QLineEdit>(e, "edtManualID");
        switch (estado_) {
        case Estado::Preparando: {
            auto* automatica = filho<QCheckBox>(e, "chkPesagemAuto");
            if (automatica && automatica->isEnabled() && automatica->isChecked()) {
                evento(QStringLiteral("R\t%1").arg(t));
                balanca("w 0\ns\n");
                estado_ = Estado::Livre;
                desde_ = t;
            } else if (automatica && automatica->isEnabled()) {
                automatica->setChecked(true);
            } else if (t - desde_ > 300) {
                desde_ = t;
                if (rastro_) {
                    auto* f1 = filho<QAbstractButton>(e, "btnAbrirPesagem");
                    auto* estado = filho<QLabel>(e, "lblEstadoBalanca");
                    std::fprintf(stderr, "F1: button enabled %d, scale '%s', focus %s\n",
                                 f1 ? f1->isEnabled() : -1, estado ? qPrintable(estado->text()) : "?",
                                 QApplication::focusWidget()
                                     ? qPrintable(QApplication::focusWidget()->objectName())
                                     : "-");
                }
                QPointer<QWidget> j(e);
                depois([j] {
                    if (j)
                        tecla(j, Qt::Key_F1);
                });
            }
            return;
        }
        case Estado::Livre:
            if (fila_.empty() || parar()) {
                sai(e);
                return;
            }
            if (id && !id->text().isEmpty() && t - desde_ < 2000)
                return; // the station has not reset yet
            caixasAntes_ = caixas_;
            leitor_->envia(fila_.front().etiqueta.toLatin1() + '\r');
            estado_ = Estado::Identificando;
            desde_ = t;
            return;
        case Estado::Identificando:
            if (caixas_ != caixasAntes_ && ultimaCaixa_.contains(QLatin1String("foi lida em"))) {
                // Refused as read before: an earlier attempt that showed an error had stored it.
                evento(QStringLiteral("A\t%1\t%2").arg(agora()).arg(fila_.front().etiqueta));
                fila_.pop_front();
                retira();
            } else if (caixas_ != caixasAntes_) {
                falha(QStringLiteral("identification: ") + ultimaCaixa_);
            } else if (id && id->text() == fila_.front().etiqueta && filho<QLabel>(e, "DBText1") &&
                       !filho<QLabel>(e, "DBText1")->text().isEmpty()) {
                estado_ = Estado::Assentando;
                desde_ = t;
            } else if (t - desde_ > kLimiteIdentificacao) {
                falha(QStringLiteral("label not identified within the limit"));
            }
            return;
        case Estado::Assentando:
            if (t - desde_ >= kAssentaVazia) {
                balanca(QStringLiteral("u\nw %1\n").arg(fila_.front().peso).toLatin1().constData());
                estado_ = Estado::Pendurando;
                desde_ = t;
            }
            return;
        case Estado::Pendurando:
            if (t - desde_ >= kPenduraInstavel) {
                limpou_ = 0;
                caixasAntes_ = caixas_;
                balanca("s\n");
                estavelEm_ = agora();
                estado_ = Estado::Confirmando;
                desde_ = estavelEm_;
            }
            return;
        case Estado::Confirmando:
            if (limpou_ > 0 || caixas_ != caixasAntes_) {
                if (caixas_ != caixasAntes_ && limpou_ == 0 && id && !id->text().isEmpty() &&
                    t - desde_ < kLimiteConfirmacao)
                    return; // a box is open; the station resets once it is closed
                if (caixas_ == caixasAntes_) {
                    evento(QStringLiteral("C\t%1\t%2\t%3")
                               .arg(limpou_)
                               .arg(fila_.front().etiqueta)
                               .arg(limpou_ - estavelEm_));
                    fila_.pop_front();
                    retira();
                } else {
                    falha(QStringLiteral("confirmation: ") + ultimaCaixa_);
                }
            } else if (t - desde_ > kLimiteConfirmacao) {
                falha(QStringLiteral("stable weight not confirmed within the limit"));
            }
            return;
        case Estado::Retirando:
            if (!sEnviado_ && t - desde_ >= 100) {
                balanca("s\n");
                sEnviado_ = true;
            } else if (sEnviado_ && t - desde_ >= kRetira) {
                estado_ = Estado::Livre;
                desde_ = t;
            }
            return;
        case Estado::Abrindo:
        case Estado::Saindo:
            return;
        }
    }

    // Second copies: F10 at the station opens the password dialog, then the second-copy screen.
    void abreSegundaVia(QWidget* e) {
        if (parar() || terminou_) {
            sai(e);
            return;
        }
        if (agora() - desde_ < 500)
            return;
        desde_ = agora();
        QPointer<QWidget> j(e);
        depois([j] {
            if (j)
                tecla(j, Qt::Key_F10);
        });
    }
    void senha(QWidget* s) {
        if (senhaDigitada_ == s)
            return;
        senhaDigitada_ = s;
        QPointer<QWidget> j(s);
        depois([j] {
            if (!j)
                return;
            auto* usuario = filho<QLineEdit>(j, "Usuario");
            auto* campoSenha = filho<QLineEdit>(j, "Senha");
            if (!usuario || !campoSenha)
                return;
            usuario->setText(QStringLiteral("SUPERVISOR"));
            campoSenha->setText(QStringLiteral("supervisor"));
            campoSenha->setFocus();
            QTest::keyClick(campoSenha, Qt::Key_Return);
        });
    }
    void segundaVia(QWidget* s) {
        if (s != telaSegundaVia_) {
            telaSegundaVia_ = s;
            preenchida_ = false;
        }
        if (QApplication::activeWindow() != s) {
            ativa(s);
            return;
        }
        const QFileInfo arquivoPorta(args_.segundaVia);
        const qint64 marca = arquivoPorta.exists() ? arquivoPorta.lastModified().toMSecsSinceEpoch() * 1000 +
                                                         arquivoPorta.size()
                                                   : 0;
        if (marca != marcaPorta_) {
            marcaPorta_ = marca;
            ++gravacoes_;
        }
        QPointer<QWidget> j(s);
        if (parar()) {
            if (!terminou_) {
                terminou_ = true;
                evento(QStringLiteral("P\t%1\t%2\t%3").arg(agora()).arg(execucoes_).arg(gravacoes_));
                depois([j] {
                    if (j)
                        tecla(j, Qt::Key_Escape);
                });
            }
            return;
        }
        if (!preenchida_) {
            preenchida_ = true;
            desde_ = agora();
            depois([j] {
                if (!j)
                    return;
                auto* data = filho<QLineEdit>(j, "edtDataAbate");
                auto* sequencia = filho<QWidget>(j, "edtSequencia");
                auto* porta = filho<QComboBox>(j, "cmbPortaImpressora");
                if (!data || !sequencia || !porta)
                    return;
                data->setFocus();
                QTest::keyClick(data, Qt::Key_Home);
                QTest::keyClicks(data, QDate::currentDate().toString(QStringLiteral("ddMMyyyy")));
                QTest::keyClick(data, Qt::Key_Return);
                QTest::keyClicks(sequencia, QStringLiteral("1"));
                QTest::keyClick(sequencia, Qt::Key_Return);
                porta->setFocus();
                QTest::keyClick(porta, Qt::Key_L);
            });
            return;
        }
        // One run every three seconds: each prints every cut and side of the carcass, with the
        // label thread's pause between labels, so runs queue on the print lock now and then.
        if (agora() - desde_ >= 3000) {
            desde_ = agora();
            ++execucoes_;
            evento(QStringLiteral("P\t%1\t%2\t%3").arg(agora()).arg(execucoes_).arg(gravacoes_));
            depois([j] {
                if (j)
                    if (auto* b = filho<QAbstractButton>(j, "B_Confirmar"))
                        b->click();
            });
        }
    }

    Argumentos args_;
    const host_test::Pty* leitor_;
    int fifo_ = -1;
    QTimer timer_;
    std::deque<Meia> fila_;
    Estado estado_ = Estado::Abrindo;
    QPointer<QWidget> estacao_;
    QWidget* senhaDigitada_ = nullptr;
    QWidget* telaSegundaVia_ = nullptr;
    QSet<QWidget*> fechando_;
    bool acaoLista_ = false;
    bool terminou_ = false;
    bool preenchida_ = false;
    bool sEnviado_ = false;
    qint64 desde_ = 0;
    qint64 estavelEm_ = 0;
    qint64 limpou_ = 0;
    int caixas_ = 0;
    int caixasAntes_ = 0;
    QString ultimaCaixa_;
    int execucoes_ = 0;
    int gravacoes_ = 0;
    qint64 marcaPorta_ = 0;
    qint64 ativacao_ = 0;
    qint64 cliquePesagem_ = 0;
    bool rastro_ = qEnvironmentVariableIsSet("PESAGEM_BENCH_TRACE");
    QString visto_;
};

struct Biblioteca {
    void* handle = nullptr;
    ~Biblioteca() {
        if (handle)
            dlclose(handle);
    }
};

template <class F> F simbolo(void* biblioteca, const char* nome) {
    void* endereco = dlsym(biblioteca, nome);
    if (!endereco)
        throw std::runtime_error(std::string("export not found: ") + nome);
    return reinterpret_cast<F>(endereco);
}

int executa(const Argumentos& a) {
    // The reader's device, named before the library reads its settings.
    const host_test::Pty leitor; // the label reader
    qputenv("PESAGEM_PORT_MAP", QStringLiteral("COM2=%1").arg(leitor.caminho()).toLocal8Bit());

    HostOptions opcoes;
    opcoes.database = a.database;
    opcoes.user = qEnvironmentVariable("PESAGEM_HOST_USER", QStringLiteral("OPERADOR"));
    opcoes.password = qEnvironmentVariable("PESAGEM_HOST_PASSWORD");
    std::unique_ptr<db::Connection> conexao = openHostDatabase(opcoes);
    setSessionCompany(*conexao, opcoes.company);
    writeSessionRows(*conexao, opcoes, withoutSecrets(opcoes.database));

    Biblioteca biblioteca;
    biblioteca.handle = dlopen(PESAGEM_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca.handle)
        throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
    const auto dbSync = simbolo<PesagemDBSyncFn>(biblioteca.handle, "DBSync");
    const auto abre = simbolo<PesagemOpenFn>(biblioteca.handle, "Ex_F_PesagemConferenciaCarcaca");
    const auto libExit = simbolo<PesagemLibExitFn>(biblioteca.handle, "LibExit");

    const PesagemDatabaseHandle handle{PESAGEM_BACKEND_POSTGRESQL, conexao->nativeHandle()};
    dbSync(0, &handle, 0);
    if (!QCoreApplication::instance())
        throw std::runtime_error("the library brought no application object");
    {
        Operador operador(a, &leitor);
        abre(0, 1);
    }
    libExit();
    evento(QStringLiteral("E\t%1").arg(agora()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return executa(argumentos(argc, argv));
    } catch (const db::Error& e) {
        std::fprintf(stderr, "bench_carga_estacao: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_carga_estacao: %s\n", e.what());
    }
    return 1;
}
