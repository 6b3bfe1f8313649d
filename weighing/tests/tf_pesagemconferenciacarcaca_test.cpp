/*
 * Drives the check-weighing list form with simulated mouse and keyboard input, once per database
 * backend, and compares its grid rows, footer total, message boxes and reported errors with what
 * the database holds. Login, terminal, company or configuration changes that the opening must see
 * are made before openList(); changes made afterwards show only after another search. Messages
 * collect in feedback_ and errors in errors_, two separate channels, so a test clears the boxes
 * before it counts new ones. Windows that run modally are handled through withModal(), because the
 * call that opens them returns only after they close.
 */
#include "weighing/tests/checklistfixture.h"

#include "core/datagridmodel.h"
#include "forms/datagrid.h"
#include "guitest/modaldriver.h"
#include "testsupport/gtest_wait.h"
#include "weighing/lookupcombobox.h"
#include "weighing/tf_pesagemconferenciacarcacadetalhe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>

namespace {

// Has the kind|title|text form of a boxLines() entry, so comparing against it checks the kind and
// title of the box as well as its wording.
const QString kVersionRefusal =
    QStringLiteral("error|Erro|Operação não permitida para Versão de Controle de Estoque diferente de 2!");

// Runs `whileOpen` on the first modal window that appears while `action` runs, then leaves it
// with Esc. Returns whether a modal window appeared.
bool withModal(const std::function<void()>& action, const std::function<void(QWidget&)>& whileOpen) {
    // The driver must exist before action() runs: a modal window spins its own event loop inside
    // action(), so this callback is the only test code that gets a turn while the window is open.
    testing_support::ModalDriver driver([&](QWidget* modal) {
        whileOpen(*modal);
        // A failed ASSERT_ inside whileOpen returns only from that callback, so Esc is still sent
        // and action() can come back.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    action();
    return driver.ran();
}

// Sends a real press and release, so the search starts through the button as it does for an
// operator.
void clickLocalizar(TF_PesagemConferenciaCarcaca& form) {
    QTest::mouseClick(form.B_Localiza(), Qt::LeftButton);
}

} // namespace

// Goes through three configurations that are not version 2, a missing row included, and expects
// the same refusal and a closed form for each.
TEST_P(CheckListTest, StockControlVersionOtherThanTwoRefusesAndClosesTheScreen) {
    struct Case {
        const char* name;
        const char* update;
    };
    const Case cases[] = {
        {"version 1", "update zelta.config_zelta set versao_controle_estoque = 1"},
        {"version 3", "update zelta.config_zelta set versao_controle_estoque = 3"},
        {"no configuration row", "delete from zelta.config_zelta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back a single row with version 2 in each pass before the case's own statement runs,
        // so no case inherits the change of the one before it and their order does not matter.
        exec(QStringLiteral("delete from zelta.config_zelta"));
        exec(QStringLiteral(
            "insert into zelta.config_zelta (id_config_zelta, versao_controle_estoque, gerar_estoque_abate) "
            "values (1, 2, 'E')"));
        exec(QString::fromLatin1(c.update));
        // Boxes pile up across passes. Left in place, the first pass's refusal would satisfy the
        // check below for the later ones.
        feedback_.boxes.clear();
        TF_PesagemConferenciaCarcaca& form = openList();
        // value(0) gives an empty string when no box was shown, so a missing refusal fails the
        // comparison instead of reading outside the list.
        EXPECT_EQ(feedback_.boxLines().value(0), kVersionRefusal);
        // The form may still be visible when openList() returns, because the close can be posted;
        // hence a wait instead of a single check.
        WAIT_TRUE(!form.isVisible());
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_P(CheckListTest, VersionTwoOpensWithTheFactorOffAndTheNewestFormAsLibraryReference) {
    TF_PesagemConferenciaCarcaca& form = openList();
    QCoreApplication::processEvents(); // a posted close would run here
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(feedback_.boxes.empty()) << feedback_.boxLines().join('\n').toStdString();
    // The documented component names, which the station, the host layer and people look up.
    for (const char* name :
         {"cmbLinha", "edtDataMovimento", "btnPesagem", "grdConferenciaCarcaca", "B_Localiza"})
        EXPECT_NE(form.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(form.objectName(), QStringLiteral("F_PesagemConferenciaCarcaca"));
    EXPECT_FALSE(form.b_detalhe()->isVisible());
    EXPECT_FALSE(form.b_imprime()->isVisible());
    EXPECT_FALSE(form.keyPreview());
    EXPECT_FALSE(form.utilizandoFator());
    EXPECT_EQ(F_PesagemConferenciaCarcaca, &form);

    // The global follows construction: a second form takes it over while the first is still open.
    auto second = std::make_unique<TF_PesagemConferenciaCarcaca>(database());
    EXPECT_EQ(F_PesagemConferenciaCarcaca, second.get());
    second.reset();
    // Destroying the newest form sets the global to null and does not hand it back to the first
    // form, which is still alive here.
    EXPECT_EQ(F_PesagemConferenciaCarcaca, nullptr);
    // Destroys the form that `form` refers to, so the reference must not be used below this line.
    form_.reset();
    EXPECT_EQ(F_PesagemConferenciaCarcaca, nullptr);
}

TEST_P(CheckListTest, SeededPlantListsTodaysReleasedHalvesPerChamberAndSlaughterDate) {
    TF_PesagemConferenciaCarcaca& form = openList();
    // The expected dates derive from the form's own date, not from a second reading of the clock,
    // so a run across midnight still compares like with like.
    const QDate today = form.dataMovimento();
    const QString yesterday = today.addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    const QString todayText = today.toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(form.cmbLinha()->currentText(), QStringLiteral("ABATE BOVINOS"));
    QStringList expected{"C01|CAMARA FRIA 01 - RESFRIAMENTO|" + todayText + "|1.0",
                         "C01|CAMARA FRIA 01 - RESFRIAMENTO|" + yesterday + "|1.5",
                         "C02|CAMARA FRIA 02 - RESFRIAMENTO|" + todayText + "|0.5"};
    // The rows are compared as sorted text, and dd/MM/yyyy does not sort by date: 15/03 comes
    // after 14/03, but 01/03 comes before 28/02. The two C01 rows therefore swap places depending
    // on the day of the run.
    expected.sort();
    EXPECT_EQ(gridRows(), expected);
    // The footer is the sum of the three rows: 1.0 + 1.5 + 0.5 = 3.0.
    EXPECT_EQ(footerQuantity(), QStringLiteral("3.0"));
    EXPECT_EQ(form.presenter().idParametroBalancaItem(), 1);
    EXPECT_TRUE(feedback_.boxes.empty()) << feedback_.boxLines().join('\n').toStdString();

    // Changing the date alone does not search; Localizar does.
    form.edtDataMovimento()->setDate(today.addDays(-1));
    // Still the three rows of the former date, although the date field already shows the day
    // before.
    EXPECT_EQ(gridRows().size(), 3);
    clickLocalizar(form);
    EXPECT_TRUE(gridRows().isEmpty());
    EXPECT_EQ(footerQuantity(), QStringLiteral("0.0"));
}

TEST_P(CheckListTest, TerminalWithoutScaleIsRefusedAfterTheListIsLoaded) {
    setTerminal("SEMBALANCA");
    TF_PesagemConferenciaCarcaca& form = openList();
    // Comparing the whole list proves that there was exactly one box, not merely that the refusal
    // was among them.
    EXPECT_EQ(feedback_.boxLines(), QStringList{terminalRefusal(QStringLiteral("SEMBALANCA"))});
    EXPECT_EQ(gridRows().size(), 3) << "the list loaded before the refusal stays";
    // Zero stands for "no parametrization found".
    EXPECT_EQ(form.presenter().idParametroBalancaItem(), 0);

    // The same from the button, the pop-up menu and the line's drop-down; each ends silently.
    feedback_.boxes.clear();
    clickLocalizar(form);
    // The event goes straight to the form, so the pop-up opens without depending on the platform's
    // own context-menu gesture.
    QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, QPoint(10, 60), QPoint(10, 60));
    QApplication::sendEvent(&form, &menuRequest);
    ASSERT_TRUE(form.PopupMenu1()->isVisible());
    QTest::keyClick(form.PopupMenu1(), Qt::Key_L);
    WAIT_TRUE(!form.PopupMenu1()->isVisible());
    // One refusal from the button and one from the menu's L key.
    EXPECT_EQ(feedback_.boxLines().size(), 2);
    EXPECT_TRUE(errors_.isEmpty()) << "a silent abort shows no second message";

    // A terminal whose only items are not the default one has no parametrization either; the
    // default item of a terminal with several is the one used.
    setTerminal("DEMO");
    feedback_.boxes.clear();
    clickLocalizar(form);
    EXPECT_TRUE(feedback_.boxes.empty());
    // Item 2 is the terminal's default. The update below clears its padrao flag, and the next
    // search with the same terminal is refused, which shows that the flag is read anew on each
    // search.
    EXPECT_EQ(form.presenter().idParametroBalancaItem(), 2);
    exec(QStringLiteral(
        "update zelta_pcp.parametro_balanca_item set padrao = 0 where id_parametro_balanca_item = 2"));
    clickLocalizar(form);
    EXPECT_EQ(feedback_.boxLines(), QStringList{terminalRefusal(QStringLiteral("DEMO"))});
}

TEST_P(CheckListTest, TheDropDownSearchesTheChosenLine) {
    // With this login the combo offers two lines, which the test needs in order to have another
    // one to choose. User, terminal and company are all set before the form opens.
    loginAs(QString::fromLatin1(testsupport::Plant::kSupervisor),
            QString::fromLatin1(testsupport::Plant::kSupervisorPassword));
    setTerminal("DEMO");
    setCompany(1);
    openList();
    EXPECT_EQ(form_->cmbLinha()->count(), 2);
    EXPECT_EQ(form_->cmbLinha()->currentText(), QStringLiteral("ABATE BOVINOS"));

    // Line 1 is current; choose the branch's line in the drop-down: its list comes with the close-up.
    insertCheck(101, 15, 1, QDateTime(form_->dataMovimento(), QTime(9, 0)));
    TF_PesagemConferenciaCarcaca& form = *form_;
    form.cmbLinha()->setFocus();
    QTest::keyClick(form.cmbLinha(), Qt::Key_F4);
    // The list view must be on screen before it gets the keys that follow, which are meant for the
    // open list.
    WAIT_TRUE(form.cmbLinha()->view()->isVisible());
    QTest::keyClick(form.cmbLinha()->view(), Qt::Key_Down);
    QTest::keyClick(form.cmbLinha()->view(), Qt::Key_Return);
    WAIT_EQ(gridRows().size(), 1);
    EXPECT_EQ(form.presenter().idLinhaProducao(), 4);
    EXPECT_EQ(gridRows().value(0).section(QLatin1Char('|'), 0, 0), QStringLiteral("C10"));
    EXPECT_EQ(form.presenter().idParametroBalancaItem(), 4) << "the branch's scale item of the terminal";
    EXPECT_TRUE(feedback_.boxes.empty()) << feedback_.boxLines().join('\n').toStdString();
}

// Separates the line selected in the combo from the line last searched: sorting by a title must
// work on the rows of the latter.
TEST_P(CheckListTest, TitleClickReSortsTheSearchedLineEvenAfterTheComboMovedWithoutSearching) {
    loginAs(QString::fromLatin1(testsupport::Plant::kSupervisor),
            QString::fromLatin1(testsupport::Plant::kSupervisorPassword));
    setTerminal("DEMO");
    setCompany(1);
    TF_PesagemConferenciaCarcaca& form = openList();
    insertCheck(101, 15, 1, QDateTime(form.dataMovimento(), QTime(9, 0))); // on the branch's line
    const QStringList searched = gridRows();
    ASSERT_EQ(searched.size(), 3);
    ASSERT_EQ(form.presenter().idLinhaProducao(), 1);

    // The arrow key moves the closed combo to the branch's line: no close-up, so no search.
    form.cmbLinha()->setFocus();
    QTest::keyClick(form.cmbLinha(), Qt::Key_Down);
    ASSERT_EQ(form.cmbLinha()->currentText(), QStringLiteral("ABATE FILIAL SUL"));
    EXPECT_EQ(form.presenter().idLinhaProducao(), 4);
    EXPECT_EQ(gridRows(), searched);

    // The screen leaves its titles unsorted; attached as any consultation screen may, a title click
    // re-sorts the rows of the last search.
    form.attachTitleSorting(form.grdConferenciaCarcaca());
    QHeaderView* header = form.grdConferenciaCarcaca()->view()->horizontalHeader();
    // The point is in viewport coordinates because the click goes to the header's viewport: five
    // pixels into column 1, at half the header's height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    // gridRows() ignores the order on screen, so this only proves which rows are there; the order
    // is read from the model below.
    EXPECT_EQ(gridRows(), searched) << "the re-sorted list is still the searched line's";
    const ui::DataGridModel* model = form.grdConferenciaCarcaca()->model();
    ASSERT_EQ(model->rowCount(), 3);
    // Two rows belong to chamber 01 and one to chamber 02. An ascending sort by name puts the
    // single one last, so checking rows 0 and 2 is enough.
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(),
              QStringLiteral("CAMARA FRIA 01 - RESFRIAMENTO"));
    EXPECT_EQ(model->data(model->index(2, 1), Qt::DisplayRole).toString(),
              QStringLiteral("CAMARA FRIA 02 - RESFRIAMENTO"));
    EXPECT_TRUE(feedback_.boxes.empty()) << feedback_.boxLines().join('\n').toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// Follows the chain from a user without a line: empty combo, line id 0, no rows, a zero total and
// finally the terminal refusal.
TEST_P(CheckListTest, UserWithoutActiveLineSeesAnEmptyComboAndAnEmptyList) {
    exec(QStringLiteral(
        "delete from zelta_pcp.usuario_linha_producao where usuario = 'OPERADOR' and id_linha_producao = 1"));
    TF_PesagemConferenciaCarcaca& form = openList();
    EXPECT_EQ(form.cmbLinha()->count(), 0);
    EXPECT_EQ(form.presenter().idLinhaProducao(), 0);
    EXPECT_TRUE(gridRows().isEmpty());
    EXPECT_EQ(footerQuantity(), QStringLiteral("0.0"));
    // Without a line there is no company, so no terminal parametrization either.
    EXPECT_EQ(feedback_.boxLines(), QStringList{terminalRefusal(QStringLiteral("BALANCA01"))});
}

TEST_P(CheckListTest, PesagemOpensTheStationModallyReleasesItAndSearchesAgain) {
    TF_PesagemConferenciaCarcaca& form = openList();
    EXPECT_FALSE(form.ativa);
    // A QPointer turns null when its widget is destroyed, so the release of the station can be
    // checked afterwards without touching freed memory.
    QPointer<QWidget> station;
    const bool opened =
        withModal([&] { QTest::mouseClick(form.btnPesagem(), Qt::LeftButton); },
                  [&](QWidget& modal) {
                      station = &modal;
                      EXPECT_EQ(modal.objectName(), QStringLiteral("F_PesagemConferenciaCarcacaDetalhe"));
                      EXPECT_EQ(modal.windowTitle(), QStringLiteral("Detalhes da Pesagem Conferência Abate"));
                      EXPECT_EQ(F_PesagemConferenciaCarcacaDetalhe, &modal);
                      EXPECT_EQ(modal.parent(), &form);
                      // The flag was false before the click and is true while the station is open.
                      EXPECT_TRUE(form.ativa);
                      auto* sair = modal.findChild<QToolButton*>(QStringLiteral("B_Sair"));
                      ASSERT_NE(sair, nullptr);
                      EXPECT_TRUE(sair->isEnabled());
                      const auto& parametros = form.presenter().parametros();
                      // Stops the callback before an empty optional would be dereferenced;
                      // withModal still sends Esc.
                      ASSERT_TRUE(parametros.has_value());
                      EXPECT_DOUBLE_EQ(parametros->taraPesagemCarcaca, 2.4);
                      EXPECT_EQ(parametros->bloqueiaQuarteioPesagemConf, 2);
                      // A weighing made meanwhile shows once the station is closed.
                      insertCheck(101, 7, 1, QDateTime(form.dataMovimento(), QTime(11, 0)));
                  });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(station.isNull()) << "the station is released when it closes";
    EXPECT_EQ(F_PesagemConferenciaCarcacaDetalhe, nullptr);
    // The half inserted while the station was open adds 0.5 to the seeded 3.0, so 3.5 proves that
    // closing the station triggered a new search.
    EXPECT_EQ(footerQuantity(), QStringLiteral("3.5"));

    // The pop-up menu's "&Pesagem" runs the same button.
    QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, QPoint(10, 60), QPoint(10, 60));
    // Both the menu request and the P key belong inside the action, because the key press returns
    // only once the station has closed.
    EXPECT_TRUE(withModal(
        [&] {
            QApplication::sendEvent(&form, &menuRequest);
            QTest::keyClick(form.PopupMenu1(), Qt::Key_P);
        },
        [](QWidget& modal) {
            EXPECT_EQ(modal.objectName(), QStringLiteral("F_PesagemConferenciaCarcacaDetalhe"));
        }));
    EXPECT_FALSE(form.utilizandoFator()) << "searching and weighing leave the factor off";
    // The seeded terminal's serial ports (COM1, COM2) may or may not be there, or be held by another
    // test: their device warnings are the machine's business; nothing else may show a box.
    const bool soAvisosDeDispositivo =
        std::all_of(feedback_.boxes.begin(), feedback_.boxes.end(), [](const auto& box) {
            return box.kind == QStringLiteral("warning") &&
                   box.title == QStringLiteral(".:: Advertência ::.");
        });
    EXPECT_TRUE(soAvisosDeDispositivo) << feedback_.boxLines().join('\n').toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_P(CheckListTest, AFailedSearchLeavesNoStaleRowsOnScreen) {
    TF_PesagemConferenciaCarcaca& form = openList();
    ASSERT_EQ(gridRows().size(), 3);
    // Renaming a table that the search reads makes its next query fail, after the first search has
    // already filled the grid.
    execAsAdministrator(QStringLiteral("alter table zelta_mat.camara rename to camara_fora"));
    form.B_Localiza()->setFocus();
    QTest::keyClick(form.B_Localiza(), Qt::Key_Space);
    ASSERT_EQ(errors_.size(), 1) << "the database error reaches the error handling";
    EXPECT_TRUE(gridRows().isEmpty());
    // Reads the view's own model too, so the emptiness holds for what is on screen and not only
    // for the fixture's helper.
    EXPECT_EQ(form.grdConferenciaCarcaca()->view()->model()->rowCount(), 0);
    EXPECT_EQ(footerQuantity(), QStringLiteral("0.0"));
}

// Repeats each CheckListTest case on both backends, so the SQL in these tests has to be valid on
// either one.
INSTANTIATE_TEST_SUITE_P(Backends, CheckListTest,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);
