/*
 * Builds a frameless, fixed-size dialog with a caption and three answer buttons, and turns an
 * answer into a stored resultado plus a modal result. Button clicks, the Escape action and reject
 * lead to the SpeedButton methods, which set resultado before calling done. Each showing by the
 * program gives the form the focus and plays the error sound; resultado isn't reset then, so it
 * holds the last answer.
 */
#include "messages/tf_impressaoetiquetasmensagem.h"

#include "core/guard.h"
#include "core/languagechange.h"
#include "forms/keypreview.h"
#include "messages/captionpanel.h"
#include "messages/errorsoundplayer.h"
#include "messages/messagelook.h"
#include "messages/modalresult.h"

#include <QAction>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {
namespace {

constexpr int formWidth = 896;
constexpr int formHeight = 130;
constexpr int buttonStrip = 44;
constexpr int captionPixels = 21;
const MessageButtonLook buttonLook{17, QSize(100, 32)};

} // namespace

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
    setFixedSize(formWidth, formHeight);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);

    Panel1 = new CaptionPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setLoweredBevel(4);
    Panel1->setCaptionBottomMargin(buttonStrip);
    setMessageLook(Panel1, captionPixels);
    formLayout->addWidget(Panel1);

    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(8, 4, 8, 8);
    panelLayout->addStretch(1);
    const AnswerButtons answers = addAnswerButtons(panelLayout, Panel1, buttonLook);
    SpeedButton2 = answers.sim;
    SpeedButton1 = answers.ok;
    SpeedButton3 = answers.nao;

    // Adding the action to the form is what makes the shortcut work, as the action is put in no
    // menu here. Window context lets Escape answer wherever the focus is in the form.
    mnuNao = new QAction(this);
    mnuNao->setObjectName(QStringLiteral("mnuNao"));
    mnuNao->setShortcut(QKeySequence(Qt::Key_Escape));
    mnuNao->setShortcutContext(Qt::WindowShortcut);
    addAction(mnuNao);

    PlayerErro = new ErrorSoundPlayer(this);
    // Called directly rather than through the virtual retranslateUi, which from a constructor
    // wouldn't reach an override. The buttons and mnuNao must exist by now.
    translateTexts();

    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this] { SpeedButton3Click(); }));
    connect(mnuNao, &QAction::triggered, this, guarded([this] { SpeedButton3Click(); }));
}

void TF_ImpressaoEtiquetasMensagem::retranslateUi() {
    translateTexts();
}

void TF_ImpressaoEtiquetasMensagem::translateTexts() {
    SpeedButton2->setText(tr("&Sim"));
    SpeedButton1->setText(tr("&OK"));
    SpeedButton3->setText(tr("&Não"));
    mnuNao->setText(tr("&Não"));
}

void TF_ImpressaoEtiquetasMensagem::changeEvent(QEvent* event) {
    handleLanguageChange(
        event, [this] { retranslateUi(); }, [&] { QDialog::changeEvent(event); });
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton1Click() {
    resultado = mrOk;
    done(mrOk);
}

// Closes with mrOk just as OK does, so callers have to read resultado to tell Sim from OK.
void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click() {
    clearActiveControl(*this);
    resultado = mrYes;
    done(mrOk);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click() {
    clearActiveControl(*this);
    resultado = mrNo;
    done(mrCancel);
}

void TF_ImpressaoEtiquetasMensagem::SomErro() {
    PlayerErro->play();
}

// Ends in done and not in QDialog::reject, so a cancel records mrNo before the form closes.
void TF_ImpressaoEtiquetasMensagem::reject() {
    runGuarded([this] { SpeedButton3Click(); });
}

void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not repeat the sound.
    if (!event->spontaneous())
        runGuarded([this] {
            setFocus();
            SomErro();
        });
}

} // namespace ui
