/*
 * Drives the form classes through shown windows with synthetic keys and clicks, then checks focus,
 * texts, dialog results and the final SQL. The Enter tests share Screen, which puts the same four
 * controls on whichever form type it is given, so a single screen and a filter dialog can be
 * compared under one key. Small subclasses count exits and shows to tell which handler ran. The
 * sorting test works on a scratch database, once per backend; the other tests need no database.
 * Where focus is checked the form is first made the active window, because Qt reports a focus
 * widget only for that window.
 */
#include "core/datagridmodel.h"
#include "core/sqlsort.h"
#include "forms/datagrid.h"
#include "forms/languagedispatcher.h"
#include "forms/tf_consult_form5.h"
#include "forms/tf_single_form5.h"
#include "forms/tfilter5.h"
#include "forms/toolbarpanel.h"

#include "db/query.h"
#include "testsupport/scratch_database.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Shows `form` as the active window.
void showActive(QWidget& form) {
    // The assertion macros return from the function they stand in, so this helper has to be void.
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// Two rows let a test start on row 1 and notice a jump to another row; three columns make the
// third Enter the one that wraps.
db::ResultSet threeColumns() {
    db::ResultSet rs;
    rs.setColumns({{"A", db::Type::Integer}, {"B", db::Type::Integer}, {"C", db::Type::Integer}});
    rs.addRow({1, 2, 3});
    rs.addRow({4, 5, 6});
    return rs;
}

// Controls of a test screen in tab order: edit, memo, grid, edit.
template <class Form> struct Screen {
    // The order of creation is what fixes the tab order: Qt appends each new child to the window's
    // focus chain. Moving one of these lines changes which control Enter reaches, whatever order
    // the layout shows.
    Screen() {
        auto* layout = new QVBoxLayout(form.clientArea());
        first = new QLineEdit(form.clientArea());
        memo = new QPlainTextEdit(form.clientArea());
        grid = new ui::DataGrid(form.clientArea());
        last = new QLineEdit(form.clientArea());
        // The casts give the braced list a single element type, without which the loop would not
        // compile.
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(memo),
                           static_cast<QWidget*>(grid), static_cast<QWidget*>(last)})
            layout->addWidget(w);
        grid->setColumns(
            {{.caption = "A", .field = "A"}, {.caption = "B", .field = "B"}, {.caption = "C", .field = "C"}});
        // The grid gets its rows from a result set and has no query behind it.
        grid->setResultCopy(threeColumns());
    }
    // Owns the controls below through the client area, so the raw pointers are valid exactly as
    // long as the form lives.
    Form form;
    QLineEdit* first;
    QPlainTextEdit* memo;
    ui::DataGrid* grid;
    QLineEdit* last;
};

// FormKeyPress clears character 13 and calls focusNextChild, so one Return goes from the first
// edit to the memo.
TEST(SingleForm, EnterMovesToTheNextControlLikeTab) {
    Screen<ui::TF_Single_Form5> s;
    showActive(s.form);
    s.first->setFocus();
    QTest::keyClick(s.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.memo);
    EXPECT_TRUE(s.first->text().isEmpty());

    // Also with no control focused: the first control in tab order, as Tab would.
    s.form.setFocus();
    // Stops here if the form did not take the focus, since the next key press would then start
    // from a control.
    ASSERT_EQ(QApplication::focusWidget(), &s.form);
    // The keypad's Enter has a different Qt key code from Return, and has to have the same effect.
    QTest::keyClick(&s.form, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), s.first);
}

// FormKeyPress returns for a memo before it clears the key, so the memo still receives it. The "c"
// typed afterwards shows where the cursor is: "ab", Return, "c" must give "ab\nc", with the focus
// unmoved.
TEST(SingleForm, EnterInAMemoOfASingleScreenBreaksTheLine) {
    Screen<ui::TF_Single_Form5> s;
    showActive(s.form);
    s.memo->setFocus();
    QTest::keyClicks(s.memo, "ab");
    QTest::keyClick(s.memo, Qt::Key_Return);
    QTest::keyClicks(s.memo, "c");
    EXPECT_EQ(QApplication::focusWidget(), s.memo);
    EXPECT_EQ(s.memo->toPlainText(), QStringLiteral("ab\nc"));
}

