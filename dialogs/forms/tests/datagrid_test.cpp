/*
 * Tests the grid through its public interface, its model and its painted pixels. The fixture gives
 * each test a grid with four columns and four rows of its own, and the expected sums, groups and
 * texts all derive from those rows. Tests that depend on painting or real geometry first wait for
 * the window to be exposed. Two standalone tests build their own data for date texts and for
 * fitting columns to their contents.
 */
#include "core/datagridmodel.h"
#include "core/errorhandler.h"
#include "forms/datagrid.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Rows of a chamber summary: date, chamber, quantity, weight, over-weight flag.
db::ResultSet summaryRows() {
    // The dates are out of order and one quantity is null, on purpose for grouping and summing.
    // The totals are 1.5 + 2.0 + 0.5 = 4.0 for quantity and 1234.25 + 100.0 + 10.05 + 0.5 =
    // 1344.80 for weight.
    db::ResultSet rs;
    rs.setColumns({{"DATA_ABATE", db::Type::Text},
                   {"CODIGO_CAMARA", db::Type::Text},
                   {"QUANTIDADE", db::Type::Float},
                   {"PESO", db::Type::Float},
                   {"PESO_FRIO_MAIOR", db::Type::Integer}});
    rs.addRow({"2024-03-02", "C2", 1.5, 1234.25, 0});
    rs.addRow({"2024-03-01", "C1", 2.0, 100.0, 1});
    rs.addRow({"2024-03-02", "C3", 0.5, 10.05, 0});
    rs.addRow({"2024-03-01", "C4", db::Value(), 0.5, 0});
    return rs;
}

std::vector<ui::GridColumn> summaryColumns() {
    std::vector<ui::GridColumn> c(4);
    // The field is in lower case while the result has DATA_ABATE, so every test that reads this
    // column needs a lookup that ignores case.
    c[0] = {.caption = "Data Abate", .field = "data_abate", .width = 104, .kind = ui::DisplayKind::Date};
    c[1] = {.caption = "Câmara", .field = "CODIGO_CAMARA", .width = 80};
    c[2] = {.caption = "Quantidade",
            .field = "QUANTIDADE",
            .width = 100,
            .kind = ui::DisplayKind::Number,
            .format = "0.0",
            .alignment = Qt::AlignRight | Qt::AlignVCenter,
            .summed = true,
            .summaryFormat = "#,#0.0"};
    // Has no summary format, unlike the quantity column, so its footer must fall back to the cell
    // format. PESO_FRIO_MAIOR gets no column at all and is reached only through the styler's
    // context.
    c[3] = {.caption = "Peso",
            .field = "PESO",
            .width = 90,
            .kind = ui::DisplayKind::Number,
            .format = "###0.000",
            .summed = true};
    return c;
}

class DataGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        grid.setObjectName(QStringLiteral("grdConferenciaCarcaca"));
        grid.setColumns(summaryColumns());
        grid.setResultCopy(summaryRows());
        grid.resize(500, 300);
    }
    // Takes a row of the model, not of the result: once the grid is grouped, headings and footers
    // are counted as well.
    QString cell(int modelRow, int column) const {
        return grid.model()->index(modelRow, column).data().toString();
    }
    ui::DataGrid grid;
};

TEST_F(DataGridTest, ShowsAPresentersModelWithItsOwnColumnsAndItsEmptyText) {
    grid.show();
    auto* emptyText = grid.findChild<QLabel*>(QStringLiteral("emptyText"));
    ASSERT_NE(emptyText, nullptr);
    EXPECT_FALSE(emptyText->isVisible()) << "rows on screen: no empty text";

    // A presenter's model: the grid's column settings go with it, the view shows its rows.
    ui::DataGridModel presenterModel;
    db::ResultSet rows = summaryRows();
    // The model reads the rows through this pointer, so the assignment further down changes its
    // data without telling it; reload() is what makes it notice.
    presenterModel.setResult(&rows);
    grid.setModel(&presenterModel);
    EXPECT_EQ(grid.model(), &presenterModel);
    EXPECT_EQ(grid.view()->model(), &presenterModel);
    EXPECT_EQ(cell(0, 3), QStringLiteral("1234.250"));
    EXPECT_EQ(grid.footerText(2), QStringLiteral("4.0"));

    // The presenter empties its rows: the grid shows none, and says so.
    rows = db::ResultSet();
    presenterModel.reload();
    EXPECT_EQ(grid.view()->model()->rowCount(), 0);
    EXPECT_TRUE(emptyText->isVisible());
    EXPECT_EQ(emptyText->text(), grid.emptyText());
    EXPECT_EQ(grid.emptyText(), QStringLiteral("<Sem dados>"));

    // Rows of its own again: back to the grid's own model.
    grid.setResultCopy(summaryRows());
    EXPECT_NE(grid.model(), &presenterModel);
    EXPECT_EQ(grid.view()->model()->rowCount(), 4);
    EXPECT_FALSE(emptyText->isVisible());
}

