/*
 * Builds a modal OK/Cancel dialog: a tool bar row with two buttons on top, a client area under it
 * that takes the remaining height, and a key preview over the whole dialog. Clicks run through
 * guarded() into the SpeedButton handlers, which clear the active control before they end the
 * dialog. Typed characters pass from previewKey through KeyPreview to FormKeyPress, which turns
 * Enter into a focus move. Language changes enter at changeEvent and end in translateTexts.
 */
#include "forms/tfilter5.h"

#include "core/guard.h"
#include "core/languagechange.h"
#include "forms/keypreview.h"
#include "forms/tf_single_form5.h"
#include "forms/toolbarpanel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>

namespace ui {

// Members are initialised in the order the class declares them, so toolBarPanel_ must stay
// declared before the two buttons: both take their parent from toolBarPanel_->toolBar().
TFilter5::TFilter5(QWidget* parent)
    : QDialog(parent), toolBarPanel_(new ToolBarPanel(this)), clientArea_(new QWidget(this)),
      SpeedButton2_(makeSpeedButton(toolBarPanel_->toolBar(), QStringLiteral("SpeedButton2"), {76, 25})),
      SpeedButton1_(makeSpeedButton(toolBarPanel_->toolBar(), QStringLiteral("SpeedButton1"), {76, 25})),
      keyPreview_(new KeyPreview(
          *this, [this](QWidget* receiver, QKeyEvent* event) { return previewKey(receiver, event); })) {
    setObjectName(QStringLiteral("Filter5"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
    resize(405, 187);

    toolBarPanel_->setButtonSize({67, 25});
    SpeedButton2_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    SpeedButton1_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // A 25-pixel bar has no room for a picture above the caption: the dialog's buttons put it beside.
    SpeedButton2_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton1_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBarPanel_->addToRow(SpeedButton2_);
    toolBarPanel_->addToRow(SpeedButton1_);

    layOutUnderToolBar(this, toolBarPanel_, clientArea_);

    connect(SpeedButton2_, &QToolButton::clicked, this, guarded([this] { SpeedButton2Click(); }));
    connect(SpeedButton1_, &QToolButton::clicked, this, guarded([this] { SpeedButton1Click(); }));
    // Calls translateTexts directly, because a virtual retranslateUi would not reach a subclass
    // override during construction.
    translateTexts();
}

QFrame* TFilter5::ToolBar1() const {
    return toolBarPanel_->toolBar();
}

bool TFilter5::keyPreview() const {
    return keyPreview_->isEnabled();
}

void TFilter5::setKeyPreview(bool on) {
    keyPreview_->setEnabled(on);
}

void TFilter5::SpeedButton2Click() {
    clearActiveControl(*this);
    accept();
}

void TFilter5::SpeedButton1Click() {
    clearActiveControl(*this);
    reject();
}

void TFilter5::FormKeyPress(QWidget*, QChar& key) {
    if (key != QChar(13))
        return;
    QWidget* focus = focusedControl(*this);
    // For a plain grid the key keeps its value 13, so the grid still receives Enter after its
    // column has moved.
    if (!focus || advancePlainGrid(focus))
        return;
    // Consumed before the focus moves, so Enter stays consumed even when focusNextChild throws.
    key = QChar();
    try {
        focusNextChild();
    } catch (...) {
        // A failure while moving the focus is ignored.
    }
}

void TFilter5::retranslateUi() {
    translateTexts();
}

void TFilter5::translateTexts() {
    setWindowTitle(tr("Filter5"));
    SpeedButton2_->setText(tr("&OK"));
    SpeedButton1_->setText(tr("&Cancela"));
}

void TFilter5::changeEvent(QEvent* event) {
    handleLanguageChange(
        event, [this] { retranslateUi(); }, [&] { QDialog::changeEvent(event); });
}

void TFilter5::keyPressEvent(QKeyEvent* event) {
    runGuarded([&] {
        if (event->key() == Qt::Key_Escape) {
            // Accepted without reaching QDialog::keyPressEvent, which would reject the dialog on
            // Escape.
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}

bool TFilter5::previewKey(QWidget* receiver, QKeyEvent* event) {
    // The character is passed by reference, so whatever FormKeyPress writes into it is what
    // previewCharacter sees afterwards.
    return keyPreview_->previewCharacter(receiver, event,
                                         [&](QChar& character) { FormKeyPress(receiver, character); });
}

} // namespace ui
