// The check list's logic without a window, on both backends: the list's rows and sums, the current
// line, the terminal's parametrization, the company parameters and the refusals' conditions.

#include "presenters/conferenciacarcacapresenter.h"
#include "presenters/tests/checkplant.h"

#include "core/datagridmodel.h"
#include "core/displayformat.h"
#include "core/gridcolumn.h"
#include "testsupport/time_zone.h"

#include <functional>

namespace {

using Presenter = ConferenciaCarcacaPresenter;

class CheckListPresenterTest : public CheckPlantTest {};

// Three fixed decimals make the sums comparable as text and hide the binary remainder of
// differences such as 386.25 - 391.1.
QString weight(double value) {
    return ui::formatFloat(value, u"0.000");
}

// The list as "chamber|description|slaughter day offset|quantity|hot|check|break", sorted.
QStringList rows(const Presenter& p, const QDate& day) {
    // The slaughter date is written relative to `day` (yesterday is -1), so the expected texts
    // hold whatever date the test runs on.
    QStringList out;
    for (const ConferenciaCamara& c : p.conferencias())
        out << QStringList{c.codigoCamara,
                           c.descricao,
                           QString::number(day.daysTo(c.dataAbate)),
                           ui::formatFloat(c.quantidade, u"0.0"),
                           weight(c.pesoQuente),
                           weight(c.pesoConferencia),
                           weight(c.quebra)}
                   .join(QLatin1Char('|'));
    // The list's SQL groups without an ORDER BY, so the row order may differ between backends;
    // sorting here and in the expected list takes it out of the comparison.
    out.sort();
    return out;
}

double totalQuantity(const Presenter& p) {
    double total = 0;
    for (const ConferenciaCamara& c : p.conferencias())
        total += c.quantidade;
    return total;
}

// The prefixes end with the separator, ready for the day offset and the figures to be appended.
const QString kC01 = QStringLiteral("C01|CAMARA FRIA 01 - RESFRIAMENTO|");
const QString kC02 = QStringLiteral("C02|CAMARA FRIA 02 - RESFRIAMENTO|");

// Checks the sums by hand-made figures. Chamber 01 has three halves of yesterday's slaughter, 3 *
// 0.5 = 1.5, with a break of 386.250 - 391.100 = -4.850. Today's two halves there weigh 140.200 +
// 135.700 = 275.900 hot.
TEST_P(CheckListPresenterTest, SeededPlantListsTodaysReleasedHalvesWithTheirSums) {
    Presenter presenter(database());
    const QDate today = presenter.abreTela();
    ASSERT_NE(presenter.linha(), nullptr);
    EXPECT_EQ(presenter.linha()->descricao, QStringLiteral("ABATE BOVINOS"));
    presenter.abreConferencia(today);
    // The seed's released checks of today: carcass 1 (both halves) and 2 (half 1), slaughtered
    // yesterday, at chamber 01; carcasses 5 and 6 (half 1) at chamber 01 and 6 (half 2, its own
    // address) at chamber 02, slaughtered today. Carcass 3 is pending.
    QStringList expected{kC01 + "-1|1.5|391.100|386.250|-4.850", kC01 + "0|1.0|275.900|272.000|-3.900",
                         kC02 + "0|0.5|136.100|134.200|-1.900"};
    expected.sort();
    EXPECT_EQ(rows(presenter, today), expected);
    // Six halves count as 1.5 + 1.0 + 0.5 = 3 carcasses.
    EXPECT_DOUBLE_EQ(totalQuantity(presenter), 3.0);
    // The grid's model shows the same rows.
    EXPECT_EQ(presenter.modeloConferencia().rowCount(), 3);

    // Another day: the rows go, in the typed rows and in the model alike.
    presenter.abreConferencia(today.addDays(-1));
    EXPECT_TRUE(presenter.conferencias().empty());
    EXPECT_EQ(presenter.modeloConferencia().rowCount(), 0);
}

// Runs a table of arrangements through one presenter. The checks are wiped before each case, so
// the expected rows come from that case's own inserts. Changes to the carcasses themselves stay
// for the cases after it.
TEST_P(CheckListPresenterTest, ListRowsAndSums) {
    struct Case {
        const char* name;
        // A function rather than fixed data, because the check day is known only once the server's
        // date has been read.
        std::function<void(CheckListPresenterTest&, const QDate&)> arrange;
        QStringList expected; // chamber|description|slaughter day offset|quantity|hot|check|break
    };
    const QTime morning(10, 0);
    // Hot weights of the seed: peso1 / peso2 and addresses (11, 12: chamber 01; 21: chamber 02).
    //   carcass 1: 131.400 / 130.800 at 11, slaughtered yesterday;  carcass 5: 140.200 / 139.800 at 11
    //   carcass 6: 135.700 at 12 / 136.100 at its own address 21;    carcass 7: 112.300 / 111.900 at 21
    //   carcass 9: 101.500 / 100.900;  carcass 10: 133.300 / 133.800
    const Case cases[] = {
        {"half 2 takes peso2 and its own address; half 1 takes peso1 and the carcass's address",
         [&](CheckListPresenterTest& t, const QDate& d) {
             // Each half is set against its own hot weight: 134.0 - 135.7 = -1.7 for half 1 and
             // 135.0 - 136.1 = -1.1 for half 2. Mixing up peso1 and peso2 would change both rows.
             t.insertCheck(101, 6, 1, at(d, 0, morning), "L", 134.0);
             t.insertCheck(102, 6, 2, at(d, 0, morning), "L", 135.0);
         },
         {kC01 + "0|0.5|135.700|134.000|-1.700", kC02 + "0|0.5|136.100|135.000|-1.100"}},
        {"both halves of a carcass in one chamber sum both hot weights",
         [&](CheckListPresenterTest& t, const QDate& d) {
             // Hot 140.2 + 139.8 = 280.0 and check 141.0 + 138.5 = 279.5 leave -0.5; one half
             // gained and the other lost, so the break is of the sums.
             t.insertCheck(101, 5, 1, at(d, 0, morning), "L", 141.0);
             t.insertCheck(102, 5, 2, at(d, 0, morning), "L", 138.5);
         },
         {kC01 + "0|1.0|280.000|279.500|-0.500"}},
        {"a half heavier than its hot weight gives a positive break",
         [&](CheckListPresenterTest& t, const QDate& d) {
             // 112.4 - 111.9 = 0.5; the sign is kept, not cut off at zero.
             t.insertCheck(101, 7, 2, at(d, 0, morning), "L", 112.4);
         },
         {kC02 + "0|0.5|111.900|112.400|0.500"}},
        {"pending halves never appear",
         [&](CheckListPresenterTest& t, const QDate& d) {
             // The SQL takes situacao 'L' alone, so two halves marked 'P' give an empty list even
             // though their day matches.
             t.insertCheck(101, 3, 1, at(d, 0, morning), "P");
             t.insertCheck(102, 3, 2, at(d, 0, morning), "P");
         },
         {}},
        {"the whole check day counts, up to 23:59:59",
         [&](CheckListPresenterTest& t, const QDate& d) {
             // Both edges of the day are tried from inside and outside. 23:59:59 and 00:00 of the
             // day itself count, while 00:00 of the next day and 23:59:59 of the day before do
             // not. An inclusive upper bound would let check 102 in and raise chamber 01 to 1.0.
             t.insertCheck(101, 5, 1, at(d, 0, QTime(23, 59, 59)), "L", 139.0);
             t.insertCheck(102, 5, 2, at(d, 1, QTime(0, 0)));
             t.insertCheck(103, 7, 1, at(d, -1, QTime(23, 59, 59)));
             t.insertCheck(104, 7, 2, at(d, 0, QTime(0, 0)), "L", 111.0);
         },
         {kC01 + "0|0.5|140.200|139.000|-1.200", kC02 + "0|0.5|111.900|111.000|-0.900"}},
        {"different slaughter dates give separate rows",
         [&](CheckListPresenterTest& t, const QDate& d) {
             // Carcasses 1 and 5 hang in the same chamber, so the slaughter date alone separates
             // them. The first row sums 131.4 + 130.8 = 262.2 hot against 260.0 checked.
             t.insertCheck(101, 1, 1, at(d, 0, morning), "L", 130.0);
             t.insertCheck(102, 1, 2, at(d, 0, morning), "L", 130.0);
             t.insertCheck(103, 5, 1, at(d, 0, morning), "L", 140.0);
         },
         {kC01 + "-1|1.0|262.200|260.000|-2.200", kC01 + "0|0.5|140.200|140.000|-0.200"}},
        {"halves without a chamber are grouped under an empty chamber",
         [&](CheckListPresenterTest& t, const QDate& d) {
             // Carcass 10 has no address and carcass 9 gets one that leads to no chamber. The left
             // joins keep both with a null chamber, and GROUP BY puts nulls together: 133.3 +
             // 133.8 + 101.5 = 368.6 hot in a single row of three halves.
             t.exec(QStringLiteral("update zelta_pec.carcaca_pesagem set id_endereco_almoxarifado = null "
                                   "where id_carcaca_pesagem = 10"));
             t.exec(QStringLiteral("update zelta_pec.carcaca_pesagem set id_endereco_almoxarifado = 90 "
                                   "where id_carcaca_pesagem = 9"));
             t.insertCheck(101, 10, 1, at(d, 0, morning), "L", 133.0);
             t.insertCheck(102, 10, 2, at(d, 0, morning), "L", 133.0);
             t.insertCheck(103, 9, 1, at(d, 0, morning), "L", 101.0);
         },
         {"||0|1.5|368.600|367.000|-1.600"}},
        {"other lines are not listed",
         [&](CheckListPresenterTest& t, const QDate& d) { t.insertCheck(101, 15, 1, at(d, 0, morning)); },
         {}},
    };

    Presenter presenter(database());
    const QDate today = presenter.abreTela();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This removes the seed's own checks as well, which would otherwise add to the sums.
        exec(QStringLiteral("delete from zelta_pec.carcaca_pesagem_conferencia"));
        c.arrange(*this, today);
        presenter.abreConferencia(today);
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(rows(presenter, today), expected);
        // The model reads the query's result and not the typed rows, so its count is checked
        // separately.
        EXPECT_EQ(presenter.modeloConferencia().rowCount(), expected.size());
    }
}

