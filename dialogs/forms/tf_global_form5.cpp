/*
 * Builds the common frame of the screens, a tool bar above an empty client area, and sets the font
 * and palette that child widgets inherit. Derived constructors run afterwards and adjust what is
 * set here, such as the border and the text colour. Language changes arrive in changeEvent and end
 * in the virtual retranslateUi, while the first show centres the window.
 */
#include "forms/tf_global_form5.h"

#include "core/guard.h"
#include "core/languagechange.h"
#include "forms/toolbarpanel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

namespace ui {

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : QDialog(parent), toolBarPanel_(new ToolBarPanel(this)), clientArea_(new QWidget(this)) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button)); // face colour
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* separator = new QFrame(toolBarPanel_->toolBar());
    separator->setObjectName(QStringLiteral("Panel_Separator_1"));
    separator->setFixedWidth(1);
    paintWhite(separator);
    toolBarPanel_->addToRow(separator);

    layOutUnderToolBar(this, toolBarPanel_, clientArea_);

    setSizeable(false);
    translateTexts();
}

QFrame* TF_Global_Form5::ToolBar1() const {
    return toolBarPanel_->toolBar();
}

QToolButton* TF_Global_Form5::addToolButton(const QString& objectName, const QString& caption,
                                            const QString& hint, QSize size) {
    QToolButton* button = makeSpeedButton(toolBarPanel_->toolBar(), objectName, size);
    button->setText(caption);
    button->setToolTip(hint);
    toolBarPanel_->addToRow(button);
    return button;
}

void TF_Global_Form5::setSizeable(bool sizeable) {
    if (sizeable) {
        // setFixedSize sets the minimum and the maximum alike, so both limits have to be lifted
        // before the window can be resized again.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(398, 210);
    } else {
        setFixedSize(398, 210);
    }
}

void TF_Global_Form5::retranslateUi() {
    translateTexts();
}

void TF_Global_Form5::translateTexts() {
    setWindowTitle(tr("<Inserir um Título>"));
}

void TF_Global_Form5::changeEvent(QEvent* event) {
    // The second callback hands the event on to QDialog, so its own handling is not lost.
    handleLanguageChange(
        event, [this] { retranslateUi(); }, [&] { QDialog::changeEvent(event); });
}

void TF_Global_Form5::showEvent(QShowEvent* event) {
    runGuarded([&] {
        // Only the first show centres the window; after a later hide and show it stays where the
        // user moved it.
        if (!centred_) {
            centred_ = true;
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                QRect frame = frameGeometry();
                // The available area leaves out task bars. With 1920 x 1040 available from (0, 0)
                // and a frame of 398 x 210, the centre is (959, 519) and the top left corner
                // becomes (761, 415).
                frame.moveCenter(screen->availableGeometry().center());
                move(frame.topLeft());
            }
        }
        QDialog::showEvent(event);
    });
}

} // namespace ui
