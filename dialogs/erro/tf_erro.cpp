#include "erro/tf_erro.h"

#include "core/errorhandler.h"
#include "core/languagechange.h"
#include "erro/tf_processarcontabilizacaoinconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStyle>
#include <QToolButton>

namespace ui {
namespace {

constexpr int kLargura = 479;
constexpr int kAltura = 208;
const QColor kNavy(0, 0, 128);

// Background artwork: a white card with a navy frame and a light band behind the icon.
QPixmap fundo() {
    QPixmap pixmap(kLargura, kAltura);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, 96, kAltura), QColor(232, 238, 250));
    p.setPen(QPen(kNavy, 2));
    p.drawRoundedRect(QRectF(1, 1, kLargura - 2, kAltura - 2), 6, 6);
    return pixmap;
}

} // namespace

TF_Erro::TF_Erro(std::function<Database&()> database, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), database_(std::move(database)) {
    setObjectName(QStringLiteral("F_Erro"));
    setFixedSize(kLargura, kAltura);
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, Qt::white);
    setPalette(paleta);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kLargura, kAltura);
    Image1->setPixmap(fundo());
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(24, 32, 53, 57);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    Image2->setAlignment(Qt::AlignCenter);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(120, 32, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Text, kNavy);
    memo.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memo);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(250, 160, 100, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont negrito = SpeedButton1->font();
    negrito.setBold(true);
    SpeedButton1->setFont(negrito);
    QPalette botao = SpeedButton1->palette();
    botao.setColor(QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(botao);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QString());
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QString());
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    // The shortcut acts on the whole form, whether or not the menu is open.
    addAction(Fechar1);

    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(Fechar1, &QAction::triggered, this, guarded([this] { SpeedButton1Click(); }));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            guarded([this] { Copiarinformaestcnicas1Click(); }));
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint& at) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at)); }));

    // The report of a failed accounting, shown only when the table has rows; freed at once.
    mostraRelatorioContabil = [this](Database& banco) {
        TF_ProcessarContabilizacaoInconsistencia relatorio(banco, this);
        relatorio.abre();
        if (relatorio.linhas() > 0)
            relatorio.exec();
    };
    retranslateUi();
}

void TF_Erro::retranslateUi() {
    setWindowTitle(tr("Mensagem"));
    SpeedButton1->setText(tr("&OK"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
}

void TF_Erro::changeEvent(QEvent* event) {
    handleLanguageChange(
        event, [this] { retranslateUi(); }, [&] { QDialog::changeEvent(event); });
}

QStringList TF_Erro::linhasExibidas() const {
    return Memo1->toPlainText().split(QLatin1Char('\n'));
}

void TF_Erro::Translate(const QString& mensagem) {
    TraducaoErro traducao(database_());
    // Only the server's text of the error being reported decides the accounting path: the raw text
    // may hold a label the operator scanned or typed.
    if (TraducaoErro::erroContabil(errorInReport())) {
        try {
            traducao.processaErroContabil([this] {
                if (mostraRelatorioContabil)
                    mostraRelatorioContabil(database_());
            });
            return;
        } catch (...) {
            // The accounting path failed (the clean-up has run): the operator hears of that failure
            // through the ordinary path, with its own technical details.
            const std::exception_ptr falha = std::current_exception();
            const QString texto = exceptionMessage(falha);
            mostraMensagem(traducao.traduz(texto, falha));
            return;
        }
    }
    mostraMensagem(traducao.traduz(mensagem, errorInReport()));
}

void TF_Erro::mostraMensagem(const MensagemErro& mensagem) {
    // An error raised while the form is open (by an event that runs during its modal loop) waits
    // for the one on screen to be closed, and is shown after it: neither text is lost.
    pendentes_.push_back(mensagem);
    if (mostrando_)
        return;
    mostrando_ = true;
    const auto fim = qScopeGuard([this] { mostrando_ = false; });
    while (!pendentes_.empty()) {
        const MensagemErro atual = pendentes_.front();
        pendentes_.pop_front();
        sMensagemTecnica = atual.tecnica;
        Memo1->setPlainText(atual.linhas.join(QLatin1Char('\n')));
        Memo1->setFocus();
        exec();
    }
}

void TF_Erro::SpeedButton1Click() {
    accept();
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QApplication::clipboard()->setText(TraducaoErro::textoCopia(linhasExibidas(), sMensagemTecnica));
}

} // namespace ui