// Tries the setting on one presenter, which must read it again at each call to give the changing
// answers.
TEST_P(CheckListPresenterTest, StockControlVersionMustBeTwo) {
    struct Case {
        const char* name;
        const char* update;
        bool allowed;
    };
    const Case cases[] = {
        {"version 2", "update zelta.config_zelta set versao_controle_estoque = 2", true},
        {"version 1", "update zelta.config_zelta set versao_controle_estoque = 1", false},
        {"version 3", "update zelta.config_zelta set versao_controle_estoque = 3", false},
        {"no configuration row", "delete from zelta.config_zelta", false},
    };
    Presenter presenter(database());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is put back at version 2 first, since an earlier case may have changed or
        // deleted it and the updates need a row to act on.
        exec(QStringLiteral("delete from zelta.config_zelta"));
        exec(QStringLiteral(
            "insert into zelta.config_zelta (id_config_zelta, versao_controle_estoque, gerar_estoque_abate) "
            "values (1, 2, 'E')"));
        exec(QString::fromLatin1(c.update));
        EXPECT_EQ(presenter.versaoControleEstoquePermitida(), c.allowed);
    }
}

// The supervisor may work on two lines, one of each company, so the session's company decides
// which becomes current. Company 0 matches neither and falls back to the first by description,
// ABATE BOVINOS.
TEST_P(CheckListPresenterTest, CurrentLineFollowsTheSessionCompany) {
    loginAs(QString::fromLatin1(testsupport::Plant::kSupervisor),
            QString::fromLatin1(testsupport::Plant::kSupervisorPassword));
    struct Case {
        double company;
        const char* line;
        qint64 id;
        qint64 empresa;
    };
    const Case cases[] = {
        {2, "ABATE FILIAL SUL", 4, 2}, {1, "ABATE BOVINOS", 1, 1}, {0, "ABATE BOVINOS", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.company);
        // The company has to be set before abreTela, which reads it once to choose the line.
        setCompany(c.company);
        Presenter presenter(database());
        presenter.abreTela();
        ASSERT_EQ(presenter.linhas().size(), 2u);
        ASSERT_NE(presenter.linha(), nullptr);
        EXPECT_EQ(presenter.linha()->descricao, QString::fromLatin1(c.line));
        EXPECT_EQ(presenter.idLinhaProducao(), c.id);
        EXPECT_EQ(presenter.codigoEmpresa(), c.empresa);
    }

    // Another line made current searches that line.
    Presenter presenter(database());
    // The loop ended with company 0, so this presenter starts on the head office's line and index
    // 1 is the branch's.
    const QDate today = presenter.abreTela();
    insertCheck(101, 15, 1, at(today, 0, QTime(9, 0)), "L", 137.0);
    presenter.setLinhaAtual(1);
    EXPECT_EQ(presenter.idLinhaProducao(), 4);
    presenter.abreConferencia(today);
    ASSERT_EQ(presenter.conferencias().size(), 1u);
    EXPECT_EQ(presenter.conferencias()[0].codigoCamara, QStringLiteral("C10"));
    EXPECT_EQ(presenter.conferencias()[0].codigoEmpresa, 2);
    // The hot weight (138.0) differs from the inserted check weight (137.0), so a swap of the two
    // fields would show.
    EXPECT_DOUBLE_EQ(presenter.conferencias()[0].pesoQuente, 138.0);
    // With two lines, 7 is out of range and must clear the current line rather than keep the
    // branch's.
    presenter.setLinhaAtual(7);
    EXPECT_EQ(presenter.linha(), nullptr);
    EXPECT_EQ(presenter.idLinhaProducao(), 0);
}

