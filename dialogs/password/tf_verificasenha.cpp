/*
 * Builds the login form and turns its keys into actions: an event filter on the two fields handles
 * Enter and Escape, and SpeedButton2Click hands the typed texts to VerificacaoSenha. A success
 * sets Conectou and closes the dialog; a failure shows one message and leaves it open for another
 * try. Each time the program shows the form, the shared connection's user is filled in and
 * Conectou is cleared, so a caller must read the result before showing it again.
 */
#include "password/tf_verificasenha.h"

#include "core/feedback.h"
#include "core/guard.h"
#include "password/charcasevalidator.h"
#include "password/verificacaosenha.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

namespace ui {

// The macro only marks the text for translation and leaves it as it is; tr() translates it when
// the message is shown. The context given here must stay equal to the class's own, or the lookup
// finds nothing.
const char* const TF_VerificaSenha::mensagemFalha =
    QT_TRANSLATE_NOOP("ui::TF_VerificaSenha", "Senha e usuário não combinam !");

namespace {

QLabel* makeLabel(const QString& name, QWidget* parent,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(alignment);
    return label;
}

// Qt reports the main key as Key_Return and the one on the numeric keypad as Key_Enter.
bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TF_VerificaSenha::TF_VerificaSenha(Database& database, QWidget* parent)
    : TFilter5(parent), verificacao_(std::make_unique<VerificacaoSenha>(database)) {
    setObjectName(QStringLiteral("F_VerificaSenha"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setKeyPreview(false);

    QWidget* area = clientArea();
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(12, 10, 16, 12);
    grid->setHorizontalSpacing(8);

    Image1 = makeLabel(QStringLiteral("Image1"), area, Qt::AlignCenter);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    Label1 = makeLabel(QStringLiteral("Label1"), area);
    Label2 = makeLabel(QStringLiteral("Label2"), area, Qt::AlignRight | Qt::AlignVCenter);
    Label3 = makeLabel(QStringLiteral("Label3"), area, Qt::AlignRight | Qt::AlignVCenter);

    Usuario = new QLineEdit(area);
    Usuario->setObjectName(QStringLiteral("Usuario"));
    Usuario->setValidator(new CharCaseValidator(CharCaseValidator::Case::Upper, Usuario));

    Senha = new QLineEdit(area);
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setValidator(new CharCaseValidator(CharCaseValidator::Case::Lower, Senha));
    Senha->setEchoMode(QLineEdit::Password);
    QFont senhaFont(QStringLiteral("MS Sans Serif"));
    senhaFont.setPointSize(8);
    Senha->setFont(senhaFont);
    QPalette senhaPalette = Senha->palette();
    senhaPalette.setColor(QPalette::Text, Qt::black);
    Senha->setPalette(senhaPalette);
    // A password field is never a source of input-method hints, suggestions or clipboard copies.
    Senha->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);

    Label2->setBuddy(Usuario);
    Label3->setBuddy(Senha);

    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(Usuario, 1, 2);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(Senha, 2, 2);
    grid->setColumnStretch(2, 1);
    // Row 3 is empty and takes up any extra height, which keeps the fields together at the top.
    grid->setRowStretch(3, 1);

    // Each call links just one pair, so the calls follow the chain: user, password, SpeedButton2,
    // SpeedButton1.
    setTabOrder(Usuario, Senha);
    setTabOrder(Senha, SpeedButton2());
    setTabOrder(SpeedButton2(), SpeedButton1());

    Usuario->installEventFilter(this);
    Senha->installEventFilter(this);
    // The event filter swallows Enter before the field sees it, so this signal comes when the
    // field loses the focus, including when Enter moves it to Senha.
    connect(Usuario, &QLineEdit::editingFinished, this, guarded([this] { UsuarioExit(); }));

    translateTexts();
}

// Defined here because the header only declares VerificacaoSenha, and unique_ptr needs the
// complete type to delete it.
TF_VerificaSenha::~TF_VerificaSenha() = default;

// Shared by the constructor and retranslateUi(). It leaves the two input fields alone, so a
// language change keeps what was typed.
void TF_VerificaSenha::translateTexts() {
    setWindowTitle(tr("Login"));
    Label1->setText(tr("Digite o nome do usuário e a senha"));
    Label2->setText(tr("Usuário"));
    Label3->setText(tr("Senha"));
}

void TF_VerificaSenha::retranslateUi() {
    TFilter5::retranslateUi();
    translateTexts();
}

void TF_VerificaSenha::showEvent(QShowEvent* event) {
    TFilter5::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; running FormShow then would overwrite a user name already typed.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TF_VerificaSenha::FormShow() {
    Usuario->setText(verificacao_->usuarioBanco());
    Conectou = false;
    if (Senha->isEnabled())
        Senha->setFocus();
}

// Upper-cases by the default locale, so "joão" becomes "JOÃO". Setting the text from code does not
// emit editingFinished, so this does not call itself again.
void TF_VerificaSenha::UsuarioExit() {
    Usuario->setText(QLocale().toUpper(Usuario->text()));
}

bool TF_VerificaSenha::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != Usuario && watched != Senha))
        return TFilter5::eventFilter(watched, event);
    return runGuardedOr(false, [&] {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return watched == Usuario ? UsuarioKeyDown(key) : SenhaKeyDown(key);
    });
}

// Returning true consumes the key. Otherwise it would travel on to the dialog, where Escape
// normally closes the window, while here it tries the login.
bool TF_VerificaSenha::UsuarioKeyDown(int key) {
    if (isEnter(key)) {
        Senha->setFocus();
        return true;
    }
    if (key == Qt::Key_Escape) {
        SpeedButton2Click();
        return true;
    }
    return false;
}

bool TF_VerificaSenha::SenhaKeyDown(int key) {
    if (isEnter(key) || key == Qt::Key_Escape) {
        SpeedButton2Click();
        return true;
    }
    return false;
}

// Conectou is set before accept(), as the caller reads it once the modal loop ends. conecta gives
// false for a wrong password and an unreachable server alike, so a single message covers every
// failure.
void TF_VerificaSenha::SpeedButton2Click() {
    if (verificacao_->conecta(Usuario->text(), Senha->text())) {
        Conectou = true;
        accept();
        return;
    }
    Conectou = false;
    feedback().errorBox(tr("Erro"), tr(mensagemFalha), this);
    Senha->setFocus();
}

} // namespace ui
