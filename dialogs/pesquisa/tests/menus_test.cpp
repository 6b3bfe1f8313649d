/*
 * Checks which pop-up menu each part of the search dialogs opens and what its items and keys do,
 * on SQLite and on PostgreSQL. Each test walks through its cases and hands an action to
 * Menus::abre, which opens the dialog modally, waits for its rows, types a search text and runs
 * the action from a ModalDriver. The outcome is reduced to an Efeito, told from the value Open
 * returned, whether the dialog was still visible and how many rows the grid then had. The dialogs
 * are looped inside the tests, so SCOPED_TRACE names the case that failed.
 */
#include "pesquisa/tests/pesquisaplant.h"
#include "pesquisa/tf_pesquisaglobal.h"
#include "pesquisa/tf_pesquisaglobal5.h"
#include "pesquisa/tf_pesquisaglobal5report.h"

#include "forms/datagrid.h"
#include "guitest/modaldriver.h"
#include "testsupport/gtest_wait.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

using db::Backend;
using testing_support::ModalDriver;
using ui::pgStyle;

// The numbering does not follow the class names throughout: Quinta is TF_PesquisaGlobal5, but
// Quarta is TF_PesquisaGlobal5Report.
enum class Variante { Primeira, Segunda, Quinta, Quarta };
// What a key or a menu item did: searched (the grid narrowed and the dialog stayed), accepted
// (Open returned a value), cancelled (Open returned nothing), or nothing at all.
enum class Efeito { Pesquisa, Aceita, Cancela, Nada };

// The tests compare these names instead of the enum values, so that a failure prints "pesquisa" or
// "nada" and not a number.
const char* nomeEfeito(Efeito e) {
    switch (e) {
    case Efeito::Pesquisa:
        return "pesquisa";
    case Efeito::Aceita:
        return "aceita";
    case Efeito::Cancela:
        return "cancela";
    case Efeito::Nada:
        return "nada";
    }
    return "?";
}

// The focus widget of a dialog by its object name; "grdPesquisa" names the grid's table.
QWidget* widget(QDialog& d, const char* nome) {
    // The DataGrid is a container around its table view; the focus, the clicks and the keys of the
    // tests belong to that view.
    if (QLatin1String(nome) == QLatin1String("grdPesquisa"))
        return d.findChild<ui::DataGrid*>(QStringLiteral("grdPesquisa"))->view();
    return d.findChild<QWidget*>(QLatin1String(nome));
}

// A right click at `onde` of `w`, delivered through its window as the window system does; returns
// the pop-up menu it opened (nullptr when none).
QMenu* cliqueDireito(QWidget* w, QPoint onde) {
    QWidget* janela = w->window();
    // Qt makes the context-menu event while it handles a mouse event of the window. A click sent
    // straight to the widget would skip that step and open no menu, so the point is mapped to
    // window coordinates first.
    QTest::mouseClick(janela->windowHandle(), Qt::RightButton, {}, w->mapTo(janela, onde));
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            // The cast gives nullptr for a pop-up of another kind, and the wait then goes on until
            // its 2000 ms are over.
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        },
        2000);
    return menu;
}

// The text is compared with its "&" included, so "Localizar" and "&Localizar" are different items.
QAction* item(QMenu* menu, const QString& texto) {
    const auto itens = menu->actions();
    for (QAction* a : itens)
        if (a->text() == texto)
            return a;
    return nullptr;
}