// Changes the terminal name under one presenter, which has to read the name anew at each opening.
TEST_P(CheckListPresenterTest, TerminalScaleParametrization) {
    struct Case {
        const char* terminal;
        const char* arrange;
        bool found;
        qint64 item;
    };
    // The order matters, because the last case's update stays in the database: DEMO must first be
    // found with item 2. Once that item is no longer the default, the filter on padrao leaves no
    // row, so the parametrization counts as absent and not just its item.
    const Case cases[] = {
        {"BALANCA01", nullptr, true, 1},
        {"SEMBALANCA", nullptr, false, 0},
        {"DEMO", nullptr, true, 2}, // the default item of a terminal with several
        {"DEMO", "update zelta_pcp.parametro_balanca_item set padrao = 0 where id_parametro_balanca_item = 2",
         false, 0},
    };
    Presenter presenter(database());
    presenter.abreTela();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        setTerminal(c.terminal);
        if (c.arrange)
            exec(QString::fromLatin1(c.arrange));
        EXPECT_EQ(presenter.abreParametroBalanca(), c.found);
        EXPECT_EQ(presenter.estacao(), QString::fromLatin1(c.terminal));
        // Read after abreParametroBalanca, since the item comes from the row that call opened.
        EXPECT_EQ(presenter.idParametroBalancaItem(), c.item);
    }
}

