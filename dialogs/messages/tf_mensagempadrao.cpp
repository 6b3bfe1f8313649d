/*
 * Builds a fixed-size message form in code and ends it with a different result code for each
 * button. Callers set the text, the font size and DisparaSomErro before showing it, because the
 * first two go straight to lblMsg while the flag is read in FormShow, which runs from the show
 * event. A language change comes in through changeEvent and reaches translateTexts by way of the
 * virtual retranslateUi, leaving the message text alone.
 */
#include "messages/tf_mensagempadrao.h"

#include "core/guard.h"
#include "core/languagechange.h"
#include "messages/errorsoundplayer.h"
#include "messages/messagetext.h"
#include "messages/modalresult.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ui {
namespace {

constexpr int formWidth = 710;
constexpr int formHeight = 295;

QFont buttonFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setBold(true);
    font.setPixelSize(16);
    return font;
}

QPushButton* makeButton(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFont(buttonFont());
    // A push button in a dialog is auto-default unless told otherwise and takes over the default
    // role while focused, so tabbing to btnSim or btnNao would take Enter away from btnOk.
    button->setAutoDefault(false);
    button->setMinimumSize(110, 34);
    return button;
}

} // namespace

// CustomizeWindowHint drops the usual title bar hints, so the bar shows the title alone, without a
// close button.
TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_MensagemPadrao"));
    setFixedSize(formWidth, formHeight);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);

    pnlMsg = new QFrame(this);
    pnlMsg->setObjectName(QStringLiteral("pnlMsg"));
    pnlMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlMsg->setLineWidth(3);
    formLayout->addWidget(pnlMsg);

    auto* panelLayout = new QVBoxLayout(pnlMsg);
    panelLayout->setContentsMargins(12, 12, 12, 12);

    lblMsg = new QLabel(pnlMsg);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    lblMsg->setAttribute(Qt::WA_TranslucentBackground);
    QFont messageFont(QStringLiteral("Verdana"));
    messageFont.setBold(true);
    messageFont.setPixelSize(19);
    lblMsg->setFont(messageFont);
    QPalette messagePalette = lblMsg->palette();
    messagePalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblMsg->setPalette(messagePalette);
    panelLayout->addWidget(lblMsg, 1);

    auto* buttons = new QHBoxLayout;
    // The equal stretches at both ends keep the row centred even when some buttons are hidden,
    // since a layout gives hidden widgets no room.
    buttons->addStretch(1);
    btnSim = makeButton(QStringLiteral("btnSim"), pnlMsg);
    btnOk = makeButton(QStringLiteral("btnOk"), pnlMsg);
    btnNao = makeButton(QStringLiteral("btnNao"), pnlMsg);
    btnOk->setDefault(true);
    buttons->addWidget(btnSim);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnNao);
    buttons->addStretch(1);
    panelLayout->addLayout(buttons);

    PlayerErro = new ErrorSoundPlayer(this);
    // Needs the three buttons to exist already. It is called directly because a virtual call to
    // retranslateUi from a constructor would not reach a subclass's override.
    translateTexts();

    // done() closes the form without passing through reject(), so the empty override below does
    // not hold the buttons back.
    connect(btnOk, &QPushButton::clicked, this, guarded([this] { done(mrOk); }));
    connect(btnSim, &QPushButton::clicked, this, guarded([this] { done(mrYes); }));
    connect(btnNao, &QPushButton::clicked, this, guarded([this] { done(mrNo); }));
}

void TF_MensagemPadrao::retranslateUi() {
    translateTexts();
}

void TF_MensagemPadrao::translateTexts() {
    setWindowTitle(tr("Mensagem"));
    btnSim->setText(tr("&Sim"));
    btnOk->setText(tr("Ok"));
    btnNao->setText(tr("&Não"));
}

void TF_MensagemPadrao::changeEvent(QEvent* event) {
    handleLanguageChange(
        event, [this] { retranslateUi(); }, [&] { QDialog::changeEvent(event); });
}

void TF_MensagemPadrao::setMensagem(const QString& text) {
    lblMsg->setText(displayText(text));
}

// Setting a point size replaces the 19 pixels given in the constructor; the family and the bold
// weight stay, because the current font is copied and changed.
void TF_MensagemPadrao::setTamanhoFonte(int points) {
    QFont font = lblMsg->font();
    font.setPointSize(points);
    lblMsg->setFont(font);
}

// QDialog turns both Escape and a close request into reject(). With nothing done here the form
// remains visible, and QDialog then ignores the close event.
void TF_MensagemPadrao::reject() {}

void TF_MensagemPadrao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised form is
    // restored. Without this test the sound would play again and the focus would jump back to
    // btnOk.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TF_MensagemPadrao::FormShow() {
    btnOk->setFocus();
    // The player starts asynchronously, so the form paints while the sound runs on.
    if (DisparaSomErro)
        PlayerErro->play();
}

} // namespace ui