// Counterpart of the single screen's memo test: here the memo gets no exception, so its text stays
// "ab" and the focus goes on to the grid, the next control in tab order.
TEST(Filter, EnterInAMemoOfADialogMovesTheFocus) {
    Screen<ui::TFilter5> s;
    showActive(s.form);
    s.memo->setFocus();
    QTest::keyClicks(s.memo, "ab");
    QTest::keyClick(s.memo, Qt::Key_Return);
    EXPECT_EQ(s.memo->toPlainText(), QStringLiteral("ab"));
    // The focus may sit on a widget inside the grid, so ofWidget maps it back to its grid before
    // the comparison.
    EXPECT_EQ(ui::DataGrid::ofWidget(QApplication::focusWidget()), s.grid);
}

// Shared by both form types, which must treat a plain grid alike. Starting in column 0 of row 1,
// three Returns select columns 1, 2 and then 0 again. The wrap must stay in row 1, and the focus
// must stay in the grid.
template <class Form> void enterWalksThePlainGridColumns() {
    Screen<Form> s;
    s.grid->setEnterKey(ui::DataGrid::EnterKey::PlainGrid);
    showActive(s.form);
    s.grid->setFocus();
    s.grid->setCurrentRow(1);
    // An item view emits activated when it handles Return on a current cell, so the count tells
    // whether the key reached the view as well as moving the column.
    QSignalSpy activated(s.grid->view(), &QAbstractItemView::activated);
    std::vector<int> columns;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(s.grid->view(), Qt::Key_Return);
        columns.push_back(s.grid->selectedColumn());
    }
    EXPECT_EQ(columns, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(s.grid->currentRow(), 1);
    EXPECT_EQ(ui::DataGrid::ofWidget(QApplication::focusWidget()), s.grid);
    EXPECT_EQ(activated.count(), 3); // the key itself went on to the grid
}

TEST(SingleForm, EnterInAPlainGridMovesTheColumnAndWrapsToTheFirst) {
    enterWalksThePlainGridColumns<ui::TF_Single_Form5>();
}

TEST(Filter, EnterInAPlainGridMovesTheColumnAndWrapsToTheFirst) {
    enterWalksThePlainGridColumns<ui::TFilter5>();
}

// Screen leaves the grid's Enter mode at its default, for which advancePlainGrid does nothing: the
// column stays 0 and the focus stays put. The second half repeats Return in an edit with the
// preview off, where FormKeyPress no longer gets to move the focus.
TEST(SingleForm, TheGridLibrarysGridKeepsEnterAndKeyPreviewCanBeSwitchedOff) {
    Screen<ui::TF_Single_Form5> s;
    showActive(s.form);
    s.grid->setFocus();
    s.grid->setCurrentRow(0);
    QTest::keyClick(s.grid->view(), Qt::Key_Return);
    EXPECT_EQ(s.grid->selectedColumn(), 0);
    EXPECT_EQ(ui::DataGrid::ofWidget(QApplication::focusWidget()), s.grid);

    s.form.setKeyPreview(false);
    s.first->setFocus();
    QTest::keyClick(s.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.first);
}

// A screen that gives "&Sair" a handler of its own, as derived screens do.
class ScreenWithOwnExit : public ui::TF_Single_Form5 {
  public:
    // A null slot removes each connection from clicked to this object, including the one the base
    // constructor made. With that one left in place, the button would also close the screen and
    // the visibility checks would fail.
    ScreenWithOwnExit() {
        disconnect(B_Sair(), &QToolButton::clicked, this, nullptr);
        connect(B_Sair(), &QToolButton::clicked, this, [this] { ++exits; });
    }
    int exits = 0;
};

// An edit that claims Escape for itself before shortcuts see it (and then ignores the key).
class EscapeClaimingEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
    // Accepting ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
    // triggering the Sair1 shortcut. QLineEdit leaves Escape unhandled, so the press climbs the
    // parents to the form's keyPressEvent.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            e->accept();
            return true;
        }
        return QLineEdit::event(e);
    }
};