TEST_F(DataGridTest, CellsFollowTheColumnFormats) {
    EXPECT_EQ(cell(0, 0), QStringLiteral("02/03/2024"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("C2"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("1.5"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("1234.250"));
    EXPECT_EQ(cell(3, 2), QString()); // null stays empty
    EXPECT_EQ(grid.model()->index(0, 2).data(Qt::TextAlignmentRole).toInt(),
              static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(grid.view()->horizontalHeader()->sectionSize(1), 80);
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Câmara"));
}

TEST(DataGridDates, DateColumnsShowDatabaseDateTextsAsTheShortDate) {
    // Year-first and day-first texts are both accepted and any time part is dropped. A text that
    // is no date must come through unchanged, not turn blank.
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"2024-03-07", "07/03/2024"},
                 {"2024-03-07 23:59:00", "07/03/2024"},
                 {"2024-03-07T08:00:00.123", "07/03/2024"},
                 {"07/03/2024 10:00:00", "07/03/2024"},
                 {"07/03/2024", "07/03/2024"},
                 {"not a date", "not a date"}};
    db::ResultSet rs;
    rs.setColumns({{"DATA_ABATE", db::Type::Text}});
    for (const Case& c : cases)
        rs.addRow({QString::fromLatin1(c.text)});
    ui::DataGridModel model;
    model.setColumns({{.caption = "Data Abate", .field = "DATA_ABATE", .kind = ui::DisplayKind::Date}});
    model.setResultCopy(std::move(rs));
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row)
        EXPECT_EQ(model.displayText(row, 0).toStdString(), cases[row].shown) << cases[row].text;
}

TEST_F(DataGridTest, FooterSumsInTheirOwnFormat) {
    grid.setFooterVisible(true);
    // The null quantity adds nothing to the sum, and it does not make the sum null.
    EXPECT_DOUBLE_EQ(grid.model()->sum(2), 4.0);
    EXPECT_EQ(grid.footerText(2), QStringLiteral("4.0"));
    EXPECT_EQ(grid.footerText(3), QStringLiteral("1344.800")); // the column's format when none is given
    EXPECT_EQ(grid.footerText(1), QString());                  // not summed

    db::ResultSet big = summaryRows();
    big.addRow({"2024-03-03", "C9", 12345.0, 0.0, 0});
    grid.setResultCopy(std::move(big));
    // 4.0 + 12345.0 = 12349.0. The comma comes from the summary format "#,#0.0"; the cell format
    // "0.0" would give no grouping.
    EXPECT_EQ(grid.footerText(2), QStringLiteral("12,349.0"));
}

TEST_F(DataGridTest, GroupingShowsHeadingsRowsAndGroupFooters) {
    grid.setGroupColumn(0);
    ASSERT_EQ(grid.groupCount(), 2);
    // The grouped column is hidden because its value moves into the headings.
    EXPECT_TRUE(grid.view()->isColumnHidden(0));
    using Kind = ui::DataGridModel::RowKind;
    const ui::DataGridModel& m = *grid.model();
    // Two groups, each with a heading, two data rows and a footer, make eight rows.
    const std::vector<Kind> expected{Kind::GroupHeading, Kind::Data, Kind::Data, Kind::GroupFooter,
                                     Kind::GroupHeading, Kind::Data, Kind::Data, Kind::GroupFooter};
    ASSERT_EQ(m.rowCount(), static_cast<int>(expected.size()));
    for (int r = 0; r < m.rowCount(); ++r)
        EXPECT_EQ(m.rowKind(r), expected[static_cast<size_t>(r)]) << r;
    // Groups ordered by date; rows keep their order inside a group.
    EXPECT_EQ(cell(0, 1), QStringLiteral("Data Abate: 01/03/2024"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("C1"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("C4"));
    EXPECT_EQ(grid.groupFooterText(0, 2), QStringLiteral("2.0"));
    EXPECT_EQ(cell(3, 2), QStringLiteral("2.0"));
    // Group 0 holds 2.0 and a null, group 1 holds 1.5 + 0.5, so both quantities show 2.0. The
    // weight tells them apart: 1234.25 + 10.05 = 1244.30 belongs to group 1 alone.
    EXPECT_EQ(grid.groupFooterText(1, 2), QStringLiteral("2.0"));
    EXPECT_EQ(grid.groupFooterText(1, 3), QStringLiteral("1244.300"));
    EXPECT_EQ(grid.footerText(2), QStringLiteral("4.0")); // the grand total is unchanged

    // A collapsed group keeps its heading only; the current row of a data row is the result's row.
    grid.setGroupExpanded(0, false);
    // Collapsing takes away two data rows and the group's footer: 8 - 3 = 5.
    EXPECT_EQ(m.rowCount(), 5);
    grid.expandAllGroups();
    EXPECT_EQ(m.rowCount(), 8);
    // Result row 3 is C4, which stands at model row 2 under the first heading. Setting and reading
    // the current row must therefore translate in both directions.
    grid.setCurrentRow(3);
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(m.dataRow(grid.view()->currentIndex().row()), 3);
}

TEST_F(DataGridTest, NewCaptionsChangeTitlesAndGroupHeadingsWithoutRebuildingTheRows) {
    grid.setGroupColumn(0);
    grid.setCurrentRow(3);
    // The spies start after the grouping and the row selection, so they count only what
    // setCaptions() emits.
    QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy headers(grid.model(), &QAbstractItemModel::headerDataChanged);
    grid.setCaptions({"Slaughter date", "Chamber", "Quantity", "Weight", "ignored"});
    // A model reset would make the view lose its current row and rebuild the groups, hence zero is
    // required here and row 3 is checked again below.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(headers.count(), 1);
    QStringList titles;
    for (int c = 0; c < grid.columnCount(); ++c)
        titles << grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titles, (QStringList{"Slaughter date", "Chamber", "Quantity", "Weight"}));
    EXPECT_EQ(cell(0, 1), QStringLiteral("Slaughter date: 01/03/2024"));
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(grid.footerText(2), QStringLiteral("4.0"));

    grid.setCaptions({"Data"}); // columns past the list keep theirs
    EXPECT_EQ(grid.columns()[0].caption, QStringLiteral("Data"));
    EXPECT_EQ(grid.columns()[1].caption, QStringLiteral("Chamber"));
}

TEST_F(DataGridTest, CellStylerSeesTheRowAndTheSelection) {
    // The order matters: green for all rows, red for flagged ones, and the selection last,
    // replacing both colours. Result row 1 is the only flagged row, and row 0 is selected below.
    grid.setCellStyler([](const ui::CellContext& cell, ui::CellColors& colors) {
        colors.text = QColor(0, 185, 0);
        if (cell.value(u"PESO_FRIO_MAIOR").toString() == QLatin1String("1"))
            colors.text = Qt::red;
        if (cell.selected)
            colors = {Qt::white, QColor(10, 36, 106)};
    });
    grid.setCurrentRow(0);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QImage image = grid.view()->viewport()->grab().toImage();
    // One pixel of the exact colour is enough, because smoothed glyph edges blend the text colour
    // with the background.
    const auto hasColour = [&](int modelRow, QColor colour) {
        const QRect r = grid.view()->visualRect(grid.model()->index(modelRow, 1));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasColour(0, QColor(10, 36, 106))); // selected: dark blue background
    EXPECT_TRUE(hasColour(1, Qt::red));             // over-weight row
    EXPECT_FALSE(hasColour(2, Qt::red));
    EXPECT_TRUE(hasColour(2, QColor(0, 185, 0)));
}

TEST_F(DataGridTest, AFailingCellStylerIsReportedOnceUntilTheDataChange) {
    QStringList reported;
    // Declared after the list it writes to, so it is destroyed first and puts the previous handler
    // back while the list still exists.
    const ui::ScopedErrorHandler handler([&](const QString& message) { reported << message; });
    grid.setCellStyler(
        [](const ui::CellContext&, ui::CellColors&) { throw std::runtime_error("cor inválida"); });
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // The delegate queues its report instead of calling the handler while painting, so events must
    // be processed after each repaint before the list is looked at.
    const auto repaintSeveralTimes = [&] {
        for (int i = 0; i < 5; ++i) {
            grid.view()->viewport()->repaint();
            QCoreApplication::processEvents();
        }
    };
    repaintSeveralTimes();
    // Five repaints of four rows by four columns can throw up to 80 times, yet a single message
    // may arrive.
    EXPECT_EQ(reported, QStringList{QStringLiteral("cor inválida")});

    // The cells are still drawn, plainly.
    const QImage image = grid.view()->viewport()->grab().toImage();
    // Shrunk by one pixel to leave out the grid lines; any pixel that differs from the corner then
    // shows that text was drawn.
    const QRect cell = grid.view()->visualRect(grid.model()->index(0, 1)).adjusted(1, 1, -1, -1);
    bool drawn = false;
    for (int y = cell.top(); y <= cell.bottom() && !drawn; ++y)
        for (int x = cell.left(); x <= cell.right() && !drawn; ++x)
            drawn = image.pixelColor(x, y) != image.pixelColor(cell.topLeft());
    EXPECT_TRUE(drawn);

    // Replacing the rows makes the model signal a change, which rearms the delegate, so the still
    // failing styler is reported a second time and no more.
    grid.setResultCopy(summaryRows());
    repaintSeveralTimes();
    EXPECT_EQ(reported.size(), 2);
}

TEST_F(DataGridTest, TitleClickSignalsTheColumnAndSortNamesUseTheResultsSpelling) {
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy spy(&grid, &ui::DataGrid::titleClicked);
    QHeaderView* header = grid.view()->horizontalHeader();
    // Header clicks are handled on its viewport. Ten pixels past the section's left edge keeps
    // clear of the border, where a press would start a resize.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    // The column says data_abate; the name for sorting must be the one the result uses.
    EXPECT_EQ(grid.sortFieldName(0), QStringLiteral("DATA_ABATE"));
}

TEST_F(DataGridTest, SelectedColumnMovesRightSkippingHiddenAndWraps) {
    auto columns = summaryColumns();
    columns[1].visible = false;
    grid.setColumns(columns);
    grid.setCurrentRow(2);
    const int row = grid.view()->currentIndex().row();
    std::vector<int> visited;
    for (int i = 0; i < 4; ++i) {
        grid.selectNextColumn();
        visited.push_back(grid.selectedColumn());
    }
    // Hidden column 1 is passed over both times, and after 3 the selection wraps to 0. The current
    // row must stay put throughout.
    EXPECT_EQ(visited, (std::vector<int>{2, 3, 0, 2}));
    EXPECT_EQ(grid.view()->currentIndex().row(), row);
}

TEST_F(DataGridTest, FillWidthSharesTheViewAmongTheVisibleColumns) {
    grid.setFillWidth(true);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* header = grid.view()->horizontalHeader();
    // Polls, since the widths may settle only after the resize events that follow showing the
    // window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return header->length() == grid.view()->viewport()->width(); }));
    grid.setFillWidth(false);
    // Turning the fill off must bring back the configured width of 104, not keep the stretched
    // one.
    EXPECT_EQ(header->sectionSize(0), 104);
}

TEST_F(DataGridTest, BandsAndReloadAfterTheResultChanges) {
    grid.setBands({{"Resumo por Câmara", 0, 4}});
    // The grid is never shown in this test, so isVisible() would be false regardless; isHidden()
    // tells whether the strip itself was switched off.
    EXPECT_FALSE(grid.findChild<QWidget*>(QStringLiteral("bands"))->isHidden());
    db::ResultSet rs = summaryRows();
    // Passes a pointer, not a copy, so the edits to the rows below reach the grid, but only once
    // reload() is called.
    grid.setResult(&rs);
    grid.setGroupColumn(0);
    rs.mutableRows().pop_back();
    rs.mutableRows().erase(rs.mutableRows().begin()); // C2 of 02/03, 1.5 and 1234.25
    grid.reload();
    EXPECT_EQ(grid.model()->rowCount(), 6); // two groups of one row, each with heading and footer
    // C1 and C3 remain: 2.0 + 0.5 = 2.5 and 100.0 + 10.05 = 110.05. C3 has the later date and so
    // forms group 1.
    EXPECT_EQ(grid.footerText(2), QStringLiteral("2.5"));
    EXPECT_EQ(grid.footerText(3), QStringLiteral("110.050"));
    EXPECT_EQ(grid.groupFooterText(1, 2), QStringLiteral("0.5"));
}

} // namespace

// Content first: every column at least as wide as its caption and its texts, the rest of the width
// shared in proportion to the columns' widths; too narrow, the description gives way first (down to
// its caption) and what still does not fit scrolls, the label never cut.
TEST(DataGridFitTest, ColumnsFitTheirTextsAndTheDescriptionGivesWayFirst) {
    db::ResultSet rs;
    rs.setColumns({{"CODIGO_CAMARA", db::Type::Text},
                   {"DESCRICAO", db::Type::Text},
                   {"ETIQUETA", db::Type::Text},
                   {"SITUACAO", db::Type::Text}});
    rs.addRow({"C1", "CAMARA DE RESFRIAMENTO NUMERO UM DO FRIGORIFICO", "R100000000000710", "L"});
    rs.addRow({"C2", "CAMARA DOIS", "R100000000000920", "P"});
    std::vector<ui::GridColumn> columns(4);
    columns[0] = {.caption = "Câmara", .field = "CODIGO_CAMARA", .width = 60};
    columns[1] = {.caption = "Descrição", .field = "DESCRICAO", .width = 200, .givesWay = true};
    columns[2] = {.caption = "Serial", .field = "ETIQUETA", .width = 100};
    // The shown text is longer than the stored "L" or "P", so the width must be measured on what
    // displayText returns.
    columns[3] = {
        .caption = "Situação", .field = "SITUACAO", .width = 60, .displayText = [](const QString& v) {
            return v == QLatin1String("L") ? QStringLiteral("Liberada") : QStringLiteral("Pendente");
        }};
    ui::DataGrid grid;
    grid.setColumns(columns);
    grid.setResultCopy(rs);
    grid.setFillWidth(true, ui::DataGrid::FillRule::ContentFirst);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.model()->index(0, 3).data().toString(), QStringLiteral("Liberada"));

    QHeaderView* header = grid.view()->horizontalHeader();
    const QFontMetrics fm(grid.view()->font());
    // The 6 matches the 3 pixels that the delegate keeps free on each side; with less width the
    // text would be elided.
    const auto whole = [&](int row, int column) {
        const QModelIndex index = grid.model()->index(row, column);
        return fm.horizontalAdvance(index.data().toString()) + 6 <= grid.view()->visualRect(index).width();
    };
    const int descriptionNeeds =
        fm.horizontalAdvance(QStringLiteral("CAMARA DE RESFRIAMENTO NUMERO UM DO FRIGORIFICO")) + 8;
    struct Case {
        int width;
        bool descriptionWhole;
        bool fillsExactly; // the columns take the viewport's width, no more
    };
    // The first width holds every text, the second forces the description to shrink, and the third
    // is too narrow even then, so the columns run past the viewport.
    const Case cases[] = {
        {descriptionNeeds + 400, true, true},
        {descriptionNeeds + 120, false, true},
        {120, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        grid.resize(c.width, 200);
        QCoreApplication::processEvents();
        // Waits for at least the viewport's width, because in the narrowest case the columns
        // exceed it and equality would never come.
        ASSERT_TRUE(QTest::qWaitFor([&] { return header->length() >= grid.view()->viewport()->width(); }));
        const int viewport = grid.view()->viewport()->width();
        for (int row = 0; row < 2; ++row) {
            EXPECT_TRUE(whole(row, 0));
            EXPECT_TRUE(whole(row, 2)) << "the label is cut";
            EXPECT_TRUE(whole(row, 3));
        }
        EXPECT_EQ(whole(0, 1), c.descriptionWhole);
        if (c.fillsExactly)
            EXPECT_EQ(header->length(), viewport);
        else
            EXPECT_GT(header->length(), viewport);
        // The description is never narrower than its caption.
        EXPECT_GE(header->sectionSize(1),
                  QFontMetrics(header->font()).horizontalAdvance(QStringLiteral("Descrição")));
    }
    // Wide: the width left over goes in proportion to the columns' widths (the description most).
    grid.resize(descriptionNeeds + 1200, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->length() == grid.view()->viewport()->width(); }));
    // The widths 60, 200, 100 and 60 add up to 420, so the description receives 200/420 of the
    // surplus, about 48%. That gain alone must exceed the whole label column.
    EXPECT_GT(header->sectionSize(1) - descriptionNeeds, header->sectionSize(2));
}
