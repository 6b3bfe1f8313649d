#include "tf_impressaoetiquetasmensagem.h"

#include "captionpanel.h"
#include "errorsoundplayer.h"
#include "modalresult.h"
#include "guard.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {
namespace {

constexpr int formWidth = 896;
constexpr int formHeight = 130;
constexpr int buttonStrip = 44;

QToolButton* makeButton(const QString& name, QStyle::StandardPixmap glyph, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(17);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    button->setPalette(palette);
    button->setMinimumSize(100, 32);
    return button;
}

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
    QFont captionFont(QStringLiteral("Times New Roman"));
    captionFont.setBold(true);
    captionFont.setPixelSize(21);
    Panel1->setFont(captionFont);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::WindowText, QColor(191, 0, 0));
    palette.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    Panel1->setPalette(palette);
    Panel1->setAutoFillBackground(true);
    formLayout->addWidget(Panel1);

    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(8, 4, 8, 8);
    panelLayout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SpeedButton2 = makeButton(QStringLiteral("SpeedButton2"), QStyle::SP_DialogYesButton, Panel1);
    SpeedButton1 = makeButton(QStringLiteral("SpeedButton1"), QStyle::SP_DialogApplyButton, Panel1);
    SpeedButton3 = makeButton(QStringLiteral("SpeedButton3"), QStyle::SP_DialogNoButton, Panel1);
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton3);
    buttons->addStretch(1);
    panelLayout->addLayout(buttons);

    mnuNao = new QAction(this);
    mnuNao->setObjectName(QStringLiteral("mnuNao"));
    mnuNao->setShortcut(QKeySequence(Qt::Key_Escape));
    mnuNao->setShortcutContext(Qt::WindowShortcut);
    addAction(mnuNao);

    PlayerErro = new ErrorSoundPlayer(this);
    translateTexts();

    connect(SpeedButton1, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guarded([this] { SpeedButton3Click(); }));
    connect(mnuNao, &QAction::triggered, this, guarded([this] { SpeedButton3Click(); }));
}

void TF_ImpressaoEtiquetasMensagem::retranslateUi() { translateTexts(); }

void TF_ImpressaoEtiquetasMensagem::translateTexts() {
    SpeedButton2->setText(tr("&Sim"));
    SpeedButton1->setText(tr("&OK"));
    SpeedButton3->setText(tr("&Não"));
    mnuNao->setText(tr("&Não"));
}

void TF_ImpressaoEtiquetasMensagem::changeEvent(QEvent* event) {
    runGuarded([&] {
        if (event->type() == QEvent::LanguageChange)
            retranslateUi();
        QDialog::changeEvent(event);
    });
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton1Click() {
    resultado = resultadoOk;
    done(mrOk);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click() {
    clearActiveControl();
    resultado = resultadoSim;
    done(mrOk);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click() {
    clearActiveControl();
    resultado = resultadoNao;
    done(mrCancel);
}

void TF_ImpressaoEtiquetasMensagem::SomErro() { PlayerErro->play(); }

void TF_ImpressaoEtiquetasMensagem::reject() {
    runGuarded([this] { SpeedButton3Click(); });
}

void TF_ImpressaoEtiquetasMensagem::clearActiveControl() {
    if (QWidget* active = focusWidget())
        active->clearFocus();
}

void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] {
            setFocus();
            SomErro();
        });
}

} // namespace ui