TEST(SingleForm, EscapeDoesWhatTheSairButtonDoes) {
    {
        // First case, with the standard handler: Escape triggers Sair1, which clicks B_Sair, which
        // closes the dialog. Closing a visible QDialog rejects it, hence the Rejected result.
        ui::TF_Single_Form5 form;
        form.open();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QSignalSpy finished(&form, &QDialog::finished);
        QTest::keyClick(&form, Qt::Key_Escape);
        // Has to be an assertion because the next line reads the first recorded signal.
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Rejected);
        EXPECT_FALSE(form.isVisible());
    }
    ScreenWithOwnExit screen;
    auto* edit = new QLineEdit(screen.clientArea());
    showActive(screen);
    edit->setFocus();
    // The screen replaced only the button's handler, yet Escape must reach it: Sair1Click clicks
    // the button instead of closing the form itself. The count goes to 1 and the screen stays
    // open.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(screen.exits, 1);
    EXPECT_TRUE(screen.isVisible());
    QTest::mouseClick(screen.B_Sair(), Qt::LeftButton);
    EXPECT_EQ(screen.exits, 2);

    // Escape that reaches the form as a plain key press takes the same road.
    auto* claiming = new EscapeClaimingEdit(screen.clientArea());
    // A child added to a parent that is already visible starts hidden, and a hidden widget cannot
    // take the focus.
    claiming->show();
    claiming->setFocus();
    QTest::keyClick(claiming, Qt::Key_Escape);
    EXPECT_EQ(screen.exits, 3);
    EXPECT_TRUE(screen.isVisible());
}

// A screen that counts the runs of its show handler.
class ScreenCountingShows : public ui::TF_Single_Form5 {
  public:
    int shows = 0;

  protected:
    // Reached through the base class's showEvent, which skips shows that come from the window
    // system.
    void FormShow() override {
        TF_Single_Form5::FormShow();
        ++shows;
    }
};

// The count must be 1 after the first show, still 1 after minimising and restoring, and 2 after
// the program itself hides and shows the screen.
TEST(SingleForm, FormShowRunsWhenShownButNotWhenAMinimisedWindowIsRestored) {
    ScreenCountingShows screen;
    showActive(screen);
    EXPECT_EQ(screen.shows, 1);

    screen.showMinimized();
    // The window system changes the state in its own time, so the test waits for it and does not
    // assume that the call has already taken effect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.isMinimized(); }));
    screen.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.isMinimized() && screen.isVisible(); }));
    // Delivers show events still in the queue, which could otherwise raise the count only after
    // the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(screen.shows, 1);

    screen.hide();
    screen.show();
    EXPECT_EQ(screen.shows, 2);
}

// A QLineEdit emits editingFinished when it loses the focus. B_LocalizaClick clears the active
// control, so the value typed is committed before a search would read it.
TEST(ConsultForm, LocalizarClearsTheActiveControlSoItsExitHandlingRuns) {
    ui::TF_Consult_Form5 form;
    auto* edit = new QLineEdit(form.clientArea());
    showActive(form);
    edit->setFocus();
    QTest::keyClicks(edit, "12");
    QSignalSpy exited(edit, &QLineEdit::editingFinished);
    QTest::mouseClick(form.B_Localiza(), Qt::LeftButton);
    EXPECT_EQ(exited.count(), 1);
    EXPECT_FALSE(edit->hasFocus());
}

TEST(Filter, OkAndCancelaEndTheDialogWithTheirResult) {
    struct Case {
        const char* button;
        int result;
    } cases[] = {{"SpeedButton2", QDialog::Accepted}, {"SpeedButton1", QDialog::Rejected}};
    // A fresh dialog for each button, because the click ends the dialog.
    for (const Case& c : cases) {
        ui::TFilter5 dialog;
        auto* edit = new QLineEdit(dialog.clientArea());
        dialog.open();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus();
        QTest::keyClicks(edit, "x");
        QSignalSpy exited(edit, &QLineEdit::editingFinished);
        QSignalSpy finished(&dialog, &QDialog::finished);
        QTest::keyClick(edit, Qt::Key_Escape); // Escape alone does not cancel
        // Also makes sure that the single finished signal expected below comes from the button and
        // not from Escape.
        EXPECT_EQ(finished.count(), 0);
        QTest::mouseClick(dialog.findChild<QToolButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
        ASSERT_EQ(finished.count(), 1) << c.button;
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.result);
        // Ending the dialog must also take the focus out of the edit, once, so that its exit
        // handling has run.
        EXPECT_EQ(exited.count(), 1);
    }
}