// Without a line, the id and company bind as 0, which match no rows, so the searches come back
// empty instead of failing. The terminal is still BALANCA01, whose parametrization is found when
// its company is current.
TEST_P(CheckListPresenterTest, UserWithoutActiveLineHasNoLineNoListAndNoParametrization) {
    // Done before abreTela, because the lines are read there and kept until it is called again.
    exec(QStringLiteral(
        "delete from zelta_pcp.usuario_linha_producao where usuario = 'OPERADOR' and id_linha_producao = 1"));
    Presenter presenter(database());
    const QDate today = presenter.abreTela();
    EXPECT_TRUE(presenter.linhas().empty());
    EXPECT_EQ(presenter.linha(), nullptr);
    EXPECT_EQ(presenter.idLinhaProducao(), 0);
    presenter.abreConferencia(today);
    EXPECT_TRUE(presenter.conferencias().empty());
    EXPECT_FALSE(presenter.abreParametroBalanca());
}

TEST_P(CheckListPresenterTest, CompanyParametersOfTheCurrentLine) {
    Presenter presenter(database());
    // Nothing is loaded by the constructor; the parameters appear after abreParametros.
    EXPECT_FALSE(presenter.parametros().has_value());
    presenter.abreTela();
    presenter.abreParametros();
    // An assertion that stops the test, as the next lines dereference the optional.
    ASSERT_TRUE(presenter.parametros().has_value());
    EXPECT_DOUBLE_EQ(presenter.parametros()->taraPesagemCarcaca, 2.4);
    EXPECT_EQ(presenter.parametros()->bloqueiaQuarteioPesagemConf, 2);

    // Reopened each time: a change shows at the next opening.
    exec(QStringLiteral(
        "update zelta_pec.parametros set tara_pesagem_carcaca = 3.1 where codigo_empresa = 1"));
    presenter.abreParametros();
    ASSERT_TRUE(presenter.parametros().has_value());
    EXPECT_DOUBLE_EQ(presenter.parametros()->taraPesagemCarcaca, 3.1);
}

// Forces a database error on the second search, after a first one has filled the list.
TEST_P(CheckListPresenterTest, AFailedSearchEmptiesTheListAndItsModel) {
    Presenter presenter(database());
    const QDate today = presenter.abreTela();
    presenter.abreConferencia(today);
    // Three rows must be there first, or the zero at the end would prove nothing.
    ASSERT_EQ(presenter.modeloConferencia().rowCount(), 3);

    // The list's SQL joins this table, so renaming it makes the next open fail while the presenter
    // keeps its line and binds.
    execAsAdministrator(QStringLiteral("alter table zelta_mat.camara rename to camara_fora"));
    EXPECT_THROW(presenter.abreConferencia(today), std::exception);
    EXPECT_TRUE(presenter.conferencias().empty());
    EXPECT_EQ(presenter.modeloConferencia().rowCount(), 0)
        << "no rows of the previous search stay in the model";
}