class Menus : public PesquisaPlant {
  protected:
    // One opening of a dialog of `variante` on the chambers, listing 3 rows with a search text
    // typed that narrows them to `filtradas` when searched; `acao` runs on the shown dialog and
    // returns the effect seen.
    Efeito abre(Variante variante, const std::function<void(QDialog&)>& acao,
                pgStyle estilo = pgStyle::pgWordSearch) {
        const auto banco = [this]() -> Database& { return *database_; };
        std::unique_ptr<QDialog> dialogo;
        // Open has other parameters and another result in each class, so every case wraps it in
        // this common form. The lambdas hold a plain pointer to the dialog, which `dialogo` owns
        // until the end of the function.
        std::function<bool()> abreModal; // true when Open returned something
        const QString sql =
            QStringLiteral("select codigo_camara CODIGO, descricao DESCRICAO from zelta_mat.camara");
        switch (variante) {
        case Variante::Primeira: {
            auto d = std::make_unique<ui::TF_PesquisaGlobal>(banco);
            d->WordSearch = estilo == pgStyle::pgWordSearch;
            // Only the word-search form of the statement has the WordSearch parameter; the other
            // one lists the chambers without a filter.
            d->setSql(d->WordSearch ? sql + QStringLiteral(" where upper(descricao) like :WordSearch") : sql);
            auto* p = d.get();
            abreModal = [p] { return !p->Open().isNull(); };
            dialogo = std::move(d);
            break;
        }
        case Variante::Segunda: {
            auto d = std::make_unique<ui::TF_PesquisaGlobal2>(banco);
            auto* p = d.get();
            abreModal = [p, sql, estilo] { return !p->Open(sql, 1, 2, 1, estilo).isNull(); };
            dialogo = std::move(d);
            break;
        }
        case Variante::Quinta: {
            auto d = std::make_unique<ui::TF_PesquisaGlobal5>(banco);
            auto* p = d.get();
            abreModal = [p, sql, estilo] { return !p->Open(sql, 1, 2, 3, estilo, {}).isNull(); };
            dialogo = std::move(d);
            break;
        }
        case Variante::Quarta: {
            auto d = std::make_unique<ui::TF_PesquisaGlobal5Report>(banco);
            auto* p = d.get();
            // This dialog takes its statement from a field and returns an optional. `estilo` is
            // not passed on, so it has no effect for Quarta.
            abreModal = [p, sql] {
                p->parametrosPesquisa.Sql = sql;
                return p->Open().has_value();
            };
            dialogo = std::move(d);
            break;
        }
        }
        bool pesquisou = false;
        bool aberto = false;
        // Open blocks until the dialog closes, so the driver must exist before the call; its
        // function runs while the dialog is up.
        ModalDriver driver([&](QWidget*) {
            // The full list has to be there before the action: a search is recognised by the fall
            // from 3 rows to 2, and a grid still loading could look the same.
            WAIT_EQ(linhas(*dialogo), 3);
            // "fria 0": C01 and C02 (the operators of the defaults contain or end the text).
            if (auto* texto = widget(*dialogo, "edtPesquisa"); texto && texto->isVisible())
                QTest::keyClicks(texto, QStringLiteral("fria 0"));
            acao(*dialogo);
            // Both values are read before reject() closes the dialog, because afterwards an action
            // that left it open could not be told from one that cancelled.
            aberto = dialogo->isVisible();
            pesquisou = aberto && linhas(*dialogo) == 2;
            // An action that only searched or did nothing leaves the dialog open; without this
            // reject Open would not return.
            if (aberto)
                dialogo->reject();
        });
        const bool devolveu = abreModal();
        EXPECT_TRUE(driver.ran());
        // A returned value settles the matter first. Without one, a dialog that the action itself
        // closed counts as cancelled; a dialog still open after the action counts as searched when
        // it showed 2 rows, else as nothing.
        if (devolveu)
            return Efeito::Aceita;
        if (!aberto && !driver.leftOpen())
            return Efeito::Cancela;
        return pesquisou ? Efeito::Pesquisa : Efeito::Nada;
    }

    static int linhas(QDialog& d) {
        return d.findChild<ui::DataGrid*>(QStringLiteral("grdPesquisa"))->view()->model()->rowCount();
    }
};

const char* nomeVariante(Variante v) {
    switch (v) {
    case Variante::Primeira:
        return "F_PesquisaGlobal";
    case Variante::Segunda:
        return "F_PesquisaGlobal2";
    case Variante::Quinta:
        return "F_PesquisaGlobal5";
    case Variante::Quarta:
        return "F_PesquisaGlobal5Report";
    }
    return "?";
}

// The menus of each variant: which widget's right click opens which items, with which keys.
TEST_P(Menus, ItensETeclas) {
    struct Caso {
        Variante variante;
        const char* onde; // right click on this widget
        QStringList itens;
        QList<QKeySequence> teclas;
    };
    // The items store Enter, not Return, and this test compares the stored keys, before
    // executaTecla treats the two as one.
    const QList<QKeySequence> okCancelaF3{QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Escape),
                                          QKeySequence(Qt::Key_F3)};
    // Some of these widgets share a menu with others: a right click on SpeedButton2 in Quinta
    // gives the same items as one on the grid, while a radio button gives the one item of the
    // search panel.
    const Caso casos[] = {
        {Variante::Primeira, "grdPesquisa", {"OK", "Cancela", "&Pesquisar"}, okCancelaF3},
        {Variante::Primeira, "edtPesquisa", {"Localizar"}, {QKeySequence(Qt::Key_Enter)}},
        {Variante::Segunda, "grdPesquisa", {"OK", "Cancela", "&Pesquisar"}, okCancelaF3},
        {Variante::Segunda, "rbIdentico", {"&Localizar"}, {QKeySequence(Qt::Key_Enter)}},
        {Variante::Quinta, "grdPesquisa", {"OK", "Cancela", "&Localizar"}, okCancelaF3},
        {Variante::Quinta, "SpeedButton2", {"OK", "Cancela", "&Localizar"}, okCancelaF3},
        {Variante::Quinta, "rbMaiusculas", {"&Localizar"}, {QKeySequence(Qt::Key_Enter)}},
        {Variante::Quarta, "grdPesquisa", {"OK", "Cancela", "&Localizar"}, okCancelaF3},
        {Variante::Quarta, "pnlPesquisa", {"&Localizar"}, {QKeySequence(Qt::Key_Enter)}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(nomeVariante(caso.variante)) + " " + caso.onde);
        QStringList itens;
        QList<QKeySequence> teclas;
        abre(caso.variante, [&](QDialog& d) {
            QWidget* w = widget(d, caso.onde);
            ASSERT_NE(w, nullptr);
            // Three pixels from the left edge at half the height is a point inside the widget,
            // whether it is a low button or the tall grid.
            QMenu* menu = cliqueDireito(w, QPoint(3, w->height() / 2));
            ASSERT_NE(menu, nullptr);
            const auto acoes = menu->actions();
            for (QAction* a : acoes) {
                itens << a->text();
                teclas << a->shortcut();
            }
            // Esc is also the key of "Cancela", but here it goes to the open menu and closes that.
            // The effect returned by abre is not used in this test.
            QTest::keyClick(menu, Qt::Key_Escape);
            EXPECT_FALSE(menu->isVisible());
        });
        // Compared after the dialog has closed. If an ASSERT left the lambda early, the lists are
        // still empty and these checks fail too.
        EXPECT_EQ(itens, caso.itens);
        EXPECT_EQ(teclas, caso.teclas);
    }
}

