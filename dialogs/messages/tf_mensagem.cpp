/*
 * Shows a message in one of two stacked panels filling the same form: Panel1 with a single
 * caption, or pnlMsgLinhas with a label for several lines. The choice is made on showing, from
 * whether Panel1's caption is blank, so the caption has to be set before then. The static
 * functions set up a form, run it modally and destroy it. F5 and the buttons close it through
 * done; Escape and reject don't.
 */
#include "messages/tf_mensagem.h"

#include "core/guard.h"
#include "core/languagechange.h"
#include "forms/keypreview.h"
#include "messages/captionpanel.h"
#include "messages/errorsoundplayer.h"
#include "messages/messagelook.h"
#include "messages/messagetext.h"
#include "messages/modalresult.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace ui {
namespace {

constexpr int formWidth = 760;
constexpr int formHeight = 222;
constexpr int buttonStrip = 56;
constexpr int messagePixels = 27;
const MessageButtonLook buttonLook{19, QSize(120, 36)};

// Changes a copy of the widget's font, so family and weight stay; the point size replaces the
// pixel size given at construction. Qt requires points to be above zero.
void setPointSize(QWidget* widget, int points) {
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

} // namespace

TF_Mensagem::TF_Mensagem(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_Mensagem"));
    setFixedSize(formWidth, formHeight);

    Panel1 = new CaptionPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setLoweredBevel(4);
    Panel1->setCaptionBottomMargin(buttonStrip);
    setMessageLook(Panel1, messagePixels);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(8, 8, 8, 10);
    panelLayout->addStretch(1);
    const AnswerButtons answers = addAnswerButtons(panelLayout, Panel1, buttonLook);
    SpeedButton2 = answers.sim;
    SpeedButton1 = answers.ok;
    SpeedButton3 = answers.nao;

    pnlMsgLinhas = new QFrame(this);
    pnlMsgLinhas->setObjectName(QStringLiteral("pnlMsgLinhas"));
    pnlMsgLinhas->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlMsgLinhas->setLineWidth(4);
    setMessageLook(pnlMsgLinhas, messagePixels);
    auto* linesLayout = new QVBoxLayout(pnlMsgLinhas);
    linesLayout->setContentsMargins(8, 8, 8, 10);
    lblPnlMsg = new QLabel(pnlMsgLinhas);
    lblPnlMsg->setObjectName(QStringLiteral("lblPnlMsg"));
    lblPnlMsg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblPnlMsg->setWordWrap(true);
    lblPnlMsg->setFont(messageFont(messagePixels));
    // Hidden until a caller shows it: showing the lines panel doesn't make the label visible, as a
    // widget hidden explicitly stays hidden when its parent appears.
    lblPnlMsg->setVisible(false);
    linesLayout->addWidget(lblPnlMsg);
    linesLayout->addStretch(1);
    auto* linesButtons = new QHBoxLayout;
    linesButtons->addStretch(1);
    btnOkMsg =
        makeMessageButton(QStringLiteral("btnOkMsg"), QStyle::SP_DialogApplyButton, buttonLook, pnlMsgLinhas);
    linesButtons->addWidget(btnOkMsg);
    linesButtons->addStretch(1);
    linesLayout->addLayout(linesButtons);

    // Both panels fill the (fixed-size) form; pnlMsgLinhas lies above Panel1 until FormShow hides it.
    Panel1->setGeometry(rect());
    pnlMsgLinhas->setGeometry(rect());
    pnlMsgLinhas->raise();

    PlayerErro = new ErrorSoundPlayer(this);
    translateTexts();

    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(btnOkMsg, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this] { SpeedButton3Click(); }));
}

void TF_Mensagem::retranslateUi() {
    translateTexts();
}

void TF_Mensagem::translateTexts() {
    SpeedButton2->setText(tr("&Sim"));
    SpeedButton1->setText(tr("&Ok <F5>"));
    SpeedButton3->setText(tr("&Não"));
    btnOkMsg->setText(tr("&Ok <F5>"));
}

void TF_Mensagem::changeEvent(QEvent* event) {
    handleLanguageChange(
        event, [this] { retranslateUi(); }, [&] { QDialog::changeEvent(event); });
}

void TF_Mensagem::setTamanhoFontePanel(int points) {
    setPointSize(Panel1, points);
}

void TF_Mensagem::setTamanhoFonteLinhas(int points) {
    setPointSize(lblPnlMsg, points);
}

// Blocks until the form is closed and drops its result. The unique_ptr destroys the form on
// return, which also takes it off the parent's child list, so repeated messages don't pile up
// under a long-lived parent.
void TF_Mensagem::mostraUmaLinha(QWidget* parent, const QString& texto, int tamanhoFonte) {
    auto form = std::make_unique<TF_Mensagem>(parent);
    form->setTamanhoFontePanel(tamanhoFonte);
    form->Panel1->setCaption(texto);
    form->SpeedButton1->setVisible(true);
    form->SpeedButton2->setVisible(false);
    form->SpeedButton3->setVisible(false);
    form->exec();
}

void TF_Mensagem::mostraLinhas(QWidget* parent, const QString& texto, int tamanhoFontePanel,
                               int tamanhoFonteLinhas) {
    auto form = std::make_unique<TF_Mensagem>(parent);
    form->setTamanhoFontePanel(tamanhoFontePanel);
    form->lblPnlMsg->setVisible(true);
    // The empty caption is what makes FormShow keep the lines panel; visible text here would hide
    // lblPnlMsg along with its panel.
    form->Panel1->setCaption(QString());
    form->setTamanhoFonteLinhas(tamanhoFonteLinhas);
    form->lblPnlMsg->setText(displayText(texto));
    form->SpeedButton1->setVisible(true);
    form->SpeedButton2->setVisible(false);
    form->SpeedButton3->setVisible(false);
    form->exec();
}

void TF_Mensagem::SpeedButton1Click() {
    done(mrOk);
}

void TF_Mensagem::SpeedButton2Click() {
    clearActiveControl(*this);
    done(mrOk);
}

void TF_Mensagem::SpeedButton3Click() {
    clearActiveControl(*this);
    done(mrCancel);
}

void TF_Mensagem::SomErro() {
    PlayerErro->play();
}

// QDialog sends its close event through reject too, so with an empty body neither a cancel nor a
// window close takes the message away; the user needs a button or F5.
void TF_Mensagem::reject() {}

void TF_Mensagem::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

// A caption of three spaces trims to nothing, so the lines panel shows; a caption such as
// "Confirma?" hides it and uncovers Panel1. The form takes the focus itself, so that keys go to
// keyPressEvent rather than to a button.
void TF_Mensagem::FormShow() {
    pnlMsgLinhas->setVisible(trimMessage(Panel1->caption()).isEmpty());
    setFocus();
    SomErro();
}

void TF_Mensagem::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        event->accept();
        // click goes through the button's clicked signal, so F5 takes the same path as a mouse
        // click and does nothing while the button is disabled. It also works when the lines panel
        // covers the button.
        runGuarded([this] { SpeedButton1->click(); });
        return;
    }
    // Kept from QDialog, whose own handling of Escape would call reject.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