// Separates the line that was searched from the line that is current, then sorts.
TEST_P(CheckListPresenterTest, SortingReReadsTheLastSearchEvenAfterTheLineChanged) {
    loginAs(QString::fromLatin1(testsupport::Plant::kSupervisor),
            QString::fromLatin1(testsupport::Plant::kSupervisorPassword));
    setCompany(1);
    Presenter presenter(database());
    const QDate today = presenter.abreTela();
    // This check tells the two lines apart: a sort that bound the current line again would list
    // this one half of the branch in place of the three rows searched.
    insertCheck(101, 15, 1, at(today, 0, QTime(9, 0))); // on the branch's line
    presenter.abreConferencia(today);
    const QStringList searched = rows(presenter, today);
    ASSERT_EQ(searched.size(), 3);

    presenter.setLinhaAtual(1); // the branch's line, not searched
    ui::DataGridModel& model = presenter.modeloConferencia();
    ui::GridColumn descricao;
    descricao.field = QString::fromLatin1(Presenter::kCampoDescricao);
    model.setColumns({descricao});
    // The field is asked for in lower case while the column carries DESCRICAO, so the sort must
    // work despite the difference in case.
    ASSERT_TRUE(model.sortBy(QStringLiteral("descricao")));
    // rows() sorts its own output, so this compares content alone; the order is checked through
    // the model below.
    EXPECT_EQ(rows(presenter, today), searched);
    // Rows come in the order of the field: chamber 01 before chamber 02.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.displayText(0, 0), QStringLiteral("CAMARA FRIA 01 - RESFRIAMENTO"));
    EXPECT_EQ(model.displayText(2, 0), QStringLiteral("CAMARA FRIA 02 - RESFRIAMENTO"));
}

// Dates are wall-clock values: with the process's zone skipping the midnight of the check date, or of
// the older lot's date, the list shows the stored dates and drops nothing (UTC as the control).
TEST_P(CheckListPresenterTest, DatesShowAsStoredInAZoneThatSkipsTheirMidnight) {
    // A connection apart from the presenter's, used to move the seed's dates.
    auto admin = plant_->open();
    for (const testsupport::GapZone& zone : testsupport::gapZones()) {
        for (const bool checkDayIsGap : {false, true}) {
            SCOPED_TRACE(std::string(zone.label) + (checkDayIsGap ? " check day" : " slaughter day"));
            // The zone must be in force before any date is converted, and it goes back at the end
            // of each round.
            const testsupport::ScopedTimeZone inZone(zone.zone);
            // Puts the skipped midnight on the check day or on the day before it. For a gap on the
            // 10th, the check day is the 10th in one round and the 11th in the other, whose older
            // slaughter date is then the 10th.
            const QDate day = checkDayIsGap ? zone.gapDay : zone.gapDay.addDays(1);
            testsupport::moveSeedDays(*admin, day.addDays(-1));
            Presenter presenter(database());
            // The returned server date is ignored: the call is needed for the current line, and
            // the search uses the moved day.
            presenter.abreTela();
            presenter.abreConferencia(day);
            QStringList expected{kC01 + "-1|1.5|391.100|386.250|-4.850",
                                 kC01 + "0|1.0|275.900|272.000|-3.900",
                                 kC02 + "0|0.5|136.100|134.200|-1.900"};
            expected.sort();
            EXPECT_EQ(rows(presenter, day), expected);
            // The grid shows each row's slaughter date as stored.
            ui::DataGridModel& model = presenter.modeloConferencia();
            // The Date kind makes the model format the value itself, so a shift made in display
            // would show here even when the typed rows are right.
            ui::GridColumn dataAbate;
            dataAbate.field = QString::fromLatin1(Presenter::kCampoDataAbate);
            dataAbate.kind = ui::DisplayKind::Date;
            model.setColumns({dataAbate});
            QStringList shown;
            for (int row = 0; row < model.rowCount(); ++row)
                shown << model.displayText(row, 0);
            shown.sort();
            // One row is of the older lot and two are of the check day, so `day` appears twice.
            // Both lists are sorted as text, which leaves row order out of it.
            QStringList dates{ui::formatDate(day.addDays(-1)), ui::formatDate(day), ui::formatDate(day)};
            dates.sort();
            EXPECT_EQ(shown, dates);
        }
    }
}

// Repeats each test above on both backends; the parameter reaches the data module through
// GetParam() in adoptHost.
INSTANTIATE_TEST_SUITE_P(Backends, CheckListPresenterTest,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