// Each item chosen with the mouse does what its caption says.
TEST_P(Menus, ItensEscolhidosComOMouse) {
    struct Caso {
        Variante variante;
        const char* onde;
        const char* item;
        Efeito efeito;
    };
    const Caso casos[] = {
        {Variante::Primeira, "edtPesquisa", "Localizar", Efeito::Pesquisa},
        {Variante::Primeira, "grdPesquisa", "&Pesquisar", Efeito::Pesquisa},
        {Variante::Primeira, "grdPesquisa", "OK", Efeito::Aceita},
        {Variante::Primeira, "grdPesquisa", "Cancela", Efeito::Cancela},
        {Variante::Segunda, "rbIdentico", "&Localizar", Efeito::Pesquisa},
        {Variante::Segunda, "grdPesquisa", "&Pesquisar", Efeito::Pesquisa},
        {Variante::Segunda, "grdPesquisa", "OK", Efeito::Aceita},
        {Variante::Segunda, "grdPesquisa", "Cancela", Efeito::Cancela},
        {Variante::Quinta, "rbMaiusculas", "&Localizar", Efeito::Pesquisa},
        {Variante::Quinta, "grdPesquisa", "&Localizar", Efeito::Pesquisa},
        {Variante::Quinta, "grdPesquisa", "OK", Efeito::Aceita},
        {Variante::Quarta, "pnlPesquisa", "&Localizar", Efeito::Pesquisa},
        {Variante::Quarta, "grdPesquisa", "OK", Efeito::Aceita},
        {Variante::Quarta, "grdPesquisa", "Cancela", Efeito::Cancela},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(nomeVariante(caso.variante)) + " " + caso.onde + " " + caso.item);
        bool focoNaGrade = false;
        const Efeito efeito = abre(caso.variante, [&](QDialog& d) {
            QWidget* w = widget(d, caso.onde);
            QMenu* menu = cliqueDireito(w, QPoint(3, w->height() / 2));
            ASSERT_NE(menu, nullptr);
            QAction* a = item(menu, QString::fromUtf8(caso.item));
            ASSERT_NE(a, nullptr);
            // actionGeometry is in the menu's own coordinates, so the click goes to the menu and
            // not to the dialog.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            // Read straight after the click, before abre closes the dialog and the focus moves on.
            focoNaGrade = QApplication::focusWidget() == widget(d, "grdPesquisa");
        });
        EXPECT_STREQ(nomeEfeito(efeito), nomeEfeito(caso.efeito));
        // endsWith covers the caption with and without "&". Cases started on the grid are left
        // out, since the focus being there afterwards would not show that the item moved it.
        if (QLatin1String(caso.item).endsWith(QLatin1String("Localizar")) &&
            QLatin1String(caso.onde) != QLatin1String("grdPesquisa")) {
            EXPECT_TRUE(focoNaGrade) << "the search panel's item moves the focus to the grid";
        }
    }
}

