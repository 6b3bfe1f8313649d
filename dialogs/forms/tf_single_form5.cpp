/*
 * Gives a screen its exit button, an Escape shortcut with a popup menu, and Enter that moves on
 * like Tab. The ways out meet in B_Sair's click, so replacing that one handler changes them
 * together. Keys pass through the KeyPreview object first: previewKey offers them to FormKeyDown,
 * then to FormKeyPress as a character, and either can consume them. Event handlers run inside
 * guards, as do the form's own hooks called from here.
 */
#include "forms/tf_single_form5.h"

#include "core/guard.h"
#include "forms/datagrid.h"
#include "forms/keypreview.h"
#include "forms/toolbarpanel.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

namespace ui {

// Returns true only if a column was moved; no focus, another kind of control or a grid in a
// different Enter mode gives false and changes nothing.
bool advancePlainGrid(QWidget* focus) {
    DataGrid* grid = DataGrid::ofWidget(focus);
    if (!grid || grid->enterKey() != DataGrid::EnterKey::PlainGrid)
        return false;
    grid->selectNextColumn();
    return true;
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent), B_Sair_(makeSpeedButton(ToolBar1(), QStringLiteral("B_Sair"), {65, 26})),
      PopupMenu3_(new QMenu(this)), Sair1_(new QAction(this)),
      keyPreview_(new KeyPreview(
          *this, [this](QWidget* receiver, QKeyEvent* event) { return previewKey(receiver, event); })) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    // Lifts the fixed size set by the base constructor.
    setSizeable(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QPalette palette = this->palette();
    // The base class sets white text for its frame; controls on the screen inherit black instead.
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    B_Sair_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    toolBarPanel()->insertInRow(0, B_Sair_);

    PopupMenu3_->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1_->setObjectName(QStringLiteral("Sair1"));
    Sair1_->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1_->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3_->addAction(Sair1_);
    addAction(Sair1_); // the shortcut works while the menu is closed
    setContextMenuPolicy(Qt::CustomContextMenu);

    connect(B_Sair_, &QToolButton::clicked, this, guarded([this] { B_SairClick(); }));
    connect(Sair1_, &QAction::triggered, this, guarded([this] { Sair1Click(); }));
    connect(this, &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint& pos) { PopupMenu3_->popup(mapToGlobal(pos)); }));

    // Called directly, not through retranslateUi: a derived class's members do not exist yet at
    // this point.
    translateTexts();
    runGuarded([this] { FormCreate(); });
}

bool TF_Single_Form5::keyPreview() const {
    return keyPreview_->isEnabled();
}

void TF_Single_Form5::setKeyPreview(bool on) {
    keyPreview_->setEnabled(on);
}

void TF_Single_Form5::B_SairClick() {
    close();
}

void TF_Single_Form5::Sair1Click() {
    // Clicks the button and does not call B_SairClick, so handlers connected in its place run too.
    // A disabled button ignores the click, which disables Escape along with it.
    B_Sair_->click();
}

void TF_Single_Form5::FormKeyDown(QWidget*, int&, Qt::KeyboardModifiers) {}

void TF_Single_Form5::FormKeyPress(QWidget*, QChar& key) {
    if (key != QChar(13))
        return;
    // Can be null when no control has the focus; Enter then goes on to focusNextChild and reaches
    // the first control.
    QWidget* focus = focusedControl(*this);
    if (DataGrid::ofWidget(focus) || isMemo(focus)) {
        // A plain data grid moves its column and still gets the key; the grid library's grid and
        // a memo keep Enter for themselves.
        advancePlainGrid(focus);
        return;
    }
    // A null character marks the key as consumed, so the control that had the focus does not also
    // act on Enter.
    key = QChar();
    focusNextChild();
}

void TF_Single_Form5::FormCreate() {
    // Handles pending events such as repaints, but leaves clicks and keys queued, since the
    // constructor is still running.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::retranslateUi() {
    TF_Global_Form5::retranslateUi();
    translateTexts();
}

void TF_Single_Form5::translateTexts() {
    B_Sair_->setText(tr("&Sair"));
    B_Sair_->setToolTip(tr("Fechar a tela"));
    Sair1_->setText(tr("&Sair"));
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    // The base class comes first, so the window is already centred when FormShow runs.
    TF_Global_Form5::showEvent(event);
    // A spontaneous show comes from the window system (a minimised window restored): the screen
    // keeps its state and FormShow does not run again.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TF_Single_Form5::keyPressEvent(QKeyEvent* event) {
    runGuarded([&] {
        // QDialog would answer Escape by rejecting the dialog directly, bypassing B_Sair and a
        // screen's own exit handler. Escape with a modifier still goes to the base class.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            event->accept();
            Sair1Click();
            return;
        }
        TF_Global_Form5::keyPressEvent(event);
    });
}

bool TF_Single_Form5::previewKey(QWidget* receiver, QKeyEvent* event) {
    // A copy that FormKeyDown may change: setting it to 0 swallows the key, and FormKeyPress is
    // then not called. Returning true reports the key as handled.
    int key = event->key();
    FormKeyDown(receiver, key, event->modifiers());
    if (key == 0)
        return true;
    return keyPreview_->previewCharacter(receiver, event,
                                         [&](QChar& character) { FormKeyPress(receiver, character); });
}

} // namespace ui
