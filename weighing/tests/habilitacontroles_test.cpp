/*
 * Checks how HabilitaControles switches the controls under a container on and off. Screen builds a
 * small widget tree, and a table pairs controls from it with the rule they must follow; the first
 * test runs that table for both values of the flag. The other tests cover repeated calls on one
 * Screen, where an editor made of several widgets must act as one control, and a null container.
 */
#include "forms/datagrid.h"
#include "weighing/habilitacontroles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A container holding one control of each kind, some of them inside panels nested two deep.
struct Screen {
    // Declared first because the initializers below take its address as parent. As a plain member
    // it deletes the whole tree when the Screen ends, so the raw pointers need no delete.
    QWidget container;
    QFrame* panel = new QFrame(&container);
    QGroupBox* inner = new QGroupBox(panel); // a panel-like group box without radio buttons
    QLineEdit* edit = new QLineEdit(inner);
    QLineEdit* masked = new QLineEdit(panel);           // e.g. a label code typed into a mask
    QLineEdit* numericEdit = new QLineEdit(&container); // e.g. the station's tare: digits only
    QTextEdit* memo = new QTextEdit(&container);
    QPlainTextEdit* plain = new QPlainTextEdit(panel);
    QSpinBox* spin = new QSpinBox(inner);
    QDoubleSpinBox* number = new QDoubleSpinBox(&container);
    QDateEdit* date = new QDateEdit(panel);
    QPushButton* button = new QPushButton(inner);
    QToolButton* tool = new QToolButton(&container);
    QCheckBox* check = new QCheckBox(panel);
    QGroupBox* radioGroup = new QGroupBox(&container);
    // This child is what sets radioGroup apart from inner: the table expects a group box holding a
    // radio button to follow the flag and one without to be left alone.
    QRadioButton* groupedRadio = new QRadioButton(radioGroup);
    QRadioButton* loneRadio = new QRadioButton(panel);
    QComboBox* combo = new QComboBox(inner);
    ui::DataGrid* grid = new ui::DataGrid(panel);
    QLabel* label = new QLabel(inner);
    // Owned by the container yet a window of its own, so the call must not reach the button inside
    // it.
    QDialog* ownedWindow = new QDialog(&container);
    QPushButton* windowButton = new QPushButton(ownedWindow);

    Screen() {
        combo->setEditable(true);
        // A mask or a validator moves a line edit from the read-only rule to the enabled rule in
        // the table below.
        masked->setInputMask(QStringLiteral("R0000000000000;_"));
        numericEdit->setValidator(new QDoubleValidator(0.0, 999.999, 3, numericEdit));
    }
};

} // namespace

TEST(HabilitaControles, EachKindOfControlFollowsTheFlagItsOwnWay) {
    struct Case {
        const char* control;
        std::function<QWidget*(Screen&)> widget;
        // Enabled: isEnabled() ends equal to the flag. ReadOnly: the control stays enabled and
        // isReadOnly() ends as the flag's opposite. Unchanged: isEnabled() keeps the value it had
        // before the call.
        enum { Enabled, ReadOnly, Unchanged } rule;
    };
    const Case cases[] = {
        {"line edit", [](Screen& s) { return s.edit; }, Case::ReadOnly},
        {"masked line edit", [](Screen& s) { return s.masked; }, Case::Enabled},
        {"numeric line edit", [](Screen& s) { return s.numericEdit; }, Case::Enabled},
        {"text edit", [](Screen& s) { return s.memo; }, Case::Enabled},
        {"plain text edit", [](Screen& s) { return s.plain; }, Case::Enabled},
        {"spin box", [](Screen& s) { return s.spin; }, Case::Enabled},
        {"numeric edit", [](Screen& s) { return s.number; }, Case::Enabled},
        {"date edit", [](Screen& s) { return s.date; }, Case::Enabled},
        {"push button", [](Screen& s) { return s.button; }, Case::Enabled},
        {"tool button", [](Screen& s) { return s.tool; }, Case::Enabled},
        {"check box", [](Screen& s) { return s.check; }, Case::Enabled},
        {"radio group", [](Screen& s) { return s.radioGroup; }, Case::Enabled},
        {"combo box", [](Screen& s) { return s.combo; }, Case::Enabled},
        {"query grid", [](Screen& s) { return s.grid; }, Case::Enabled},
        {"lone radio button", [](Screen& s) { return s.loneRadio; }, Case::Unchanged},
        {"label", [](Screen& s) { return s.label; }, Case::Unchanged},
        {"panel", [](Screen& s) { return s.panel; }, Case::Unchanged},
        {"group box without radio buttons", [](Screen& s) { return s.inner; }, Case::Unchanged},
        {"window owned by the container", [](Screen& s) { return s.windowButton; }, Case::Unchanged},
    };
    for (const bool enable : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.control) + (enable ? " enable" : " disable"));
            // A new tree per case keeps the state forced on one control, such as a disabled panel,
            // from reaching the next case.
            Screen s;
            QWidget* w = c.widget(s);
            // Start from the opposite state, so that every change is seen.
            if (auto* edit = qobject_cast<QLineEdit*>(w); edit && c.rule == Case::ReadOnly)
                edit->setReadOnly(enable);
            else
                w->setEnabled(!enable);
            // Read after the forced state: with enable false the label starts enabled and must
            // stay so. isEnabled() also reflects the ancestors, so a parent panel disabled by the
            // call would show too.
            const bool enabledBefore = w->isEnabled();
            HabilitaControles(&s.container, enable);
            switch (c.rule) {
            case Case::ReadOnly:
                EXPECT_EQ(qobject_cast<QLineEdit*>(w)->isReadOnly(), !enable);
                EXPECT_TRUE(w->isEnabled()) << "a single-line edit stays enabled";
                break;
            case Case::Enabled:
                EXPECT_EQ(w->isEnabled(), enable);
                if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                    EXPECT_FALSE(edit->isReadOnly()) << "switched as a whole, never made read-only";
                }
                break;
            case Case::Unchanged:
                EXPECT_EQ(w->isEnabled(), enabledBefore);
                break;
            }
        }
    }
}

TEST(HabilitaControles, EditorsBuiltOfSeveralWidgetsAreOneControl) {
    Screen s;
    HabilitaControles(&s.container, false);
    HabilitaControles(&s.container, true);
    // The line edits inside a spin box and an editable combo box are parts of those editors.
    EXPECT_FALSE(s.spin->findChild<QLineEdit*>()->isReadOnly());
    EXPECT_FALSE(s.combo->lineEdit()->isReadOnly());
    // Checked while disabled as well: after the round trip above, a read-only flag set by the
    // first call and cleared by the second would go unnoticed.
    HabilitaControles(&s.container, false);
    EXPECT_FALSE(s.spin->findChild<QLineEdit*>()->isReadOnly());
    EXPECT_FALSE(s.spin->isEnabled());
}

TEST(HabilitaControles, NullContainerIsIgnored) {
    EXPECT_NO_THROW(HabilitaControles(nullptr, true));
}