// The menus' keys act from the focus outwards: in the first variant only while the grid (OK,
// Cancela, F3) or the search text (Enter) has the focus; in the others Enter in the search panel
// searches, elsewhere it accepts, and F3 and Esc act anywhere in the dialog.
TEST_P(Menus, TeclasDesdeOFoco) {
    struct Caso {
        Variante variante;
        const char* foco;
        Qt::Key tecla;
        Efeito efeito;
    };
    // In Primeira, F3 from edtPesquisa does nothing because that widget's menu holds only Enter
    // and the climb to the window finds no other item for F3. In Segunda the same key passes the
    // panel's menu and meets "&Pesquisar" further out. Return and Enter are both tried there
    // because they must count as one key.
    const Caso casos[] = {
        {Variante::Primeira, "edtPesquisa", Qt::Key_Return, Efeito::Pesquisa},
        {Variante::Primeira, "edtPesquisa", Qt::Key_F3, Efeito::Nada},
        {Variante::Primeira, "grdPesquisa", Qt::Key_F3, Efeito::Pesquisa},
        {Variante::Primeira, "grdPesquisa", Qt::Key_Return, Efeito::Aceita},
        {Variante::Primeira, "grdPesquisa", Qt::Key_Escape, Efeito::Cancela},
        {Variante::Segunda, "edtPesquisa", Qt::Key_Return, Efeito::Pesquisa},
        {Variante::Segunda, "edtPesquisa", Qt::Key_Enter, Efeito::Pesquisa},
        {Variante::Segunda, "cmbOperador", Qt::Key_Return, Efeito::Pesquisa},
        {Variante::Segunda, "edtPesquisa", Qt::Key_F3, Efeito::Pesquisa},
        {Variante::Segunda, "grdPesquisa", Qt::Key_F3, Efeito::Pesquisa},
        {Variante::Segunda, "grdPesquisa", Qt::Key_Return, Efeito::Aceita},
        {Variante::Segunda, "grdPesquisa", Qt::Key_Escape, Efeito::Cancela},
        {Variante::Quinta, "edtPesquisa", Qt::Key_Return, Efeito::Pesquisa},
        {Variante::Quinta, "grdPesquisa", Qt::Key_F3, Efeito::Pesquisa},
        {Variante::Quinta, "grdPesquisa", Qt::Key_Enter, Efeito::Aceita},
        {Variante::Quinta, "edtPesquisa", Qt::Key_Escape, Efeito::Cancela},
        {Variante::Quarta, "edtPesquisa", Qt::Key_Return, Efeito::Pesquisa},
        {Variante::Quarta, "grdPesquisa", Qt::Key_F3, Efeito::Pesquisa},
        {Variante::Quarta, "grdPesquisa", Qt::Key_Return, Efeito::Aceita},
        {Variante::Quarta, "grdPesquisa", Qt::Key_Escape, Efeito::Cancela},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(nomeVariante(caso.variante)) + " " + caso.foco + " " +
                     QKeySequence(caso.tecla).toString().toStdString());
        const Efeito efeito = abre(caso.variante, [&](QDialog& d) {
            QWidget* w = widget(d, caso.foco);
            w->setFocus();
            // keyClick delivers to `w` whether it has the focus or not; this makes sure the case
            // really starts from the focus it names.
            ASSERT_EQ(QApplication::focusWidget(), w);
            QTest::keyClick(w, caso.tecla);
        });
        EXPECT_STREQ(nomeEfeito(efeito), nomeEfeito(caso.efeito));
    }
}

// Without the search panel the search item is disabled: F3 does nothing, and the menu shows it
// greyed.
TEST_P(Menus, SemPainelOItemDePesquisaFicaDesabilitado) {
    // Quarta is not listed because abre cannot give it the pgSingle style.
    for (Variante v : {Variante::Primeira, Variante::Segunda, Variante::Quinta}) {
        SCOPED_TRACE(nomeVariante(v));
        // Starts as true, so that leaving the lambda at the ASSERT makes the check below fail
        // instead of pass.
        bool habilitado = true;
        const Efeito efeito = abre(
            v,
            [&](QDialog& d) {
                QWidget* grade = widget(d, "grdPesquisa");
                QMenu* menu = cliqueDireito(grade, QPoint(3, 3));
                ASSERT_NE(menu, nullptr);
                // Index 2 is the search item: ItensETeclas expects it third, after OK and Cancela,
                // in the grid's menu of each variant.
                habilitado = menu->actions().value(2)->isEnabled();
                QTest::keyClick(menu, Qt::Key_Escape);
                // The menu is closed and the focus put on the grid first, the place from which F3
                // does search in TeclasDesdeOFoco.
                grade->setFocus();
                QTest::keyClick(grade, Qt::Key_F3);
            },
            pgStyle::pgSingle);
        EXPECT_FALSE(habilitado);
        // Nada means here that the dialog stayed open and the grid did not narrow to 2 rows.
        EXPECT_STREQ(nomeEfeito(efeito), nomeEfeito(Efeito::Nada));
    }
}

// The only parameter is the database; backendLabel makes the part of the test's name that tells
// the two runs apart.
INSTANTIATE_TEST_SUITE_P(Backends, Menus, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