// Calls the handler directly on a dialog that was never shown and so has no focused control. The
// key is passed by reference: a handler that consumed it would leave a null character here.
TEST(Filter, EnterWithNoFocusedControlPassesUnchanged) {
    ui::TFilter5 dialog;
    QChar key(13);
    dialog.FormKeyPress(&dialog, key);
    EXPECT_EQ(key, QChar(13));
}

// Looks controls up by object name, so renaming one breaks this test even where the accessor still
// works. The texts hold accented letters in UTF-8 and are therefore converted with fromUtf8.
TEST(Forms, ComponentsCarryTheirNamesTextsAndSizes) {
    ui::TF_Consult_Form5 consult;
    struct Case {
        const char* name;
        const char* text;
        const char* hint;
        QSize size;
    } buttons[] = {{"B_Sair", "&Sair", "Fechar a janela", {65, 26}},
                   {"B_Localiza", "&Localizar", "Localiza um registro", {65, 26}},
                   {"b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado", {65, 26}},
                   {"b_imprime", "&Imprime", "Imprimir os dados da consulta", {65, 26}},
                   {"b_grafico", "&Gráfico", "Exibir o gráfico da consulta", {65, 26}}};
    for (const Case& b : buttons) {
        auto* button = consult.findChild<QToolButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.text));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(button->size(), b.size);
        EXPECT_TRUE(button->font().bold());
        EXPECT_EQ(button->font().family(), QStringLiteral("MS Sans Serif"));
    }
    // Asks for isHidden because the form was never shown: isVisible would be false for the other
    // buttons too and prove nothing.
    EXPECT_TRUE(consult.b_grafico()->isHidden());
    for (const char* name : {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Panel_Separator_1",
                             "Bevel_Panel", "ToolButton1", "PopupMenu3"})
        EXPECT_NE(consult.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    // The printer dialog is made when first asked for, once.
    EXPECT_EQ(consult.findChild<QObject*>(QStringLiteral("PrintDialog1")), nullptr);
    QPrintDialog* printDialog = consult.PrintDialog1();
    ASSERT_NE(printDialog, nullptr);
    EXPECT_EQ(printDialog->objectName(), QStringLiteral("PrintDialog1"));
    // The parent owns the printer dialog and deletes it together with the form.
    EXPECT_EQ(printDialog->parent(), &consult);
    EXPECT_EQ(consult.PrintDialog1(), printDialog);
    EXPECT_EQ(consult.Sair1()->shortcut(), QKeySequence(Qt::Key_Escape));
    // Each constructor in the inheritance chain sets the object name, and the most derived one
    // runs last.
    EXPECT_EQ(consult.objectName(), QStringLiteral("F_Consult_Form5"));
    EXPECT_EQ(consult.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(consult.toolBarPanel()->height(), 37);
    EXPECT_TRUE(consult.windowFlags() & Qt::WindowMaximizeButtonHint);

    // The plain screen keeps "Fechar a tela" and has no maximise button; the consultation screen
    // replaces the hint and adds the button.
    ui::TF_Single_Form5 single;
    EXPECT_EQ(single.B_Sair()->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_FALSE(single.windowFlags() & Qt::WindowMaximizeButtonHint);

    ui::TFilter5 filter;
    EXPECT_EQ(filter.objectName(), QStringLiteral("Filter5"));
    EXPECT_EQ(filter.SpeedButton2()->text(), QStringLiteral("&OK"));
    EXPECT_EQ(filter.SpeedButton1()->text(), QStringLiteral("&Cancela"));
    EXPECT_EQ(filter.SpeedButton2()->size(), QSize(76, 25));
}

TEST(Language, TheDispatcherSwitchesEveryOpenForm) {
    ui::TF_Consult_Form5 consult;
    ui::TFilter5 filter;
    ui::LanguageDispatcher dispatcher;
    // The second row for language 3 is needed before 7. Coming straight from language 1, the form
    // would already show the Portuguese texts, and the fallback for an unknown number could not be
    // told from no change at all.
    struct Case {
        int language;
        const char* sair;
        const char* hint;
        const char* cancela;
    } cases[] = {{3, "E&xit", "Close the window", "&Cancel"},
                 {2, "&Salir", "Cerrar la ventana", "&Cancelar"},
                 {1, "&Sair", "Fechar a janela", "&Cancela"},
                 {3, "E&xit", "Close the window", "&Cancel"},
                 {7, "&Sair", "Fechar a janela", "&Cancela"}};
    for (const Case& c : cases) {
        // The texts are compared right after this call, so open forms must have been updated by
        // the time it returns.
        dispatcher.setLanguage(c.language);
        EXPECT_EQ(consult.B_Sair()->text(), QString::fromUtf8(c.sair)) << c.language;
        EXPECT_EQ(consult.B_Sair()->toolTip(), QString::fromUtf8(c.hint)) << c.language;
        EXPECT_EQ(filter.SpeedButton1()->text(), QString::fromUtf8(c.cancela)) << c.language;
    }
    // The unknown 7 is stored as 1, not merely displayed as if it were 1.
    EXPECT_EQ(dispatcher.language(), 1);
}

class TitleSorting : public ::testing::TestWithParam<db::Backend> {};

TEST_P(TitleSorting, ThreeTitleClicksLeaveOneMarkerPairAndSortByTheLastColumn) {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    testsupport::ScratchDatabase database(GetParam());
    auto connection = database.open();
    // Each column sorts the rows differently: by codigo A, B, C; by qtd C, A, B; by descricao B,
    // C, A. The final order therefore names the column used. D has quantity 0 and fails the
    // condition qtd > 0.
    connection->executeScript(
        QStringLiteral("CREATE TABLE camara (codigo VARCHAR(10), descricao VARCHAR(20), qtd INTEGER);"
                       "INSERT INTO camara VALUES ('A', 'z', 2);"
                       "INSERT INTO camara VALUES ('B', 'x', 3);"
                       "INSERT INTO camara VALUES ('C', 'y', 1);"
                       "INSERT INTO camara VALUES ('D', 'w', 0);"));
    db::Query query(*connection,
                    QStringLiteral("SELECT codigo, descricao, qtd\nFROM camara\nWHERE qtd > :minimo"));
    // The value has to survive each re-opening of the query; D turning up in the grid would show
    // that the condition was lost.
    query.bind(u"minimo", 0);
    query.open();

    ui::TF_Consult_Form5 form;
    auto* layout = new QVBoxLayout(form.clientArea());
    auto* grid = new ui::DataGrid(form.clientArea());
    layout->addWidget(grid);
    grid->setColumns({{.caption = "Câmara", .field = "CODIGO"},
                      {.caption = "Descrição", .field = "DESCRICAO"},
                      {.caption = "Quantidade", .field = "QTD"}});
    grid->setQuery(&query);
    form.attachTitleSorting(grid);
    form.resize(600, 400);
    showActive(form);

    QHeaderView* header = grid->view()->horizontalHeader();
    // The last click, on column 1, must win over the two before it. Clicks go to the header's
    // viewport, which receives the mouse events, a few pixels into the section.
    for (int column : {0, 2, 1})
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));

    // Comparing whole lines counts the markers exactly: three sorts that each added their own pair
    // would give 3 here instead of 1.
    const QStringList lines = query.sql().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.count(QString::fromLatin1(ui::kWhereMarker)), 1);
    EXPECT_EQ(lines.count(QString::fromLatin1(ui::kOrderByMarker)), 1);
    // The grid names the field DESCRICAO, but the clause must carry the result's own lower-case
    // name: a quoted name is case-sensitive in PostgreSQL, and the upper-case form would not be
    // found.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^ORDER BY"))),
              QStringList{"ORDER BY \"descricao\""});
    ASSERT_EQ(grid->model()->rowCount(), 3);
    QStringList codes;
    for (int r = 0; r < 3; ++r)
        codes << grid->model()->index(r, 0).data().toString();
    EXPECT_EQ(codes, (QStringList{"B", "C", "A"}));
    // An override cursor set while sorting must have been restored by now.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, TitleSorting,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
